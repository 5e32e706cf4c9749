#include "FormFingerPrint.h"

#include "AdminState.h"
#include "Database.h"
#include "EditorForm.h"
#include "ErrorDisplay.h"
#include "FormListEmployee.h"
#include "Helpers.h"
#include "LimitTextBox.h"
#include "Password.h"
#include "ProgramState.h"
#include "Prompt.h"
#include "WindowHelpers.h"
#include "ZelkoMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStringList>

namespace brevola {

namespace {

const QString StartCaption = QStringLiteral("Start Scan");
const QString StopCaption = QStringLiteral("Stop Scan");
const QString ScanYourFinger = QStringLiteral("Scan your finger");
constexpr std::uint32_t PictureWhite = 0xFFFFFF;
constexpr std::uint32_t PictureGrey = 0xC0C0C0;

// The template columns of Employee in the order of the scan steps.
const std::array<QString, FormFingerPrint::Steps> TemplateColumns{
    QStringLiteral("minutiaeF1T1"), QStringLiteral("minutiaeF1T2"), QStringLiteral("minutiaeF2T1"),
    QStringLiteral("minutiaeF2T2"), QStringLiteral("minutiaeF3T1"), QStringLiteral("minutiaeF3T2")};

QString TemplateText(const FingerTemplateBuffer& buffer) {
    return BytesToMinutiaeText(
        QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(buffer.size())));
}

// A stored template that was taken: a readable text that is not all zeros.
bool HoldsTemplate(const QString& text) {
    const std::optional<QByteArray> bytes = MinutiaeTextToBytes(text);
    return bytes && bytes->count('\0') != bytes->size();
}

QLineEdit* PasswordBox(QWidget* parent, const QString& name, int top) {
    QLineEdit* box = PlaceTextBox(parent, name, 2160, top, 2400, 315);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return box;
}

} // namespace

FormFingerPrint::FormFingerPrint(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormFingerPrint"));
    setWindowTitle(QStringLiteral("Finger Print Registration"));

    PlaceLabel(this, QStringLiteral("Employee Code"), 240, 270, 1860)
        ->setObjectName(QStringLiteral("Label1"));
    txtLoginID_ = PlaceTextBox(this, QStringLiteral("txtLoginID"), 2160, 240, 2400, 315);
    txtLoginID_->setReadOnly(true);
    cmdEmployeeCode_ =
        PlaceButton(this, QStringLiteral("cmdEmployeeCode"), QStringLiteral("---"), 4620, 240, 420, 315);
    PlaceLabel(this, QStringLiteral("Employee Name"), 240, 690, 1860)
        ->setObjectName(QStringLiteral("Label2"));
    txtFirstName_ = PlaceTextBox(this, QStringLiteral("txtFirstName"), 2160, 660, 3600, 315);
    txtFirstName_->setReadOnly(true);
    PlaceLabel(this, QStringLiteral("Password"), 240, 1110, 1860)->setObjectName(QStringLiteral("Label4"));
    txtPassword_ = PasswordBox(this, QStringLiteral("TxtPassword"), 1080);
    PlaceLabel(this, QStringLiteral("Confirm Password"), 240, 1530, 1860)
        ->setObjectName(QStringLiteral("Label3"));
    txtPassword2_ = PasswordBox(this, QStringLiteral("TxtPassword2"), 1500);
    chkSecondFinger_ = new QCheckBox(QStringLiteral("Please, check to active the second finger"), this);
    chkSecondFinger_->setObjectName(QStringLiteral("chkSecondFinger"));
    chkSecondFinger_->setGeometry(Twips(240), Twips(1920), Twips(5520), Twips(315));

    label5_ = PlaceLabel(this, QStringLiteral("First Finger"), 240, 2340, 3000);
    label5_->setObjectName(QStringLiteral("Label5"));
    lblSecondFinger_ = PlaceLabel(this, QStringLiteral("Second  Finger"), 240, 4380, 3000);
    lblSecondFinger_->setObjectName(QStringLiteral("lblSecondFinger"));
    for (int i = 0; i < Steps; ++i) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("picScan(%1)").arg(i));
        const int top = i < StepsPerFinger ? 2640 : 4680;
        picture->setGeometry(Twips(240 + (i % StepsPerFinger) * 1860), Twips(top), Twips(PictureTwips),
                             Twips(PictureTwips));
        picture->setFrameShape(QFrame::Box);
        picScan_[static_cast<std::size_t>(i)] = picture;
    }
    lblScan_ = new QLabel(this);
    lblScan_->setObjectName(QStringLiteral("lblScan"));
    lblScan_->setGeometry(Twips(240), Twips(6480), Twips(5520), Twips(315));
    btnScan_ = PlaceButton(this, QStringLiteral("btnScan"), StartCaption, 240, 6960, 1800, 375);
    btnSave_ = PlaceButton(this, QStringLiteral("btnSave"), QStringLiteral("Save"), 2100, 6960, 1800, 375);
    cmdClear_ = PlaceButton(this, QStringLiteral("cmdClear"), QStringLiteral("Clear"), 3960, 6960, 1800, 375);

    scanCycle_ = new FingerScanCycle(this, QStringLiteral("MyTimer"));
    scanCycle_->SetDrawWindow([this] {
        return static_cast<std::int32_t>(picScan_[static_cast<std::size_t>(CurrentStep())]->winId());
    });
    scanCycle_->SetTick([this] { ScanTick(); });

    connect(cmdEmployeeCode_, &QPushButton::clicked, this, [this] { ChooseEmployee(); });
    connect(btnScan_, &QPushButton::clicked, this, [this] { StartStopScan(); });
    connect(btnSave_, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdClear_, &QPushButton::clicked, this, [this] { Clear(); });
    connect(chkSecondFinger_, &QCheckBox::toggled, this, [this] { SecondFingerClicked(); });
    LimitTextBox::Attach(txtPassword_, PasswordLimit);
    LimitTextBox::Attach(txtPassword2_, PasswordLimit);

    // Loading: placed, the reader opened, the hub held, the open flag set; nothing filled in.
    SetFormSize(this, WidthTwips, HeightTwips);
    CenterForm(this);
    scanCycle_->OpenReader(false);
    if (LinkObjectExists()) {
        linking_ = &LinkObject();
        connect(linking_, &LinkClass::Notify, this, [this](quint8 typeNotify, const QString& valueChange) {
            Linking_Notify(typeNotify, valueChange);
        });
    }
    openFlag_.emplace(FormFlag::FormFingerPrint);
    EmptyPictures(0, Steps - 1);
    PaintSecondFinger(false);
    btnScan_->setEnabled(false);
    btnSave_->setEnabled(false);
    cmdClear_->setEnabled(false);
}

