/*
 * Tests for the administrator login that closes the terminal. Each test loads a clock-in window,
 * opens a login window over it, and drives password checks, the scan button and the scan timer's
 * ticks by hand, with a scripted fingerprint library. It then reads the prompts, the owner's
 * intCancel and the AttendanceLog rows. A login that succeeds throws ProgramExited and leaves the
 * database closed, so tests reopen the file before reading what was written. A refusal sets
 * intCancel to 1 and keeps the terminal running.
 */
#include "FormAbsence.h"
#include "FormLoginAbsence.h"
#include "LockHolder.h"
#include "TerminalFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace brevola::test {
namespace {

// Boss has two stored templates, 21 and 22, with AbsenceApplied 0. Clerk has a password but no
// stored template, with AbsenceApplied 1.
class ExitLoginTest : public TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        // The failed-password count lives outside any one login window, as
        // FailedPasswordCountOutlivesTheWindow shows. Without this reset, failures from an earlier
        // test would carry into the next one.
        FormLoginAbsence::ResetFailedPasswordCount();
        db().Execute(
            QStringLiteral(
                "INSERT INTO Admin (UserName, UserPassword, AbsenceApplied, MinutiaeFP1, MinutiaeFP2) "
                "VALUES ('Boss', ?, 0, ?, ?)"),
            {TestPasswordHash(), TemplateText(21), TemplateText(22)});
        db().Execute(QStringLiteral(
                         "INSERT INTO Admin (UserName, UserPassword, AbsenceApplied) VALUES ('Clerk', ?, 1)"),
                     {TestPasswordHash()});
        // The window is loaded before the login is built on it, because the login reports its
        // refusals into the owner's intCancel.
        owner = std::make_unique<FormAbsence>();
        owner->LoadWindow();
        login = std::make_unique<FormLoginAbsence>(owner.get(), owner.get());
    }
    void TearDown() override {
        // The login is dropped first because it was built with the owner passed in twice.
        login.reset();
        owner.reset();
        TerminalTest::TearDown();
    }
    QLineEdit* Edit(const char* name) { return login->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QComboBox* Method() { return login->findChild<QComboBox*>(QStringLiteral("ComboMethod")); }
    QPushButton* Button(const char* name) {
        return login->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    void Type(const QString& user, const QString& password) {
        Edit("TextUser")->setText(user);
        Edit("TextPassWord")->setText(password);
    }
    // A successful closing leaves the connection closed, so the same file is opened again just to
    // check the log.
    void ReopenDatabase() { db().Open(FolderFile(QStringLiteral("ZelkoTA.mdb"))); }

    std::unique_ptr<FormAbsence> owner;
    std::unique_ptr<FormLoginAbsence> login;
};

// The user name and password carry surrounding spaces and another letter case, yet the login
// passes. The row keeps the typed name trimmed, "boss", rather than the stored "Boss". OpenCount 0
// shows that a password login never opens the reader.
TEST_F(ExitLoginTest, PasswordLoginWritesOneLogRowAndEndsTheTerminal) {
    EXPECT_EQ(login->windowTitle(), QStringLiteral("User Login"));
    EXPECT_EQ(Method()->currentText(), QStringLiteral("Password Only"));
    EXPECT_FALSE(Button("btnScan")->isEnabled());
    SetNow(QDate(2004, 12, 5), QTime(18, 7));
    Type(QStringLiteral("  boss "), QStringLiteral(" SeCrEt "));
    EXPECT_THROW(login->CheckExitPassword(), ProgramExited);
    EXPECT_FALSE(db().IsOpen());
    EXPECT_EQ(fingerprint.OpenCount(), 0);
    ReopenDatabase();
    Recordset rs = db().Query(QStringLiteral("SELECT UserName, DateLog, TimeLog FROM AttendanceLog"));
    ASSERT_TRUE(rs.Next());
    EXPECT_EQ(rs.Text(QStringLiteral("UserName")), QStringLiteral("boss"));
    EXPECT_EQ(rs.Text(QStringLiteral("DateLog")), QStringLiteral("2004-12-05"));
    // Only the minutes are checked, so the time may carry seconds after them.
    EXPECT_TRUE(rs.Text(QStringLiteral("TimeLog")).startsWith(QStringLiteral("18:07")));
    EXPECT_FALSE(rs.Next());
}

// Another program holding the database (a year backed up or restored) while an administrator
// closes the terminal: the login window goes on drawing while the terminal waits; held longer,
// the closing is refused in the terminal's words, nothing is written and the terminal stays;
// once the other program is done the same login closes the terminal.
TEST_F(ExitLoginTest, ClosingWaitsForAnotherProgramsWriteAndIsRefusedWhenItHoldsOnLonger) {
    // The connection waits 300 ms for another program's lock before the write fails. The last
    // check shows that the closing leaves this wait as it found it.
    db().SetBusyWait(300);
    login->show();
    QCoreApplication::processEvents();
    // Counts the paint events that reach the login window during CheckExitPassword, to show that
    // events are still handled while the write waits for the lock.
    class PaintCounter : public QObject {
    public:
        int paints = 0;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return QObject::eventFilter(watched, event);
        }
    } painted;
    login->installEventFilter(&painted);
    QTimer redraw; // something on the screen changes while the terminal waits
    QObject::connect(&redraw, &QTimer::timeout, login.get(), [this] { login->update(); });
    // A 20 ms repaint timer gives the window something to draw, so the paint count can only grow
    // if the event loop keeps running during the wait.
    redraw.start(20);

    // Holds the file lock for a minute, far longer than the 300 ms wait, so the first attempt must
    // give up.
    LockHolder other(FolderFile(QStringLiteral("ZelkoTA.mdb")), std::chrono::minutes(1),
                     QStringLiteral("admin"));
    Type(QStringLiteral("Boss"), QStringLiteral("secret"));
    login->CheckExitPassword();
    redraw.stop();
    EXPECT_GT(painted.paints, 0);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("The terminal was not closed: the database is busy with "
                                                 "other work. Please log in again."));
    EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
    EXPECT_TRUE(db().IsOpen());
    // A busy database is not a failed login: intCancel stays 0 and no failed password is counted,
    // so the administrator may simply try again.
    EXPECT_EQ(owner->intCancel, 0);
    EXPECT_EQ(FormLoginAbsence::FailedPasswordCount(), 0);
    EXPECT_EQ(db().Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 300);

    other.Release();
    ASSERT_TRUE(other.Join());
    // The refused attempt wrote nothing. The second attempt, made after the lock is gone, writes
    // exactly one row.
    EXPECT_EQ(Count(QStringLiteral("AttendanceLog WHERE UserName = 'Boss'")), 0);
    EXPECT_THROW(login->CheckExitPassword(), ProgramExited);
    ReopenDatabase();
    EXPECT_EQ(Count(QStringLiteral("AttendanceLog WHERE UserName = 'Boss'")), 1);
}

