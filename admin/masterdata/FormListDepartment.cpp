/*
 * Builds the department pick-list grid: one row per department in collection order, with its
 * shift's begin and end times looked up by shift code. FinishFill sits outside Guarded, so it runs
 * after the fill whether or not the Guarded block completed it.
 */
#include "FormListDepartment.h"

#include "ErrorDisplay.h"
#include "FormListShift.h"
#include "ListGrid.h"
#include "ProgramState.h"

namespace brevola {

FormListDepartment::FormListDepartment(QWidget* parent) : PickListForm(PickKind::Department, parent) {
    setObjectName(QStringLiteral("FormListDepartment"));
    SetUpList(QStringLiteral("List Of Departments"), QStringLiteral("List Of Departments"),
              QStringLiteral("GridDepartment"), 240, 840, 10335, 3615, QStringLiteral("Choose Department"),
              240, 480, 2175, 255);
    FillDepartmentList();
}

void FormListDepartment::FillDepartmentList() {
    ListGrid* grid = Grid();
    grid->ResetList({{QStringLiteral("Dep Code"), 1250},
                     {QStringLiteral("Dep Name"), 3500},
                     {QStringLiteral("Shift Begin"), 1250},
                     {QStringLiteral("Shift End"), 1250},
                     {QStringLiteral("Dep Description"), 3000}});
    Guarded([grid] {
        Admin& admin = AdminObject();
        for (const auto& department : admin.Departments()) {
            // A shift missing from the list leaves its times empty.
            const auto shift = admin.Shifts().Item(department->ShiftCode());
            // The row's five values follow the five columns given to ResetList, in the same order.
            grid->AppendRow({department->DepartmentCode(), department->DepartmentName(),
                             shift ? ShiftBeginText(*shift) : QString(),
                             shift ? ShiftEndText(*shift) : QString(), department->DepartmentDescription()});
        }
    });
    grid->FinishFill();
}

} // namespace brevola