FormFingerPrint::~FormFingerPrint() {
    Unload();
}

void FormFingerPrint::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

void FormFingerPrint::Unload() {
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    stepRunning_ = false;
    // Stops the tick and closes the reader this window opened.
    scanCycle_->CloseReader();
    openFlag_.reset();
    if (ZelkoMain* main = MainWindow()) {
        main->FormFingerPrintUnloaded();
    }
    if (linking_) {
        disconnect(linking_, nullptr, this, nullptr);
    }
    linking_ = nullptr;
}

void FormFingerPrint::CloseWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
        return;
    }
    close();
}

// ---- Buffers, captions and pictures

QString FormFingerPrint::StepCaption(int step) {
    static const QStringList captions{
        QStringLiteral("First finger first scan"),   QStringLiteral("First finger second scan"),
        QStringLiteral("First finger third scan"),   QStringLiteral("Second finger first scan"),
        QStringLiteral("Second finger second scan"), QStringLiteral("Second finger third scan")};
    return captions.at(((step % Steps) + Steps) % Steps);
}

FingerTemplateBuffer& FormFingerPrint::ScanTemplate(int step) {
    switch (step) {
    case 0:
        return TemplateF1T1();
    case 1:
        return TemplateF1T2();
    case 2:
        return TemplateF2T1();
    case 3:
        return TemplateF2T2();
    case 4:
        return TemplateF3T1();
    default:
        return TemplateF3T2();
    }
}

FingerTemplateBuffer& FormFingerPrint::FingerProbe(int finger) {
    return finger == 0 ? ReferenceScan1() : ReferenceScan2();
}

