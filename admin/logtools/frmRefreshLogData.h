#pragma once
// "Refresh Log Data": recomputes the arrival and departure of a period's days from the clock
// records, for one employee or for all.
#include "PickList.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brevola {

class ListGrid;
class PeriodBoxes;

class frmRefreshLogData : public QDialog, public PickListCaller {
    Q_OBJECT
public:
    explicit frmRefreshLogData(QWidget* parent = nullptr);

    // The employee's position in Employees, written by the pick-list.
    int IndexEmployee = 0;
    void SetPickedIndex(PickKind kind, int position) override;

    // What every opening shows: "Employee Code" chosen, empty code and name boxes, today's date in
    // both period boxes. The picked position (IndexEmployee) stays for the run.
    void Load();

    // "Last, First Middle" as the window shows a name; "No Data" when all three are empty.
    static QString JoinName(const QString& first, const QString& middle, const QString& last);
    // The checks before a refresh, in their order; shows the first refusal.
    bool ValidateValue();

    void CmdEmployeeCodeClick();
    void CmdRefreshLogClick();
    // Fills the code and name boxes from the employee at a position of Employees.
    void ShowEmployee(int position);

    QRadioButton* OptEmployee(int index) const { return optEmployee_[index]; }
    QLineEdit* TxtEmployeeCode() const { return txtEmployeeCode_; }
    QLineEdit* TxtEmployeeName() const { return txtEmployeeName_; }
    PeriodBoxes* Period() const { return period_; }
    QPushButton* CmdRefreshLog() const { return cmdRefreshLog_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OptionChanged();

    QGroupBox* fraFilter_ = nullptr;
    QRadioButton* optEmployee_[2] = {nullptr, nullptr};
    QLineEdit* txtEmployeeCode_ = nullptr;
    QPushButton* cmdEmployeeCode_ = nullptr;
    QLineEdit* txtEmployeeName_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    PeriodBoxes* period_ = nullptr;
    QPushButton* cmdRefreshLog_ = nullptr;
    ListGrid* gridNote_ = nullptr;
};

} // namespace brevola
