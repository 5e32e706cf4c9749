// The login window: password, finger and both; the three-failure rule; the first administrator.
#include "AdminState.h"
#include "DatabaseTest.h"
#include "FakeFingerprint.h"
#include "FingerprintLibrary.h"
#include "FormLogin.h"
#include "Helpers.h"
#include "Password.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace brevola::test {
namespace {

// Each test starts from the database fixture with no login name and ends by destroying the window
// first, so its unload runs while the reader session and the database still exist.
class FormLoginTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Several tests compare LoginUserName after a login, so a name left by another test would
        // be read as this test's result.
        SetLoginUserName(QString());
    }
    void TearDown() override {
        login.reset();
        ReaderSession::Close();
        DatabaseTest::TearDown();
    }
    // The password is stored encrypted as the login expects it; missing template columns become
    // empty text, e.g. {t} gives MinutiaeFP1 = t and empty MinutiaeFP2 and MinutiaeFP3.
    void AddAdmin(const QString& name, const QString& password, const QStringList& templates = {}) {
        QStringList columns = templates;
        while (columns.size() < 3) {
            columns << QString();
        }
        db().Execute("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied, MinutiaeFP1, MinutiaeFP2, "
                     "MinutiaeFP3) "
                     "VALUES (?, ?, 0, ?, ?, ?)",
                     {name, Password::EncryptPassword(password), columns[0], columns[1], columns[2]});
    }
    // Each call replaces and destroys any earlier window, which the tests that open several times
    // rely on.
    void Open() {
        login = std::make_unique<FormLogin>();
        login->show();
    }
    // Controls are found by object name; a name the window does not use gives a null pointer.
    QLineEdit* Box(const char* name) { return login->findChild<QLineEdit*>(name); }
    QPushButton* Button(const char* name) { return login->findChild<QPushButton*>(name); }
    QComboBox* Method() { return login->findChild<QComboBox*>("ComboMethod"); }
    // Whether this timer is active is how the tests tell that a scan is running.
    QTimer* Timer() { return login->findChild<QTimer*>("MyTimer"); }
    void Type(const QString& user, const QString& password) {
        Box("TextUser")->setText(user);
        Box("TextPassWord")->setText(password);
    }
    // The same seed gives the same template, so a stored TemplateText(5) matches a captured
    // Template(5), while Template(3) does not.
    static QString TemplateText(std::uint8_t seed) {
        return BytesToMinutiaeText(FakeFingerprint::Template(seed));
    }

    std::unique_ptr<FormLogin> login;
};

// With at least one administrator the ordinary login appears: three methods, Password Only chosen,
// scanning disabled, timer idle and the window cut above the scan area.
TEST_F(FormLoginTest, LoadsWithPasswordOnlyAndTheCutHeight) {
    AddAdmin("ADMIN", "secret");
    Open();
    EXPECT_EQ(login->windowTitle(), "User Login");
    EXPECT_FALSE(login->CreatingFirstAdministrator());
    EXPECT_EQ(Method()->count(), 3);
    EXPECT_EQ(Method()->itemText(0), "Password Only");
    EXPECT_EQ(Method()->itemText(1), "Finger Print Only");
    EXPECT_EQ(Method()->itemText(2), "Both");
    EXPECT_EQ(Method()->currentIndex(), 0);
    EXPECT_TRUE(Button("CmdOK")->isEnabled());
    EXPECT_FALSE(Button("btnScan")->isEnabled());
    EXPECT_EQ(Box("TextPassWord")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Button("CmdOK")->text(), "&OK");
    EXPECT_EQ(Button("CMDEXIT")->text(), "&Cancel");
    EXPECT_EQ(Button("btnScan")->text(), "Start Scan");
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_EQ(Timer()->interval(), 500);
    // The scan area lies below the cut.
    EXPECT_GE(login->findChild<QLabel*>("picScan")->geometry().top(), login->height());
    // Only a successful login closes it.
    login->reject();
    EXPECT_TRUE(login->isVisible());
}

// One spelling of the stored name and password as a user might type it.
struct CaseAndBlanks {
    const char* typedUser;
    const char* typedPassword;
};

