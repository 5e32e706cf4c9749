#include "FormLoginAbsence.h"

#include "Database.h"
#include "FingerprintLibrary.h"
#include "FormAbsence.h"
#include "Helpers.h"
#include "Password.h"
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
#include <vector>

namespace brevola {
namespace {

constexpr int WindowWidth = 420;
constexpr int PasswordHeight = 2910 / 15;
constexpr int ScanHeight = 5790 / 15;
const QString MessageTitle = QStringLiteral("Zelko Time Attendace");

int failedPasswords = 0;

} // namespace

int FormLoginAbsence::FailedPasswordCount() {
    return failedPasswords;
}
void FormLoginAbsence::ResetFailedPasswordCount() {
    failedPasswords = 0;
}

FormLoginAbsence::FormLoginAbsence(FormAbsence* owner, QWidget* parent)
    : QDialog(parent), owner_(owner), live_(FingerTemplateBufferBytes, '\0') {
    setObjectName(QStringLiteral("FormLoginAbsence"));
    setWindowTitle(QStringLiteral("User Login"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0)); // 12648384
    setPalette(palette);
    ClearBuffers();

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    comboMethod_ = new QComboBox(this);
    comboMethod_->setObjectName(QStringLiteral("ComboMethod"));
    textUser_ = new QLineEdit(this);
    textUser_->setObjectName(QStringLiteral("TextUser"));
    textPassWord_ = new QLineEdit(this);
    textPassWord_->setObjectName(QStringLiteral("TextPassWord"));
    textPassWord_->setEchoMode(QLineEdit::Password);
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
    picScan_->setFixedSize(108, 108);
    lblScan_ = new QLabel(this);
    lblScan_->setObjectName(QStringLiteral("lblScan"));
    layout->addWidget(picScan_, 0, Qt::AlignHCenter);
    layout->addWidget(lblScan_, 0, Qt::AlignHCenter);
    layout->addStretch();

    myTimer_ = new QTimer(this);
    myTimer_->setObjectName(QStringLiteral("MyTimer"));
    myTimer_->setInterval(500);
    connect(myTimer_, &QTimer::timeout, this, &FormLoginAbsence::MyTimerTick);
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
    setFixedSize(WindowWidth, PasswordHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - WindowWidth) / 2, (area.height() - PasswordHeight) / 2 - 300 / 15);
    }
}

FormLoginAbsence::~FormLoginAbsence() {
    ReaderSession::Close();
}

void FormLoginAbsence::ShowDatabaseError(const DatabaseError& error) {
    ShowMessage(QStringLiteral("Error %1: %2").arg(error.Number()).arg(error.Text()), PromptIcon::Exclamation,
                MessageTitle);
}

void FormLoginAbsence::ClearBuffers() {
    for (QByteArray& buffer : stored_) {
        buffer = QByteArray(FingerTemplateBufferBytes, '\0');
    }
    present_ = {};
    live_.fill('\0');
}

void FormLoginAbsence::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    textUser_->setFocus();
}

void FormLoginAbsence::MethodChanged(int index) {
    if (index == 0) {
        setFixedSize(WindowWidth, PasswordHeight);
        textPassWord_->setEnabled(true);
        btnScan_->setEnabled(false);
        cmdOK_->setEnabled(true);
        return;
    }
    cmdOK_->setEnabled(false);
    setFixedSize(WindowWidth, ScanHeight);
    textPassWord_->setEnabled(index == 2);
    btnScan_->setEnabled(true);
    OpenReader();
}

void FormLoginAbsence::OpenReader() {
    if (ReaderSession::Open() < 1) {
        ShowMessage(QStringLiteral("Can not open qel Fingerprint Device"), PromptIcon::Exclamation,
                    MessageTitle);
        setFixedSize(WindowWidth, PasswordHeight);
        comboMethod_->setCurrentIndex(0);
        return;
    }
    if (ReaderSession::VersionText() != ExpectedReaderVersion) {
        ShowMessage(QStringLiteral("Sorry, Incorrect Device Version"), PromptIcon::Exclamation, MessageTitle);
        setFixedSize(WindowWidth, PasswordHeight);
        comboMethod_->setCurrentIndex(0);
    }
}

