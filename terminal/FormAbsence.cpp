#include "FormAbsence.h"

#include "ScreenFit.h"

#include "BusyWait.h"
#include "Clock.h"
#include "Database.h"
#include "FingerprintLibrary.h"
#include "FormLoginAbsence.h"
#include "Helpers.h"
#include "PasswordBox.h"
#include "Prompt.h"
#include "ZelkoAbsenceModule.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace brevola {
namespace {

// Window sizes in pixels (15 twips each).
constexpr int WindowWidth = 640;
constexpr int ReaderModeHeight = 8400 / 15;
constexpr int PasswordModeHeight = 9870 / 15;
constexpr QSize PhotoSize(120, 140);

// The message line while a punch waits for another program's hold on the database.
const QString RecordingText = QStringLiteral("Recording the attendance, please wait...");

QLabel* MakeLabel(const QString& name, QWidget* parent, int pointSize = 0) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    if (pointSize > 0) {
        QFont font = label->font();
        font.setPointSize(pointSize);
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

FormAbsence::FormAbsence(QWidget* parent) : QWidget(parent), recorder_(&TerminalEmployees(), CompanyTitle()) {
    setObjectName(QStringLiteral("FormAbsence"));
    setWindowTitle(QStringLiteral("Form Attendance"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 0)); // 65535 in the stored colour form
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    lblCompany_ = MakeLabel(QStringLiteral("LblCompany"), this, 18);
    lblDate_ = MakeLabel(QStringLiteral("LblDate"), this, 14);
    lblTime_ = MakeLabel(QStringLiteral("LblTime"), this, 24);
    lblInfoFunctionKey_ = MakeLabel(QStringLiteral("lblInfoFunctionKey"), this, 12);
    lblMessage_ = MakeLabel(QStringLiteral("LblMessage"), this, 12);
    lblEmpName_ = MakeLabel(QStringLiteral("LblEmpName"), this, 14);
    employeePicture_ = MakeLabel(QStringLiteral("EmployeePicture"), this);
    employeePicture_->setFixedSize(PhotoSize);
    employeePicture_->setScaledContents(true);
    // The texts that come and go keep a fixed room, so the boxes below never move.
    for (auto [label, lines] :
         {std::pair{lblInfoFunctionKey_, 2}, std::pair{lblMessage_, 3}, std::pair{lblEmpName_, 2}}) {
        label->setFixedHeight(label->fontMetrics().lineSpacing() * lines + 2 * label->frameWidth());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lblCompany_, lblDate_, lblTime_, lblInfoFunctionKey_,
                                                      lblMessage_, lblEmpName_}) {
        layout->addWidget(w);
    }
    layout->addWidget(employeePicture_, 0, Qt::AlignHCenter);

    fraVerification_ = new QGroupBox(this);
    fraVerification_->setObjectName(QStringLiteral("fraVerification"));
    auto* verification = new QVBoxLayout(fraVerification_);
    auto* lblVerificationCode = new QLabel(
        QStringLiteral("For Verification, Please Input Fingerprint ID (max 3 char)"), fraVerification_);
    lblVerificationCode->setObjectName(QStringLiteral("lblVerificationCode"));
    txtVerificationCode_ = new QLineEdit(fraVerification_);
    txtVerificationCode_->setObjectName(QStringLiteral("txtVerificationCode"));
    txtVerificationCode_->setMaxLength(3);
    verification->addWidget(lblVerificationCode);
    verification->addWidget(txtVerificationCode_);
    layout->addWidget(fraVerification_);

    label3_ = MakeLabel(QStringLiteral("Label3"), this);
    label3_->setText(
        QStringLiteral("Due to cannot initialize finger print device please input your employee code "
                       "and password to do the Attendance"));
    layout->addWidget(label3_);
    picture1_ = new QFrame(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    auto* form = new QFormLayout(picture1_);
    txtEmployeeCode_ = new QLineEdit(picture1_);
    txtEmployeeCode_->setObjectName(QStringLiteral("TxtEmployeeCode"));
    txtEmployeeCode_->setMaxLength(15);
    txtPassword_ = new QLineEdit(picture1_);
    txtPassword_->setObjectName(QStringLiteral("TxtPassword"));
    MaskWithStars(txtPassword_);
    btnLogin_ = new QPushButton(QStringLiteral("&Login"), picture1_);
    btnLogin_->setObjectName(QStringLiteral("BtnLogin"));
    form->addRow(QStringLiteral("Employee Code"), txtEmployeeCode_);
    form->addRow(QStringLiteral("Employee Password"), txtPassword_);
    form->addRow(QString(), btnLogin_);
    layout->addWidget(picture1_);
    layout->addStretch();

    // A failed capture is a tick without a finger: the terminal keeps polling.
    scanCycle_ =
        new FingerScanCycle(this, QStringLiteral("Timer1"), 1000, FingerScanCycle::CaptureFailure::Ignore);
    scanCycle_->SetTick([this] { Timer1Tick(); });
    QTimer* const timer1 = scanCycle_->Timer();
    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer2_->setInterval(1000);
    CurrentClock().AttachTimer(timer2_);
    connect(timer2_, &QTimer::timeout, this, &FormAbsence::Timer2Tick);
    connect(btnLogin_, &QPushButton::clicked, this, &FormAbsence::BtnLoginClick);
    // Polling stops while an ID is typed; Enter resumes it.
    connect(txtVerificationCode_, &QLineEdit::textChanged, timer1, &QTimer::stop);
    txtVerificationCode_->installEventFilter(this);
    // While another program keeps the database busy the punch waits: the window says that it is
    // recording and goes on drawing, its clock on ticking. What is typed or clicked meanwhile is
    // dropped: an ID typed again by an employee who saw nothing happen would, once the punch is
    // over, record it a second time. The reader's polling is stopped meanwhile.
    recorder_.SetBetweenTries([this] {
        lblMessage_->setText(RecordingText);
        RefreshClock();
        DrawWithoutInput();
    });
    exitLoginRunner_ = [](FormAbsence& owner) {
        FormLoginAbsence login(&owner, &owner);
        login.exec();
    };
}

FormAbsence::~FormAbsence() = default;

void FormAbsence::RefreshClock() {
    const QDateTime now = CurrentClock().Now();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    lblDate_->setText(english.toString(now.date(), QStringLiteral("dddd, MMM d yyyy")));
    lblTime_->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
}

void FormAbsence::LoadWindow() {
    readerMode_ = scanCycle_->OpenReader(false) != ReaderCheck::NoDevice;
    const int height = readerMode_ ? ReaderModeHeight : PasswordModeHeight;
    if (readerMode_) {
        scanCycle_->Start();
        timer2_->stop();
        picture1_->hide();
        label3_->hide();
        fraVerification_->show();
    } else {
        lblInfoFunctionKey_->setText(QStringLiteral("Attendance For Coming Time Or Time Home"));
        lblMessage_->setText(QStringLiteral("Can not open qel Fingerprint Device"));
        scanCycle_->Stop();
        timer2_->start();
        picture1_->show();
        label3_->show();
        fraVerification_->hide();
    }
    setFixedSize(WindowWidth, height);
    // On a screen too low for the whole window the photo gives up its room first, so the boxes
    // keep the height their text needs.
    employeePicture_->setFixedSize(PhotoSize);
    layout()->activate();
    const int over = layout()->minimumSize().height() - std::min(height, ScreenRoom(this).height());
    if (over > 0) {
        const int photoHeight = std::max(0, PhotoSize.height() - over);
        employeePicture_->setFixedSize(PhotoSize.width() * photoHeight / PhotoSize.height(), photoHeight);
    }
    FitToScreen(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - this->height()) / 2);
    }
    FitToScreen(this);
    RefreshClock();
    lblCompany_->setText(CompanyTitle());
}