// Both name and password are compared without case and without surrounding blanks, e.g. "
// supervisor " with "SECRET7" logs in to Supervisor / Secret7.
TEST_F(FormLoginTest, NameAndPasswordIgnoreCaseAndSurroundingBlanks) {
    AddAdmin("Supervisor", "Secret7");
    const CaseAndBlanks cases[] = {
        {"Supervisor", "Secret7"}, {"  supervisor ", "SECRET7"}, {"SUPERVISOR", "  secret7  "}};
    for (const CaseAndBlanks& c : cases) {
        SCOPED_TRACE(c.typedUser);
        // Reset for each case, so the name checked is the one this case's login set.
        SetLoginUserName(QString());
        Open();
        Type(c.typedUser, c.typedPassword);
        Button("CmdOK")->click();
        EXPECT_EQ(login->result(), QDialog::Accepted);
        // The stored spelling is not taken: "  supervisor " records "supervisor", not
        // "Supervisor".
        EXPECT_EQ(LoginUserName(), QString(c.typedUser).trimmed()); // trimmed, case as typed
        EXPECT_TRUE(prompt.messages.empty());
    }
}

// Under Both, OK is disabled, yet Enter in the password box still runs the password check and logs
// in.
TEST_F(FormLoginTest, EnterInEitherBoxRunsThePasswordCheckWhateverTheMethod) {
    FakeFingerprint fake;
    AddAdmin("ADMIN", "pw");
    Open();
    Method()->setCurrentIndex(2);
    EXPECT_FALSE(Button("CmdOK")->isEnabled());
    Type("admin", "pw");
    emit Box("TextPassWord")->returnPressed();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(LoginUserName(), "admin");
    EXPECT_EQ(fake.OpenCount(), 0); // the reader was closed when the window unloaded
}

TEST_F(FormLoginTest, ThirdFailedPasswordEndsTheProgramAndClosesTheReader) {
    FakeFingerprint fake;
    AddAdmin("ADMIN", "right");
    Open();
    Method()->setCurrentIndex(1); // opens the reader
    Method()->setCurrentIndex(0);
    // Choosing a finger method opens the reader and going back to Password Only leaves it open, so
    // the final failure must be what closes it.
    ASSERT_EQ(fake.OpenCount(), 1);
    // Each of the first two failures is counted, shows an information prompt and empties both
    // boxes.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Type("ADMIN", "wrong");
        login->CheckLoginPassword();
        EXPECT_EQ(login->FailedPasswordCount(), attempt);
        EXPECT_EQ(prompt.Last().text, "Login Failed, Please Try Again");
        EXPECT_EQ(prompt.Last().title, "VOSKA Login");
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
        EXPECT_TRUE(Box("TextUser")->text().isEmpty());
        EXPECT_TRUE(Box("TextPassWord")->text().isEmpty());
    }
    // The third failure is an unknown name, so failures count whatever the name typed.
    Type("nobody", "right");
    try {
        login->CheckLoginPassword();
        FAIL() << "the program did not end";
    } catch (const ProgramExited& exited) {
        EXPECT_EQ(exited.code, 1) << "a failed login is a failed start";
    }
    // Ending closes the database and the reader and leaves no login name.
    EXPECT_FALSE(db().IsOpen());
    ASSERT_EQ(prompt.messages.size(), 4u);
    EXPECT_EQ(prompt.Last().text, "Sorry You Must Leave This Program");
    EXPECT_EQ(prompt.Last().title, "Login Failed");
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Critical);
    EXPECT_EQ(fake.OpenCount(), 0);
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    EXPECT_TRUE(LoginUserName().isEmpty());
}

