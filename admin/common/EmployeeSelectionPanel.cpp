/*
 * Builds the employee chooser: a filter row over a ListGrid. Grid row 0 holds the captions, rows 1
 * to N the employees by their position in Employees, and one trailing row stays empty. Filters
 * never remove rows: every employee is written and filtered ones get row height 0, so a grid row
 * keeps matching the employee's position. ArrangeGrid builds everything with no filter and Refresh
 * reloads the rows with the combos applied; both end in FitGrid, which sizes the columns and the
 * window.
 */
#include "EmployeeSelectionPanel.h"

#include "ErrorDisplay.h"
#include "ListGrid.h"
#include "ProgramState.h"
#include "WindowHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidgetItem>

namespace brevola {

namespace {

// Thirteen columns from EmployeeRowColumns plus the Fingerprint ID column inserted at 1.
constexpr int ColumnCount = 14;
// Height of a visible row in twips; a filtered-out row gets height 0 instead.
constexpr int ShownRowTwips = 240;

const QList<GridColumn>& Columns() {
    // Built once on first use; the Fingerprint ID column goes in at index 1, where
    // LoadEmployeeGrid inserts the employee ID into each row's texts.
    static const QList<GridColumn> columns = [] {
        QList<GridColumn> list = EmployeeRowColumns(QStringLiteral("Employee Code"), 1550);
        list.insert(1, {QStringLiteral("Fingerprint ID"), 1550});
        return list;
    }();
    return columns;
}

} // namespace

QList<GridColumn> EmployeeRowColumns(const QString& codeCaption, int codeWidth) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {codeCaption, codeWidth},
        {QStringLiteral("Name"), 2500},
        {QStringLiteral("Title"), 1500},
        {QStringLiteral("Dept Name"), 2000},
        {QStringLiteral("Birth Date"), 1250, right},
        {QStringLiteral("Hire Date"), 1250, right},
        {QStringLiteral("Resign Date"), 1250, right},
        {QStringLiteral("Address"), 3000},
        {QStringLiteral("City"), 1250},
        {QStringLiteral("Post Code"), 1250},
        {QStringLiteral("Home Phone"), 1250},
        {QStringLiteral("Hand Phone"), 1250},
        {QStringLiteral("Email"), 2000},
    };
}

QStringList EmployeeRowTexts(const Employee& employee) {
    const auto department = AdminObject().Departments().Item(employee.DepartmentCode());
    return {employee.EmployeeCode(),      employee.EmployeeName(),
            employee.EmployeeTitle(),     department ? department->DepartmentName() : QString(),
            employee.EmployeeBirthDate(), employee.EmployeeHireDate(),
            employee.EmployeeOutDate(),   employee.EmployeeAddress(),
            employee.EmployeeCity(),      employee.EmployeePostalCode(),
            employee.EmployeeHomePhone(), employee.EmployeeHandPhone(),
            employee.EmployeeEmail()};
}

