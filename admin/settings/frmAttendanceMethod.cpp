/*
 * Builds the attendance method window: three radio options in a group box, a save button and the
 * edit-mode legend. It then reads the stored AttendanceMethod to select an option. Save writes
 * back the 1-based index of the checked option, so the order of the option array is the stored
 * value.
 */
#include "frmAttendanceMethod.h"

#include "AdminState.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "GridNote.h"
#include "LimitTextBox.h"
#include "Prompt.h"
#include "SystemInfoSetting.h"
#include "WaitCursor.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace brevola {

namespace {
const QString AttendanceMethod = QStringLiteral("AttendanceMethod");
} // namespace

frmAttendanceMethod::frmAttendanceMethod(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAttendanceMethod"));
    setWindowTitle(QStringLiteral("Attendance Method Setting"));
    SetBackground(this, WindowsColor(EditModeColor()));
    setFixedSize(Twips(4080), Twips(2700));

    fraAttendanceMethod_ = new QGroupBox(this);
    fraAttendanceMethod_->setObjectName(QStringLiteral("fraAttendanceMethod"));
    fraAttendanceMethod_->setGeometry(Twips(240), Twips(120), Twips(3600), Twips(1320));
    const QString captions[] = {QStringLiteral("Verfication Method"), QStringLiteral("Identification Method"),
                                QStringLiteral("Both")};
    for (int index = 1; index <= 3; ++index) {
        auto* option = new QRadioButton(captions[index - 1], fraAttendanceMethod_);
        option->setObjectName(QStringLiteral("optAttendanceMethod(%1)").arg(index));
        option->setGeometry(Twips(240), Twips(120 + (index - 1) * 360), Twips(2600), Twips(315));
        optAttendanceMethod_[index - 1] = option;
    }
    // Option 1 is checked before the read. A stored value outside 1 to 3, or a failed read,
    // therefore leaves the first option shown.
    optAttendanceMethod_[0]->setChecked(true);

    cmdAttendanceMethod_ = new QPushButton(QStringLiteral("&Save"), this);
    cmdAttendanceMethod_->setObjectName(QStringLiteral("cmdAttendanceMethod"));
    cmdAttendanceMethod_->setGeometry(Twips(2640), Twips(1920), Twips(1200), Twips(375));
    connect(cmdAttendanceMethod_, &QPushButton::clicked, this, [this] { Save(); });

    gridNote_ = MakeGridNote(this, GridNoteEntries::EditOnly);
    gridNote_->move(Twips(240), Twips(1920));

    CenterForm(this);
    try {
        const std::optional<qint64> method = ReadSystemInfo(AttendanceMethod);
        if (!method) {
            // A missing row is created with value 1, so the setting exists after the window has
            // opened once.
            WriteSystemInfo(AttendanceMethod, 1);
            optAttendanceMethod_[0]->setChecked(true);
        } else if (*method >= 1 && *method <= 3) {
            optAttendanceMethod_[*method - 1]->setChecked(true);
        }
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
    }
}

int frmAttendanceMethod::Method() const {
    for (int index = 1; index <= 3; ++index) {
        if (optAttendanceMethod_[index - 1]->isChecked()) {
            return index;
        }
    }
    return 0;
}

void frmAttendanceMethod::Save() {
    WaitCursor busy(Qt::BusyCursor);
    try {
        WriteSystemInfo(AttendanceMethod, Method());
    } catch (const DatabaseError& error) {
        // The cursor is restored before the error message, so the message is not shown under the
        // busy cursor.
        busy.Restore();
        ShowDatabaseError(error);
    }
}

} // namespace brevola
