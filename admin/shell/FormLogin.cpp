/*
 * Runs the administrator login dialog. It builds the widgets and hands the login logic to flow_.
 * The flow calls back through this form's Show, Focus, LoggedIn and Refused methods to change the
 * layout and to finish. When no credential is loaded, the dialog switches to a first-administrator
 * layout that creates the account itself and then logs in with it. Escape and close requests are
 * ignored. Both done() and the destructor close the reader.
 */
#include "FormLogin.h"

#include "AdminState.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "Helpers.h"
#include "Password.h"
#include "PasswordBox.h"
#include "Program.h"
#include "Prompt.h"
#include "Startup.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brevola {
namespace {

constexpr int PasswordOnly = AdministratorLoginFlow::PasswordOnly;

// Any stored template makes a finger registered; a failed scan may be tried again at once; the
// third failed password ends the program.
const AdministratorLoginFlow::Options LoginOptions{AdministratorLogin::RegisteredBy::AnyTemplate,
                                                   QStringLiteral("Sorry You Must Leave This Program"),
                                                   QString(), false};

constexpr int FormWidth = 330;
// The client heights are the twip form heights less a 420-twip title bar, because setFixedSize
// sets the client area.
constexpr int TitleBar = Twips(420);
constexpr int CutHeight = Twips(2910) - TitleBar;
constexpr int FullHeight = Twips(5790) - TitleBar;
// The first-administrator layout is 40 pixels taller than the cut height. This fits the Verify
// Password row and the buttons, which that layout moves down by 36 pixels.
constexpr int FirstAdministratorHeight = CutHeight + 40;
constexpr int UserNameLimit = 15;
constexpr int PasswordLimit = 15;

void Inform(const QString& text) {
    ShowMessage(text, PromptIcon::Information, MessageTitle);
}

// Passwords are compared after trimming and upper-casing; for example, " abc" and "ABC" match.
QString Normalized(const QString& text) {
    return text.trimmed().toUpper();
}

} // namespace