// Each wrong password clears both boxes and gives an information prompt. The third also adds a
// fourth, critical prompt, sets intCancel to 1 and resets the count to 0, which is why four
// prompts are expected from three tries.
TEST_F(ExitLoginTest, ThirdFailedPasswordRefusesAndKeepsTheTerminalRunning) {
    for (int attempt = 1; attempt <= 3; ++attempt) {
        Type(QStringLiteral("Boss"), QStringLiteral("wrong"));
        login->CheckExitPassword();
        EXPECT_EQ(Edit("TextUser")->text(), QString());
        EXPECT_EQ(Edit("TextPassWord")->text(), QString());
    }
    ASSERT_EQ(prompt.messages.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prompt.messages[i].text, QStringLiteral("Login Failed, Please Try Again"));
        EXPECT_EQ(prompt.messages[i].title, QStringLiteral("VOSKA Login"));
        EXPECT_EQ(prompt.messages[i].icon, PromptIcon::Information);
    }
    EXPECT_EQ(prompt.messages[3].text, QStringLiteral("Sorry,  You can not to close Brevola Absence"));
    EXPECT_EQ(prompt.messages[3].title, QStringLiteral("Login Failed"));
    EXPECT_EQ(prompt.messages[3].icon, PromptIcon::Critical);
    EXPECT_EQ(owner->intCancel, 1);
    EXPECT_EQ(FormLoginAbsence::FailedPasswordCount(), 0);
    EXPECT_EQ(Count(QStringLiteral("AttendanceLog")), 0);
}