// As at the terminal's exit login, "Password wrong" before a scan under "Both" is not a failed
// password: only the password check counts toward the three.
TEST_F(FormLoginTest, WrongPasswordBeforeAScanUnderBothIsNotAFailedPassword) {
    FakeFingerprint fake;
    // The stored template lets a scan under Both get past the template checks once the password is
    // right.
    AddAdmin("ADMIN", "right", {TemplateText(9)});
    Open();
    Type("ADMIN", "wrong");
    // One real failure first: counting even two of the three "Password wrong" refusals below would
    // then reach three and end the program.
    login->CheckLoginPassword();
    ASSERT_EQ(login->FailedPasswordCount(), 1);
    Method()->setCurrentIndex(2);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        Type("ADMIN", "wrong");
        // Cleared so each attempt must show exactly one prompt.
        prompt.Clear();
        ASSERT_NO_THROW(login->ScanClicked()) << "a \"Password wrong\" was counted";
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, "Password wrong");
        EXPECT_EQ(prompt.Last().title, "Zelko Time Attendace");
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
        EXPECT_EQ(login->FailedPasswordCount(), 1);
        EXPECT_FALSE(Timer()->isActive());
        EXPECT_EQ(Box("TextPassWord")->text(), "wrong"); // nothing else happens
    }
    EXPECT_TRUE(db().IsOpen());
    // The reader that Both opened stays open through the refusals.
    EXPECT_EQ(fake.OpenCount(), 1);

    // The right password starts the scan; the second failed password still leaves the window open,
    // the third ends the program.
    Type("ADMIN", "right");
    // The first click with the right password starts the scan; the second, with the name still
    // filled, stops it.
    login->ScanClicked();
    EXPECT_TRUE(Timer()->isActive());
    login->ScanClicked();
    // Back to Password Only, where the check counts again: the earlier failure and these two make
    // three.
    Method()->setCurrentIndex(0);
    Type("ADMIN", "wrong");
    login->CheckLoginPassword();
    EXPECT_EQ(login->FailedPasswordCount(), 2);
    Type("ADMIN", "wrong");
    EXPECT_THROW(login->CheckLoginPassword(), ProgramExited);
    EXPECT_EQ(prompt.Last().text, "Sorry You Must Leave This Program");
    EXPECT_EQ(fake.OpenCount(), 0);
}

// Cancel ends the program with code 0 and, like the third failure, closes the reader and the
// database.
TEST_F(FormLoginTest, CancelEndsTheProgramThroughItsEnd) {
    FakeFingerprint fake;
    AddAdmin("ADMIN", "right");
    Open();
    // Opens the reader, so the test can see Cancel close it.
    Method()->setCurrentIndex(1);
    try {
        Button("CMDEXIT")->click();
        FAIL() << "the program did not end";
    } catch (const ProgramExited& exited) {
        EXPECT_EQ(exited.code, 0) << "the user chose to leave";
    }
    EXPECT_EQ(fake.OpenCount(), 0);
    EXPECT_FALSE(db().IsOpen());
}

// The name is trimmed and matched without case, and ticks go on until a capture matches a stored
// template at level 1.
TEST_F(FormLoginTest, FingerLoginMatchesAStoredTemplateAtLevelOne) {
    FakeFingerprint fake;
    // The template sits in the second column with the first empty, so a match is not limited to
    // the first column.
    AddAdmin("Keeper", "pw", {QString(), TemplateText(5)});
    Open();
    Method()->setCurrentIndex(1);
    EXPECT_FALSE(Button("CmdOK")->isEnabled());
    EXPECT_FALSE(Box("TextPassWord")->isEnabled());
    EXPECT_TRUE(Button("btnScan")->isEnabled());
    // A finger method grows the window to show the scan area that Password Only cuts off.
    EXPECT_GT(login->height(), login->findChild<QLabel*>("picScan")->geometry().bottom());
    Box("TextUser")->setText(" keeper ");
    login->ScanClicked();
    EXPECT_TRUE(Timer()->isActive());
    EXPECT_EQ(Button("btnScan")->text(), "Stop Scan");
    EXPECT_EQ(login->findChild<QLabel*>("lblScan")->text(), "Please scan your finger");

    // Successive ticks capture nothing, a template that does not match, then the stored one.
    fake.captures = {QByteArray(), FakeFingerprint::Template(3), FakeFingerprint::Template(5)};
    login->ScanTick(); // no finger
    login->ScanTick(); // another finger
    // Ticks without a match are counted and leave the window open.
    EXPECT_EQ(login->TickCount(), 2);
    EXPECT_TRUE(login->isVisible());
    login->ScanTick();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(LoginUserName(), "keeper");
    EXPECT_FALSE(Timer()->isActive());
    // Three ticks, three draws, the empty capture included.
    EXPECT_EQ(fake.drawCalls, 3);
    for (int level : fake.matchLevels) {
        EXPECT_EQ(level, 1);
    }
    EXPECT_EQ(fake.OpenCount(), 0);
}

