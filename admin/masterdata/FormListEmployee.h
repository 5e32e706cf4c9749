#pragma once
// The modal employee pick-list "List of Employees": the employee selection panel and the choose
// button. A caller creates it, calls ArrangeGrid(), then ShowPickList(list, *this, IndexEmployee);
// the choice is the chosen employee's position in Employees (PickKind::Employee).
#include "PickList.h"

namespace brevola {

class EmployeeSelectionPanel;

// The 1-based position in Employees of the employee with that code (case and surrounding
// blanks do not count); 0 when none has it.
int EmployeePosition(const QString& code);

class FormListEmployee : public PickListForm {
    Q_OBJECT
public:
    explicit FormListEmployee(QWidget* parent = nullptr);

    // The calling window; emptied when the list unloads.
    PickListCaller*& TempFormEmployee = CallerRef();
    // Set to 0 by the fingerprint window and the log refresh before they show the list, and by
    // the list's unload; at 0 it changes nothing in the listing.
    int IsFinger = 0;

    // Centres the list and fills the panel without filters.
    void ArrangeGrid();
    EmployeeSelectionPanel* Panel() const { return panel_; }

protected:
    // An employee row (not the trailing empty row) whose code is not empty.
    std::optional<int> ChosenPosition() const override;
    void Unload() override;

private:
    EmployeeSelectionPanel* panel_ = nullptr;
};

} // namespace brevola