// Two failures are made in one window, and that window is then left with CmdExitClick, which
// itself sets intCancel to 1. The next window's first failure is the third overall, so it refuses
// at once.
TEST_F(ExitLoginTest, FailedPasswordCountOutlivesTheWindow) {
    Type(QStringLiteral("Boss"), QStringLiteral("x"));
    login->CheckExitPassword();
    login->CheckExitPassword();
    login->CmdExitClick();
    EXPECT_EQ(owner->intCancel, 1);
    login = std::make_unique<FormLoginAbsence>(owner.get(), owner.get());
    owner->intCancel = 0;
    login->CheckExitPassword();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Sorry,  You can not to close Brevola Absence"));
    EXPECT_EQ(owner->intCancel, 1);
}

// Method 1 scans a finger with no password. The timer ticks every 500 ms, so the twelve ticks
// before refusal give the finger about six seconds.
TEST_F(ExitLoginTest, ScanFailsOnTheTwelfthTickWithoutAMatch) {
    Method()->setCurrentIndex(1);
    EXPECT_FALSE(Edit("TextPassWord")->isEnabled());
    EXPECT_FALSE(Button("cmdOK")->isEnabled());
    Edit("TextUser")->setText(QStringLiteral("Boss"));
    login->BtnScanClick();
    EXPECT_EQ(Button("btnScan")->text(), QStringLiteral("Stop Scan"));
    EXPECT_EQ(login->findChild<QLabel*>(QStringLiteral("lblScan"))->text(),
              QStringLiteral("Please scan your finger"));
    QTimer* timer = login->findChild<QTimer*>(QStringLiteral("MyTimer"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    fingerprint.captures.push_back(FakeFingerprint::Template(99)); // a finger that is not the administrator's
    for (int tick = 1; tick <= 11; ++tick) {
        login->MyTimerTick();
        EXPECT_EQ(login->ScanTickCount(), tick);
        EXPECT_TRUE(prompt.messages.empty());
    }
    login->MyTimerTick();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Sorry You can not to close Brevola Absence"));
    EXPECT_EQ(prompt.Last().title, QStringLiteral("Login Failed"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Critical);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(owner->intCancel, 1);
    // Each tick captures once and compares the capture with both of Boss's stored templates at
    // level 1: 12 ticks give 24 comparisons.
    EXPECT_EQ(fingerprint.drawCalls, 12);
    EXPECT_EQ(fingerprint.matchLevels, std::vector<std::int32_t>(24, 1)); // two stored templates, level 1
}

TEST_F(ExitLoginTest, MatchingFingerEndsTheTerminal) {
    // Method 2 asks for a password and a finger. The first two ticks capture nothing. The third
    // brings template 22, which matches Boss's second stored template and closes the terminal.
    Method()->setCurrentIndex(2);
    Type(QStringLiteral("Boss"), QStringLiteral("secret"));
    login->BtnScanClick();
    fingerprint.captures = {QByteArray(), QByteArray(), FakeFingerprint::Template(22)};
    login->MyTimerTick();
    login->MyTimerTick();
    EXPECT_THROW(login->MyTimerTick(), ProgramExited);
    ReopenDatabase();
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT UserName FROM AttendanceLog")).toString(),
              QStringLiteral("Boss"));
    EXPECT_EQ(Count(QStringLiteral("AttendanceLog")), 1);
}

// A match ends the terminal, so a finger need not be lifted first: a wrong finger swapped for the
// right one without the reader being seen empty logs in, as at the administration login.
TEST_F(ExitLoginTest, WrongFingerSwappedForTheRightOneWithoutLiftingLogsIn) {
    Method()->setCurrentIndex(1);
    Edit("TextUser")->setText(QStringLiteral("Boss"));
    login->BtnScanClick();
    fingerprint.captures = {FakeFingerprint::Template(99), FakeFingerprint::Template(99),
                            FakeFingerprint::Template(21)};
    login->MyTimerTick();
    login->MyTimerTick();
    EXPECT_EQ(login->ScanTickCount(), 2);
    EXPECT_THROW(login->MyTimerTick(), ProgramExited);
    EXPECT_TRUE(prompt.messages.empty());
    ReopenDatabase();
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT UserName FROM AttendanceLog")).toString(),
              QStringLiteral("Boss"));
    EXPECT_EQ(Count(QStringLiteral("AttendanceLog")), 1);
}

// The password box masks its text with one star per character, both before and after the window is
// shown.
TEST_F(ExitLoginTest, PasswordBoxShowsAStarForEachCharacter) {
    QLineEdit* box = Edit("TextPassWord");
    box->setText(QStringLiteral("s3cr"));
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box->displayText(), QStringLiteral("****"));
    login->show();
    EXPECT_EQ(box->displayText(), QStringLiteral("****"));
}