FormLogin::FormLogin(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      flow_(this, *this, LoginOptions, failedPasswords_) {
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("User Login"));
    setModal(true);
    SetBackground(this, LightGreen);

    auto* label3 = new QLabel(QStringLiteral("Login Method"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setGeometry(16, 16, 100, 22);
    comboMethod_ = new QComboBox(this);
    comboMethod_->setObjectName(QStringLiteral("ComboMethod"));
    comboMethod_->setGeometry(120, 14, 194, 26);

    auto* label1 = new QLabel(QStringLiteral("User Name"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(16, 50, 100, 22);
    textUser_ = new QLineEdit(this);
    textUser_->setObjectName(QStringLiteral("TextUser"));
    textUser_->setGeometry(120, 48, 194, 26);

    auto* label2 = new QLabel(QStringLiteral("Password"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(16, 84, 100, 22);
    textPassword_ = new QLineEdit(this);
    textPassword_->setObjectName(QStringLiteral("TextPassWord"));
    MaskWithStars(textPassword_);
    textPassword_->setGeometry(120, 82, 194, 26);

    cmdOk_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk_->setObjectName(QStringLiteral("CmdOK"));
    cmdOk_->setGeometry(120, 122, 94, 30);
    cmdExit_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdExit_->setObjectName(QStringLiteral("CMDEXIT"));
    cmdExit_->setGeometry(220, 122, 94, 30);

    picScan_ = new QLabel(this);
    picScan_->setObjectName(QStringLiteral("picScan"));
    picScan_->setAutoFillBackground(true);
    QPalette white = picScan_->palette();
    white.setColor(QPalette::Window, Qt::white);
    picScan_->setPalette(white);
    picScan_->setFrameShape(QFrame::Panel);
    picScan_->setFrameShadow(QFrame::Sunken);
    picScan_->setGeometry(16, 180, Twips(1695), Twips(1695));
    btnScan_ = new QPushButton(AdministratorLoginFlow::StartScanCaption, this);
    btnScan_->setObjectName(QStringLiteral("btnScan"));
    btnScan_->setGeometry(150, 182, 164, 30);
    lblScan_ = new QLabel(this);
    lblScan_->setObjectName(QStringLiteral("lblScan"));
    lblScan_->setWordWrap(true);
    lblScan_->setGeometry(150, 222, 164, 44);

    // No button is default. Return in a text box is then handled only by the returnPressed
    // connections, and does not also click OK.
    for (QPushButton* button : {cmdOk_, cmdExit_, btnScan_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(cmdOk_, &QPushButton::clicked, this, [this] { CheckLoginPassword(); });
    connect(cmdExit_, &QPushButton::clicked, this, [] { CloseApplication(); });
    connect(btnScan_, &QPushButton::clicked, this, [this] { ScanClicked(); });
    for (QLineEdit* box : {textUser_, textPassword_}) {
        connect(box, &QLineEdit::returnPressed, this, [this] {
            QCoreApplication::processEvents();
            CheckLoginPassword();
        });
    }
    // The method list is not in use while the first administrator is created.
    connect(comboMethod_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!firstAdministrator_) {
            flow_.MethodChanged(index);
        }
    });

    // The order of these items defines the index passed to MethodChanged and ShowMethod, and
    // PasswordOnly is used as an index into this list.
    comboMethod_->addItems(
        {QStringLiteral("Password Only"), QStringLiteral("Finger Print Only"), QStringLiteral("Both")});
    // setCurrentIndex emits currentIndexChanged only when the index changes, and addItems has
    // already made the first item current. The flow is therefore told of the method directly.
    comboMethod_->setCurrentIndex(PasswordOnly);
    flow_.MethodChanged(PasswordOnly);

    // Credentials are loaded before the size is set. An empty set switches to the
    // first-administrator layout, which resizes the dialog again.
    flow_.LoadCredentials();
    setFixedSize(FormWidth, CutHeight);
    if (flow_.Credentials().Count() == 0) {
        ShowFirstAdministratorLayout();
    }
}

FormLogin::~FormLogin() {
    // The reader is also closed here, for a form destroyed without done() running.
    flow_.CloseReader();
}

void FormLogin::ShowFirstAdministratorLayout() {
    firstAdministrator_ = true;
    // These widgets are found by the object names set in the constructor. Renaming Label3 or
    // ComboMethod there would make findChild return null here.
    for (const char* name : {"Label3", "ComboMethod"}) {
        findChild<QWidget*>(QString::fromLatin1(name))->hide();
    }
    labelFirst_ =
        new QLabel(QStringLiteral("No administrator exists yet.\nCreate the first administrator:"), this);
    labelFirst_->setObjectName(QStringLiteral("lblFirstAdministrator"));
    labelFirst_->setGeometry(16, 6, 298, 38);
    labelConfirm_ = new QLabel(QStringLiteral("Verify Password"), this);
    labelConfirm_->setObjectName(QStringLiteral("LabelConfirm"));
    labelConfirm_->setGeometry(16, 118, 104, 22);
    textConfirm_ = new QLineEdit(this);
    textConfirm_->setObjectName(QStringLiteral("TextConfirm"));
    MaskWithStars(textConfirm_);
    textConfirm_->setGeometry(120, 116, 194, 26);
    // These length limits are set only in this layout, and LeaveFirstAdministratorLayout does not
    // change them.
    textUser_->setMaxLength(UserNameLimit);
    textPassword_->setMaxLength(PasswordLimit);
    textConfirm_->setMaxLength(PasswordLimit);
    connect(textConfirm_, &QLineEdit::returnPressed, this, [this] { CreateFirstAdministrator(); });
    setTabOrder(textPassword_, textConfirm_);
    setTabOrder(textConfirm_, cmdOk_);
    cmdOk_->move(120, 158);
    cmdExit_->move(220, 158);
    cmdOk_->setEnabled(true);
    // The scan area is for logging in only.
    for (QWidget* widget : {static_cast<QWidget*>(picScan_), static_cast<QWidget*>(btnScan_),
                            static_cast<QWidget*>(lblScan_)}) {
        widget->hide();
    }
    setFixedSize(FormWidth, FirstAdministratorHeight);
}

void FormLogin::LeaveFirstAdministratorLayout() {
    firstAdministrator_ = false;
    for (QWidget* widget : {static_cast<QWidget*>(labelFirst_), static_cast<QWidget*>(labelConfirm_),
                            static_cast<QWidget*>(textConfirm_)}) {
        widget->hide();
    }
    for (const char* name : {"Label3", "ComboMethod"}) {
        findChild<QWidget*>(QString::fromLatin1(name))->show();
    }
    for (QWidget* widget : {static_cast<QWidget*>(picScan_), static_cast<QWidget*>(btnScan_),
                            static_cast<QWidget*>(lblScan_)}) {
        widget->show();
    }
    cmdOk_->move(120, 122);
    cmdExit_->move(220, 122);
    textUser_->clear();
    textPassword_->clear();
    // Credentials are reloaded so the account that now exists can log in. The method is then reset
    // as in the constructor.
    flow_.LoadCredentials();
    comboMethod_->setCurrentIndex(PasswordOnly);
    flow_.MethodChanged(PasswordOnly);
    textUser_->setFocus();
}

void FormLogin::SetFullHeight(bool full) {
    // This does nothing in the first-administrator layout, which keeps its own fixed height.
    if (!firstAdministrator_) {
        setFixedSize(FormWidth, full ? FullHeight : CutHeight);
    }
}

QString FormLogin::TypedUserName() const {
    return textUser_->text();
}

QString FormLogin::TypedPassword() const {
    return textPassword_->text();
}

void FormLogin::ShowLayout(const Layout& layout) {
    SetFullHeight(layout.scanArea);
    textPassword_->setEnabled(layout.passwordEnabled);
    cmdOk_->setEnabled(layout.okEnabled);
    btnScan_->setEnabled(layout.scanEnabled);
}

void FormLogin::ShowMethod(int method) {
    comboMethod_->setCurrentIndex(method);
}

void FormLogin::ShowScanCaption(const QString& caption) {
    btnScan_->setText(caption);
}

void FormLogin::ShowScanPrompt(const QString& text) {
    lblScan_->setText(text);
}

void FormLogin::ClearBoxes() {
    textUser_->clear();
    textPassword_->clear();
}

void FormLogin::FocusBox(Box box) {
    (box == Box::UserName ? textUser_ : textPassword_)->setFocus();
}

// The native handle of the scan picture, cast to a 32-bit integer for the flow.
std::int32_t FormLogin::ScanPictureWindow() {
    return static_cast<std::int32_t>(picScan_->winId());
}

void FormLogin::LoggedIn(const QString& userName) {
    // The user name is recorded before accept(). Accept goes through done(), which closes the
    // reader.
    SetLoginUserName(userName);
    accept();
}

void FormLogin::Refused() {
    // The reader is closed first, because this path neither accepts nor rejects the dialog.
    flow_.CloseReader();
    CloseApplication(1);
}

void FormLogin::CheckLoginPassword() {
    // In the first-administrator layout, both OK and Return create the account instead of logging
    // in.
    if (firstAdministrator_) {
        CreateFirstAdministrator();
        return;
    }
    flow_.CheckPassword();
}

void FormLogin::ScanClicked() {
    // Only database errors from the scan are caught and shown here, and the dialog stays open.
    try {
        flow_.ScanClicked();
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
    }
}

void FormLogin::ScanTick() {
    flow_.ScanTick();
}

void FormLogin::CreateFirstAdministrator() {
    // The checks of a new account in the accounts window, in their order.
    const QString userName = textUser_->text().trimmed();
    auto refuse = [](QLineEdit* box, const QString& text) {
        Inform(text);
        box->setFocus();
    };
    if (userName.isEmpty()) {
        refuse(textUser_, QStringLiteral("User Name can not be empty"));
        return;
    }
    // The '-' check uses ShowMessage with its defaults instead of Inform, and the box keeps its
    // text.
    if (userName.contains(QLatin1Char('-'))) {
        ShowMessage(QStringLiteral("User Name can not contain '-' character"));
        textUser_->setFocus();
        return;
    }
    // A name that fails CheckApostrophe is emptied rather than kept for editing.
    if (!CheckApostrophe(userName)) {
        textUser_->clear();
        textUser_->setFocus();
        return;
    }
    if (textPassword_->text().trimmed().isEmpty()) {
        refuse(textPassword_, QStringLiteral("Admin Password can not be empty"));
        return;
    }
    if (textConfirm_->text().trimmed().isEmpty()) {
        refuse(textConfirm_, QStringLiteral("Admin Verify Password can not be empty"));
        return;
    }
    // Passwords ignore letter case and surrounding blanks, so the two boxes are compared so.
    if (Normalized(textPassword_->text()) != Normalized(textConfirm_->text())) {
        refuse(textConfirm_, QStringLiteral("Verify Password must same with Password"));
        return;
    }
    try {
        // The count runs in the same transaction as the insert. Any existing account sends the
        // user back to the normal login layout without inserting.
        Transaction transaction(MainConnection());
        if (MainConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM Admin")).toLongLong() != 0) {
            // An account was created meanwhile (another copy of the program): log in to it.
            Inform(QStringLiteral("An administrator exists already, please log in"));
            LeaveFirstAdministratorLayout();
            return;
        }
        // The stored password is EncryptPassword of the untrimmed text, while the checks above
        // used the trimmed text.
        MainConnection().Execute(
            QStringLiteral("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied) VALUES (?, ?, 0)"),
            {userName, Password::EncryptPassword(textPassword_->text())});
        transaction.Commit();
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
        // After an error the dialog stays in the first-administrator layout for another try.
        return;
    }
    LoggedIn(userName);
}

// Escape and close requests reach reject(), which does nothing, so the dialog cannot be dismissed
// without logging in; Cancel calls CloseApplication instead.
void FormLogin::reject() {}

void FormLogin::done(int result) {
    // Unloading closes the reader that a finger method opened.
    flow_.CloseReader();
    QDialog::done(result);
}

void FormLogin::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Each time the dialog becomes active again, focus returns to the user name box.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        textUser_->setFocus();
    }
}

void FormLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is centred on every show, after the base class has shown it.
    CentreOnScreen(this);
    textUser_->setFocus();
}

} // namespace brevola