// Eleven ticks without a match leave the scan running; the twelfth stops it with "Verification
// Failed", which is not a failed password.
TEST_F(FormLoginTest, ScanEndsWithVerificationFailedOnTheTwelfthTickWithoutMatch) {
    FakeFingerprint fake;
    AddAdmin("ADMIN", "pw", {TemplateText(5)});
    Open();
    Method()->setCurrentIndex(1);
    Box("TextUser")->setText("ADMIN");
    login->ScanClicked();
    for (int tick = 1; tick <= 11; ++tick) {
        login->ScanTick();
        EXPECT_TRUE(Timer()->isActive()) << tick;
    }
    EXPECT_TRUE(prompt.messages.empty());
    login->ScanTick();
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_EQ(Button("btnScan")->text(), "Start Scan");
    EXPECT_EQ(prompt.Last().text, "Verification Failed");
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
    EXPECT_EQ(login->FailedPasswordCount(), 0);
    // A new scan starts afresh.
    login->ScanClicked();
    EXPECT_EQ(login->TickCount(), 0);
    fake.captures = {FakeFingerprint::Template(5)};
    login->ScanTick();
    EXPECT_EQ(login->result(), QDialog::Accepted);
}

// Stopping a running scan needs a name: with the box empty the prompt appears and the timer keeps
// running.
TEST_F(FormLoginTest, StopScanNeedsTheUserNameAndKeepsTheScanOtherwise) {
    FakeFingerprint fake;
    AddAdmin("ADMIN", "pw", {TemplateText(5)});
    Open();
    Method()->setCurrentIndex(1);
    Box("TextUser")->setText("ADMIN");
    login->ScanClicked();
    Box("TextUser")->clear();
    login->ScanClicked();
    EXPECT_EQ(prompt.Last().text, "Please fill the login id first");
    EXPECT_TRUE(Timer()->isActive());
    Box("TextUser")->setText("ADMIN");
    login->ScanClicked();
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_EQ(Button("btnScan")->text(), "Start Scan");
    EXPECT_EQ(fake.OpenCount(), 1); // the reader stays open
}

// One refused scan start: method index, typed name and password, and the prompt expected.
struct ScanRefusal {
    const char* name;
    int method;
    const char* user;
    const char* password;
    const char* message;
};

// Every refusal is decided before any capture: captureCalls stays 0, the timer never starts and
// none counts as a failed password.
TEST_F(FormLoginTest, ScanRefusalsShowTheirMessagesAndStartNothing) {
    FakeFingerprint fake;
    AddAdmin("ADMIN", "pw", {TemplateText(5)});
    AddAdmin("NOFINGER", "pw");
    // Stored text that cannot be read as a template.
    AddAdmin("BROKEN", "pw", {"1;2;3;"});
    // Well formed, but its flags claim a checksum that its bytes do not have.
    QByteArray damaged = FakeFingerprint::Template(5);
    damaged[9] = 0x20;
    AddAdmin("DAMAGED", "pw", {QString(), BytesToMinutiaeText(damaged)});
    // What the administrator window writes for scans it did not take: no finger stored.
    const QString zeros = BytesToMinutiaeText(QByteArray(TemplateBufferBytes, '\0'));
    AddAdmin("ZEROS", "pw", {zeros, zeros, zeros});
    // A damaged template among zero columns is reported as unreadable, not as no finger
    // registered.
    AddAdmin("ZERODAMAGED", "pw", {zeros, BytesToMinutiaeText(damaged), zeros});
    const ScanRefusal cases[] = {
        {"no name", 1, "  ", "", "Please fill the login id first"},
        {"both without password", 2, "ADMIN", " ", "Please fill the password first"},
        {"unknown", 1, "GHOST", "", "Login Id not exist in Database"},
        {"apostrophe", 1, "O'Brien", "", "Login Id not exist in Database"},
        {"no templates", 1, "NOFINGER", "", "Login Id not registered finger print yet"},
        {"the zeros of scans not taken", 1, "ZEROS", "", "Login Id not registered finger print yet"},
        {"the zeros of scans not taken, both", 2, "ZEROS", "pw", "Login Id not registered finger print yet"},
        // An account none of whose stored templates can be read is told, not scanned in vain.
        {"unreadable template", 1, "BROKEN", "", "The stored finger print of this login id can not be read"},
        // Told at once, not after a scan that no finger could pass.
        {"damaged template", 1, "DAMAGED", "", "The stored finger print of this login id can not be read"},
        {"damaged template, both", 2, "DAMAGED", "pw",
         "The stored finger print of this login id can not be read"},
        {"damaged template beside zeros", 1, "ZERODAMAGED", "",
         "The stored finger print of this login id can not be read"},
    };
    // One window serves every case, so each refusal must leave it ready for the next.
    Open();
    for (const ScanRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        Method()->setCurrentIndex(c.method);
        Type(c.user, c.password);
        login->ScanClicked();
        EXPECT_EQ(prompt.Last().text, c.message);
        EXPECT_EQ(prompt.Last().title, "Zelko Time Attendace");
        EXPECT_FALSE(Timer()->isActive());
        EXPECT_EQ(Button("btnScan")->text(), "Start Scan");
        EXPECT_EQ(login->FailedPasswordCount(), 0);
    }
    EXPECT_EQ(fake.captureCalls, 0);
    EXPECT_TRUE(login->isVisible());
}

