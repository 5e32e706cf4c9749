#pragma once
// "Employee Information": add, edit, find and delete the employee records, with their dates,
// photo, department and shift, the effective date of a shift change, and the way to the
// fingerprint registration.
#include "EditorForm.h"
#include "EmployeeEditor.h"
#include "PickList.h"
#include "frmShiftChanges.h"

#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace brevola {

class FormEmployee : public EditorForm, public PickListCaller, public ShiftChangeTarget {
    Q_OBJECT
    Q_PROPERTY(QString ResultWindow MEMBER ResultWindow)
public:
    enum DateBox { BirthDate = 0, HireDate = 1, OutDate = 2 };
    static constexpr int CountryCount = 152;
    static const QStringList& Countries();

    explicit FormEmployee(QWidget* parent = nullptr);
    ~FormEmployee() override;

    // The date picker's answer.
    QString ResultWindow;
    // Positions of the employee, shift and department shown; 0 = none.
    int IndexEmployee = 0;
    int IndexShift = 0;
    int IndexDepartment = 0;
    // The effective date of a shift change in edit mode ("" = none), and the stored shift code.
    QString strShiftChangesDate;
    QString strEmployeeShift;
    // The picture chosen for the record shown, until it is saved ("" = none).
    QString PictureFile() const { return editor_.PictureFile(); }

    void SetPickedIndex(PickKind kind, int position) override;
    void AcceptShiftChange(const QString& effectiveDate) override;
    void CancelShiftChange() override;

    // The buttons' actions.
    void AddNew();
    void Save();
    void Delete();
    void GoToFingerPrint();
    void FindEmployee();
    void FindDepartment();
    void FindShift();
    void PickDate(DateBox box);
    void ChoosePicture();

    QLabel* LabelStatus() const { return labelStatus_; }
    QLabel* EmployeePicture() const { return employeePicture_; }

protected:
    void ClearFields() override;
    void ShowRecord() override;
    void ModeChanged(bool addMode) override;
    void Linking_Notify(quint8 typeNotify, const QString& valueChange) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClearShiftFields();
    void ClearDepartmentFields();
    void FillShiftFields();
    // The shift at IndexShift in its boxes; false (boxes emptied) when there is none.
    bool ShowShiftFields();
    void FillDepartmentFields();
    void ShowEmployeeStatus();
    void ShowPicture(const QString& path);
    // The record as the boxes show it.
    EmployeeFields ShownFields() const;
    QWidget* FieldBox(EmployeeRefusal::Field field) const;
    void CommonSaveEnd();
    void OnEmployeeIdChanged();
    void SelectListText(QComboBox* list, const QString& text);
    static int DepartmentPosition(const QString& code);

    QLineEdit* txtEmployeeCode_ = nullptr;
    QLineEdit* txtEmployeeID_ = nullptr;
    QLineEdit* txtFirstName_ = nullptr;
    QLineEdit* txtMiddleName_ = nullptr;
    QLineEdit* txtLastName_ = nullptr;
    QComboBox* txtGender_ = nullptr;
    QLineEdit* txtTitle_ = nullptr;
    std::array<QLineEdit*, 3> dateBoxes_{};
    QPlainTextEdit* txtAddress_ = nullptr;
    QLineEdit* txtCity_ = nullptr;
    QLineEdit* txtState_ = nullptr;
    QLineEdit* txtPostCode_ = nullptr;
    QComboBox* txtCountry_ = nullptr;
    QLineEdit* txtHomePhone_ = nullptr;
    QLineEdit* txtExtention_ = nullptr;
    QLineEdit* txtHandPhone_ = nullptr;
    QLineEdit* txtEmail_ = nullptr;
    QPlainTextEdit* txtNotes_ = nullptr;
    QLineEdit* txtDepartmentCode_ = nullptr;
    QLineEdit* txtDepartmentName_ = nullptr;
    QPlainTextEdit* txtDepartmentDescription_ = nullptr;
    QLineEdit* txtShiftCode_ = nullptr;
    QLineEdit* txtShiftName_ = nullptr;
    QLineEdit* txtShiftBegin_ = nullptr;
    QLineEdit* txtShiftEnd_ = nullptr;
    QLabel* employeePicture_ = nullptr;
    QLabel* labelStatus_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdGoto_ = nullptr;
    EmployeeEditor editor_;
    bool idBusy_ = false;
};

} // namespace brevola
