#pragma once
// The shift pick-list "List Of Shifts": every shift of Shifts in collection order; the choice
// goes to the caller's IndexShift (PickKind::Shift).
#include "PickList.h"
#include "Shift.h"

#include <QString>

namespace brevola {

// The 1-based position of the first shift whose code is the same key as `code`; 0 when none.
int ShiftPosition(const QString& code);
// The code of the shift at a position; "" when none.
QString ShiftCodeAt(int position);

class FormListShift : public PickListForm {
    Q_OBJECT
public:
    explicit FormListShift(QWidget* parent = nullptr);

    PickListCaller*& TempFormShift = CallerRef();

    void FillShiftList();
};

} // namespace brevola