int FormAbsence::GetFunctionKeyStatus(int key) {
    const QVariant status = MainConnection().Scalar(
        QStringLiteral("SELECT FunctionKeyStatus FROM FunctionKey WHERE FunctionKey = ?"), {key});
    return status.isValid() ? status.toInt() : 0;
}

void FormAbsence::HandleFunctionKey(int key) {
    if (key == 8) {
        currentFunctionKey_ = 0;
        lblInfoFunctionKey_->setText(QStringLiteral("Back To Coming Time Or Time Home"));
        return;
    }
    if (GetFunctionKeyStatus(key) == 0) {
        lblMessage_->setText(QStringLiteral("The Function Key ''F%1'' is non active").arg(key));
        return;
    }
    if (currentFunctionKey_ == 0) {
        lblInfoFunctionKey_->setText(QStringLiteral("Attendance For Coming Time Or Time Home"));
    }
    if (key != 0 && key != currentFunctionKey_) {
        Recordset rs = MainConnection().Query(
            QStringLiteral("SELECT Description FROM FunctionKey WHERE FunctionKey = ?"), {key});
        lblInfoFunctionKey_->setText(rs.Next() ? QStringLiteral("Attendance For ") +
                                                     rs.Raw(QStringLiteral("Description")).toString()
                                               : QStringLiteral("Function Key not defined"));
        currentFunctionKey_ = key;
    }
}

void FormAbsence::ShowPhoto(const QString& file) {
    employeePicture_->clear();
    if (!file.isEmpty()) {
        const QPixmap photo(file);
        if (!photo.isNull()) {
            employeePicture_->setPixmap(photo);
        }
    }
}

