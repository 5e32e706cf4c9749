/*
 * Runs the shift editor: code, name, and four combos for the begin and end hour and minute. A
 * shift is picked into IndexShift from the shift list, and ShowRecord fills the fields from it.
 * EditorForm's SetMode and SaveType decide whether Save edits that shift or adds a new one. Delete
 * refuses any shift still in use.
 */
#include "FormShift.h"

#include "ErrorDisplay.h"
#include "FormListShift.h"
#include "Helpers.h"
#include "LimitTextBox.h"
#include "ProgramState.h"
#include "TextBoxFill.h"
#include "WindowHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace brevola {

namespace {

constexpr int ShiftCodeLimit = 10;
constexpr int ShiftNameLimit = 30;
// The default shift time of a new shift: 08:00 to 17:00.
constexpr int DefaultBeginHour = 8;
constexpr int DefaultEndHour = 17;

// Items are 0..count-1 formatted by PadTwoTrim; Selected reads them back with toInt, so each
// item's text must parse as that number.
QComboBox* PlaceTimeList(QWidget* parent, const QString& name, int left, int top, int count) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    for (int n = 0; n < count; ++n) {
        list->addItem(PadTwoTrim(n));
    }
    list->setGeometry(Twips(left), Twips(top), Twips(735), list->sizeHint().height());
    return list;
}

// A value missing from the list, such as 24 in the hour list, makes findText return -1, which
// clears the selection.
void SelectTime(QComboBox* list, int value) {
    list->setCurrentIndex(list->findText(PadTwoTrim(value)));
}

} // namespace