// BtnScanClick toggles the scan. Stopping it halts the timer but keeps the tick count, so a
// restarted scan would not get a fresh twelve ticks.
TEST_F(ExitLoginTest, StopScanKeepsTheTickCount) {
    Method()->setCurrentIndex(1);
    Edit("TextUser")->setText(QStringLiteral("Boss"));
    login->BtnScanClick();
    login->MyTimerTick();
    login->BtnScanClick();
    EXPECT_EQ(Button("btnScan")->text(), QStringLiteral("Start Scan"));
    EXPECT_FALSE(login->findChild<QTimer*>(QStringLiteral("MyTimer"))->isActive());
    EXPECT_EQ(login->ScanTickCount(), 1);
}

// Each row is refused before any scan starts, with one prompt, and the button reads "Start Scan"
// again. A wrong password in method 2 is reported as such but is not counted as a failed exit
// password.
TEST_F(ExitLoginTest, ScanRefusals) {
    struct Case {
        int method;
        QString user;
        QString password;
        QString message;
    };
    const std::vector<Case> cases{
        {1, QString(), QString(), QStringLiteral("Please fill the login id first")},
        {2, QStringLiteral("Boss"), QStringLiteral(" "), QStringLiteral("Please fill the password first")},
        {1, QStringLiteral("Nobody"), QString(), QStringLiteral("Login Id not exist in Database")},
        {2, QStringLiteral("Boss"), QStringLiteral("wrong"), QStringLiteral("Password wrong")},
        {1, QStringLiteral("Clerk"), QString(), QStringLiteral("Login Id not registered finger print yet")},
        // Only a stored first template makes the finger registered here.
        {1, QStringLiteral("Keeper"), QString(), QStringLiteral("Login Id not registered finger print yet")},
    };
    // Keeper has only a second template. This shows that a registered finger is judged by the
    // first template column alone.
    db().Execute(QStringLiteral("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied, MinutiaeFP2) "
                                "VALUES ('Keeper', ?, 0, ?)"),
                 {TestPasswordHash(), TemplateText(22)});
    for (const Case& c : cases) {
        Method()->setCurrentIndex(c.method);
        Type(c.user, c.password);
        prompt.Clear();
        login->BtnScanClick();
        ASSERT_EQ(prompt.messages.size(), 1u) << c.message.toStdString();
        EXPECT_EQ(prompt.Last().text, c.message);
        EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
        EXPECT_EQ(Button("btnScan")->text(), QStringLiteral("Start Scan"));
    }
    EXPECT_EQ(FormLoginAbsence::FailedPasswordCount(), 0);
}