bool FormFingerPrint::PictureShown(int index) const {
    return !Picture(index)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

void FormFingerPrint::EmptyPictures(int first, int last) {
    for (int i = first; i <= last; ++i) {
        QWidget* picture = Picture(i);
        // What the library drew lies in layers over the box.
        qDeleteAll(picture->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        picture->update();
    }
}

void FormFingerPrint::PaintSecondFinger(bool enabled) {
    lblSecondFinger_->setEnabled(enabled);
    for (int i = StepsPerFinger; i < Steps; ++i) {
        Picture(i)->setEnabled(enabled);
        SetBackground(Picture(i), WindowsColor(enabled ? PictureWhite : PictureGrey));
    }
    for (int i = 0; i < StepsPerFinger; ++i) {
        SetBackground(Picture(i), WindowsColor(PictureWhite));
    }
}

void FormFingerPrint::SecondFingerClicked() {
    PaintSecondFinger(chkSecondFinger_->isChecked());
}

void FormFingerPrint::WithTickPaused(const std::function<void()>& show) {
    const bool running = scanCycle_->IsRunning();
    scanCycle_->Stop();
    show();
    if (running && stepRunning_ && !unloaded_) {
        scanCycle_->Start();
    }
}

// ---- The employee

void FormFingerPrint::SetPickedIndex(PickKind kind, int position) {
    if (kind == PickKind::Employee) {
        IndexEmployee = position;
    }
}

void FormFingerPrint::ChooseEmployee() {
    FormListEmployee list(this);
    list.IsFinger = 0;
    list.ArrangeGrid();
    if (ShowPickList(list, *this, IndexEmployee)) {
        Guarded([this] { DoFill(); });
    }
}

void FormFingerPrint::DoFill() {
    const auto employee = AdminObject().Employees().Item(IndexEmployee);
    if (!employee) {
        return;
    }
    // A step of the previous registration does not go on into this one.
    StopStep();
    {
        LimitTextBox::Suspend rest(this);
        txtLoginID_->setText(employee->EmployeeCode());
        txtFirstName_->setText(employee->EmployeeName());
        // The stored password is a hash: the boxes stay empty, and empty boxes keep it.
        txtPassword_->clear();
        txtPassword2_->clear();
    }
    chkSecondFinger_->setChecked(employee->EmployeeSecondFinger() == 1);
    SecondFingerClicked();
    btnScan_->setEnabled(true);
    btnSave_->setEnabled(true);
    cmdClear_->setEnabled(true);
    EmptyPictures(0, Steps - 1);
    scanIndex_ = 0;
    lblScan_->clear();
    for (int step = 0; step < Steps; ++step) {
        ScanTemplate(step).fill(0);
    }
    FingerProbe(0).fill(0);
    FingerProbe(1).fill(0);
    scanSucceeded_ = false;
    failedTries_ = 0;
    fingerComplete_ = {false, false};
}

void FormFingerPrint::EmptyEmployee() {
    StopStep();
    IndexEmployee = 0;
    {
        LimitTextBox::Suspend rest(this);
        txtLoginID_->clear();
        txtFirstName_->clear();
        txtPassword_->clear();
        txtPassword2_->clear();
    }
    EmptyPictures(0, Steps - 1);
    lblScan_->clear();
    scanSucceeded_ = false;
    fingerComplete_ = {false, false};
    btnScan_->setEnabled(false);
    btnSave_->setEnabled(false);
    cmdClear_->setEnabled(false);
}

// ---- The reader

void FormFingerPrint::CheckReader() {
    const ReaderCheck check = CheckReaderDevice(ReaderSession::DeviceHandle());
    if (check == ReaderCheck::Ready) {
        return;
    }
    StopStep();
    WarnReaderCheck(check);
    CloseWindow();
}

// ---- The scan steps

void FormFingerPrint::StopStep() {
    stepRunning_ = false;
    scanCycle_->Stop();
    btnScan_->setText(StartCaption);
}

void FormFingerPrint::FinishStep(const QString& text, bool succeeded) {
    lblScan_->setText(text);
    scanSucceeded_ = succeeded;
    StopStep();
}

void FormFingerPrint::StartStopScan() {
    if (btnScan_->text() != StartCaption) {
        StopStep();
        return;
    }
    scanPreparing_ = true;
    failedTries_ = 0;
    scanSucceeded_ = false;
    // The finger's buffers are taken again from here on: it is complete only after its third scan.
    fingerComplete_[static_cast<std::size_t>(CurrentStep() / StepsPerFinger)] = false;
    lblScan_->setText(StepCaption(CurrentStep()));
    btnScan_->setText(StopCaption);
    stepRunning_ = true;
    scanCycle_->Start();
}

void FormFingerPrint::ScanTick() {
    if (!stepRunning_ || !FingerScanCycle::ReaderOpen()) {
        return;
    }
    // No tick falls due while this one shows a message.
    scanCycle_->Stop();
    const int step = CurrentStep();
    const int finger = step / StepsPerFinger;
    const bool firstOfFinger = step % StepsPerFinger == 0;

    const FingerCapture capture = scanCycle_->Capture();
    if (capture.result < 0) {
        // The capture reported the failure and closed the reader: the step ends.
        FinishStep(lblScan_->text(), false);
        return;
    }
    const bool fingerOn = capture.result == 1;

    if (scanPreparing_) {
        if (firstOfFinger) {
            if (fingerOn) {
                FingerProbe(finger) = capture.fingerTemplate;
                int result = 0;
                ValidateMinutiae(finger, result);
                if (unloaded_ || !stepRunning_) {
                    return;
                }
                if (result == 1) {
                    StopStep();
                    EmptyPictures(finger * StepsPerFinger, finger * StepsPerFinger + StepsPerFinger - 1);
                    scanIndex_ -= step - finger * StepsPerFinger;
                    WithTickPaused([] {
                        ShowMessage(QStringLiteral("Please register other finger"), PromptIcon::Information,
                                    MessageTitle);
                    });
                    return;
                }
                scanPreparing_ = false;
                lblScan_->setText(ScanYourFinger);
            }
        } else if (fingerOn) {
            lblScan_->setText(QStringLiteral("Lift up your finger"));
        } else {
            scanPreparing_ = false;
            lblScan_->setText(ScanYourFinger);
        }
        scanCycle_->Start();
        return;
    }

    // Only a capture with a finger on the reader is compared (and can fail).
    if (fingerOn) {
        FingerTemplateBuffer& buffer = ScanTemplate(step);
        buffer = capture.fingerTemplate;
        const FingerTemplateBuffer& reference = firstOfFinger ? FingerProbe(finger) : ScanTemplate(step - 1);
        if (FingerScanCycle::Matches(reference, buffer, ScanMatchLevel)) {
            FinishStep(QStringLiteral("Scan success"), true);
            ++scanIndex_;
            if (step % StepsPerFinger == StepsPerFinger - 1) {
                fingerComplete_[static_cast<std::size_t>(finger)] = true;
            }
            return;
        }
        if (failedTries_ >= ToleratedFailures) {
            failedTries_ = 0;
            scanPreparing_ = true;
            FinishStep(QStringLiteral("Scan fail"), false);
            return;
        }
        ++failedTries_;
        if (firstOfFinger) {
            // The next tick takes a new probe.
            scanPreparing_ = true;
        }
    }
    scanCycle_->Start();
}

void FormFingerPrint::Clear() {
    const int step = CurrentStep();
    if (step == 4 || step == 5) {
        EmptyPictures(3, 5);
        scanIndex_ = 3;
        fingerComplete_[1] = false;
    } else if (step >= 1 && step <= 3) {
        EmptyPictures(0, 2);
        scanIndex_ = 0;
        fingerComplete_[0] = false;
    }
    lblScan_->setText(ScanYourFinger);
}

// ---- The duplicate check

void FormFingerPrint::ValidateMinutiae(int finger, int& result) {
    result = 0;
    try {
        const StoredFingerCheck check = CheckStoredFingers(FingerProbe(finger == 0 ? 0 : 1));
        result = check.result;
        ReportDamaged(check);
    } catch (const DatabaseError& error) {
        // Without the stored fingers the finger cannot be told new: the step ends.
        StopStep();
        WithTickPaused([&error] { ShowDatabaseError(error); });
    }
}

void FormFingerPrint::ReportDamaged(const StoredFingerCheck& check) {
    QStringList lines;
    for (const DamagedStoredFinger& damaged : check.damaged) {
        const QString key = damaged.employeeCode + QLatin1Char('/') + damaged.column;
        if (!reportedDamage_.contains(key)) {
            reportedDamage_.insert(key);
            lines << QStringLiteral("%1 (%2)").arg(damaged.employeeCode, damaged.column);
        }
    }
    if (lines.isEmpty()) {
        return;
    }
    WithTickPaused([&lines] {
        ShowMessage(QStringLiteral("These stored finger prints cannot be read and were not compared; "
                                   "register them again:\n%1")
                        .arg(lines.join(QLatin1Char('\n'))),
                    PromptIcon::Exclamation, MessageTitle);
    });
}

// ---- Saving

bool FormFingerPrint::CheckPasswords() {
    const QString password = txtPassword_->text().trimmed();
    const QString confirmation = txtPassword2_->text().trimmed();
    if (password.isEmpty() || confirmation.isEmpty()) {
        WithTickPaused([] {
            ShowMessage(QStringLiteral("Password can not empty"), PromptIcon::Information, MessageTitle);
        });
        return false;
    }
    if (password != confirmation) {
        WithTickPaused([] {
            ShowMessage(QStringLiteral("Please confirm a right Password"), PromptIcon::Information,
                        MessageTitle);
        });
        return false;
    }
    return true;
}

void FormFingerPrint::Save() {
    const QString code = txtLoginID_->text().trimmed();
    const bool newTemplates = fingerComplete_[0] || fingerComplete_[1];
    const bool passwordTyped =
        !txtPassword_->text().trimmed().isEmpty() || !txtPassword2_->text().trimmed().isEmpty();
    try {
        QString storedPassword;
        bool storedSecondFinger = false;
        {
            Recordset rs = MainConnection().Query(
                QStringLiteral(
                    "SELECT EmployeePassword, minutiaeF2T2, minutiaeF3T1, minutiaeF3T2 FROM Employee "
                    "WHERE EmployeeCode = ?"),
                {code});
            if (code.isEmpty() || !rs.Next()) {
                const QString text = QStringLiteral("Employee \"%1\" was not found.").arg(code);
                WithTickPaused([&text] { ShowMessage(text); });
                return;
            }
            storedPassword = rs.Text(QStringLiteral("EmployeePassword"));
            storedSecondFinger = HoldsTemplate(rs.Text(QStringLiteral("minutiaeF2T2"))) &&
                                 HoldsTemplate(rs.Text(QStringLiteral("minutiaeF3T1"))) &&
                                 HoldsTemplate(rs.Text(QStringLiteral("minutiaeF3T2")));
        }
        if (passwordTyped) {
            if (!CheckPasswords()) {
                return;
            }
        } else if (newTemplates && storedPassword.trimmed().isEmpty()) {
            // Fingers are matched only for an employee with a password.
            CheckPasswords();
            return;
        }

        // The second finger counts only with its three scans, new or stored.
        const int secondFinger =
            chkSecondFinger_->isChecked() && (fingerComplete_[1] || storedSecondFinger) ? 1 : 0;
        QStringList assignments{QStringLiteral("EmployeeSecondFinger = ?")};
        Params values{secondFinger};
        QString newPassword;
        if (passwordTyped) {
            newPassword = Password::EncryptPassword(txtPassword_->text().trimmed());
            assignments << QStringLiteral("EmployeePassword = ?");
            values.push_back(newPassword);
        }
        for (int finger = 0; finger < 2; ++finger) {
            if (!fingerComplete_[static_cast<std::size_t>(finger)]) {
                continue;
            }
            for (int step = finger * StepsPerFinger; step < (finger + 1) * StepsPerFinger; ++step) {
                assignments << TemplateColumns[static_cast<std::size_t>(step)] + QStringLiteral(" = ?");
                values.push_back(TemplateText(ScanTemplate(step)));
            }
        }
        values.push_back(code);
        MainConnection().Execute(QStringLiteral("UPDATE Employee SET %1 WHERE EmployeeCode = ?")
                                     .arg(assignments.join(QStringLiteral(", "))),
                                 values);

        if (const auto employee = AdminObject().Employees().Item(code)) {
            employee->SetEmployeeSecondFinger(secondFinger);
            if (passwordTyped) {
                employee->SetEmployeePassword(newPassword);
            }
        }
        chkSecondFinger_->setChecked(secondFinger == 1);
        {
            LimitTextBox::Suspend rest(this);
            txtPassword_->clear();
            txtPassword2_->clear();
        }
        if (newTemplates) {
            EmptyPictures(0, Steps - 1);
            fingerComplete_ = {false, false};
            scanSucceeded_ = false;
            if (linking_) {
                linking_->DoNotify(NotifyFingerprintSaved, txtLoginID_->text());
            }
        }
    } catch (const DatabaseError& error) {
        const QString text = error.Text();
        WithTickPaused([&text] { ShowMessage(text); });
    }
}

// ---- Notifications

void FormFingerPrint::Linking_Notify(quint8 typeNotify, const QString& valueChange) {
    Guarded([&] {
        switch (typeNotify) {
        case NotifyEmployeeEdited:
            if (!txtLoginID_->text().isEmpty() && SameKey(valueChange, txtLoginID_->text())) {
                if (const auto employee = AdminObject().Employees().Item(valueChange.trimmed())) {
                    txtFirstName_->setText(employee->EmployeeName());
                }
            }
            break;
        case NotifyEmployeeDeleted:
            if (!txtLoginID_->text().isEmpty() && SameKey(valueChange, txtLoginID_->text())) {
                EmptyEmployee();
            } else if (!txtLoginID_->text().isEmpty()) {
                // Later employees moved up one position.
                IndexEmployee = EmployeePosition(txtLoginID_->text());
            }
            break;
        case NotifyShowFingerprint: {
            bool ok = false;
            const int position = valueChange.trimmed().toInt(&ok);
            if (ok && position != IndexEmployee && AdminObject().Employees().Item(position)) {
                IndexEmployee = position;
                DoFill();
            }
            break;
        }
        default:
            break;
        }
    });
}

} // namespace brevola
