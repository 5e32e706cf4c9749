/*
 * Builds the security level window with three radio options. Each option's toggled signal keeps
 * the selected index in chosenLevel_. The constructor reads SecurityLevel to select an option, and
 * the button saves chosenLevel_.
 */
#include "frmSecurityLevel.h"

#include "AdminState.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "GridNote.h"
#include "LimitTextBox.h"
#include "Prompt.h"
#include "SystemInfoSetting.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace brevola {

namespace {
const QString SecurityLevel = QStringLiteral("SecurityLevel");
} // namespace

frmSecurityLevel::frmSecurityLevel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSecurityLevel"));
    setWindowTitle(QStringLiteral("Security Level Setting"));
    SetBackground(this, WindowsColor(EditModeColor()));
    setFixedSize(Twips(4080), Twips(2700));

    fraSecurityLevel_ = new QGroupBox(this);
    fraSecurityLevel_->setObjectName(QStringLiteral("fraSecurityLevel"));
    fraSecurityLevel_->setGeometry(Twips(240), Twips(120), Twips(3600), Twips(1320));
    const QString captions[] = {QStringLiteral("High Level"), QStringLiteral("Medium Level"),
                                QStringLiteral("Low Level")};
    for (int index = 1; index <= 3; ++index) {
        auto* option = new QRadioButton(captions[index - 1], fraSecurityLevel_);
        option->setObjectName(QStringLiteral("optSecurityLevel(%1)").arg(index));
        option->setGeometry(Twips(240), Twips(120 + (index - 1) * 360), Twips(2600), Twips(315));
        // Only the option being turned on updates chosenLevel_; the option being turned off also
        // emits toggled, but with false.
        connect(option, &QRadioButton::toggled, this, [this, index](bool on) {
            if (on) {
                chosenLevel_ = index;
            }
        });
        optSecurityLevel_[index - 1] = option;
    }
    // The toggled handler is already connected, so checking option 2 here sets chosenLevel_ to 2
    // before the read.
    optSecurityLevel_[1]->setChecked(true);

    cmdSave_ = new QPushButton(QStringLiteral("Save"), this);
    cmdSave_->setObjectName(QStringLiteral("CmdSave"));
    cmdSave_->setGeometry(Twips(2640), Twips(1920), Twips(1200), Twips(375));
    connect(cmdSave_, &QPushButton::clicked, this, [this] { Save(); });

    gridNote_ = MakeGridNote(this, GridNoteEntries::EditOnly);
    gridNote_->move(Twips(240), Twips(1920));

    CenterForm(this);
    try {
        const std::optional<qint64> level = ReadSystemInfo(SecurityLevel);
        // A missing row or a value outside 1 to 3 leaves Medium selected. Unlike the attendance
        // method window, nothing is written when the row is missing.
        if (level && *level >= 1 && *level <= 3) {
            optSecurityLevel_[*level - 1]->setChecked(true);
        }
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
    }
}

void frmSecurityLevel::Save() {
    try {
        // The saved value is chosenLevel_, not a fresh read of the buttons, so it is the last
        // option turned on.
        WriteSystemInfo(SecurityLevel, chosenLevel_);
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
    }
}

} // namespace brevola