// An account none of whose stored templates the library would read is told at once: no scan that
// no finger could pass, and the terminal's closing stays open to the password.
TEST_F(ExitLoginTest, UnreadableAdministratorTemplatesStartNoScan) {
    QByteArray damaged = FakeFingerprint::Template(22);
    damaged[9] = 0x20; // claims a checksum that its bytes do not have
    struct Case {
        const char* name;
        QString stored;
    };
    // Unparsable text, too few values, and a checksum mismatch are all treated as unreadable. With
    // both columns unreadable, no finger could ever match.
    const Case cases[] = {
        {"no template", QStringLiteral("garbage")},
        {"too few values", QStringLiteral("1;2;3;")},
        {"a damaged template", BytesToMinutiaeText(damaged)},
    };
    Method()->setCurrentIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().Execute(
            QStringLiteral("UPDATE Admin SET MinutiaeFP1 = ?, MinutiaeFP2 = ? WHERE UserName = 'Boss'"),
            {c.stored, c.stored});
        prompt.Clear();
        Edit("TextUser")->setText(QStringLiteral("Boss"));
        login->BtnScanClick();
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text,
                  QStringLiteral("The stored finger print of this login id can not be read"));
        EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
        EXPECT_EQ(Button("btnScan")->text(), QStringLiteral("Start Scan"));
        EXPECT_FALSE(login->findChild<QTimer*>(QStringLiteral("MyTimer"))->isActive());
    }
    // No capture was attempted for any case, so the reader never asked for a finger that could not
    // pass.
    EXPECT_EQ(fingerprint.captureCalls, 0);
    EXPECT_EQ(owner->intCancel, 0);
    EXPECT_EQ(FormLoginAbsence::FailedPasswordCount(), 0);
}

// The zeros written for a scan not taken are no finger: a first template of zeros leaves the account
// unregistered, and zeros beside a damaged template leave nothing to compare.
TEST_F(ExitLoginTest, ZerosOfAScanNotTakenAreNoStoredFinger) {
    // A full template buffer of zero bytes, as the test's own comment describes for a scan not
    // taken. It is also written to the third column in both cases, so that column never adds a
    // finger.
    const QString zeros = BytesToMinutiaeText(QByteArray(TemplateBufferBytes, '\0'));
    QByteArray damaged = FakeFingerprint::Template(22);
    damaged[9] = 0x20; // claims a checksum that its bytes do not have
    struct Case {
        const char* name;
        QString first;
        QString second;
        QString message;
    };
    const Case cases[] = {
        {"zeros only", zeros, zeros, QStringLiteral("Login Id not registered finger print yet")},
        {"a damaged first beside zeros", BytesToMinutiaeText(damaged), zeros,
         QStringLiteral("The stored finger print of this login id can not be read")},
    };
    Method()->setCurrentIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().Execute(QStringLiteral("UPDATE Admin SET MinutiaeFP1 = ?, MinutiaeFP2 = ?, MinutiaeFP3 = ? "
                                    "WHERE UserName = 'Boss'"),
                     {c.first, c.second, zeros});
        prompt.Clear();
        Edit("TextUser")->setText(QStringLiteral("Boss"));
        login->BtnScanClick();
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, c.message);
        EXPECT_EQ(Button("btnScan")->text(), QStringLiteral("Start Scan"));
        EXPECT_FALSE(login->findChild<QTimer*>(QStringLiteral("MyTimer"))->isActive());
    }
    EXPECT_EQ(fingerprint.captureCalls, 0);
    EXPECT_EQ(owner->intCancel, 0);
}

// A damaged first template, or the zeros of a scan not taken in the first column, is left out of
// the scan: the account still counts as registered, and its other stored finger closes the
// terminal.
class ExitLoginFirstColumn : public ExitLoginTest, public ::testing::WithParamInterface<bool> {};

