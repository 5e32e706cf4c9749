/*
 * Keeps administrator accounts in one fixed-width window with two modes: add mode (saveType_ 0,
 * empty boxes, old password greyed) and edit mode (saveType_ 1) for the account at the 1-based
 * IndexAdministrator. That index is set by the pick list or by a new save, and then SetMode(false)
 * shows the account. Saving checks the boxes through CheckAdminInput and then adds or edits
 * through AdminObject(); deleting works only on the logged-in account and sends the program back
 * to login. The fingerprint panel appears only for the logged-in account. It runs a
 * FingerScanCycle whose timer calls ScanTick to capture and compare pairs of templates per finger,
 * and SaveFingerPrint then writes templates into that account's Admin row.
 */
#include "FormAdmin.h"

#include "AdminState.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "FingerprintLibrary.h"
#include "FormListAdmin.h"
#include "GridNote.h"
#include "Helpers.h"
#include "LimitTextBox.h"
#include "MainWindowHost.h"
#include "PasswordBox.h"
#include "ProgramState.h"
#include "Prompt.h"
#include "ReaderOwner.h"
#include "TextBoxFill.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cstring>
#include <vector>

namespace brevola {

namespace {

// Captions also hold state: OpenFingerPrint and StartStopScan decide what to do by comparing the
// current caption with these texts, so any code that sets a caption must use these same constants.
const QString OpenCaption = QStringLiteral("Open Finger Print");
const QString CloseCaption = QStringLiteral("Close Finger Print");
const QString StartCaption = QStringLiteral("Start Scan");
const QString StopCaption = QStringLiteral("Stop Scan");
// Background of the old-password box while it is disabled (add mode); when enabled, the box takes
// the application's normal base colour.
constexpr std::uint32_t OldPasswordGrey = 0xC0C0C0;

void Inform(const QString& text) {
    ShowMessage(text, PromptIcon::Information, MessageTitle);
}

// Prompt for the finger index scanCount_ % 3; any index other than 0 or 1 gets the third-finger
// text.
QString ScanPrompt(int finger) {
    switch (finger) {
    case 0:
        return QStringLiteral("Please scan your first finger");
    case 1:
        return QStringLiteral("Please scan your second finger");
    default:
        return QStringLiteral("Please scan your third finger");
    }
}

// All text boxes share the same left edge and width; only the top changes, and every position is
// in twips, converted by Twips.
QLineEdit* MakeBox(QWidget* parent, const QString& name, int top, bool masked) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(Twips(1800), Twips(top), Twips(2400), Twips(315));
    if (masked) {
        MaskWithStars(box);
    }
    return box;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int top) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(Twips(240), Twips(top), Twips(1500), Twips(315));
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                        int width) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(Twips(left), Twips(top), Twips(width), Twips(375));
    return button;
}

} // namespace

