/*
 * Provides the shared base for the modal listing report dialogs. It lays out a bold title, a list
 * grid and two print buttons in twips, keeps the grid within the screen, and leaves printing to
 * each subclass's CmdPrintClick. Free functions fill the department and shift grids; the
 * department one first rewrites each department's stored employee count. ListingPrintAllowed
 * decides when a print button may act.
 */
#include "ListingReportForm.h"

#include "Admin.h"
#include "ErrorDisplay.h"
#include "Helpers.h"
#include "ListGrid.h"
#include "ProgramState.h"
#include "WindowHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace brevola {

ListingReportForm::ListingReportForm(QWidget* parent, const QString& caption, const QString& title,
                                     const QString& gridName, int gridWidth, int gridHeight,
                                     const QString& print0, const QString& print1)
    : QDialog(parent) {
    setWindowTitle(caption);
    setModal(true);
    SetBackground(this, WindowsColor(ReportBackColor));
    // On a narrow screen the grid (which scrolls) gives way, so the window fits and its buttons
    // share what is left.
    gridWidth = std::min(gridWidth, FormRoom(this).width() * 15 - 360);
    label1_ = new QLabel(title, this);
    label1_->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1_->font();
    bold.setBold(true);
    label1_->setFont(bold);
    label1_->setGeometry(Twips(120), Twips(120), Twips(gridWidth), Twips(300));
    grid_ = new ListGrid(this);
    grid_->setObjectName(gridName);
    // The arrows walk the list's cells; Tab goes on to the print buttons.
    grid_->setTabKeyNavigation(false);
    grid_->setGeometry(Twips(120), Twips(480), Twips(gridWidth), Twips(gridHeight));
    // Grid top 480, plus the grid, plus a 120 gap; the shift form gives 480 + 3600 + 120 = 4200.
    const int buttonTop = 480 + gridHeight + 120;
    // Each button gets half the grid less the 120 gap between them, but at least 2500; a 7500 grid
    // gives 3690.
    const int buttonWidth = std::max(2500, (gridWidth - 120) / 2);
    cmdPrint0_ = new QPushButton(print0, this);
    cmdPrint0_->setObjectName(QStringLiteral("CmdPrint(0)"));
    cmdPrint0_->setGeometry(Twips(120), Twips(buttonTop), Twips(buttonWidth), Twips(400));
    cmdPrint1_ = new QPushButton(print1, this);
    cmdPrint1_->setObjectName(QStringLiteral("CmdPrint(1)"));
    // The second button starts 120 twips after the first ends.
    cmdPrint1_->setGeometry(Twips(240 + buttonWidth), Twips(buttonTop), Twips(buttonWidth), Twips(400));
    // Only a null string hides the second button; an empty but non-null caption leaves it visible.
    cmdPrint1_->setVisible(!print1.isNull());
    connect(cmdPrint0_, &QPushButton::clicked, this, [this] { CmdPrintClick(0); });
    connect(cmdPrint1_, &QPushButton::clicked, this, [this] { CmdPrintClick(1); });
    // For the shift form: max(7500, 7500) + 360 = 7860 wide and 4200 + 400 + 240 = 4840 high.
    SetFormSize(this, std::max(gridWidth, 2 * buttonWidth + 120) + 360, buttonTop + 400 + 240);
}

void ListingReportForm::showEvent(QShowEvent* event) {
    // Fitting happens before the base show, so the window appears at its final size.
    FitFormToGrid(this, *grid_);
    QDialog::showEvent(event);
}

void LoadDepartmentReportGrid(ListGrid& grid) {
    Admin& admin = AdminObject();
    grid.ResetList({{QStringLiteral("Dep Code"), 1250},
                    {QStringLiteral("Dep Name"), 2250},
                    {QStringLiteral("Shift Begin"), 1250},
                    {QStringLiteral("Shift End"), 1250},
                    {QStringLiteral("Dep Description"), 3000},
                    {QStringLiteral("Employee"), 1250, Qt::AlignRight | Qt::AlignVCenter}});
    // Every count is read before the one transaction that writes them.
    Connection& db = MainConnection();
    // Counts are stored in department order, so position i − 1 in the display loop finds
    // department i's count.
    std::vector<std::pair<QString, qint16>> amounts;
    Guarded([&] {
        for (int i = 1; i <= admin.Departments().Count(); ++i) {
            const QString code = admin.Departments().Item(i)->DepartmentCode();
            const qint16 count = static_cast<qint16>(
                db.Scalar(QStringLiteral("SELECT COUNT(*) AS Jumlah FROM Employee WHERE DepartmentCode = ?"),
                          {code})
                    .toInt());
            amounts.emplace_back(code, count);
        }
        // With no departments, no transaction is opened.
        if (!amounts.empty()) {
            Transaction transaction(db);
            for (const auto& [code, count] : amounts) {
                db.Execute(
                    QStringLiteral("UPDATE Department SET EmployeeAmount = ? WHERE DepartmentCode = ?"),
                    {static_cast<int>(count), code});
            }
            transaction.Commit();
        }
    });
    for (int i = 1; i <= admin.Departments().Count(); ++i) {
        const auto department = admin.Departments().Item(i);
        // A missing shift gives empty begin and end texts.
        const auto shift = admin.Shifts().Item(department->ShiftCode());
        const QString begin = shift ? ShiftBeginText(*shift) : QString();
        const QString end = shift ? ShiftEndText(*shift) : QString();
        const std::size_t index = static_cast<std::size_t>(i - 1);
        // A department past the end of amounts shows an empty count.
        const QString amount = index < amounts.size() ? QString::number(amounts[index].second) : QString();
        const int row = grid.AppendRow({department->DepartmentCode(), department->DepartmentName(), begin,
                                        end, department->DepartmentDescription(), amount});
        // The counts stand under their heading, right-aligned as numbers are.
        grid.SetCellAlignment(row, 5, Qt::AlignRight | Qt::AlignVCenter);
    }
    grid.FinishFill();
}

void LoadShiftReportGrid(ListGrid& grid) {
    Admin& admin = AdminObject();
    grid.ResetList({{QStringLiteral("Shift Code"), 1250},
                    {QStringLiteral("Shift Name"), 3500},
                    {QStringLiteral("Shift Begin"), 1250},
                    {QStringLiteral("Shift End"), 1250}});
    for (int i = 1; i <= admin.Shifts().Count(); ++i) {
        const auto shift = admin.Shifts().Item(i);
        grid.AppendRow(
            {shift->ShiftCode(), shift->ShiftName(), ShiftBeginText(*shift), ShiftEndText(*shift)});
    }
    grid.FinishFill();
}

bool ListingPrintAllowed(const ListGrid& grid) {
    // At least three rows are needed, and row 0 and the last row are excluded: with 5 rows, only
    // rows 1 to 3 allow printing.
    return grid.Rows() > 2 && grid.Row() >= 1 && grid.Row() < grid.Rows() - 1;
}

} // namespace brevola
