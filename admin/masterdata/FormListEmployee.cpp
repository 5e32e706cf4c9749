/*
 * Provides the employee pick-list, whose grid belongs to an EmployeeSelectionPanel, and a helper
 * that finds an employee's position by code. The base class is told which grid and which button to
 * use. A chosen grid row is returned directly as the employee's position.
 */
#include "FormListEmployee.h"

#include "EmployeeSelectionPanel.h"
#include "Helpers.h"
#include "ListGrid.h"
#include "ProgramState.h"
#include "WindowHelpers.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevola {

// Linear search over positions 1..Count; the first match by SameKey wins, and empty slots are
// skipped.
int EmployeePosition(const QString& code) {
    const Employees& employees = AdminObject().Employees();
    for (int position = 1; position <= employees.Count(); ++position) {
        const auto employee = employees.Item(position);
        if (employee && SameKey(employee->EmployeeCode(), code)) {
            return position;
        }
    }
    return 0;
}

FormListEmployee::FormListEmployee(QWidget* parent) : PickListForm(PickKind::Employee, parent) {
    setObjectName(QStringLiteral("FormListEmployee"));
    setWindowTitle(QStringLiteral("List of Employees"));

    auto* label1 = new QLabel(QStringLiteral("List Of Employees"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1->font();
    bold.setBold(true);
    label1->setFont(bold);
    label1->setAlignment(Qt::AlignCenter);
    label1->setStyleSheet(QStringLiteral("color: purple;"));

    panel_ = new EmployeeSelectionPanel(this);
    panel_->GridEmployee()->SetBackColor(WindowsColor(PickListBackColor));
    // PickListForm reads the selection from the panel's grid, not from a grid of its own.
    SetGrid(panel_->GridEmployee());

    auto* choose = new QPushButton(QStringLiteral("Choose Employee"), this);
    SetChooseButton(choose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Twips(240), Twips(120), Twips(240), Twips(240));
    layout->addWidget(label1);
    layout->addWidget(panel_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    SetFormSize(this, 11400, 6600);
}

void FormListEmployee::ArrangeGrid() {
    CenterForm(this);
    panel_->ArrangeGrid();
}

std::optional<int> FormListEmployee::ChosenPosition() const {
    const ListGrid* grid = Grid();
    const int row = grid->Row();
    // Row 0 and the last row are excluded, so with Rows() 5 only rows 1 to 3 can be chosen; the
    // row number is returned as the employee's position.
    if (row >= 1 && row < grid->Rows() - 1 && !grid->Text(row, 0).isEmpty()) {
        return row;
    }
    return std::nullopt;
}

void FormListEmployee::Unload() {
    // IsFinger is put back to 0 before the base unload runs.
    IsFinger = 0;
    PickListForm::Unload();
}

} // namespace brevola
