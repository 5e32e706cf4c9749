/*
 * Builds the About box, a fixed-size light green dialog that holds one sunken framed box with a
 * logo and three text labels, all placed at fixed pixel positions. It centres itself on the screen
 * each time it is shown.
 */
#include "frmHelpAbout.h"

#include "ShellPictures.h"
#include "WindowHelpers.h"

#include <QFrame>
#include <QLabel>

namespace brevola {

// The flags give only a title bar with its system menu and close box, and keep the border fixed on
// Windows.
frmHelpAbout::frmHelpAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmHelpAbout"));
    setWindowTitle(QStringLiteral("About Zelko Time Attendance"));
    SetBackground(this, LightGreen);
    setFixedSize(420, 200);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    // The frame leaves a 12-pixel margin on every side: 12 + 396 + 12 = 420 wide and 12 + 176 + 12
    // = 200 high, the dialog's fixed size.
    frame->setGeometry(12, 12, 396, 176);

    auto* logo = new QLabel(frame);
    logo->setObjectName(QStringLiteral("imgAbsence2"));
    // The logo is asked for at 96 pixels, the same size as its label's 96 by 96 geometry.
    logo->setPixmap(LogoPicture(96));
    logo->setGeometry(16, 40, 96, 96);

    auto* title = new QLabel(QStringLiteral("Zelko Time Attendance"), frame);
    title->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = title->font();
    // The title is 5 points larger than the label's default font, and bold.
    titleFont.setPointSize(titleFont.pointSize() + 5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setGeometry(128, 40, 260, 32);

    auto* version = new QLabel(QStringLiteral("Program Version  :  4.4.1.01"), frame);
    version->setObjectName(QStringLiteral("lblProgramVersion"));
    version->setGeometry(128, 86, 260, 22);

    auto* updated = new QLabel(QStringLiteral("Last Updated  :  January 2004"), frame);
    updated->setObjectName(QStringLiteral("Label3"));
    updated->setGeometry(128, 110, 260, 22);
}

void frmHelpAbout::showEvent(QShowEvent* event) {
    // The base handler runs first, and then the window is centred on every show.
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

} // namespace brevola
