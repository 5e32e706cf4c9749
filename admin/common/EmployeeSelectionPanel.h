#pragma once
// The one way the administration program lists employees for choosing: the employee grid
// "GridEmployee" (row i = the employee at position i of Employees, whatever the filters hide),
// the filters "ComboDepartment" and "ComboStatus", and "CmdRefresh" ("Refresh List") that applies
// them. It reads AdminObject's Employees and Departments and changes nothing. Its columns show
// their captions and texts whole: the window grows within the screen for them, and where the screen
// is too narrow for all of them the grid scrolls sideways.
//
// A window that carries it (the employee pick-list, the report windows):
//     panel_ = new EmployeeSelectionPanel(this);     // place it with a layout or setGeometry
//     CenterForm(this); panel_->ArrangeGrid();        // when the window loads
//     int row = panel_->GridEmployee()->Row();         // the chosen employee's position
//     auto employee = panel_->ChosenEmployee();        // or nullptr (trailing row, hidden row)
#include "Employee.h"
#include "ListGrid.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace brevola {

// The texts an employee grid shows of an employee, in column order: code, name, title, the
// department's name ("" when the department is missing), birth, hire and resign dates, address,
// city, postal code, home phone, hand phone, e-mail.
QStringList EmployeeRowTexts(const Employee& employee);
// The columns of those texts, the code column captioned and sized by the grid.
QList<GridColumn> EmployeeRowColumns(const QString& codeCaption, int codeWidth);

class EmployeeSelectionPanel : public QWidget {
    Q_OBJECT
public:
    // Status filter entries.
    enum StatusFilter { AllStatus = 0, ActiveOnly = 1, NonActiveOnly = 2 };

    explicit EmployeeSelectionPanel(QWidget* parent = nullptr);

    // Lists every employee (no filter), row 1 current and painted, then both filter lists back
    // to their first entry ("All Departments" with one entry per department, "All Status").
    void ArrangeGrid();
    // "Refresh List": the rows again, hidden by the filters; the first shown row current.
    void Refresh();

    ListGrid* GridEmployee() const { return grid_; }
    QComboBox* ComboDepartment() const { return comboDepartment_; }
    QComboBox* ComboStatus() const { return comboStatus_; }
    QPushButton* CmdRefresh() const { return cmdRefresh_; }

    // The employee of the current row when that row is an employee row, else nullptr.
    std::shared_ptr<Employee> ChosenEmployee() const;

private:
    void ResetEmployeeGrid();
    void FormatEmployeeGrid();
    void LoadEmployeeGrid(int filterSwitch);
    void FitGrid();

    ListGrid* grid_ = nullptr;
    QComboBox* comboDepartment_ = nullptr;
    QComboBox* comboStatus_ = nullptr;
    QPushButton* cmdRefresh_ = nullptr;
};

} // namespace brevola