// The parameter picks how the first column is spoiled: true damages the checksum, false fills it
// with zeros. Either way the first column is left out, but the account still counts as registered.
TEST_P(ExitLoginFirstColumn, LeavesTheOtherFingerToCloseTheTerminal) {
    QByteArray first = FakeFingerprint::Template(21);
    if (GetParam()) {
        first[9] = 0x20; // claims a checksum that its bytes do not have
    } else {
        first.fill('\0');
    }
    db().Execute(QStringLiteral("UPDATE Admin SET MinutiaeFP1 = ? WHERE UserName = 'Boss'"),
                 {BytesToMinutiaeText(first)});
    Method()->setCurrentIndex(1);
    Edit("TextUser")->setText(QStringLiteral("Boss"));
    login->BtnScanClick();
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Button("btnScan")->text(), QStringLiteral("Stop Scan"));
    // Finger 21 would pass the scripted matcher against the damaged bytes: it is never compared.
    fingerprint.captures = {FakeFingerprint::Template(21), FakeFingerprint::Template(22)};
    // The first tick's capture, 21, is not compared because the first column is left out. The
    // second tick's capture, 22, matches the second column and closes the terminal.
    login->MyTimerTick();
    EXPECT_EQ(login->ScanTickCount(), 1);
    EXPECT_THROW(login->MyTimerTick(), ProgramExited);
    ReopenDatabase();
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT UserName FROM AttendanceLog")).toString(),
              QStringLiteral("Boss"));
}

// The instances are named Damaged and Zeros after the parameter.
INSTANTIATE_TEST_SUITE_P(DamagedOrZeros, ExitLoginFirstColumn, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Damaged") : std::string("Zeros");
                         });

TEST_F(ExitLoginTest, ReaderThatCannotBeOpenedOrHasAnotherVersionFallsBackToPassword) {
    // The reader is closed first, so choosing a finger method has to open it itself.
    ReaderSession::Close();
    // An open result of -3 fails. Choosing a finger method then falls back to the password-only
    // method, index 0.
    fingerprint.initResult = -3;
    Method()->setCurrentIndex(1);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Can not open qel Fingerprint Device"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
    EXPECT_EQ(Method()->currentIndex(), 0);

    // This time the open succeeds, but the reported version differs, so the method falls back
    // again. The reader stays open (OpenCount 1) until the window unloads.
    fingerprint.initResult = 5;
    fingerprint.version = "2.5.1.9";
    Method()->setCurrentIndex(2);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Sorry, Incorrect Device Version"));
    EXPECT_EQ(Method()->currentIndex(), 0);
    EXPECT_EQ(fingerprint.OpenCount(), 1);
    login->CmdExitClick();
    EXPECT_EQ(fingerprint.OpenCount(), 0); // closed when the window unloads
}

// A capture error of -4 gives a prompt without an icon and closes the reader. Later ticks then
// make no further capture calls.
TEST_F(ExitLoginTest, FailedCaptureClosesTheReader) {
    Method()->setCurrentIndex(1);
    Edit("TextUser")->setText(QStringLiteral("Boss"));
    login->BtnScanClick();
    fingerprint.captureError = -4;
    login->MyTimerTick();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Can not get Fingerprint"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::None);
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    const int calls = fingerprint.captureCalls;
    login->MyTimerTick();
    EXPECT_EQ(fingerprint.captureCalls, calls);
}

// With the finger-only method, CheckExitPassword still checks the empty password box. That check
// counts as one failed password.
TEST_F(ExitLoginTest, FingerOnlyEnterChecksTheEmptyPassword) {
    Method()->setCurrentIndex(1);
    Edit("TextUser")->setText(QStringLiteral("Boss"));
    login->CheckExitPassword();
    EXPECT_EQ(FormLoginAbsence::FailedPasswordCount(), 1);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Login Failed, Please Try Again"));
}

} // namespace
} // namespace brevola::test