EmployeeSelectionPanel::EmployeeSelectionPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EmployeeSelectionPanel"));
    auto* label2 = new QLabel(QStringLiteral("Department"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    comboDepartment_ = new QComboBox(this);
    comboDepartment_->setObjectName(QStringLiteral("ComboDepartment"));
    comboDepartment_->setMinimumWidth(Twips(2500));
    auto* label3 = new QLabel(QStringLiteral("Status"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    comboStatus_ = new QComboBox(this);
    comboStatus_->setObjectName(QStringLiteral("ComboStatus"));
    comboStatus_->setMinimumWidth(Twips(1500));
    cmdRefresh_ = new QPushButton(QStringLiteral("Refresh List"), this);
    cmdRefresh_->setObjectName(QStringLiteral("CmdRefresh"));
    cmdRefresh_->setAutoDefault(false);
    grid_ = new ListGrid(this);
    grid_->setObjectName(QStringLiteral("GridEmployee"));
    grid_->SetFitColumns(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label2, 0, 0);
    layout->addWidget(comboDepartment_, 0, 1);
    layout->addWidget(label3, 0, 2);
    layout->addWidget(comboStatus_, 0, 3);
    layout->addWidget(cmdRefresh_, 0, 4);
    // The empty column 5 takes all spare width, keeping the filters packed at the left, while the
    // grid spans all six columns and row 1 takes all spare height.
    layout->setColumnStretch(5, 1);
    layout->addWidget(grid_, 1, 0, 1, 6);
    layout->setRowStretch(1, 1);

    connect(cmdRefresh_, &QPushButton::clicked, this, [this] { Refresh(); });
}

void EmployeeSelectionPanel::ResetEmployeeGrid() {
    // Shrinking to one row drops every old employee row and keeps the caption row; growing to two
    // adds the single trailing empty row.
    grid_->SetRows(1);
    grid_->SetRows(2);
    grid_->SetCols(ColumnCount);
}

void EmployeeSelectionPanel::FormatEmployeeGrid() {
    ListGrid::Suppress quiet(*grid_);
    const QList<GridColumn>& columns = Columns();
    for (int col = 0; col < ColumnCount; ++col) {
        const GridColumn& column = columns[col];
        grid_->SetColWidth(col, column.widthTwips);
        grid_->SetCellBold(0, col, true);
        grid_->SetCellAlignment(0, col, column.headerAlignment);
        grid_->SetText(0, col, column.caption);
    }
}

void EmployeeSelectionPanel::LoadEmployeeGrid(int filterSwitch) {
    Guarded([&] {
        Admin& admin = AdminObject();
        const Employees& employees = admin.Employees();
        const Departments& departments = admin.Departments();
        const int count = employees.Count();
        // The filter's department, compared exactly.
        const int departmentEntry = filterSwitch != 0 ? comboDepartment_->currentIndex() : 0;
        // With filterSwitch 0, as ArrangeGrid passes, both entries read as 0, so neither the
        // status nor the department filter applies.
        const int statusEntry = filterSwitch != 0 ? comboStatus_->currentIndex() : 0;
        QString filterCode;
        if (departmentEntry > 0) {
            auto department = departments.Item(departmentEntry);
            // A missing department leaves filterCode empty, so only employees with an empty
            // department code stay shown.
            filterCode = department ? department->DepartmentCode() : QString();
        }
        // Every row at once: row i is the employee at position i, the last row stays empty.
        grid_->SetRows(count + 2);
        for (int position = 1; position <= count; ++position) {
            const auto employee = employees.Item(position);
            // setItem uses tableRow = position − 1 while SetRowHeight uses position: employee 3
            // fills table row 2 and sets the height of grid row 3.
            const int tableRow = position - 1;
            // A missing employee leaves its row blank with its height untouched; ChosenEmployee
            // rejects such a row by its empty code cell.
            if (!employee) {
                continue;
            }
            QStringList values = EmployeeRowTexts(*employee);
            values.insert(1, QString::number(employee->EmployeeID()));
            for (int col = 0; col < ColumnCount; ++col) {
                grid_->setItem(tableRow, col, new QTableWidgetItem(values[col]));
            }
            // The filters combine: with status entry Active and a chosen department, an employee
            // of status 1 is hidden whatever its department, and one of status 0 stays shown only
            // with that department's code.
            bool shown = true;
            if (statusEntry == ActiveOnly) {
                shown = employee->EmployeeStatus() == 0;
            } else if (statusEntry == NonActiveOnly) {
                shown = employee->EmployeeStatus() == 1;
            }
            if (shown && departmentEntry > 0) {
                shown = employee->DepartmentCode() == filterCode;
            }
            grid_->SetRowHeight(position, shown ? ShownRowTwips : 0);
        }
        grid_->SetRowHeight(count + 1, ShownRowTwips);
    });
}

void EmployeeSelectionPanel::ArrangeGrid() {
    // Redrawing stops for the whole rebuild; the Suppress scope ends before HighlightGridRow, so
    // the highlight is applied after the suppressed updates.
    grid_->SetRedraw(false);
    {
        ListGrid::Suppress quiet(*grid_);
        ResetEmployeeGrid();
        grid_->ForgetHighlight();
        FormatEmployeeGrid();
        LoadEmployeeGrid(0);
        grid_->SetCurrent(1);
    }
    grid_->HighlightGridRow();
    grid_->SetRedraw(true);
    FitGrid();

    comboDepartment_->clear();
    comboDepartment_->addItem(QStringLiteral("All Departments"));
    Guarded([this] {
        const Departments& departments = AdminObject().Departments();
        for (int position = 1; position <= departments.Count(); ++position) {
            const auto department = departments.Item(position);
            // A missing department still gets an empty entry, so entry i keeps standing for
            // Departments().Item(i), the mapping LoadEmployeeGrid reads back.
            comboDepartment_->addItem(department ? department->DepartmentName() : QString());
        }
    });
    comboDepartment_->setCurrentIndex(0);
    comboStatus_->clear();
    comboStatus_->addItems(
        {QStringLiteral("All Status"), QStringLiteral("Active"), QStringLiteral("Non Active")});
    comboStatus_->setCurrentIndex(0);
}

void EmployeeSelectionPanel::Refresh() {
    grid_->SetRedraw(false);
    {
        ListGrid::Suppress quiet(*grid_);
        grid_->SetRows(1);
        grid_->SetRows(2);
        grid_->ForgetHighlight();
        LoadEmployeeGrid(1);
        // The current row becomes the first one the filters left visible, searched from row 1.
        grid_->SetCurrent(grid_->ShownRowFrom(1));
    }
    grid_->HighlightGridRow();
    grid_->SetRedraw(true);
    FitGrid();
}

void EmployeeSelectionPanel::FitGrid() {
    // Every column shows its caption and texts whole: the window grows (within the screen) for
    // what the grid lacks, and the columns share what the grid then has or, where that is still
    // too little, scroll sideways.
    const auto layOut = [this] {
        // Laid out now, also while hidden (a hidden widget gets its resize events when shown).
        for (QWidget* widget : {window(), static_cast<QWidget*>(this)}) {
            if (widget->layout()) {
                widget->layout()->invalidate();
                widget->layout()->activate();
            }
        }
    };
    // Both layouts are settled first, so FitColumns measures the grid at its real width.
    layOut();
    // FitColumns reports how much width the grid lacks; only then is the window widened, laid out
    // again and the columns fitted once more to the new width.
    const int missing = grid_->FitColumns();
    if (missing > 0) {
        WidenForm(window(), missing);
        layOut();
        grid_->FitColumnsAgain();
    }
}

std::shared_ptr<Employee> EmployeeSelectionPanel::ChosenEmployee() const {
    const int row = grid_->Row();
    // Row 0 is the caption row, the last row is the trailing empty one, and an empty code cell
    // marks a missing employee. Since the grid row equals the position, Item(row) is that row's
    // employee.
    if (row < 1 || row >= grid_->Rows() - 1 || grid_->Text(row, 0).isEmpty() || !AdminObjectExists()) {
        return nullptr;
    }
    return AdminObject().Employees().Item(row);
}

} // namespace brevola
