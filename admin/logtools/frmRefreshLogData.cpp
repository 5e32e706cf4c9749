/*
 * A modal dialog that takes one employee or all, plus a begin and end date, and hands them to
 * RefreshAttendanceTimes. The constructor builds the boxes and calls Load, which sets the default
 * choice and today's period. After each show, a queued date-setting check closes the dialog if it
 * fails. The "--" button opens the employee pick-list, which writes IndexEmployee through
 * SetPickedIndex, and ShowEmployee fills the code and name boxes from that position. Refresh Log
 * runs the date-setting check, ValidateValue and a check that employees exist, then runs the
 * refresh under a wait cursor inside Guarded.
 */
#include "frmRefreshLogData.h"

#include "DateSetting.h"
#include "ErrorDisplay.h"
#include "FormListEmployee.h"
#include "GridNote.h"
#include "Helpers.h"
#include "PeriodBoxes.h"
#include "ProgramState.h"
#include "Prompt.h"
#include "RefreshAttendanceTimes.h"
#include "TextBoxFill.h"
#include "WaitCursor.h"
#include "WindowHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace brevola {

frmRefreshLogData::frmRefreshLogData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRefreshLogData"));
    setWindowTitle(QStringLiteral("Refresh Log Data"));
    setModal(true);

    fraFilter_ = new QGroupBox(QStringLiteral("Employee Code"), this);
    fraFilter_->setObjectName(QStringLiteral("fraFilter"));
    optEmployee_[0] = new QRadioButton(QStringLiteral("Employee Code"), fraFilter_);
    optEmployee_[1] = new QRadioButton(QStringLiteral("All Employee"), fraFilter_);
    for (int i = 0; i < 2; ++i) {
        optEmployee_[i]->setObjectName(QStringLiteral("optEmployee_%1").arg(i));
        // When the choice moves, both buttons emit toggled, so OptionChanged runs twice; it reads
        // only optEmployee_[0], so both runs set the same state.
        connect(optEmployee_[i], &QRadioButton::toggled, this, &frmRefreshLogData::OptionChanged);
    }
    txtEmployeeCode_ = new QLineEdit(fraFilter_);
    txtEmployeeCode_->setObjectName(QStringLiteral("txtEmployeeCode"));
    // The code enters only through the pick-list, so it always names an employee shown there.
    txtEmployeeCode_->setReadOnly(true);
    cmdEmployeeCode_ = new QPushButton(QStringLiteral("--"), fraFilter_);
    cmdEmployeeCode_->setObjectName(QStringLiteral("cmdEmployeeCode"));
    txtEmployeeName_ = new QLineEdit(fraFilter_);
    txtEmployeeName_->setObjectName(QStringLiteral("txtEmployeeName"));
    auto* filter = new QGridLayout(fraFilter_);
    filter->addWidget(optEmployee_[0], 0, 0);
    filter->addWidget(optEmployee_[1], 0, 1);
    filter->addWidget(txtEmployeeCode_, 1, 0);
    filter->addWidget(cmdEmployeeCode_, 1, 1);
    filter->addWidget(txtEmployeeName_, 2, 0, 1, 2);

    frame2_ = new QGroupBox(QStringLiteral("Time Range"), this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    period_ = new PeriodBoxes(frame2_);
    period_->SetPickerOffset(300);
    period_->SetPickerBelow(true);
    auto* range = new QVBoxLayout(frame2_);
    range->addWidget(period_);

    cmdRefreshLog_ = new QPushButton(QStringLiteral("Refresh Log"), this);
    cmdRefreshLog_->setObjectName(QStringLiteral("cmdRefreshLog"));
    gridNote_ = MakeGridNote(this, GridNoteEntries::EditOnly);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(gridNote_);
    bottom->addStretch();
    bottom->addWidget(cmdRefreshLog_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraFilter_);
    layout->addWidget(frame2_);
    layout->addLayout(bottom);

    connect(cmdEmployeeCode_, &QPushButton::clicked, this, &frmRefreshLogData::CmdEmployeeCodeClick);
    connect(cmdRefreshLog_, &QPushButton::clicked, this, &frmRefreshLogData::CmdRefreshLogClick);
    // Runs after the connections: checking the first button emits toggled, and OptionChanged
    // enables the code, name and pick boxes.
    Load();
}

void frmRefreshLogData::Load() {
    optEmployee_[0]->setChecked(true);
    txtEmployeeCode_->clear();
    txtEmployeeName_->clear();
    period_->PresetToday();
}

