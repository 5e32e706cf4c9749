/*
 * Runs the department window: its boxes, the picks from department and shift lists, adding,
 * editing and deleting departments through the shared Admin object, and a grid of the loaded
 * department's employees. IndexDepartment and IndexShift hold the 1-based positions of what is
 * shown. Pick lists write them through SetPickedIndex, and ShowRecord and ShowShift read them back
 * into the boxes. Notices from other windows arrive in Linking_Notify, which refreshes the shown
 * shift or the employee grid when a change touches them; this window sends its own notices after
 * each save or delete.
 */
#include "FormDepartment.h"

#include "Department.h"
#include "EmployeeSelectionPanel.h"
#include "ErrorDisplay.h"
#include "FormListDepartment.h"
#include "FormListShift.h"
#include "Helpers.h"
#include "LimitTextBox.h"
#include "ListGrid.h"
#include "MasterDataWindows.h"
#include "ProgramState.h"
#include "ShownItem.h"
#include "TextBoxFill.h"
#include "WindowHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace brevola {

namespace {

// Characters the name and description boxes accept; the code box uses the shared
// DepartmentCodeLimit.
constexpr int DepartmentNameLimit = 30;
constexpr int DescriptionLimit = 200;
constexpr std::uint32_t EmployeeGridColor = 16777152; // light cyan
constexpr std::uint32_t CodeColor = 16711680;         // blue
const QString ViewCaption = QStringLiteral("View Employee");
const QString CloseViewCaption = QStringLiteral("Close View Employee");

// The shift boxes only mirror the chosen shift, so they are read-only and share one left edge.
QLineEdit* PlaceShiftBox(QWidget* parent, const QString& name, int top, int width) {
    QLineEdit* box = PlaceTextBox(parent, name, 6360, top, width);
    box->setReadOnly(true);
    return box;
}

const QList<GridColumn>& EmployeeColumns() {
    // Built on first use and shared by every department window after that.
    static const QList<GridColumn> columns = EmployeeRowColumns(QStringLiteral("Code"), 1250);
    return columns;
}

} // namespace

