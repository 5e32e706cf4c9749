/*
 * Shows the exit login as a modal dialog and hands each decision to flow_, an
 * AdministratorLoginFlow that reads the typed name and password and drives the window back through
 * the AdministratorLoginWindow overrides: layout, method, scan caption and prompt, focus and
 * clearing. The constructor builds the widgets, applies the first method, loads the credentials
 * and then places the window. SetHeight grows the window upward for the scan area. A successful
 * login writes an AttendanceLog row and ends the terminal. Every other way out passes through
 * done, which closes the reader and sets the owner's intCancel to 1, so the clock-in window keeps
 * running.
 */
#include "FormLoginAbsence.h"

#include "BusyWait.h"
#include "Database.h"
#include "FormAbsence.h"
#include "Helpers.h"
#include "PasswordBox.h"
#include "Prompt.h"
#include "WaitCursor.h"
#include "ZelkoAbsenceModule.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace brevola {
namespace {

constexpr int LoginWindowWidth = 420;
// These are the window heights for the two layouts, by integer division: 194 pixels without the
// scan area and 386 with it. ShowLayout picks between them.
constexpr int PasswordHeight = 2910 / 15;
constexpr int ScanHeight = 5790 / 15;

// Kept from one showing of the window to the next while the terminal runs.
int failedPasswords = 0;

// Only a stored first template makes a finger registered; a failed scan, like the third failed
// password, leaves the window with the terminal running; the box found empty at "Start Scan"
// receives the focus.
const AdministratorLoginFlow::Options ExitLoginOptions{
    AdministratorLogin::RegisteredBy::FirstTemplate,
    QStringLiteral("Sorry,  You can not to close Brevola Absence"),
    QStringLiteral("Sorry You can not to close Brevola Absence"), true};

} // namespace

// The count lives in the file-level variable, not in a window, so it outlives each
// FormLoginAbsence.
int FormLoginAbsence::FailedPasswordCount() {
    return failedPasswords;
}
void FormLoginAbsence::ResetFailedPasswordCount() {
    failedPasswords = 0;
}

// flow_ is built here, before the body creates any widget. It receives the window twice: as a
// pointer, and as the AdministratorLoginWindow interface that its calls come back through.
FormLoginAbsence::FormLoginAbsence(FormAbsence* owner, QWidget* parent)
    : QDialog(parent), owner_(owner), flow_(this, *this, ExitLoginOptions, failedPasswords) {
    setObjectName(QStringLiteral("FormLoginAbsence"));
    setWindowTitle(QStringLiteral("User Login"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0)); // 12648384
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    comboMethod_ = new QComboBox(this);
    comboMethod_->setObjectName(QStringLiteral("ComboMethod"));
    textUser_ = new QLineEdit(this);
    textUser_->setObjectName(QStringLiteral("TextUser"));
    textPassWord_ = new QLineEdit(this);
    textPassWord_->setObjectName(QStringLiteral("TextPassWord"));
    MaskWithStars(textPassWord_);
    form->addRow(QStringLiteral("Login Method"), comboMethod_);
    form->addRow(QStringLiteral("User Name"), textUser_);
    form->addRow(QStringLiteral("Password"), textPassWord_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdExit_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdExit_->setObjectName(QStringLiteral("CMDEXIT"));
    btnScan_ = new QPushButton(AdministratorLoginFlow::StartScanCaption, this);
    btnScan_->setObjectName(QStringLiteral("btnScan"));
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdExit_);
    buttons->addWidget(btnScan_);
    layout->addLayout(buttons);
    picScan_ = new QLabel(this);
    picScan_->setObjectName(QStringLiteral("picScan"));
    // A white picture box with a sunken frame, the image drawn inside the frame.
    picScan_->setFixedSize(113, 113);
    picScan_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picScan_->setAutoFillBackground(true);
    QPalette white = picScan_->palette();
    white.setColor(QPalette::Window, Qt::white);
    picScan_->setPalette(white);
    lblScan_ = new QLabel(this);
    lblScan_->setObjectName(QStringLiteral("lblScan"));
    layout->addWidget(picScan_, 0, Qt::AlignHCenter);
    layout->addWidget(lblScan_, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(cmdOK_, &QPushButton::clicked, this, &FormLoginAbsence::CheckExitPassword);
    connect(cmdExit_, &QPushButton::clicked, this, &FormLoginAbsence::CmdExitClick);
    connect(btnScan_, &QPushButton::clicked, this, &FormLoginAbsence::BtnScanClick);
    // These filters let Enter in either box submit the login; see eventFilter.
    textUser_->installEventFilter(this);
    textPassWord_->installEventFilter(this);

    comboMethod_->addItems(
        {QStringLiteral("Password Only"), QStringLiteral("Finger Print Only"), QStringLiteral("Both")});
    connect(comboMethod_, &QComboBox::currentIndexChanged, this, &FormLoginAbsence::MethodChanged);
    comboMethod_->setCurrentIndex(0);
    // The signal is connected only after the items are added, and setCurrentIndex(0) changes
    // nothing, so neither step reaches MethodChanged. This explicit call applies the password-only
    // layout. bottom_ is still 0 here, so SetHeight only resizes and does not move the window.
    MethodChanged(0);
    // A database error while loading the credentials is reported, and the dialog still opens.
    try {
        flow_.LoadCredentials();
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error); // an empty list: nobody can close the terminal now
    }
    // The final size and position are set after the flow's first layout. The window is centred on
    // the primary screen and raised by 20 pixels; with no screen, it stays where Qt puts it.
    setFixedSize(LoginWindowWidth, PasswordHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - LoginWindowWidth) / 2, (area.height() - PasswordHeight) / 2 - 300 / 15);
    }
    // This edge is recorded once, from the password layout's position, and SetHeight measures
    // every later layout from it.
    bottom_ = y() + PasswordHeight;
}