FormAdmin::FormAdmin(QWidget* parent) : SingleInstanceForm(parent) {
    setObjectName(QStringLiteral("FormAdmin"));
    setWindowTitle(QStringLiteral("Admin Information"));
    setFixedWidth(Twips(6000));

    MakeLabel(this, QStringLiteral("Admin Code"), 240);
    txtUserName_ = MakeBox(this, QStringLiteral("TxtUserName"), 240, false);
    KeepLockedTextLegible(txtUserName_);
    cmdAdminCode_ = MakeButton(this, QStringLiteral("CmdAdminCode"), QStringLiteral("---"), 4260, 240, 420);
    cmdAdminCode_->setFixedHeight(Twips(315));
    labelOld_ = MakeLabel(this, QStringLiteral("Old Password"), 720);
    labelOld_->setObjectName(QStringLiteral("LabelOld"));
    txtOldPassword_ = MakeBox(this, QStringLiteral("TxtOldPassword"), 720, true);
    MakeLabel(this, QStringLiteral("Password"), 1200);
    txtPassword_ = MakeBox(this, QStringLiteral("TxtPassword"), 1200, true);
    MakeLabel(this, QStringLiteral("Verify Password"), 1680);
    txtPassword2_ = MakeBox(this, QStringLiteral("TxtPassword2"), 1680, true);
    chkAbsenceApplied_ = new QCheckBox(QStringLiteral("Applied verification for Absence"), this);
    chkAbsenceApplied_->setObjectName(QStringLiteral("chkAbsenceApplied"));
    chkAbsenceApplied_->setGeometry(Twips(1800), Twips(2160), Twips(3600), Twips(315));

    gridNote_ = MakeGridNote(this, GridNoteEntries::EditAndAdd);
    gridNote_->move(Twips(240), Twips(2640));
    cmdAdd_ = MakeButton(this, QStringLiteral("CmdAdd"), QStringLiteral("Add New Admin"), 2520, 2640, 1560);
    cmdSave_ = MakeButton(this, QStringLiteral("CmdSave"), QStringLiteral("Save"), 4200, 2640, 1560);
    cmdDelete_ = MakeButton(this, QStringLiteral("CmdDelete"), QStringLiteral("Delete"), 4200, 3120, 1560);
    cmdOpenFingerPrint_ =
        MakeButton(this, QStringLiteral("cmdOpenFingerPrint"), OpenCaption, 2520, 3600, 3240);

    // The fingerprint panel lies below the closed window's lower edge.
    fingerPanel_ = new QWidget(this);
    fingerPanel_->setObjectName(QStringLiteral("FingerPrintPanel"));
    fingerPanel_->setGeometry(0, Twips(ClosedHeightTwips), Twips(6000),
                              Twips(OpenHeightTwips - ClosedHeightTwips));
    btnScan_ = MakeButton(fingerPanel_, QStringLiteral("btnScan"), StartCaption, 240, 120, 1800);
    btnSave_ = MakeButton(fingerPanel_, QStringLiteral("btnSave"), QStringLiteral("Save Finger Print"), 2160,
                          120, 1800);
    // The three pictures sit side by side, 1815 twips apart: picture 2 starts at 240 + 2 × 1815 =
    // 3870.
    for (int i = 0; i < 3; ++i) {
        auto* picture = new QLabel(fingerPanel_);
        picture->setObjectName(QStringLiteral("picScan(%1)").arg(i));
        picture->setGeometry(Twips(240 + i * 1815), Twips(600), Twips(1695), Twips(1695));
        picture->setFrameShape(QFrame::Box);
        SetBackground(picture, Qt::white);
        picScan_[i] = picture;
    }
    lblScan_ = new QLabel(fingerPanel_);
    lblScan_->setObjectName(QStringLiteral("lblScan"));
    lblScan_->setGeometry(Twips(240), Twips(2400), Twips(5400), Twips(375));

    // The draw-window callback picks picScan_[scanCount_ % 3], so each finger's capture is drawn
    // in its own picture; for example, scanCount_ 4 draws into picture 1.
    scanCycle_ = new FingerScanCycle(this, QStringLiteral("MyTimer"));
    scanCycle_->SetDrawWindow(
        [this] { return static_cast<std::int32_t>(picScan_[scanCount_ % 3]->winId()); });
    scanCycle_->SetTick([this] { ScanTick(); });

    connect(cmdAdminCode_, &QPushButton::clicked, this, [this] { ChooseAdministrator(); });
    connect(cmdAdd_, &QPushButton::clicked, this, [this] {
        SetMode(true);
        IndexAdministrator = 0;
    });
    connect(cmdSave_, &QPushButton::clicked, this, [this] { SaveAdministrator(); });
    connect(cmdDelete_, &QPushButton::clicked, this, [this] { DeleteAdministrator(); });
    connect(cmdOpenFingerPrint_, &QPushButton::clicked, this, [this] { OpenFingerPrint(); });
    connect(btnScan_, &QPushButton::clicked, this, [this] { StartStopScan(); });
    connect(btnSave_, &QPushButton::clicked, this, [this] { SaveFingerPrint(); });
    // The four text boxes are all limited to TextLimit characters.
    for (QLineEdit* box : {txtUserName_, txtOldPassword_, txtPassword_, txtPassword2_}) {
        LimitTextBox::Attach(box, TextLimit);
    }

    // Loading: the designed add-mode look.
    SetPanelOpen(false);
    // SetPanelOpen runs before CenterForm, so the height CenterForm finds is the closed one.
    CenterForm(this);
    LoadSingleInstance(FormFlag::FormAdmin);
    IndexAdministrator = 0;
    FillGridNote();
    saveType_ = 0;
    SetBackground(this, WindowsColor(AddModeColor()));
    SetBackground(chkAbsenceApplied_, WindowsColor(AddModeColor()));
    labelOld_->setEnabled(false);
    // The old-password box starts disabled and grey, because add mode has no password to check.
    PaintOldPasswordBox(false);
    // Edit mode shows the delete button, and shows the fingerprint button only for the logged-in
    // account.
    cmdDelete_->hide();
    cmdOpenFingerPrint_->hide();
    btnScan_->setEnabled(false);
    btnSave_->setEnabled(false);
}