// When the reader cannot open or reports another version, the method falls back to Password Only
// with OK enabled and scanning disabled.
TEST_F(FormLoginTest, ReaderThatCannotOpenOrHasAnotherVersionReturnsToPasswordOnly) {
    FakeFingerprint fake;
    AddAdmin("ADMIN", "pw");
    Open();
    // This init result makes opening fail, leaving no device handle.
    fake.initResult = -207;
    Method()->setCurrentIndex(1);
    EXPECT_EQ(prompt.Last().text, "Can not open qel Fingerprint Device");
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
    EXPECT_EQ(Method()->currentIndex(), 0);
    EXPECT_TRUE(Button("CmdOK")->isEnabled());
    EXPECT_FALSE(Button("btnScan")->isEnabled());
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);

    // Opening now succeeds, so only the version check refuses.
    fake.initResult = 4;
    fake.version = "2.5.1.0";
    Method()->setCurrentIndex(2);
    EXPECT_EQ(prompt.Last().text, "Sorry, Incorrect Device Version");
    EXPECT_EQ(Method()->currentIndex(), 0);
    EXPECT_EQ(fake.OpenCount(), 1); // left open until the window unloads
    login.reset();
    EXPECT_EQ(fake.OpenCount(), 0);
}

TEST_F(FormLoginTest, LongerVersionTextWithTheRightStartIsAccepted) {
    FakeFingerprint fake;
    fake.version = "2.5.2.0b";
    AddAdmin("ADMIN", "pw");
    Open();
    Method()->setCurrentIndex(1);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Method()->currentIndex(), 1);
}

// A failed capture shows a prompt without icon, closes the reader and counts as a tick; later
// ticks make no capture calls.
TEST_F(FormLoginTest, CaptureFailureClosesTheReaderAndLaterTicksDoNothing) {
    FakeFingerprint fake;
    AddAdmin("ADMIN", "pw", {TemplateText(5)});
    Open();
    Method()->setCurrentIndex(1);
    Box("TextUser")->setText("ADMIN");
    login->ScanClicked();
    fake.captureError = -7;
    login->ScanTick();
    EXPECT_EQ(prompt.Last().text, "Can not get Fingerprint");
    EXPECT_EQ(prompt.Last().icon, PromptIcon::None);
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    EXPECT_EQ(login->TickCount(), 1); // counted as a tick without a match
    const int calls = fake.captureCalls;
    login->ScanTick();
    EXPECT_EQ(fake.captureCalls, calls);
}

