#include "FormLoginAbsence.h"

#include "Database.h"
#include "FingerprintLibrary.h"
#include "FormAbsence.h"
#include "Helpers.h"
#include "PasswordBox.h"
#include "Prompt.h"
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
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace brevola {
namespace {

constexpr int LoginWindowWidth = 420;
constexpr int PasswordHeight = 2910 / 15;
constexpr int ScanHeight = 5790 / 15;

int failedPasswords = 0;

} // namespace

int FormLoginAbsence::FailedPasswordCount() {
    return failedPasswords;
}
void FormLoginAbsence::ResetFailedPasswordCount() {
    failedPasswords = 0;
}

FormLoginAbsence::FormLoginAbsence(FormAbsence* owner, QWidget* parent) : QDialog(parent), owner_(owner) {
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
    btnScan_ = new QPushButton(QStringLiteral("Start Scan"), this);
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

    // A finger counts at every tick, held or swapped: a match ends the terminal, so there is no
    // second action to guard against.
    scanCycle_ = new FingerScanCycle(this, QStringLiteral("MyTimer"));
    scanCycle_->SetDrawWindow([this] { return static_cast<std::int32_t>(picScan_->winId()); });
    scanCycle_->SetTick([this] { MyTimerTick(); });
    connect(cmdOK_, &QPushButton::clicked, this, &FormLoginAbsence::CheckExitPassword);
    connect(cmdExit_, &QPushButton::clicked, this, &FormLoginAbsence::CmdExitClick);
    connect(btnScan_, &QPushButton::clicked, this, &FormLoginAbsence::BtnScanClick);
    textUser_->installEventFilter(this);
    textPassWord_->installEventFilter(this);

    comboMethod_->addItems(
        {QStringLiteral("Password Only"), QStringLiteral("Finger Print Only"), QStringLiteral("Both")});
    connect(comboMethod_, &QComboBox::currentIndexChanged, this, &FormLoginAbsence::MethodChanged);
    comboMethod_->setCurrentIndex(0);
    MethodChanged(0);
    try {
        credentials_.LoadAll();
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error); // an empty list: nobody can close the terminal now
    }
    setFixedSize(LoginWindowWidth, PasswordHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - LoginWindowWidth) / 2, (area.height() - PasswordHeight) / 2 - 300 / 15);
    }
    bottom_ = y() + PasswordHeight;
}

void FormLoginAbsence::SetHeight(int height) {
    setFixedSize(LoginWindowWidth, height);
    // The scan area opens upward: the window keeps its bottom edge, above the terminal's ID box.
    if (bottom_ > 0) {
        move(x(), std::max(0, bottom_ - height));
    }
    // Out of sight in the password layout.
    picScan_->setVisible(height != PasswordHeight);
    lblScan_->setVisible(height != PasswordHeight);
}

FormLoginAbsence::~FormLoginAbsence() {
    scanCycle_->CloseAnyReader();
}

void FormLoginAbsence::ShowDatabaseError(const DatabaseError& error) {
    ShowMessage(QStringLiteral("Error %1: %2").arg(error.Number()).arg(error.Text()), PromptIcon::Exclamation,
                MessageTitle);
}

void FormLoginAbsence::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    textUser_->setFocus();
}

void FormLoginAbsence::MethodChanged(int index) {
    if (index == 0) {
        SetHeight(PasswordHeight);
        textPassWord_->setEnabled(true);
        btnScan_->setEnabled(false);
        cmdOK_->setEnabled(true);
        return;
    }
    cmdOK_->setEnabled(false);
    SetHeight(ScanHeight);
    textPassWord_->setEnabled(index == 2);
    btnScan_->setEnabled(true);
    OpenReader();
}

void FormLoginAbsence::OpenReader() {
    // A reader of a wrong version stays open; the window's unload closes it.
    if (scanCycle_->OpenReader() != ReaderCheck::Ready) {
        SetHeight(PasswordHeight);
        comboMethod_->setCurrentIndex(0);
    }
}

void FormLoginAbsence::CheckExitPassword() {
    const QString user = textUser_->text().trimmed();
    if (AdministratorLogin::PasswordMatches(credentials_, user, textPassWord_->text())) {
        try {
            AddAttendanceLog(user);
        } catch (const DatabaseError& error) {
            ShowDatabaseError(error);
            return;
        }
        done(QDialog::Accepted);
        CloseTerminal();
    }
    ++failedPasswords;
    ShowMessage(QStringLiteral("Login Failed, Please Try Again"), PromptIcon::Information,
                QStringLiteral("VOSKA Login"));
    textUser_->clear();
    textPassWord_->clear();
    textUser_->setFocus();
    if (failedPasswords >= 3) {
        ShowMessage(QStringLiteral("Sorry,  You can not to close Brevola Absence"), PromptIcon::Critical,
                    QStringLiteral("Login Failed"));
        failedPasswords = 0;
        Leave();
    }
}

void FormLoginAbsence::BtnScanClick() {
    const bool both = comboMethod_->currentIndex() == 2;
    switch (AdministratorLogin::CheckScanInput(textUser_->text(), textPassWord_->text(), both)) {
    case AdministratorLogin::ScanStart::Started:
        break;
    case AdministratorLogin::ScanStart::NoUserName:
        textUser_->setFocus();
        return;
    case AdministratorLogin::ScanStart::NoPassword:
        textPassWord_->setFocus();
        return;
    default:
        return;
    }
    if (btnScan_->text() != QLatin1String("Start Scan")) {
        btnScan_->setText(QStringLiteral("Start Scan"));
        scanCycle_->Stop();
        return;
    }
    try {
        if (login_.StartScan(textUser_->text(), textPassWord_->text(), both) !=
            AdministratorLogin::ScanStart::Started) {
            return;
        }
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
        return;
    }
    lblScan_->setText(QStringLiteral("Please scan your finger"));
    btnScan_->setText(QStringLiteral("Stop Scan"));
    scanCycle_->Start();
}

// A tick of the scan and its match step.
void FormLoginAbsence::MyTimerTick() {
    switch (login_.ScanTick(*scanCycle_)) {
    case AdministratorLogin::TickOutcome::NoReader:
    case AdministratorLogin::TickOutcome::Going:
        return;
    case AdministratorLogin::TickOutcome::Matched:
        btnScan_->setText(QStringLiteral("Start Scan"));
        scanCycle_->Stop();
        try {
            AddAttendanceLog(login_.ScanUser());
        } catch (const DatabaseError& error) {
            ShowDatabaseError(error);
            return;
        }
        done(QDialog::Accepted);
        CloseTerminal();
        return;
    case AdministratorLogin::TickOutcome::Failed:
        scanCycle_->Stop();
        ShowMessage(QStringLiteral("Sorry You can not to close Brevola Absence"), PromptIcon::Critical,
                    QStringLiteral("Login Failed"));
        Leave();
        return;
    }
}

void FormLoginAbsence::CmdExitClick() {
    Leave();
}

void FormLoginAbsence::Leave() {
    if (owner_) {
        owner_->intCancel = 1;
    }
    done(QDialog::Rejected);
}

void FormLoginAbsence::done(int result) {
    // No reader stays open behind the closed login; the clock-in window opens it again.
    scanCycle_->CloseAnyReader();
    if (result == QDialog::Rejected && owner_) {
        owner_->intCancel = 1;
    }
    QDialog::done(result);
}

bool FormLoginAbsence::eventFilter(QObject* watched, QEvent* event) {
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