FormDepartment::FormDepartment(QWidget* parent) : EditorForm(parent) {
    setObjectName(QStringLiteral("FormDepartment"));
    setWindowTitle(QStringLiteral("Deparment Setting"));

    // The boxes begin where the widest caption ends, at least at their designed place.
    const int left =
        BoxColumn(this, 240, 1920, {QStringLiteral("Department Code"), QStringLiteral("Department Name")});
    PlaceLabel(this, QStringLiteral("Department Code"), 240, 240);
    txtDepartmentCode_ = PlaceTextBox(this, QStringLiteral("TxtDepartmentCode"), left, 240, 1215);
    auto* cmdDepartmentCode = PlaceButton(this, QStringLiteral("CmdDepartmentCode"), QStringLiteral("---"),
                                          left + 1240, 240, 255, 255);
    PlaceLabel(this, QStringLiteral("Department Name"), 240, 600);
    txtDepartmentName_ = PlaceTextBox(this, QStringLiteral("TxtDepartmentName"), left, 600, 2415);
    PlaceLabel(this, QStringLiteral("Department Description"), 240, 960, 1650)->setWordWrap(true);
    txtDepartmentDescription_ =
        PlaceMultiLineBox(this, QStringLiteral("TxtDepartmentDescription"), left, 960, 2415, 1125);
    PlaceLabel(this, QStringLiteral("Shift Code"), 5040, 480);
    txtShiftCode_ = PlaceShiftBox(this, QStringLiteral("TxtShiftCode"), 480, 975);
    auto* cmdFindKode =
        PlaceButton(this, QStringLiteral("CmdFindKode"), QStringLiteral("---"), 7365, 480, 255, 255);
    PlaceLabel(this, QStringLiteral("Shift Name"), 5040, 840);
    txtShiftName_ = PlaceShiftBox(this, QStringLiteral("TxtShiftName"), 840, 2055);
    PlaceLabel(this, QStringLiteral("Shift Begin"), 5040, 1245);
    txtShiftBegin_ = PlaceShiftBox(this, QStringLiteral("TxtShiftBegin"), 1200, 735);
    PlaceLabel(this, QStringLiteral("Shift End"), 5040, 1605);
    txtShiftEnd_ = PlaceShiftBox(this, QStringLiteral("TxtShiftEnd"), 1560, 735);
    auto* cmdAdd = PlaceButton(this, QStringLiteral("CmdAdd"), QStringLiteral("Add New Department"), 3840,
                               2520, 2415, 375);
    auto* cmdSave =
        PlaceButton(this, QStringLiteral("CmdSave"), QStringLiteral("Save"), 6360, 2520, 2415, 375);
    cmdDelete_ =
        PlaceButton(this, QStringLiteral("CmdDelete"), QStringLiteral("Delete"), 3840, 3000, 2415, 375);
    cmdView_ = PlaceButton(this, QStringLiteral("CmdView"), ViewCaption, 6360, 3000, 2415, 375);
    // The view button stays hidden until ModeChanged shows a record for editing.
    cmdView_->hide();
    gridEmployee_ = new ListGrid(this);
    gridEmployee_->setObjectName(QStringLiteral("GridEmployee"));
    gridEmployee_->setGeometry(Twips(240), Twips(3600), Twips(8535), Twips(3375));
    gridEmployee_->SetBackColor(WindowsColor(EmployeeGridColor));

    LimitTextBox::Attach(txtDepartmentCode_, DepartmentCodeLimit);
    LimitTextBox::Attach(txtDepartmentName_, DepartmentNameLimit);
    LimitTextBox::Attach(txtDepartmentDescription_, DescriptionLimit);
    connect(cmdDepartmentCode, &QPushButton::clicked, this, [this] { FindDepartment(); });
    connect(cmdFindKode, &QPushButton::clicked, this, [this] { FindShift(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdDelete_, &QPushButton::clicked, this, [this] { Delete(); });
    connect(cmdView_, &QPushButton::clicked, this, [this] { ToggleView(); });
    connect(gridEmployee_, &ListGrid::MouseMoved, this, [this] { UpdateEmployeeTip(); });
    connect(gridEmployee_, &QTableWidget::cellDoubleClicked, this, [this] { ShowEmployee(); });

    // The positions are reset after the editor is loaded, so the window opens with nothing picked.
    LoadEditor(FormFlag::FormDepartment, 9105, CompactHeight, txtDepartmentCode_, cmdDelete_, 240, 2520);
    IndexShift = 0;
    IndexDepartment = 0;
    FormatEmployeeGrid();
    ListenToLinking();
}

FormDepartment::~FormDepartment() {
    Unload();
}

void FormDepartment::SetPickedIndex(PickKind kind, int position) {
    // Picks of any other kind are ignored.
    if (kind == PickKind::Shift) {
        IndexShift = position;
    } else if (kind == PickKind::Department) {
        IndexDepartment = position;
    }
}

void FormDepartment::FormatEmployeeGrid() {
    // Suppress keeps the grid quiet while its columns are rebuilt; redraw is switched back on
    // afterwards.
    ListGrid::Suppress quiet(*gridEmployee_);
    gridEmployee_->ResetList(EmployeeColumns());
    gridEmployee_->SetRedraw(true);
}

void FormDepartment::ClearFields() {
    txtDepartmentCode_->clear();
    txtDepartmentName_->clear();
    txtDepartmentDescription_->clear();
    ClearShift();
}

void FormDepartment::ClearShift() {
    txtShiftCode_->clear();
    txtShiftName_->clear();
    txtShiftBegin_->clear();
    txtShiftEnd_->clear();
}

void FormDepartment::ShowShift(int position) {
    const auto shift = AdminObject().Shifts().Item(position);
    if (!shift) {
        ClearShift(); // a shift that no longer exists shows nothing
        return;
    }
    FillTextBox(txtShiftCode_, shift->ShiftCode());
    FillTextBox(txtShiftName_, shift->ShiftName());
    FillTextBox(txtShiftBegin_, ShiftBeginText(*shift));
    FillTextBox(txtShiftEnd_, ShiftEndText(*shift));
}

void FormDepartment::ShowRecord() {
    // With nothing loaded (0), or a position whose department is gone, the boxes stay as they are.
    if (IndexDepartment <= 0) {
        return;
    }
    const auto department = AdminObject().Departments().Item(IndexDepartment);
    if (!department) {
        return;
    }
    FillTextBox(txtDepartmentCode_, department->DepartmentCode());
    FillTextBox(txtDepartmentName_, department->DepartmentName());
    txtDepartmentDescription_->setPlainText(department->DepartmentDescription());
    // The shift shown is the department's stored default, found by its code; ShowShift clears the
    // shift boxes when no shift is at that position.
    IndexShift = ShiftPosition(department->ShiftCode());
    ShowShift(IndexShift);
}

void FormDepartment::ModeChanged(bool addMode) {
    // Entering add mode shrinks the window back, restores the view caption and forgets both
    // positions.
    if (addMode) {
        cmdView_->hide();
        cmdView_->setText(ViewCaption);
        SetFormHeight(this, CompactHeight);
        IndexShift = 0;
        IndexDepartment = 0;
        return;
    }
    cmdView_->show();
    // In edit mode the grid is rebuilt for the department just shown, even while the window is
    // compact.
    FillEmployeeGrid();
}

void FormDepartment::FillEmployeeGrid() {
    // Redraw stays off until FinishFill, which runs after the Suppress scope has ended.
    gridEmployee_->SetRedraw(false);
    {
        ListGrid::Suppress quiet(*gridEmployee_);
        // Going to one row and then to two drops the previous department's rows before the matches
        // are appended.
        gridEmployee_->SetRows(1);
        gridEmployee_->SetRows(2);
        gridEmployee_->ForgetHighlight();
        Admin& admin = AdminObject();
        const QString code = txtDepartmentCode_->text();
        const QColor blue = WindowsColor(CodeColor);
        for (const auto& employee : admin.Employees()) {
            // Employees are matched to the code in the box through SameKey; empty slots are
            // skipped.
            if (!employee || !SameKey(employee->DepartmentCode(), code)) {
                continue;
            }
            const int row = gridEmployee_->AppendRow(EmployeeRowTexts(*employee));
            // The code column is drawn bold and blue; it is the column the tip and the double
            // click act on.
            gridEmployee_->SetCellBold(row, 0, true);
            gridEmployee_->SetCellForeColor(row, 0, blue);
        }
    }
    gridEmployee_->FinishFill();
}

void FormDepartment::AddNew() {
    SetMode(1);
    IndexShift = 0;
    IndexDepartment = 0;
}

void FormDepartment::FindDepartment() {
    FormListDepartment list(this);
    // ShowPickList writes the picked position into IndexDepartment through SetPickedIndex;
    // SetMode(0) then switches to editing that department.
    if (ShowPickList(list, *this, IndexDepartment)) {
        Guarded([this] { SetMode(0); });
    }
}

void FormDepartment::FindShift() {
    FormListShift list(this);
    // Picking a shift changes only the boxes; the department gets the shift at the next Save.
    if (ShowPickList(list, *this, IndexShift)) {
        Guarded([this] { ShowShift(IndexShift); });
    }
}

void FormDepartment::ToggleView() {
    // Any height other than the compact one counts as expanded, so each toggle lands on one of the
    // two designed heights.
    if (FormHeight(this) != CompactHeight) {
        SetFormHeight(this, CompactHeight);
        cmdView_->setText(ViewCaption);
    } else {
        SetFormHeight(this, ExpandedHeight);
        cmdView_->setText(CloseViewCaption);
    }
}

bool FormDepartment::ValidInput() {
    // The checks run in box order and stop at the first failure; the '-' rule alone uses the plain
    // refusal.
    if (IsBlank(txtDepartmentCode_->text())) {
        ShowRefusal(QStringLiteral("Department Code can not be empty"));
        return false;
    }
    if (txtDepartmentCode_->text().contains(QLatin1Char('-'))) {
        ShowPlainRefusal(QStringLiteral("Department Code can not contain '-' character"));
        return false;
    }
    if (IsBlank(txtDepartmentName_->text())) {
        ShowRefusal(QStringLiteral("Department Name can not be empty"));
        return false;
    }
    if (IsBlank(txtShiftCode_->text())) {
        ShowRefusal(QStringLiteral("Shift Code can not be empty"));
        return false;
    }
    return true;
}

void FormDepartment::Save() {
    if (!ValidInput()) {
        return;
    }
    Guarded([this] {
        Admin& admin = AdminObject();
        // SaveType 1 edits the loaded department: its shift, name and description are rewritten,
        // its code is not.
        if (SaveType() == 1) {
            const auto department = admin.Departments().Item(IndexDepartment);
            if (!department) {
                return;
            }
            department->EditDepartment(txtShiftCode_->text(), txtDepartmentName_->text(),
                                       txtDepartmentDescription_->toPlainText());
            // Listening windows receive the edited department's position as text.
            Notify(NotifyDepartmentEdited, QString::number(IndexDepartment));
            return;
        }
        // A new code must not match the code of any existing department.
        if (KeyTaken(txtDepartmentCode_->text(), admin.Departments(),
                     [](const Department& d) { return d.DepartmentCode(); })) {
            ShowRefusal(QStringLiteral("Department Code must unique"));
            return;
        }
        admin.AddDepartment(txtDepartmentCode_->text(), txtShiftCode_->text(), txtDepartmentName_->text(),
                            txtDepartmentDescription_->toPlainText());
        // The new department is taken to be the last in the collection; SetMode(0) then shows it
        // for editing.
        IndexDepartment = admin.Departments().Count();
        SetMode(0);
        Notify(NotifyDepartmentAdded, QString::number(IndexDepartment));
    });
}

bool FormDepartment::DepartmentUsed(const QString& code) {
    for (const auto& employee : AdminObject().Employees()) {
        if (employee && SameKey(employee->DepartmentCode(), code)) {
            return true;
        }
    }
    return false;
}

void FormDepartment::Delete() {
    Guarded([this] {
        const QString code = txtDepartmentCode_->text();
        // A department named by any employee cannot be deleted; the check uses the code in the
        // box.
        if (DepartmentUsed(code)) {
            ShowRefusal(QStringLiteral("You can not delete a department that had been used."));
            return;
        }
        AdminObject().DeleteDepartment(code);
        // Listeners get the deleted code, since its position no longer holds it.
        Notify(NotifyDepartmentDeleted, code);
        SetMode(1);
        IndexDepartment = 0;
    });
}

void FormDepartment::UpdateEmployeeTip() {
    const int row = gridEmployee_->Row();
    // The tip appears only when the current cell has text, lies below the header row, and the
    // mouse is over the code column.
    const bool onCode = !gridEmployee_->Text(row, gridEmployee_->Col()).isEmpty() && row >= 1 &&
                        gridEmployee_->MouseCol() == 0;
    gridEmployee_->setToolTip(onCode ? EmployeeTip : QString());
}

void FormDepartment::ShowEmployee() {
    // The tip doubles as the guard: a double click counts only where UpdateEmployeeTip has just
    // set it.
    if (gridEmployee_->toolTip() != EmployeeTip) {
        return;
    }
    const QString code = gridEmployee_->Text(gridEmployee_->Row(), gridEmployee_->Col());
    // The employee window is sent the code only when it could be reopened.
    if (ReopenEmployeeWindow()) {
        Notify(NotifyShowEmployee, code);
    }
}

void FormDepartment::Linking_Notify(quint8 typeNotify, const QString& valueChange) {
    Guarded([&] {
        Admin& admin = AdminObject();
        switch (typeNotify) {
        case NotifyShiftEdited:
        case NotifyShiftDeleted: {
            const auto department = admin.Departments().Item(IndexDepartment);
            // ShownItemSaved or ShownItemDeleted decides what to do from the changed code, the
            // shown code and IndexShift; a deletion during an edit also passes the department's
            // stored shift code.
            const ShownItemChange change =
                typeNotify == NotifyShiftEdited
                    ? ShownItemSaved(valueChange, txtShiftCode_->text(), IndexShift, ShiftCodeAt)
                    : ShownItemDeleted(valueChange, txtShiftCode_->text(), IndexShift, SaveType() == 1,
                                       department ? department->ShiftCode() : QString(), ShiftPosition);
            // The position is always replaced; the boxes are then refilled, cleared or left alone,
            // as the decision says.
            IndexShift = change.index;
            if (change.action == ShownItemChange::ShowAgain) {
                ShowShift(IndexShift);
            } else if (change.action == ShownItemChange::Clear) {
                ClearShift();
            }
            break;
        }
        case NotifyEmployeeAdded:
            // An added employee's notice carries its department code, so only the grid of that
            // department, being edited, is rebuilt.
            if (SaveType() == 1 && SameKey(txtDepartmentCode_->text(), valueChange)) {
                FillEmployeeGrid();
            }
            break;
        case NotifyEmployeeDeleted:
            if (SaveType() == 1) {
                // A deleted employee's notice carries its code; the grid is rebuilt only if a row
                // from 1 up to the one before the last shows that code.
                for (int row = 1; row < gridEmployee_->Rows() - 1; ++row) {
                    if (SameKey(gridEmployee_->Text(row, 0), valueChange)) {
                        FillEmployeeGrid();
                        break;
                    }
                }
            }
            break;
        default:
            break;
        }
    });
}

} // namespace brevola
