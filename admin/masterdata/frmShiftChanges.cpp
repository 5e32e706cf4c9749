/*
 * A modal dialog that asks for the effective date of a shift change and reports the answer to its
 * ShiftChangeTarget exactly once. OK calls AcceptShiftChange with the date. Cancel, Escape and the
 * close box call CancelShiftChange. The answered_ flag stops reject from reporting a second cancel
 * after OK or Cancel has already answered. The date box is read-only, so only the calendar picker
 * changes it.
 */
#include "frmShiftChanges.h"

#include "Clock.h"
#include "ErrorDisplay.h"
#include "FormCalendar.h"
#include "Helpers.h"
#include "TextBoxFill.h"
#include "WindowHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brevola {

frmShiftChanges::frmShiftChanges(ShiftChangeTarget& target, QWidget* parent)
    : QDialog(parent), target_(target) {
    setObjectName(QStringLiteral("frmShiftChanges"));
    setWindowTitle(QStringLiteral("Form Shift Changes"));
    setWindowFlags(
        (windowFlags() | Qt::WindowCloseButtonHint) &
        ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint));
    setModal(true);
    SetBackground(this, WindowsColor(PickListBackColor));

    auto* label = PlaceLabel(this, QStringLiteral("Efective Date"), 240, 300);
    label->setObjectName(QStringLiteral("lblShiftChangesDate"));
    txtShiftChangesDate_ = PlaceTextBox(this, QStringLiteral("txtShiftChangesDate"), 1560, 240, 1335);
    txtShiftChangesDate_->setReadOnly(true);
    auto* cmdCalendar =
        PlaceButton(this, QStringLiteral("cmdCalendar"), QStringLiteral("--"), 2940, 240, 375, 285);
    auto* ok =
        PlaceButton(this, QStringLiteral("cmdShiftChanges(0)"), QStringLiteral("OK"), 480, 840, 1215, 375);
    auto* cancel = PlaceButton(this, QStringLiteral("cmdShiftChanges(1)"), QStringLiteral("Cancel"), 1920,
                               840, 1215, 375);
    connect(cmdCalendar, &QPushButton::clicked, this, [this] { PickDate(); });
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    setFixedSize(Twips(3600), Twips(1560));

    // Starts on today's date, so pressing OK without picking takes today.
    FillTextBox(txtShiftChangesDate_, ToDateText(CurrentClock().Today()));
    CenterForm(this);
}

void frmShiftChanges::PickDate() {
    const QString shown = txtShiftChangesDate_->text().trimmed();
    const QDate preset = shown.isEmpty() ? CurrentClock().Today() : FromDateText(shown);
    CalendarForm().move(x() + txtShiftChangesDate_->x() + Twips(40),
                        txtShiftChangesDate_->y() + 2 * txtShiftChangesDate_->height() + Twips(1340));
    const QString answer = FormCalendar::Pick(this, preset);
    // An empty answer means the picker closed without a choice, and the box keeps its text.
    if (answer.isEmpty()) {
        return;
    }
    // The reset marker empties the box, which OK then refuses.
    FillTextBox(txtShiftChangesDate_,
                answer == DateResetMarker ? QString() : ToDateText(FormCalendar::ResultDate(answer)));
}

void frmShiftChanges::Ok() {
    const QString date = txtShiftChangesDate_->text().trimmed();
    if (date.isEmpty()) {
        // An empty date would show the new shift while the save keeps the old one.
        ShowRefusal(QStringLiteral("Efective Date can not be empty"));
        return;
    }
    // Set first, so that a later reject does not call CancelShiftChange after the date was
    // accepted.
    answered_ = true;
    target_.AcceptShiftChange(date);
    accept();
}

void frmShiftChanges::Cancel() {
    answered_ = true;
    target_.CancelShiftChange();
    QDialog::reject();
}

void frmShiftChanges::reject() {
    // The close box and Escape are Cancel.
    if (!answered_) {
        // Cancel ends in QDialog::reject directly, so this path does not recurse.
        Cancel();
        return;
    }
    // After an answer only the dialog closes; the target hears nothing more.
    QDialog::reject();
}

} // namespace brevola
