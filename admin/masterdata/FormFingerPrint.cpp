/*
 * Runs the fingerprint registration window. An employee is picked into IndexEmployee and DoFill
 * loads them. Each scan step is then driven by FingerScanCycle's timer: every tick hands a capture
 * to EnrollmentSession, which decides the outcome, and the window only shows captions, pictures
 * and messages. The session's duplicate check calls back into ValidateMinutiae, which searches the
 * stored fingers and reports each damaged stored finger once per window. StopStep keeps the
 * session, the timer and the button caption in step. Every message goes through WithTickPaused so
 * that no tick fires while a dialog is open.
 */
#include "FormFingerPrint.h"

#include "AdminState.h"
#include "Database.h"
#include "EditorForm.h"
#include "ErrorDisplay.h"
#include "FormListEmployee.h"
#include "Helpers.h"
#include "LimitTextBox.h"
#include "MainWindowHost.h"
#include "PasswordBox.h"
#include "ProgramState.h"
#include "Prompt.h"
#include "TextBoxFill.h"
#include "WindowHelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStringList>

namespace brevola {

namespace {

// StartStopScan reads the button text to tell whether a step runs, so these two captions double as
// state and must stay distinct.
const QString StartCaption = QStringLiteral("Start Scan");
const QString StopCaption = QStringLiteral("Stop Scan");
// Both go through WindowsColor: enabled picture boxes are painted white, disabled second-finger
// boxes grey.
constexpr std::uint32_t PictureWhite = 0xFFFFFF;
constexpr std::uint32_t PictureGrey = 0xC0C0C0;

// Both password fields share left 2160, width 2400 and height 315 twips and are masked; only their
// top differs.
QLineEdit* PasswordBox(QWidget* parent, const QString& name, int top) {
    QLineEdit* box = PlaceTextBox(parent, name, 2160, top, 2400, 315);
    MaskWithStars(box);
    return box;
}

} // namespace

FormFingerPrint::FormFingerPrint(QWidget* parent)
    : SingleInstanceForm(parent), session_([this](int finger) {
          int result = 0;
          ValidateMinutiae(finger, result);
          return result;
      }) {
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
    // Indices below StepsPerFinger go on the first-finger row (top 2640), the rest on the
    // second-finger row (top 4680), each column 1860 twips apart. With StepsPerFinger 3, i = 4
    // lands on row two, column 1, left 240 + 1860 = 2100.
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
    // The library draws into the native window of the current step's picture box; winId() makes
    // that box a native window if it is not one yet.
    scanCycle_->SetDrawWindow([this] {
        return static_cast<std::int32_t>(picScan_[static_cast<std::size_t>(session_.CurrentStep())]->winId());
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
    // The reader is opened once here and stays open until Unloaded closes it; CheckReader tests it
    // after loading.
    scanCycle_->OpenReader(false);
    LoadSingleInstance(FormFlag::FormFingerPrint);
    ListenToLinking();
    // Until DoFill has an employee, the pictures are empty, the second finger is greyed, and scan,
    // save and clear stay disabled.
    EmptyPictures({0, Steps - 1});
    PaintSecondFinger(false);
    btnScan_->setEnabled(false);
    btnSave_->setEnabled(false);
    cmdClear_->setEnabled(false);
}

FormFingerPrint::~FormFingerPrint() {
    Unload();
}

void FormFingerPrint::Unloaded() {
    // The step is stopped first, so a tick arriving while the reader closes finds StepRunning
    // false and returns.
    session_.StopStep();
    // Stops the tick and closes the reader this window opened.
    scanCycle_->CloseReader();
    // The main window is told only when one is there.
    if (MainWindowHost* main = MainWindow()) {
        main->FormFingerPrintUnloaded();
    }
}

void FormFingerPrint::CloseWindow() {
    // Inside an MDI sub-window, the sub-window is closed so that its frame goes too; otherwise the
    // widget closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
        return;
    }
    close();
}

// ---- Buffers, captions and pictures

bool FormFingerPrint::PictureShown(int index) const {
    // A picture counts as shown when it has any direct child widget, that is, a layer the library
    // drew over the box.
    return !Picture(index)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

void FormFingerPrint::EmptyPictures(const PictureRange& range) {
    // Bounds are inclusive, and a negative first index empties nothing. The last index must be
    // below Steps, because Picture uses at(), which throws past the end.
    for (int i = range.first; i >= 0 && i <= range.last; ++i) {
        QWidget* picture = Picture(i);
        // What the library drew lies in layers over the box.
        qDeleteAll(picture->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        picture->update();
    }
}

void FormFingerPrint::PaintSecondFinger(bool enabled) {
    lblSecondFinger_->setEnabled(enabled);
    // Only the second-finger boxes change their enabled state; the first-finger boxes are
    // repainted white every time.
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
    // The tick restarts only if it was running before the message, the step still runs, and the
    // window did not unload meanwhile. A message raised inside ScanTick, which has already stopped
    // the tick, therefore never restarts it.
    const bool running = scanCycle_->IsRunning();
    scanCycle_->Stop();
    show();
    if (running && session_.StepRunning() && !IsUnloaded()) {
        scanCycle_->Start();
    }
}

// ---- The employee

void FormFingerPrint::SetPickedIndex(PickKind kind, int position) {
    // Picks of any other kind leave IndexEmployee unchanged.
    if (kind == PickKind::Employee) {
        IndexEmployee = position;
    }
}

void FormFingerPrint::ChooseEmployee() {
    FormListEmployee list(this);
    list.IsFinger = 0;
    list.ArrangeGrid();
    // DoFill runs only when the list reports a choice; a cancelled list leaves the form as it was.
    if (ShowPickList(list, *this, IndexEmployee)) {
        Guarded([this] { DoFill(); });
    }
}

void FormFingerPrint::DoFill() {
    // Lookup is by 1-based position, so IndexEmployee 0 or a stale position finds nothing and the
    // form is left unchanged.
    const auto employee = AdminObject().Employees().Item(IndexEmployee);
    if (!employee) {
        return;
    }
    // A step of the previous registration does not go on into this one.
    StopStep();
    {
        // The Suspend guard lasts only for this block, which covers every box filled or cleared
        // here.
        LimitTextBox::Suspend rest(this);
        FillTextBox(txtLoginID_, employee->EmployeeCode());
        FillTextBox(txtFirstName_, employee->EmployeeName());
        // The stored password is a hash: the boxes stay empty, and empty boxes keep it.
        txtPassword_->clear();
        txtPassword2_->clear();
    }
    // SecondFingerClicked is called explicitly because setChecked emits toggled only when the
    // state actually changes.
    chkSecondFinger_->setChecked(employee->EmployeeSecondFinger() == 1);
    SecondFingerClicked();
    btnScan_->setEnabled(true);
    btnSave_->setEnabled(true);
    cmdClear_->setEnabled(true);
    EmptyPictures({0, Steps - 1});
    lblScan_->clear();
    // Reset comes last, after the pictures and caption are cleared, so the new registration starts
    // at the first step.
    session_.Reset();
}

// Unlike DoFill, this drops the employee altogether: IndexEmployee goes to 0, the session is
// forgotten rather than reset, and the buttons are disabled again.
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
    EmptyPictures({0, Steps - 1});
    lblScan_->clear();
    session_.Forget();
    btnScan_->setEnabled(false);
    btnSave_->setEnabled(false);
    cmdClear_->setEnabled(false);
}

// ---- The reader

void FormFingerPrint::CheckReader() {
    // Any result other than Ready ends the step, warns with the specific check result, and closes
    // the window.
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
    session_.StopStep();
    // The caption goes back to StartCaption so that the next click on btnScan_ starts a step
    // instead of stopping one.
    scanCycle_->Stop();
    btnScan_->setText(StartCaption);
}

void FormFingerPrint::StartStopScan() {
    // Any caption other than StartCaption means a step is running, so the click stops it.
    if (btnScan_->text() != StartCaption) {
        StopStep();
        return;
    }
    session_.StartStep();
    // The label shows the session's prompt for the current step before the first tick fires.
    lblScan_->setText(EnrollmentSession::StepCaption(session_.CurrentStep()));
    btnScan_->setText(StopCaption);
    scanCycle_->Start();
}

void FormFingerPrint::ScanTick() {
    // Ticks that arrive after the step ended, or while the reader is closed, do nothing.
    if (!session_.StepRunning() || !FingerScanCycle::ReaderOpen()) {
        return;
    }
    // No tick falls due while this one shows a message.
    scanCycle_->Stop();
    const EnrollmentTick tick = session_.Tick(scanCycle_->Capture());
    // An empty caption leaves the previous text in lblScan_.
    if (!tick.caption.isEmpty()) {
        lblScan_->setText(tick.caption);
    }
    switch (tick.outcome) {
    // Only Continue re-arms the timer. Success, Fail and CaptureFailed end the step, so the user
    // must press Start again. StoredFinger also empties the pictures the session names and asks
    // for the other finger. Ended leaves the timer stopped.
    case EnrollmentTick::Outcome::Continue:
        scanCycle_->Start();
        break;
    case EnrollmentTick::Outcome::Success:
    case EnrollmentTick::Outcome::Fail:
    case EnrollmentTick::Outcome::CaptureFailed:
        StopStep();
        break;
    case EnrollmentTick::Outcome::StoredFinger:
        StopStep();
        EmptyPictures(tick.emptied);
        WithTickPaused([] {
            ShowMessage(QStringLiteral("Please register other finger"), PromptIcon::Information,
                        MessageTitle);
        });
        break;
    case EnrollmentTick::Outcome::Ended:
        break;
    }
}

void FormFingerPrint::Clear() {
    // The session decides which scans to drop and returns the range of pictures to empty.
    EmptyPictures(session_.Clear());
    lblScan_->setText(EnrollmentSession::ScanYourFinger);
}

// ---- The duplicate check

void FormFingerPrint::ValidateMinutiae(int finger, int& result) {
    // Finger 0 probes slot 0 and any other value probes slot 1; result stays 0 if the check
    // throws.
    result = 0;
    try {
        const StoredFingerCheck check = CheckStoredFingers(session_.FingerProbe(finger == 0 ? 0 : 1));
        result = check.result;
        ReportDamaged(check);
    } catch (const DatabaseError& error) {
        // Without the stored fingers the finger cannot be told new: the step ends.
        StopStep();
        // The error is captured by reference, which is valid because WithTickPaused runs the
        // lambda before returning.
        WithTickPaused([&error] { ShowDatabaseError(error); });
    }
}

void FormFingerPrint::ReportDamaged(const StoredFingerCheck& check) {
    std::vector<DamagedStoredFinger> unreported;
    for (const DamagedStoredFinger& damaged : check.damaged) {
        // The key joins code and column, for example "E01" and column X give "E01/X". Nothing in
        // this file removes keys, so each pair is reported at most once while the window lives.
        const QString key = damaged.employeeCode + QLatin1Char('/') + damaged.column;
        if (!reportedDamage_.contains(key)) {
            reportedDamage_.insert(key);
            unreported.push_back(damaged);
        }
    }
    const QString text = DamagedStoredFingersMessage(unreported, DamagedFoundBy::DuplicateCheck);
    // An empty message means every damaged finger was already reported, or none was found.
    if (text.isEmpty()) {
        return;
    }
    WithTickPaused([&text] { ShowMessage(text, PromptIcon::Exclamation, MessageTitle); });
}

// ---- Saving

void FormFingerPrint::Save() {
    try {
        // The session validates the passwords and writes the record. Every outcome except Saved
        // shows its message and returns, leaving the boxes untouched.
        const EnrollmentSave save = session_.Save(txtLoginID_->text(), txtPassword_->text(),
                                                  txtPassword2_->text(), chkSecondFinger_->isChecked());
        switch (save.outcome) {
        case EnrollmentSave::Outcome::Saved:
            break;
        case EnrollmentSave::Outcome::EmployeeMissing:
            WithTickPaused([&save] { ShowMessage(save.message); });
            return;
        case EnrollmentSave::Outcome::PasswordEmpty:
        case EnrollmentSave::Outcome::PasswordMismatch:
            WithTickPaused([&save] { ShowMessage(save.message, PromptIcon::Information, MessageTitle); });
            return;
        }
        // The checkbox is set to what the save actually stored.
        chkSecondFinger_->setChecked(save.secondFinger == 1);
        {
            LimitTextBox::Suspend rest(this);
            txtPassword_->clear();
            txtPassword2_->clear();
        }
        // The pictures are emptied and NotifyFingerprintSaved is sent only when templates were
        // actually written.
        if (save.templatesWritten) {
            EmptyPictures({0, Steps - 1});
            Notify(NotifyFingerprintSaved, txtLoginID_->text());
        }
        // What the save left out, and the stored scans it kept that cannot be read, in one message.
        std::vector<DamagedStoredFinger> damaged;
        for (const QString& column : save.damagedColumns) {
            // Damaged columns are tagged with the trimmed login code, the same code the message
            // reports.
            damaged.push_back({txtLoginID_->text().trimmed(), column});
        }
        QStringList told;
        if (!save.leftOut.isEmpty()) {
            told << save.leftOut;
        }
        if (!damaged.empty()) {
            told << DamagedStoredFingersMessage(damaged, DamagedFoundBy::Save);
        }
        if (!told.isEmpty()) {
            const QString text = told.join(QLatin1Char('\n'));
            // Any damaged column raises the icon to Exclamation; a message with only leftOut text
            // stays Information.
            const PromptIcon icon = damaged.empty() ? PromptIcon::Information : PromptIcon::Exclamation;
            WithTickPaused([&text, icon] { ShowMessage(text, icon, MessageTitle); });
        }
    } catch (const DatabaseError& error) {
        // The text is copied out before the lambda runs, and the message shows with the tick
        // paused like the others.
        const QString text = error.Text();
        WithTickPaused([&text] { ShowMessage(text); });
    }
}

// ---- Notifications

void FormFingerPrint::Linking_Notify(quint8 typeNotify, const QString& valueChange) {
    Guarded([&] {
        switch (typeNotify) {
        case NotifyEmployeeEdited:
            // Only a change to the employee shown refreshes the name; the passwords and scans in
            // progress are kept.
            if (!txtLoginID_->text().isEmpty() && SameKey(valueChange, txtLoginID_->text())) {
                if (const auto employee = AdminObject().Employees().Item(valueChange.trimmed())) {
                    FillTextBox(txtFirstName_, employee->EmployeeName());
                }
            }
            break;
        case NotifyEmployeeDeleted:
            // If the shown employee was deleted, the form empties. Otherwise IndexEmployee is
            // looked up again by code and becomes 0 if the code is gone.
            if (!txtLoginID_->text().isEmpty() && SameKey(valueChange, txtLoginID_->text())) {
                EmptyEmployee();
            } else if (!txtLoginID_->text().isEmpty()) {
                // Later employees moved up one position.
                IndexEmployee = EmployeePosition(txtLoginID_->text());
            }
            break;
        case NotifyShowFingerprint: {
            bool ok = false;
            // The value is a position as text, for example " 5 " gives 5. A non-number, the
            // current position, or a position with no employee is ignored.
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
