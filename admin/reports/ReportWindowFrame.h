#pragma once
// The one frame of the employee report windows: a heading, the employee selection panel
// (grid "GridEmployee", "ComboDepartment", "ComboStatus", "CmdRefresh"), the print buttons
// "CmdPrint(0)" (the current row's employee) and "CmdPrint(1)" (all, as the report defines
// them), the period boxes and, where the window has them, the condition list "ComboCondition"
// or the year list "ComboYear" with the statistic list "ListStatus". A window is configured by
// one ReportWindowLayout (its row of the windows' table) and adds only its print handler:
//
//     class FormReportBreakTime : public ReportWindowFrame {
//     public:
//         FormReportBreakTime() : ReportWindowFrame(Layout()) { Load(); }   // Load() last
//     protected:
//         void Print(int index) override;          // reads the frame, runs the report
//         void FillLists() override;               // optional: the condition/year lists
//     };
//
// Load() centres the window, presets the period boxes to today (when the layout says so) and
// runs ArrangeGrid (every employee listed, row 1 current, filters at their first entry, then
// FillLists). Every opening starts afresh: a window object is used for one showing.
// The print helpers below give the print handlers the grid as the reports read it.
#include "PeriodBoxes.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLayout;
class QListWidget;
class QPushButton;

namespace brevola {

class EmployeeSelectionPanel;
class ListGrid;

struct ReportWindowLayout {
    enum class Lists { None, Condition, YearAndStatistic };

    QString name;    // the window's object name
    QString caption; // the window's title
    QString heading; // the label above the grid
    bool employeePanel = true;
    bool periodBoxes = false; // preset to today when the window loads
    Lists lists = Lists::None;
    QString printOne;
    QString printAll; // empty: the window has CmdPrint(0) only
    int pickerOffsetTwips = 0;
};

class ReportWindowFrame : public QDialog {
    Q_OBJECT
    // The date picker's answer (see FormCalendar).
    Q_PROPERTY(QString ResultWindow MEMBER resultWindow_)

public:
    explicit ReportWindowFrame(ReportWindowLayout layout, QWidget* parent = nullptr);
    ~ReportWindowFrame() override;

    const ReportWindowLayout& Layout() const { return layout_; }

    // The controls (nullptr where the window has none).
    EmployeeSelectionPanel* Panel() const { return panel_; }
    ListGrid* GridEmployee() const;
    QComboBox* ComboDepartment() const;
    QComboBox* ComboStatus() const;
    QPushButton* CmdPrint(int index) const { return cmdPrint_[index == 0 ? 0 : 1]; }
    PeriodBoxes* Period() const { return period_; }
    QListWidget* ComboCondition() const { return comboCondition_; }
    QComboBox* ComboYear() const { return comboYear_; }
    QListWidget* ListStatus() const { return listStatus_; }

    // What the print handlers read.
    QString BeginPeriod() const;
    QString EndPeriod() const;
    // The grid holds at least one employee row (its row count is above 2).
    bool HasEmployeeRows() const;
    // The current row is an employee row (not the header, not the empty last row).
    bool CurrentRowIsEmployee() const;
    // The code in column 0 of a row, and of the current row.
    QString RowEmployeeCode(int row) const;
    QString CurrentEmployeeCode() const;
    // The codes of the employee rows the filters list (height not 0), in grid order.
    QStringList ListedEmployeeCodes() const;
    // 0 = "All Departments", k = the k-th department; 0 = "All Status", 1 = "Active", 2 = "Non Active".
    int DepartmentPosition() const;
    int StatusPosition() const;

    // The windows' own print buttons call this; public for the menu tests.
    void PrintClicked(int index);

protected:
    // The subclass's constructor ends with Load().
    void Load();
    virtual void Print(int index) = 0;
    // Fills the window's condition, year or statistic list (run by ArrangeGrid).
    virtual void FillLists() {}

private:
    void ArrangeGrid();
    void FitLists();

    ReportWindowLayout layout_;
    QString resultWindow_;
    QLabel* heading_ = nullptr;
    QLayout* buttons_ = nullptr;
    QLayout* lists_ = nullptr;
    bool listsBeneath_ = false; // in a row of their own, below the buttons and the period
    EmployeeSelectionPanel* panel_ = nullptr;
    PeriodBoxes* period_ = nullptr;
    QPushButton* cmdPrint_[2] = {nullptr, nullptr};
    QListWidget* comboCondition_ = nullptr;
    QComboBox* comboYear_ = nullptr;
    QListWidget* listStatus_ = nullptr;
};

} // namespace brevola