FormAdmin::~FormAdmin() {
    Unload();
}

void FormAdmin::Unloaded() {
    // A reader the registration window opened stays with it.
    scanCycle_->CloseReader();
    // The main window is told that this window is gone, when there is a main window.
    if (MainWindowHost* main = MainWindow()) {
        main->FormAdminUnloaded();
    }
}

void FormAdmin::FillGridNote() {
    brevola::FillGridNote(gridNote_, GridNoteEntries::EditAndAdd);
}

void FormAdmin::PaintOldPasswordBox(bool enabled) {
    txtOldPassword_->setEnabled(enabled);
    QPalette palette = txtOldPassword_->palette();
    palette.setColor(QPalette::Base,
                     enabled ? QApplication::palette().color(QPalette::Base) : WindowsColor(OldPasswordGrey));
    txtOldPassword_->setPalette(palette);
}

void FormAdmin::SetPanelOpen(bool open) {
    SetFormHeight(this, open ? OpenHeightTwips : ClosedHeightTwips);
    // A closed panel is out of reach of the mouse and of the keyboard.
    fingerPanel_->setVisible(open);
}

// isVisibleTo reports the panel's own visible flag relative to the form, so it answers true for an
// open panel even while the form itself is hidden.
bool FormAdmin::PanelOpen() const {
    return fingerPanel_->isVisibleTo(this);
}

bool FormAdmin::Scanning() const {
    return scanCycle_->IsRunning();
}

// Capture c of finger f is buffer f * 2 + c; for example, finger 2, capture 1 is buffer 5. at()
// throws std::out_of_range for any index outside 0..5.
QByteArray FormAdmin::TemplateBuffer(int finger, int capture) const {
    const auto& buffer = templates_.at(static_cast<std::size_t>(finger * 2 + capture));
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(buffer.size()));
}

void FormAdmin::ClearAdminFields() {
    txtUserName_->clear();
    txtPassword_->clear();
    txtPassword2_->clear();
    txtOldPassword_->clear();
}

void FormAdmin::ShowAdministrator() {
    // With no account picked (0), or a position that has no item, the boxes keep what they held.
    if (IndexAdministrator <= 0) {
        return;
    }
    auto item = AdminObject().Administrators().Item(IndexAdministrator);
    if (!item) {
        return;
    }
    FillTextBox(txtUserName_, item->UserName());
    chkAbsenceApplied_->setChecked(item->AbsenceApplied() != 0);
    // The password boxes are cleared so that nothing typed for the previous account carries over.
    txtPassword_->clear();
    txtPassword2_->clear();
    txtOldPassword_->clear();
}

