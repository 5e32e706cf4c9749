#pragma once
// The pick-list of administrator accounts: writes the chosen account's position into the
// calling window's IndexAdministrator.
#include "ListGrid.h"
#include "PickList.h"

namespace brevola {

class FormListAdmin : public PickListForm {
    Q_OBJECT
public:
    explicit FormListAdmin(QWidget* parent = nullptr);

    // The calling window; emptied when the list closes.
    PickListCaller*& TempFormAdministrator = CallerRef();

    // Header "User Name", one row per account in collection order, one empty row last.
    void FillAdminList();
    // "Choose Administrator".
    void ChooseAdministrator() { CmdPilih(); }

    ListGrid* GridAdministrator() const { return Grid(); }
    // Rows as the grid counts them (0 = header, 1 = first account).
    int CurrentRow() const { return Grid()->Row(); }
    int RowCount() const { return Grid()->Rows(); }
    void SetCurrentRow(int row) { Grid()->SetCurrent(row); }
    int HighlightedRow() const { return Grid()->HighlightedRow(); }
};

} // namespace brevola
