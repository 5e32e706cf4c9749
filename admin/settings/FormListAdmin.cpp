/*
 * Builds the administrator pick-list. The constructor lays the window out through SetUpList and
 * then fills the grid from the administrator collection, so the list already has its rows before
 * the window is shown.
 */
#include "FormListAdmin.h"

#include "ErrorDisplay.h"
#include "ProgramState.h"

namespace brevola {

FormListAdmin::FormListAdmin(QWidget* parent) : PickListForm(PickKind::Administrator, parent) {
    setObjectName(QStringLiteral("FormListAdmin"));
    SetUpList(QStringLiteral("List Of Administrator"), QStringLiteral("List Of Administrators"),
              QStringLiteral("GridAdministrator"), 240, 480, 4320, 3480,
              QStringLiteral("Choose Administrator"), 2400, 4140, 2160, 375);
    FillAdminList();
}

void FormListAdmin::FillAdminList() {
    ListGrid* grid = Grid();
    grid->ResetList({{QStringLiteral("User Name"), 4000}});
    Guarded([grid] {
        const auto& administrators = AdminObject().Administrators();
        // The collection is walked by 1-based position. A position with no item still gets an
        // empty row, so grid row n stays matched to position n.
        for (int position = 1; position <= administrators.Count(); ++position) {
            auto item = administrators.Item(position);
            grid->AppendRow({item ? item->UserName() : QString()});
        }
    });
    grid->FinishFill();
}

} // namespace brevola