void FormAdmin::SetMode(bool addMode) {
    // Add mode resets the window to an empty new account and closes the fingerprint panel; the
    // return keeps the edit-mode steps below from running.
    if (addMode) {
        SetPanelOpen(false);
        SetBackground(this, WindowsColor(AddModeColor()));
        ClearAdminFields();
        saveType_ = 0;
        IndexAdministrator = 0;
        txtUserName_->setEnabled(true);
        txtUserName_->setFocus();
        labelOld_->setEnabled(false);
        PaintOldPasswordBox(false);
        btnScan_->setEnabled(false);
        btnSave_->setEnabled(false);
        cmdDelete_->hide();
        SetBackground(chkAbsenceApplied_, WindowsColor(AddModeColor()));
        return;
    }
    // ShowAdministrator has to come first, because the login-user check below reads the name it
    // fills into the box.
    ShowAdministrator();
    SetPanelOpen(false);
    SetBackground(this, WindowsColor(EditModeColor()));
    SetBackground(chkAbsenceApplied_, WindowsColor(EditModeColor()));
    saveType_ = 1;
    labelOld_->setEnabled(true);
    txtUserName_->setEnabled(false);
    // The stored password is a hash: the old-password box stays empty for the user to type.
    PaintOldPasswordBox(true);
    cmdDelete_->show();
    // The user name is locked now: typing goes on in the old-password box.
    FocusFirstOpenBox(txtUserName_);
    if (IsLoginUser(txtUserName_->text())) {
        cmdOpenFingerPrint_->setText(OpenCaption);
        cmdOpenFingerPrint_->show();
    } else {
        cmdOpenFingerPrint_->hide();
    }
}

bool FormAdmin::IsLoginUser(const QString& userName) const {
    // Names are compared trimmed and upper-cased, so " admin " matches a login name "ADMIN"; an
    // empty or blank name never matches, even when no one is logged in.
    const QString name = userName.trimmed().toUpper();
    return !name.isEmpty() && name == LoginUserName().trimmed().toUpper();
}

bool FormAdmin::CheckAdminInput(int mode) {
    // Mode 2 checks only the scan count and the old password of the shown account, and returns
    // before the new-password checks.
    if (mode == 2) {
        if (scanCount_ <= 1) {
            Inform(QStringLiteral("Please Scan your finger three times"));
            return false;
        }
        if (IsBlank(txtOldPassword_->text())) {
            Inform(QStringLiteral("Admin Old Password can not be empty"));
            return false;
        }
        if (!AdminObject().VerifyAdminPassword(txtUserName_->text().trimmed(),
                                               txtOldPassword_->text().trimmed())) {
            Inform(QStringLiteral("Admin Old Password wrong"));
            return false;
        }
        return true;
    }
    // Mode 0 checks the new code; mode 1, or any other value, checks the old password. Both then
    // fall through to the new-password checks.
    if (mode == 0) {
        if (IsBlank(txtUserName_->text())) {
            Inform(QStringLiteral("Admin Code can not be empty"));
            return false;
        }
        if (txtUserName_->text().contains(QLatin1Char('-'))) {
            ShowMessage(QStringLiteral("Admin Code can not contain '-' character"));
            return false;
        }
    } else {
        if (IsBlank(txtOldPassword_->text())) {
            Inform(QStringLiteral("Admin Old Password can not be empty"));
            return false;
        }
        if (!AdminObject().VerifyAdminPassword(txtUserName_->text().trimmed(),
                                               txtOldPassword_->text().trimmed())) {
            Inform(QStringLiteral("Admin Old Password wrong"));
            return false;
        }
    }
    if (IsBlank(txtPassword_->text())) {
        Inform(QStringLiteral("Admin Password can not be empty"));
        return false;
    }
    if (IsBlank(txtPassword2_->text())) {
        Inform(QStringLiteral("Admin Verify Password can not be empty"));
        return false;
    }
    // The two new passwords are compared after trimming, so "abc " and "abc" count as equal.
    if (txtPassword2_->text().trimmed() != txtPassword_->text().trimmed()) {
        Inform(QStringLiteral("Verify Password must same with Password"));
        return false;
    }
    return true;
}

void FormAdmin::SetPickedIndex(PickKind kind, int position) {
    // Only administrator picks are taken; other kinds leave the index as it is.
    if (kind == PickKind::Administrator) {
        IndexAdministrator = position;
    }
}