void FormAbsence::PlaySound(PunchSound sound) {
    if (sound == PunchSound::Success) {
        BeepSuccess();
    } else if (sound == PunchSound::Failure) {
        BeepFailure();
    }
}

void FormAbsence::ShowOutcome(const PunchResult& result) {
    lblEmpName_->setText(result.EmpName);
    lblMessage_->setText(result.Message);
    ShowPhoto(result.PhotoFile);
}

void FormAbsence::Timer1Tick() {
    RefreshClock();
    if (!FingerScanCycle::ReaderOpen()) {
        return;
    }
    const FingerCapture capture = scanCycle_->Capture();
    const std::int32_t captured = capture.result;
    const QByteArray fingerTemplate(reinterpret_cast<const char*>(capture.fingerTemplate.data()),
                                    FingerTemplateBufferBytes);
    const std::int32_t key = Fingerprint().ZFPGetKeyButtonState(ReaderSession::DeviceHandle());
    lblMessage_->clear();
    lblEmpName_->clear();
    employeePicture_->clear();
    try {
        HandleFunctionKey(key);
    } catch (const DatabaseError& error) {
        // The tick is skipped; a finger laid on the reader in it is not recorded.
        lblMessage_->setText(AttendanceRecorder::NotRecordedText(error));
        if (captured > 0) {
            scanCycle_->Stop();
            BeepFailure();
            scanCycle_->Start();
        }
        return;
    }
    if (captured <= 0) {
        return;
    }
    scanCycle_->Stop();
    const PunchResult result =
        recorder_.RecordFingerAttendance(fingerTemplate, txtVerificationCode_->text(), currentFunctionKey_);
    ShowOutcome(result);
    if (result.ClearId) {
        txtVerificationCode_->clear();
    }
    // Held before the tones: their waits handle events, and an ID entered meanwhile releases it.
    if (result.HoldFinger) {
        scanCycle_->HoldFinger(FingerScanCycle::HeldUntil::LiftedOrReleased);
    }
    // Tones before polling resumes: no second punch may start during their waits.
    PlaySound(result.Sound);
    if (result.ResumePolling) {
        scanCycle_->Start();
    } else {
        txtVerificationCode_->setFocus();
    }
}

void FormAbsence::Timer2Tick() {
    RefreshClock();
    lblMessage_->clear();
    lblEmpName_->clear();
}

void FormAbsence::BtnLoginClick() {
    const QString code = txtEmployeeCode_->text();
    const QString password = txtPassword_->text();
    txtEmployeeCode_->clear();
    txtPassword_->clear();
    timer2_->stop();
    const PunchResult result = recorder_.RecordWithPassword(code, password, currentFunctionKey_);
    if (!result.LoginFailed) {
        lblEmpName_->setText(result.EmpName);
        lblMessage_->setText(result.Message);
        PlaySound(result.Sound);
    }
    timer2_->start();
}

bool FormAbsence::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtVerificationCode_ && event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
            if (!AllDigits(txtVerificationCode_->text().trimmed())) {
                ShowMessage(QStringLiteral("Fingerprint ID only can contain '0123456789' character"),
                            PromptIcon::Information, MessageTitle);
                txtVerificationCode_->setFocus();
                return true;
            }
            // A new ID: the finger on the reader counts for it, whether it stays or is laid
            // again, though the lift was not seen while the ID was typed.
            if (AttendanceRecorder::IsFingerprintId(txtVerificationCode_->text())) {
                scanCycle_->ReleaseHeldFinger();
            }
        }
        if (readerMode_) {
            scanCycle_->Start();
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool FormAbsence::UnloadWindow() {
    bool needsLogin = true;
    try {
        needsLogin = MainConnection()
                         .Scalar(QStringLiteral("SELECT 1 FROM Admin WHERE AbsenceApplied = 1 LIMIT 1"))
                         .isValid();
    } catch (const DatabaseError&) {
        needsLogin = true; // when it cannot be told, an administrator must close the terminal
    }
    if (!needsLogin) {
        CloseTerminal();
    }
    scanCycle_->Stop();
    intCancel = 0;
    exitLoginRunner_(*this);
    if (intCancel == 1) {
        // A finger left on the reader from the login neither punches nor asks for the ID, not
        // even under a new ID: it must be lifted.
        scanCycle_->HoldFinger(FingerScanCycle::HeldUntil::Lifted);
        scanCycle_->Start();
        LoadWindow();
        return false;
    }
    CloseTerminal();
}

void FormAbsence::closeEvent(QCloseEvent* event) {
    if (UnloadWindow()) {
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace brevola
