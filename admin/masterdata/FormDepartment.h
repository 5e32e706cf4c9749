#pragma once
// "Deparment Setting": add, edit, find and delete the departments (code, name, description,
// default shift); in edit mode the window can grow to show the department's employees.
#include "EditorForm.h"
#include "PickList.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace brevola {

class FormDepartment : public EditorForm, public PickListCaller {
    Q_OBJECT
public:
    static constexpr int CompactHeight = 3975;
    static constexpr int ExpandedHeight = 7575;
    static inline const QString EmployeeTip =
        QStringLiteral("Double click employee code to see employee information");

    explicit FormDepartment(QWidget* parent = nullptr);
    ~FormDepartment() override;

    // Positions in Shifts of the shift shown and in Departments of the department loaded; 0 = none.
    int IndexShift = 0;
    int IndexDepartment = 0;
    void SetPickedIndex(PickKind kind, int position) override;

    void AddNew();
    void Save();
    void Delete();
    void FindDepartment();
    void FindShift();
    void ToggleView();
    ListGrid* GridEmployee() const { return gridEmployee_; }
    // The mouse moved over the employee grid; a double click on it.
    void UpdateEmployeeTip();
    void ShowEmployee();
    // True while some employee belongs to the department.
    static bool DepartmentUsed(const QString& code);

protected:
    void ClearFields() override;
    void ShowRecord() override;
    void ModeChanged(bool addMode) override;
    void Linking_Notify(quint8 typeNotify, const QString& valueChange) override;

private:
    bool ValidInput();
    void ShowShift(int position);
    void ClearShift();
    void FillEmployeeGrid();
    void FormatEmployeeGrid();

    QLineEdit* txtDepartmentCode_ = nullptr;
    QLineEdit* txtDepartmentName_ = nullptr;
    QPlainTextEdit* txtDepartmentDescription_ = nullptr;
    QLineEdit* txtShiftCode_ = nullptr;
    QLineEdit* txtShiftName_ = nullptr;
    QLineEdit* txtShiftBegin_ = nullptr;
    QLineEdit* txtShiftEnd_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdView_ = nullptr;
    ListGrid* gridEmployee_ = nullptr;
};

} // namespace brevola