void FormAdmin::ChooseAdministrator() {
    FormListAdmin list(this);
    // SetMode runs only when ShowPickList returns true; otherwise the window stays as it was.
    if (ShowPickList(list, *this, IndexAdministrator)) {
        Guarded([this] { SetMode(false); });
    }
}

void FormAdmin::SaveAdministrator() {
    try {
        Admin& admin = AdminObject();
        // A non-zero saveType_ means edit mode: the shown account's password and absence flag
        // change, and its name stays.
        if (saveType_ != 0) {
            if (!CheckAdminInput(1)) {
                return;
            }
            auto item = admin.Administrators().Item(IndexAdministrator);
            // A position with no account ends the save without a message.
            if (!item) {
                return;
            }
            item->EditAdministrator(txtPassword_->text(), chkAbsenceApplied_->isChecked() ? 1 : 0);
            // The boxes are emptied after a change, so the old password must be typed again before
            // the next change.
            txtOldPassword_->clear();
            txtPassword_->clear();
            txtPassword2_->clear();
            return;
        }
        if (!CheckAdminInput(0)) {
            return;
        }
        const QString userName = txtUserName_->text().trimmed();
        // Positions run from 1 to Count(), and names are compared trimmed and upper-cased, so
        // "Boss" is refused when "BOSS " exists.
        for (int position = 1; position <= admin.Administrators().Count(); ++position) {
            auto item = admin.Administrators().Item(position);
            if (item && item->UserName().trimmed().toUpper() == userName.toUpper()) {
                Inform(QStringLiteral("Admin Code must unique"));
                return;
            }
        }
        // The name is stored without surrounding blanks, as every later lookup reads it.
        admin.AddAdministrator(userName, txtPassword_->text(), chkAbsenceApplied_->isChecked() ? 1 : 0);
        // The last position is taken as the new account's, and SetMode(false) shows it in edit
        // mode.
        IndexAdministrator = admin.Administrators().Count();
        SetMode(false);
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
    }
}

void FormAdmin::DeleteAdministrator() {
    // Only the logged-in account can be deleted, and the match follows the same rules as
    // IsLoginUser.
    if (!IsLoginUser(txtUserName_->text())) {
        Inform(QStringLiteral("You can not delete other Admin"));
        return;
    }
    // Without an account the next start would let anyone create the first administrator.
    if (AdminObject().Administrators().Count() <= 1) {
        Inform(QStringLiteral("You can not delete the last Admin account: add another Admin first."));
        return;
    }
    // On a database error the method returns before the login name is cleared, so the session
    // stays as it was.
    try {
        AdminObject().DeleteAdministrator(txtUserName_->text());
        SetMode(true);
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
        return;
    }
    // The account that logged in is gone: someone logs in again, or the program ends.
    SetLoginUserName(QString());
    // When CloseChildWindow does not close a window of this name, the form closes itself.
    if (!CloseChildWindow(objectName())) {
        close();
    }
    if (MainWindowHost* main = MainWindow()) {
        main->ReturnToLogin();
    }
}

void FormAdmin::OpenFingerPrint() {
    // Only the logged-in account may enroll fingers.
    if (!IsLoginUser(txtUserName_->text())) {
        return;
    }
    // The caption tells the state: with OpenCaption the panel opens, but only if MayTakeReader
    // lets this window have the reader; with any other caption the panel closes.
    if (cmdOpenFingerPrint_->text() == OpenCaption) {
        if (!MayTakeReader(ReaderWindow::AdminEnrollment)) {
            return;
        }
        SetPanelOpen(true);
        btnScan_->setEnabled(true);
        cmdOpenFingerPrint_->setText(CloseCaption);
    } else {
        SetPanelOpen(false);
        btnScan_->setEnabled(false);
        cmdOpenFingerPrint_->setText(OpenCaption);
    }
    btnSave_->setEnabled(true);
    OpenReader();
}

void FormAdmin::OpenReader() {
    // No scan runs on a reader of another version: it is closed at once.
    if (scanCycle_->OpenReader() == ReaderCheck::WrongVersion) {
        scanCycle_->CloseReader();
    }
}