void FormLoginAbsence::CheckExitPassword() {
    const QString user = textUser_->text().trimmed();
    const QString typed = textPassWord_->text();
    for (int i = 1; i <= credentials_.Count(); ++i) {
        const auto entry = credentials_.Item(i);
        if (entry && entry->UserName().trimmed().toUpper() == user.toUpper() &&
            Password::VerifyPassword(typed, entry->LoginPassword())) {
            try {
                AddAttendanceLog(user);
            } catch (const DatabaseError& error) {
                ShowDatabaseError(error);
                return;
            }
            done(QDialog::Accepted);
            CloseTerminal();
        }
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
    const QString user = textUser_->text().trimmed();
    if (user.isEmpty()) {
        ShowMessage(QStringLiteral("Please fill the login id first"), PromptIcon::Information, MessageTitle);
        textUser_->setFocus();
        return;
    }
    const bool both = comboMethod_->currentIndex() == 2;
    if (both && textPassWord_->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Please fill the password first"), PromptIcon::Information, MessageTitle);
        textPassWord_->setFocus();
        return;
    }
    if (btnScan_->text() != QLatin1String("Start Scan")) {
        btnScan_->setText(QStringLiteral("Start Scan"));
        myTimer_->stop();
        return;
    }
    try {
        Recordset rs = MainConnection().Query(
            QStringLiteral(
                "SELECT UserPassword, MinutiaeFP1, MinutiaeFP2, MinutiaeFP3 FROM Admin WHERE UserName = ?"),
            {user});
        if (!rs.Next()) {
            ShowMessage(QStringLiteral("Login Id not exist in Database"), PromptIcon::Information,
                        MessageTitle);
            return;
        }
        if (both &&
            !Password::VerifyPassword(textPassWord_->text(), rs.Text(QStringLiteral("UserPassword")))) {
            ShowMessage(QStringLiteral("Password wrong"), PromptIcon::Information, MessageTitle);
            return;
        }
        if (rs.Text(QStringLiteral("MinutiaeFP1")).isEmpty()) {
            ShowMessage(QStringLiteral("Login Id not registered finger print yet"), PromptIcon::Information,
                        MessageTitle);
            return;
        }
        ClearBuffers();
        const char* const columns[3] = {"MinutiaeFP1", "MinutiaeFP2", "MinutiaeFP3"};
        for (int k = 0; k < 3; ++k) {
            const QString text = rs.Text(QString::fromLatin1(columns[k]));
            if (text.isEmpty()) {
                continue;
            }
            const std::optional<QByteArray> bytes = MinutiaeTextToBytes(text);
            if (!bytes) {
                ClearBuffers();
                ShowMessage(QStringLiteral("The stored finger print of this login id can not be read"),
                            PromptIcon::Exclamation, MessageTitle);
                return;
            }
            stored_[k] = *bytes;
            present_[k] = true;
        }
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
        return;
    }
    lblScan_->setText(QStringLiteral("Please scan your finger"));
    btnScan_->setText(QStringLiteral("Stop Scan"));
    tickCount_ = 0;
    scanUser_ = user;
    myTimer_->start();
}

void FormLoginAbsence::MyTimerTick() {
    const std::int32_t handle = ReaderSession::DeviceHandle();
    if (handle <= 0) {
        return;
    }
    std::vector<std::uint8_t> image(FingerImageBufferBytes, 255);
    QByteArray fingerTemplate(FingerTemplateBufferBytes, '\0');
    const std::int32_t captured = Fingerprint().QFPGetFinger(
        handle, image.data(), reinterpret_cast<std::uint8_t*>(fingerTemplate.data()), 1);
    if (captured < 0) {
        ShowMessage(QStringLiteral("Can not get Fingerprint"), PromptIcon::None, QString());
        ReaderSession::Close();
    } else {
        Fingerprint().QFPDrawRawImage(static_cast<std::int32_t>(picScan_->winId()), 1, 1, 107, 107,
                                      image.data());
    }
    live_ = fingerTemplate;
    CheckExitFinger();
}

void FormLoginAbsence::CheckExitFinger() {
    bool matched = false;
    for (int k = 0; k < 3 && !matched; ++k) {
        // Only a stored template can match; an empty buffer is never compared.
        matched = present_[k] && Fingerprint().QFPMatchFinger(
                                     reinterpret_cast<const std::uint8_t*>(live_.constData()),
                                     reinterpret_cast<const std::uint8_t*>(stored_[k].constData()), 1) > 0;
    }
    if (matched) {
        btnScan_->setText(QStringLiteral("Start Scan"));
        myTimer_->stop();
        try {
            AddAttendanceLog(scanUser_);
        } catch (const DatabaseError& error) {
            ShowDatabaseError(error);
            return;
        }
        done(QDialog::Accepted);
        CloseTerminal();
    }
    if (tickCount_ <= 10) {
        ++tickCount_;
        return;
    }
    myTimer_->stop();
    ShowMessage(QStringLiteral("Sorry You can not to close Brevola Absence"), PromptIcon::Critical,
                QStringLiteral("Login Failed"));
    ClearBuffers();
    Leave();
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
    myTimer_->stop();
    // No reader stays open behind the closed login; the clock-in window opens it again.
    ReaderSession::Close();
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