void frmRefreshLogData::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CenterForm(this);
    // Deferred to the next turn of the event loop so the check runs with the dialog already on
    // screen; isVisible skips it if the dialog closed before the timer fired.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !CheckDateSetting()) {
            reject();
        }
    });
}

void frmRefreshLogData::SetPickedIndex(PickKind kind, int position) {
    if (kind == PickKind::Employee) {
        // Picks of any other kind are ignored.
        IndexEmployee = position;
    }
}

// ("Ann","Lee","Kim") gives "Kim, Ann Lee"; ("Ann","Lee","") gives "Ann Lee"; ("Ann","","Kim")
// gives "Kim, Ann"; ("Ann","","") gives "Ann".
QString frmRefreshLogData::JoinName(const QString& first, const QString& middle, const QString& last) {
    if (!middle.isEmpty()) {
        return last.isEmpty() ? first + QLatin1Char(' ') + middle
                              : last + QStringLiteral(", ") + first + QLatin1Char(' ') + middle;
    }
    if (!last.isEmpty()) {
        return last + QStringLiteral(", ") + first;
    }
    return first.isEmpty() ? QStringLiteral("No Data") : first;
}

void frmRefreshLogData::OptionChanged() {
    const bool one = optEmployee_[0]->isChecked();
    txtEmployeeCode_->setEnabled(one);
    txtEmployeeName_->setEnabled(one);
    cmdEmployeeCode_->setEnabled(one);
}

void frmRefreshLogData::ShowEmployee(int position) {
    if (!AdminObjectExists()) {
        return;
    }
    const auto employee = AdminObject().Employees().Item(position);
    // A position with no employee leaves both boxes as they were.
    if (!employee) {
        return;
    }
    FillTextBox(txtEmployeeCode_, employee->EmployeeCode());
    FillTextBox(txtEmployeeName_, JoinName(employee->EmployeeFirstName(), employee->EmployeeMiddleName(),
                                           employee->EmployeeLastName()));
}

void frmRefreshLogData::CmdEmployeeCodeClick() {
    const int before = IndexEmployee;
    // Any choice fills the boxes, also the employee picked before: each opening starts with empty
    // boxes, and a pick must never leave them empty.
    IndexEmployee = 0;
    FormListEmployee list(this);
    list.IsFinger = 0;
    list.ArrangeGrid();
    if (ShowPickList(list, *this, IndexEmployee)) {
        ShowEmployee(IndexEmployee);
    } else {
        // A cancelled pick restores the earlier position, so IndexEmployee still matches what the
        // boxes show.
        IndexEmployee = before;
    }
}

bool frmRefreshLogData::ValidateValue() {
    // The code matters only in one-employee mode; with "All Employee" chosen an empty box passes.
    if (optEmployee_[0]->isChecked() && txtEmployeeCode_->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("FingerPrint ID can not be empty"), PromptIcon::Exclamation);
        txtEmployeeCode_->setFocus();
        return false;
    }
    const QDate first = FromDateText(period_->BeginPeriod().trimmed());
    const QDate last = FromDateText(period_->EndPeriod().trimmed());
    // A date that does not parse gets the same message as a wrong order. Equal dates pass: a
    // one-day period is allowed.
    if (!first.isValid() || !last.isValid() || first > last) {
        ShowMessage(QStringLiteral("The Begin Period can not bigger than The End Period"),
                    PromptIcon::Exclamation);
        period_->BeginBox()->setFocus();
        return false;
    }
    return true;
}

void frmRefreshLogData::CmdRefreshLogClick() {
    // The checks stop at the first failure, in this order: date setting, then the fields, then
    // whether there are employees.
    if (!CheckDateSetting() || !ValidateValue()) {
        return;
    }
    if (!AdminObjectExists() || AdminObject().Employees().Count() == 0) {
        ShowMessage(QStringLiteral("Data was not found in the database...!!"), PromptIcon::Critical);
        return;
    }
    WaitCursor cursor;
    const bool all = optEmployee_[1]->isChecked();
    const bool done = Guarded([&] {
        // In all-employee mode the code is passed as an empty string.
        RefreshAttendanceTimes(all, all ? QString() : txtEmployeeCode_->text().trimmed(),
                               period_->BeginPeriod().trimmed(), period_->EndPeriod().trimmed());
    });
    // Restored before the message, so the message box is not shown under the wait cursor.
    cursor.Restore();
    // The success message appears only when Guarded reports that the refresh finished.
    if (done) {
        ShowMessage(QStringLiteral("Refresh Log Data was Success..!!"), PromptIcon::Information);
    }
}

} // namespace brevola
