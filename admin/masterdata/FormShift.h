#pragma once
// "Shift Setting": add, edit, find and delete the shifts (code, name, begin and end time).
#include "EditorForm.h"
#include "PickList.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace brevola {

class FormShift : public EditorForm, public PickListCaller {
    Q_OBJECT
public:
    explicit FormShift(QWidget* parent = nullptr);
    ~FormShift() override;

    // 1-based position in Shifts of the shift shown; 0 = none. Written by the pick-list.
    int IndexShift = 0;
    void SetPickedIndex(PickKind kind, int position) override;

    // The buttons' actions.
    void AddNew();
    void Save();
    void Delete();
    void FindShift();
    // True while a department, an employee or a personal day uses the shift.
    static bool ShiftUsed(const QString& code);

protected:
    void ClearFields() override;
    void ShowRecord() override;

private:
    bool ValidInput();
    int Selected(const QComboBox* list) const;

    QLineEdit* txtShiftCode_ = nullptr;
    QLineEdit* txtShiftName_ = nullptr;
    QComboBox* comboBeginHour_ = nullptr;
    QComboBox* comboBeginMinute_ = nullptr;
    QComboBox* comboEndHour_ = nullptr;
    QComboBox* comboEndMinute_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
};

} // namespace brevola
