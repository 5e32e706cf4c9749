#pragma once
// The time-log editor: one employee's clock records of one month, and the edits an
// administrator makes to them (Add, Delete, Update), each marked with the editor's name and time.
#include "PickList.h"
#include "TimeLogEdits.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace brevola {

class ListGrid;

// The month view as the grid shows it; the editor owns it, so no other window's use of a work
// table can empty it.
class TimeLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRows(std::vector<TimeLogRow> rows);
    const std::vector<TimeLogRow>& Rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TimeLogRow> rows_;
};

class frmEditTimeLog : public QWidget, public PickListCaller {
    Q_OBJECT
public:
    explicit frmEditTimeLog(QWidget* parent = nullptr);

    // The employee's position in Employees, written by the pick-list.
    int IndexEmployee = 0;
    void SetPickedIndex(PickKind kind, int position) override;

    // Paints the window for editing and shows the month of the employee at IndexEmployee.
    void DoFill();
    // "01" -> "January" ... "12" -> "December"; "" for anything else.
    static QString GetBulanString(const QString& month);
    // "January" -> 1 ... "December" -> 12; 0 for anything else.
    static int GetBulanNumeric(const QString& name);

    // The buttons: 0 Add, 1 Delete, 2 Update.
    void CmdEditTimeClick(int index);
    // A row of the grid chosen (as a click on it).
    void ChooseRow(int row);
    // The check before an edit; shows its refusal and sets CheckPassed.
    void FunctionKey_Check(const QString& mode);
    bool CheckPassed = false;

    QLineEdit* TxtEmployeeCode() const { return txtEmployeeCode_; }
    QComboBox* CboMonth() const { return cboMonth_; }
    QComboBox* CboYear() const { return cboYear_; }
    QComboBox* CboDay() const { return cboDay_; }
    QComboBox* CboHour() const { return cboHour_; }
    QComboBox* CboMinute() const { return cboMinute_; }
    QComboBox* CboFunctionKey() const { return cboFunctionKey_; }
    QPushButton* CmdEditTime(int index) const { return cmdEditTime_[index]; }
    QPushButton* CmdEmployeeCode() const { return cmdEmployeeCode_; }
    QTableView* DtgTimeLog() const { return dtgTimeLog_; }
    const TimeLogModel& Model() const { return model_; }
    QString ViewEmployeeCode() const { return viewEmployeeCode_; }
    const std::optional<ChosenTimeLogRow>& Chosen() const { return chosen_; }

    // Opens the employee pick-list and fills the window from its choice.
    void PickEmployee();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Rebuild();
    void Paint(std::uint32_t color);
    void SelectKey(int key);
    TimeLogEdit EditValues() const;
    TimeLogEditInput CheckInput() const;

    QGroupBox* fraEmployee_ = nullptr;
    QGroupBox* fraData_ = nullptr;
    QGroupBox* fraList_ = nullptr;
    QLineEdit* txtEmployeeCode_ = nullptr;
    QPushButton* cmdEmployeeCode_ = nullptr;
    QComboBox* cboMonth_ = nullptr;
    QComboBox* cboYear_ = nullptr;
    QComboBox* cboDay_ = nullptr;
    QComboBox* cboHour_ = nullptr;
    QComboBox* cboMinute_ = nullptr;
    QComboBox* cboFunctionKey_ = nullptr;
    QPushButton* cmdEditTime_[3] = {nullptr, nullptr, nullptr};
    QTableView* dtgTimeLog_ = nullptr;
    ListGrid* gridNote_ = nullptr;
    TimeLogModel model_;

    QString viewEmployeeCode_;
    QString chosenDay_;
    QString chosenMonth_;
    QString chosenYear_;
    QString chosenHour_;
    QString chosenMinute_;
    std::optional<ChosenTimeLogRow> chosen_;
    bool loading_ = true;
};

} // namespace brevola