FormShift::FormShift(QWidget* parent) : EditorForm(parent) {
    setObjectName(QStringLiteral("FormShift"));
    setWindowTitle(QStringLiteral("Shift Setting"));

    PlaceLabel(this, QStringLiteral("Shift Code"), 240, 240);
    txtShiftCode_ = PlaceTextBox(this, QStringLiteral("TxtShiftCode"), 2040, 240, 975);
    auto* cmdFindKode =
        PlaceButton(this, QStringLiteral("CmdFindKode"), QStringLiteral("---"), 3040, 240, 255, 255);
    PlaceLabel(this, QStringLiteral("Shift Name"), 240, 600);
    txtShiftName_ = PlaceTextBox(this, QStringLiteral("TxtShiftName"), 2040, 600, 3735);
    PlaceLabel(this, QStringLiteral("Shift Begin (Hour)"), 240, 1005);
    comboBeginHour_ = PlaceTimeList(this, QStringLiteral("ComboBeginHour"), 2040, 960, 24);
    PlaceLabel(this, QStringLiteral("Shift Begin (Minute)"), 3120, 1005);
    comboBeginMinute_ = PlaceTimeList(this, QStringLiteral("ComboBeginMinute"), 5040, 960, 60);
    PlaceLabel(this, QStringLiteral("Shift End (Hour)"), 240, 1365);
    comboEndHour_ = PlaceTimeList(this, QStringLiteral("ComboEndHour"), 2040, 1320, 24);
    PlaceLabel(this, QStringLiteral("Shift End (Minute)"), 3120, 1365);
    comboEndMinute_ = PlaceTimeList(this, QStringLiteral("ComboEndMinute"), 5040, 1320, 60);
    auto* cmdAdd =
        PlaceButton(this, QStringLiteral("CmdAdd"), QStringLiteral("Add New Shift"), 3120, 2280, 1695, 375);
    auto* cmdSave =
        PlaceButton(this, QStringLiteral("CmdSave"), QStringLiteral("Save"), 4920, 2280, 1695, 375);
    cmdDelete_ =
        PlaceButton(this, QStringLiteral("CmdDelete"), QStringLiteral("Delete"), 3120, 2760, 1695, 375);

    LimitTextBox::Attach(txtShiftCode_, ShiftCodeLimit);
    LimitTextBox::Attach(txtShiftName_, ShiftNameLimit);
    connect(cmdFindKode, &QPushButton::clicked, this, [this] { FindShift(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdDelete_, &QPushButton::clicked, this, [this] { Delete(); });

    LoadEditor(FormFlag::FormShift, 6945, 3750, txtShiftCode_, cmdDelete_, 240, 2280);
    // The form starts with no shift selected and with the default times set.
    IndexShift = 0;
    ClearFields();
}

FormShift::~FormShift() {
    Unload();
}

void FormShift::SetPickedIndex(PickKind kind, int position) {
    if (kind == PickKind::Shift) {
        IndexShift = position;
    }
}

void FormShift::ClearFields() {
    txtShiftCode_->clear();
    txtShiftName_->clear();
    SelectTime(comboBeginHour_, DefaultBeginHour);
    SelectTime(comboBeginMinute_, 0);
    SelectTime(comboEndHour_, DefaultEndHour);
    SelectTime(comboEndMinute_, 0);
}

void FormShift::ShowRecord() {
    // With no shift at IndexShift the fields keep whatever they showed before.
    if (IndexShift <= 0) {
        return;
    }
    const auto shift = AdminObject().Shifts().Item(IndexShift);
    if (!shift) {
        return;
    }
    FillTextBox(txtShiftCode_, shift->ShiftCode());
    FillTextBox(txtShiftName_, shift->ShiftName());
    SelectTime(comboBeginHour_, shift->ShiftBeginHour());
    SelectTime(comboBeginMinute_, shift->ShiftBeginMinute());
    SelectTime(comboEndHour_, shift->ShiftEndHour());
    SelectTime(comboEndMinute_, shift->ShiftEndMinute());
}

void FormShift::AddNew() {
    // IndexShift is dropped, so a following Save in the new mode does not touch an existing shift.
    SetMode(1);
    IndexShift = 0;
}

void FormShift::FindShift() {
    FormListShift list(this);
    if (ShowPickList(list, *this, IndexShift)) {
        // SetMode(0) runs only after a choice has set IndexShift.
        Guarded([this] { SetMode(0); });
    }
}

int FormShift::Selected(const QComboBox* list) const {
    return list->currentText().toInt();
}

// The checks run in order and stop at the first refusal; the '-' check uses the plain refusal.
bool FormShift::ValidInput() {
    if (IsBlank(txtShiftCode_->text())) {
        ShowRefusal(QStringLiteral("Shift Code can not be empty"));
        return false;
    }
    if (txtShiftCode_->text().contains(QLatin1Char('-'))) {
        ShowPlainRefusal(QStringLiteral("Shift Code can not contain '-' character"));
        return false;
    }
    if (IsBlank(txtShiftName_->text())) {
        ShowRefusal(QStringLiteral("Shift Name can not be empty"));
        return false;
    }
    return true;
}

void FormShift::Save() {
    if (!ValidInput()) {
        return;
    }
    Guarded([this] {
        Admin& admin = AdminObject();
        // In edit mode the shift's code stays as it is; only the name and times change, and
        // listeners get the position as text.
        if (SaveType() == 1) {
            const auto shift = admin.Shifts().Item(IndexShift);
            if (!shift) {
                return;
            }
            shift->EditShift(txtShiftName_->text(), Selected(comboBeginHour_), Selected(comboBeginMinute_),
                             Selected(comboEndHour_), Selected(comboEndMinute_));
            Notify(NotifyShiftEdited, QString::number(IndexShift));
            return;
        }
        // A new code that already exists is refused. After AddShift, IndexShift is set to Count,
        // taking the new shift to be the last one.
        if (KeyTaken(txtShiftCode_->text(), admin.Shifts(), [](const Shift& s) { return s.ShiftCode(); })) {
            ShowRefusal(QStringLiteral("Shift Code must unique"));
            return;
        }
        admin.AddShift(txtShiftCode_->text(), txtShiftName_->text(), Selected(comboBeginHour_),
                       Selected(comboBeginMinute_), Selected(comboEndHour_), Selected(comboEndMinute_));
        IndexShift = admin.Shifts().Count();
        SetMode(0);
    });
}

// The shift counts as used if any department or employee has its code under SameKey; otherwise the
// answer is whatever ShiftExist reports for the trimmed code.
bool FormShift::ShiftUsed(const QString& code) {
    Admin& admin = AdminObject();
    for (const auto& department : admin.Departments()) {
        if (department && SameKey(department->ShiftCode(), code)) {
            return true;
        }
    }
    for (const auto& employee : admin.Employees()) {
        if (employee && SameKey(employee->ShiftCode(), code)) {
            return true;
        }
    }
    return admin.ShiftExist(code.trimmed());
}

void FormShift::Delete() {
    Guarded([this] {
        // The code box's text is used as typed, both for the usage check and for the deletion.
        const QString code = txtShiftCode_->text();
        if (ShiftUsed(code)) {
            ShowRefusal(QStringLiteral("You can not delete a shift that had been used."));
            return;
        }
        AdminObject().DeleteShift(code);
        Notify(NotifyShiftDeleted, code);
        // After deleting, the form switches to mode 1 with no shift selected.
        SetMode(1);
        IndexShift = 0;
    });
}

} // namespace brevola