// With an empty Admin table the window becomes a form for the first administrator: a confirm box,
// no method choice.
TEST_F(FormLoginTest, EmptyAdminTableCreatesTheFirstAdministratorHashed) {
    Open();
    ASSERT_TRUE(login->CreatingFirstAdministrator());
    ASSERT_NE(Box("TextConfirm"), nullptr);
    EXPECT_FALSE(Method()->isVisible());
    // Tab leads from the password to its verification, then to OK.
    EXPECT_EQ(Box("TextPassWord")->nextInFocusChain(), Box("TextConfirm"));
    EXPECT_EQ(Box("TextConfirm")->nextInFocusChain(), login->findChild<QWidget*>(QStringLiteral("CmdOK")));

    // The checks of a new account, in their order; none of them counts as a failed login.
    struct Case {
        const char* user;
        const char* password;
        const char* confirm;
        const char* message;
        PromptIcon icon;
    };
    const Case refusals[] = {
        {"  ", "", "", "User Name can not be empty", PromptIcon::Information},
        {"First-Boss", "", "", "User Name can not contain '-' character", PromptIcon::None},
        {" First Boss ", " ", "x", "Admin Password can not be empty", PromptIcon::Information},
        {" First Boss ", "Start123", "  ", "Admin Verify Password can not be empty", PromptIcon::Information},
        {" First Boss ", "Start123", "start124", "Verify Password must same with Password",
         PromptIcon::Information},
    };
    // Each refusal shows one prompt, writes no row and keeps the window open.
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.message);
        Type(c.user, c.password);
        Box("TextConfirm")->setText(c.confirm);
        prompt.Clear();
        Button("CmdOK")->click();
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, c.message);
        EXPECT_EQ(prompt.Last().icon, c.icon);
        EXPECT_EQ(Count("Admin"), 0);
        EXPECT_TRUE(login->isVisible());
    }
    EXPECT_EQ(login->FailedPasswordCount(), 0);
    // Name and confirmation are limited to 15 characters.
    EXPECT_EQ(Box("TextUser")->maxLength(), 15);
    EXPECT_EQ(Box("TextConfirm")->maxLength(), 15);

    // The name is trimmed, and the confirmation agrees despite case and blanks: "Start123" against
    // " START123".
    Type(" First Boss ", "Start123");
    Box("TextConfirm")->setText(" START123");
    Button("CmdOK")->click();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(LoginUserName(), "First Boss");
    Recordset rs = db().Query("SELECT UserName, UserPassword, AbsenceApplied FROM Admin");
    ASSERT_TRUE(rs.Next());
    EXPECT_EQ(rs.Text("UserName"), "First Boss");
    // The row holds a hash that verifies against "start123", not the typed text.
    EXPECT_NE(rs.Text("UserPassword"), "START123");
    EXPECT_TRUE(Password::VerifyPassword("start123", rs.Text("UserPassword")));
    EXPECT_EQ(rs.Int("AbsenceApplied"), 0);

    // The next start logs in to the new account.
    Open();
    // The table now has a row, so the ordinary login appears and accepts the new account.
    EXPECT_FALSE(login->CreatingFirstAdministrator());
    Type("first boss", "start123");
    login->CheckLoginPassword();
    EXPECT_EQ(login->result(), QDialog::Accepted);
}

// An administrator added while the creation form is shown makes OK refuse a second one and turn
// the window into the ordinary login with the name cleared; the existing account then logs in.
TEST_F(FormLoginTest, AccountCreatedMeanwhileTurnsTheWindowIntoTheLogin) {
    Open();
    ASSERT_TRUE(login->CreatingFirstAdministrator());
    // The scan button is hidden while the first administrator is created.
    EXPECT_FALSE(Button("btnScan")->isVisible());
    AddAdmin("Other", "theirs"); // another copy of the program created one
    Type("Mine", "pw");
    Box("TextConfirm")->setText("pw");
    Button("CmdOK")->click();
    EXPECT_EQ(prompt.Last().text, "An administrator exists already, please log in");
    EXPECT_EQ(Count("Admin"), 1);
    EXPECT_FALSE(login->CreatingFirstAdministrator());
    EXPECT_TRUE(Method()->isVisible());
    EXPECT_FALSE(Box("TextConfirm")->isVisible());
    EXPECT_TRUE(Button("btnScan")->isVisible());
    EXPECT_TRUE(Box("TextUser")->text().isEmpty());

    Type("other", "THEIRS");
    Button("CmdOK")->click();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(LoginUserName(), "other");
}

// A name with an apostrophe writes no row, empties the name box and shows a prompt.
TEST_F(FormLoginTest, FirstAdministratorNameWithApostropheIsRefused) {
    Open();
    Type("O'Hara", "pw");
    Box("TextConfirm")->setText("pw");
    login->CreateFirstAdministrator();
    EXPECT_EQ(Count("Admin"), 0);
    EXPECT_TRUE(Box("TextUser")->text().isEmpty());
    EXPECT_FALSE(prompt.messages.empty());
}

} // namespace
} // namespace brevola::test