void FormAdmin::StartStopScan() {
    if (btnScan_->text() == StartCaption) {
        // Starting resets the pair state, so the first tick stores a first capture and the failure
        // count begins at 0; the prompt names the finger that scanCount_ selects.
        scanCycle_->Start();
        awaitFirstCapture_ = true;
        scanSucceeded_ = false;
        lblScan_->setText(ScanPrompt(scanCount_ % 3));
        btnScan_->setText(StopCaption);
        failedPairs_ = 0;
    } else {
        btnScan_->setText(StartCaption);
        scanCycle_->Stop();
    }
}

// Stops the timer and sets the caption back, so the next click of btnScan_ starts a new scan.
void FormAdmin::StopScan() {
    scanCycle_->Stop();
    btnScan_->setText(StartCaption);
}

void FormAdmin::ScanTick() {
    // Ticks do nothing while the reader is closed, and the stored templates stay as they are.
    if (!FingerScanCycle::ReaderOpen()) {
        return;
    }
    // The finger comes from scanCount_, which only a matching pair raises; while scanCount_ is 1,
    // buffers 2 and 3 of finger 1 are filled.
    const int finger = scanCount_ % 3;
    // A failed capture closes the reader and leaves an empty template.
    const FingerTemplateBuffer captured = scanCycle_->Capture().fingerTemplate;
    auto& first = templates_[static_cast<std::size_t>(finger * 2)];
    auto& second = templates_[static_cast<std::size_t>(finger * 2 + 1)];
    // Ticks alternate: one tick stores the first capture and returns, and the next stores the
    // second and compares the pair.
    if (awaitFirstCapture_) {
        first = captured;
        awaitFirstCapture_ = false;
        return;
    }
    second = captured;
    // A match ends the scan and moves scanCount_ to the next finger, so the next Start prompts for
    // that finger.
    if (FingerScanCycle::Matches(first, second, 1)) {
        lblScan_->setText(QStringLiteral("Scan success"));
        scanSucceeded_ = true;
        StopScan();
        ++scanCount_;
        return;
    }
    // A mismatch starts a new pair for the same finger while failedPairs_ is below MaxFailedPairs,
    // and both buffers are filled again.
    if (failedPairs_ < MaxFailedPairs) {
        ++failedPairs_;
        awaitFirstCapture_ = true;
        return;
    }
    // Past the limit, the scan stops with the pair counters reset and scanCount_ unchanged, so the
    // next Start retries the same finger.
    lblScan_->setText(QStringLiteral("Scan fail"));
    scanSucceeded_ = false;
    StopScan();
    failedPairs_ = 0;
    awaitFirstCapture_ = true;
}

void FormAdmin::SaveFingerPrint() {
    // Nothing is saved unless the last scan matched and the shown account is the logged-in one;
    // neither case shows a message.
    if (!scanSucceeded_ || !IsLoginUser(txtUserName_->text())) {
        return;
    }
    try {
        if (!CheckAdminInput(2)) {
            return;
        }
        // Each template buffer is turned into minutiae text for its column, and the update selects
        // the row by the trimmed user name.
        auto text = [this](int index) {
            const auto& buffer = templates_[static_cast<std::size_t>(index)];
            return BytesToMinutiaeText(QByteArray(reinterpret_cast<const char*>(buffer.data()),
                                                  static_cast<qsizetype>(buffer.size())));
        };
        const QString userName = txtUserName_->text().trimmed();
        const int changed = MainConnection().Execute(
            QStringLiteral(
                "UPDATE Admin SET MinutiaeFP1 = ?, MinutiaeFP2 = ?, MinutiaeFP3 = ? WHERE UserName = ?"),
            {text(0), text(1), text(2), userName});
        // No changed row means no account has that name; the panel stays open.
        if (changed == 0) {
            ShowMessage(QStringLiteral("No administrator account named %1").arg(userName));
            return;
        }
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
        return;
    }
    // After a saved update the panel closes and the button reads OpenCaption again.
    cmdOpenFingerPrint_->setText(OpenCaption);
    SetPanelOpen(false);
}

} // namespace brevola