void FormLoginAbsence::SetHeight(int height) {
    setFixedSize(LoginWindowWidth, height);
    // The scan area opens upward: the window keeps its bottom edge, above the terminal's ID box.
    if (bottom_ > 0) {
        // Example: with bottom_ at 600, the scan layout of height 386 moves the top to 214, and
        // the password layout moves it back to 406. A bottom_ below 386 pins the top at 0.
        move(x(), std::max(0, bottom_ - height));
    }
    // Out of sight in the password layout.
    picScan_->setVisible(height != PasswordHeight);
    lblScan_->setVisible(height != PasswordHeight);
}

FormLoginAbsence::~FormLoginAbsence() {
    // The reader is closed here as well as in done, which covers a window destroyed without
    // passing through done.
    flow_.CloseReader();
}

void FormLoginAbsence::ShowDatabaseError(const DatabaseError& error) {
    ShowMessage(QStringLiteral("Error %1: %2").arg(error.Number()).arg(error.Text()), PromptIcon::Exclamation,
                MessageTitle);
}

void FormLoginAbsence::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing puts the cursor in the user name box.
    textUser_->setFocus();
}

void FormLoginAbsence::MethodChanged(int index) {
    flow_.MethodChanged(index);
}

void FormLoginAbsence::CheckExitPassword() {
    flow_.CheckPassword();
}

void FormLoginAbsence::BtnScanClick() {
    // Scanning may read the database, so its errors become a message instead of leaving the slot.
    try {
        flow_.ScanClicked();
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
    }
}

void FormLoginAbsence::MyTimerTick() {
    // Each tick of the scan timer is forwarded to the flow; ScanTickCount reports the flow's
    // count.
    flow_.ScanTick();
}

QString FormLoginAbsence::TypedUserName() const {
    return textUser_->text();
}

QString FormLoginAbsence::TypedPassword() const {
    return textPassWord_->text();
}

void FormLoginAbsence::ShowLayout(const Layout& layout) {
    SetHeight(layout.scanArea ? ScanHeight : PasswordHeight);
    textPassWord_->setEnabled(layout.passwordEnabled);
    cmdOK_->setEnabled(layout.okEnabled);
    btnScan_->setEnabled(layout.scanEnabled);
}

void FormLoginAbsence::ShowMethod(int method) {
    comboMethod_->setCurrentIndex(method);
}

void FormLoginAbsence::ShowScanCaption(const QString& caption) {
    btnScan_->setText(caption);
}

void FormLoginAbsence::ShowScanPrompt(const QString& text) {
    lblScan_->setText(text);
}

void FormLoginAbsence::ClearBoxes() {
    textUser_->clear();
    textPassWord_->clear();
}

void FormLoginAbsence::FocusBox(Box box) {
    (box == Box::UserName ? textUser_ : textPassWord_)->setFocus();
}

std::int32_t FormLoginAbsence::ScanPictureWindow() {
    // The flow receives the picture box's native window id, cast to 32 bits, as the place for the
    // scan image.
    return static_cast<std::int32_t>(picScan_->winId());
}

void FormLoginAbsence::LoggedIn(const QString& userName) {
    // Only a successful login reaches here. The log row is written first. If that fails, the
    // dialog stays open so the administrator can log in again; only after the row is written is
    // the dialog accepted and the terminal ended.
    try {
        // Another program's long write (a year backed up or restored) is waited for as a punch
        // waits for it, the window drawing meanwhile; held longer, the terminal stays open.
        const WaitCursor cursor(Qt::BusyCursor);
        TryWhileBusy(
            MainConnection(), [&] { AddAttendanceLog(userName); }, DrawWithoutInput);
    } catch (const DatabaseError& error) {
        // A database still locked after the wait gets its own message. Any other error shows its
        // number and text.
        if (IsLockedError(error)) {
            ShowMessage(QStringLiteral("The terminal was not closed: ") + BusyDatabaseText() +
                            QStringLiteral(". Please log in again."),
                        PromptIcon::Exclamation, MessageTitle);
        } else {
            ShowDatabaseError(error);
        }
        return;
    }
    // done(Accepted) closes the reader and leaves intCancel alone. CloseTerminal then closes the
    // connection and ends the program without returning.
    done(QDialog::Accepted);
    CloseTerminal();
}

// A refusal from the flow, such as a failed scan or the third failed password, leaves the same way
// Cancel does.
void FormLoginAbsence::Refused() {
    Leave();
}

void FormLoginAbsence::CmdExitClick() {
    Leave();
}

void FormLoginAbsence::Leave() {
    // With owner_ null, only the dialog closes and no intCancel is written.
    if (owner_) {
        owner_->intCancel = 1;
    }
    done(QDialog::Rejected);
}

// Every close passes here, including Escape, which QDialog turns into done(Rejected). Any
// rejection therefore sets intCancel, while an acceptance does not.
void FormLoginAbsence::done(int result) {
    // No reader stays open behind the closed login; the clock-in window opens it again.
    flow_.CloseReader();
    if (result == QDialog::Rejected && owner_) {
        owner_->intCancel = 1;
    }
    QDialog::done(result);
}

bool FormLoginAbsence::eventFilter(QObject* watched, QEvent* event) {
    // On Enter in either box, pending events are handled first and then the password check runs.
    // Returning true keeps the key from reaching the box or the dialog's default button.
    if ((watched == textUser_ || watched == textPassWord_) && event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
            QCoreApplication::processEvents();
            try {
                CheckExitPassword();
            } catch (const DatabaseError& error) {
                ShowDatabaseError(error);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace brevola
