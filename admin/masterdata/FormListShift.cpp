/*
 * Builds the shift pick-list grid, one row per shift in collection order, and provides lookups
 * between a shift's code and its 1-based position. FinishFill runs outside Guarded, after the
 * fill.
 */
#include "FormListShift.h"

#include "EditorForm.h"
#include "ErrorDisplay.h"
#include "Helpers.h"
#include "ListGrid.h"
#include "ProgramState.h"

namespace brevola {

// Linear search over 1..Count; the first match by SameKey wins, and 0 means none.
int ShiftPosition(const QString& code) {
    const Shifts& shifts = AdminObject().Shifts();
    for (int position = 1; position <= shifts.Count(); ++position) {
        const auto shift = shifts.Item(position);
        if (shift && SameKey(shift->ShiftCode(), code)) {
            return position;
        }
    }
    return 0;
}

QString ShiftCodeAt(int position) {
    const auto shift = AdminObject().Shifts().Item(position);
    // A position with no shift, such as 0, gives an empty string.
    return shift ? shift->ShiftCode() : QString();
}

FormListShift::FormListShift(QWidget* parent) : PickListForm(PickKind::Shift, parent) {
    setObjectName(QStringLiteral("FormListShift"));
    SetUpList(QStringLiteral("List Of Shifts"), QStringLiteral("List Of Shifts"), QStringLiteral("GridShift"),
              240, 840, 7575, 3615, QStringLiteral("Choose Shift"), 240, 480, 1695, 255);
    FillShiftList();
}

void FormListShift::FillShiftList() {
    ListGrid* grid = Grid();
    grid->ResetList({{QStringLiteral("Shift Code"), 1250},
                     {QStringLiteral("Shift Name"), 3500},
                     {QStringLiteral("Shift Begin"), 1250},
                     {QStringLiteral("Shift End"), 1250}});
    Guarded([grid] {
        for (const auto& shift : AdminObject().Shifts()) {
            grid->AppendRow(
                {shift->ShiftCode(), shift->ShiftName(), ShiftBeginText(*shift), ShiftEndText(*shift)});
        }
    });
    grid->FinishFill();
}

} // namespace brevola
