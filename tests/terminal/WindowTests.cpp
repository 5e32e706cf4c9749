/*
 * Drives the attendance terminal's FormAbsence window through its states: reader mode, where
 * Timer1 polls the fake reader, and code-and-password mode, where Timer2 runs once the reader
 * fails to open. Punches are checked through the message labels, the tones and the PersonalLog
 * rows. A LockHolder keeps the database file locked, so the tests can check what the window does
 * while a punch waits: it keeps drawing and drops keys and closings. Closing goes through
 * UnloadWindow and a replaceable exit-login runner. Each test opens one window, and TearDown
 * destroys it before the database fixture goes away.
 */
#include "FormAbsence.h"
#include "FormLoginAbsence.h"
#include "LockHolder.h"
#include "TerminalFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <memory>

// Where the keyboard's keys enter Qt: the platform's queue of window-system events, which waits
// for the event loop (declared as Qt's platform header declares it, which Debian's Qt does not ship).
class QWindowSystemInterface {
public:
    // A tag type with no members; only its name matters, since it picks which instantiation of
    // Qt's exported templates is called.
    struct AsynchronousDelivery {};
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                               const QString& text = QString(), bool autoRepeat = false, ushort count = 1);
    template <typename Delivery> static bool handleCloseEvent(QWindow* window);
};

namespace brevola::test {
namespace {

class WindowTest : public TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        // Gives the fixture's Monday its calendar rows, so a punch on that day finds them.
        AddDay(QDate(2004, 3, 15));
    }
    void TearDown() override {
        // Destroys the window while the database and the tone hook it uses still exist.
        window.reset();
        TerminalTest::TearDown();
    }
    FormAbsence& Open() {
        // The new window is built before the old one is destroyed by the assignment, so a second
        // Open in a test briefly has two windows.
        window = std::make_unique<FormAbsence>();
        window->LoadWindow();
        return *window;
    }
    // findChild yields null for a wrong name, and the ->text() call then dereferences it, so the
    // name must belong to a QLabel of the window.
    QString Text(const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QLineEdit* Edit(const char* name) { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // sendEvent delivers at once, bypassing the window system's queue that the later wait tests
    // use.
    void PressKey(QWidget* target, int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }

    std::unique_ptr<FormAbsence> window;
};

TEST_F(WindowTest, ReaderModeShowsTheIdBoxAndPolls) {
    FormAbsence& w = Open();
    EXPECT_TRUE(w.ReaderMode());
    EXPECT_TRUE(w.Timer1()->isActive());
    EXPECT_FALSE(w.Timer2()->isActive());
    EXPECT_FALSE(w.findChild<QGroupBox*>(QStringLiteral("fraVerification"))->isHidden());
    EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("Picture1"))->isHidden());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Form Attendance"));
    EXPECT_EQ(Text("LblCompany"), QStringLiteral("Acme Works"));
    EXPECT_EQ(Text("LblDate"), QStringLiteral("Monday, Mar 15 2004"));
    EXPECT_EQ(Text("LblTime"), QStringLiteral("08:00:00"));
    EXPECT_EQ(w.height(), 560);
}

TEST_F(WindowTest, WithoutReaderTheCodeAndPasswordModeRuns) {
    // A failing reader open switches the window to code-and-password mode.
    fingerprint.initResult = -1;
    FormAbsence& w = Open();
    EXPECT_FALSE(w.ReaderMode());
    EXPECT_FALSE(w.Timer1()->isActive());
    EXPECT_TRUE(w.Timer2()->isActive());
    EXPECT_EQ(Text("LblMessage"), QStringLiteral("Can not open qel Fingerprint Device"));
    EXPECT_EQ(Text("lblInfoFunctionKey"), QStringLiteral("Attendance For Coming Time Or Time Home"));
    EXPECT_FALSE(w.findChild<QWidget*>(QStringLiteral("Picture1"))->isHidden());
    EXPECT_FALSE(w.findChild<QWidget*>(QStringLiteral("Label3"))->isHidden());
    EXPECT_TRUE(w.findChild<QGroupBox*>(QStringLiteral("fraVerification"))->isHidden());
    // In this mode the window is taller than the 560 of reader mode.
    EXPECT_EQ(w.height(), 658);

    // The tick of this mode clears the message left by the failed reader open.
    w.Timer2Tick();
    EXPECT_EQ(Text("LblMessage"), QString());

    Edit("TxtEmployeeCode")->setText(QStringLiteral("E001"));
    Edit("TxtPassword")->setText(QStringLiteral("secret"));
    // The password box echoes one asterisk per character typed.
    EXPECT_EQ(Edit("TxtPassword")->displayText(), QStringLiteral("******"));
    w.findChild<QPushButton*>(QStringLiteral("BtnLogin"))->click();
    EXPECT_EQ(Text("LblMessage"), QStringLiteral("Attendance For Coming Time at 08:00"));
    EXPECT_EQ(Text("LblEmpName"), QStringLiteral("Public, Q John"));
    EXPECT_EQ(Edit("TxtEmployeeCode")->text(), QString());
    EXPECT_EQ(Edit("TxtPassword")->text(), QString());
    EXPECT_EQ(tone.beeps, SuccessTone);
    EXPECT_TRUE(w.Timer2()->isActive());
    // No reader capture is attempted in this mode.
    EXPECT_EQ(fingerprint.captureCalls, 0);
}

TEST_F(WindowTest, FingerOnTheReaderRecordsAPunch) {
    FormAbsence& w = Open();
    Edit("txtVerificationCode")->setText(QStringLiteral("7"));
    // Enter in the ID box is what accepts the typed number and keeps polling running.
    PressKey(Edit("txtVerificationCode"), Qt::Key_Return);
    ASSERT_TRUE(w.Timer1()->isActive());
    // Template(11) is what AddEmployee stored for number 7, so this capture matches.
    fingerprint.captures.push_back(FakeFingerprint::Template(11));
    w.Timer1Tick();
    EXPECT_EQ(Text("LblMessage"), QStringLiteral("Attendance For Coming Time at 08:00"));
    EXPECT_EQ(Text("LblEmpName"), QStringLiteral("Public, Q John"));
    EXPECT_EQ(Edit("txtVerificationCode")->text(), QString());
    EXPECT_EQ(tone.beeps, SuccessTone);
    EXPECT_TRUE(w.Timer1()->isActive());
    // The next tick empties the message line.
    w.Timer1Tick();
    EXPECT_EQ(Text("LblMessage"), QString());
    EXPECT_EQ(Text("LblEmpName"), QString());
}

// At a kiosk the finger often stays on the reader after the punch: it neither punches again nor
// asks for the ID, until it is lifted and laid again.
TEST_F(WindowTest, AFingerLeftOnTheReaderAfterAPunchDoesNothingUntilLifted) {
    FormAbsence& w = Open();
    Edit("txtVerificationCode")->setText(QStringLiteral("7"));
    PressKey(Edit("txtVerificationCode"), Qt::Key_Return);
    const QByteArray finger = FakeFingerprint::Template(11);
    // The queue is read one capture per tick: the punch, three ticks with the finger still there,
    // an empty capture for the lift, then the finger laid again.
    fingerprint.captures = {finger, finger, finger, finger, QByteArray(), finger};
    w.Timer1Tick();
    EXPECT_EQ(Text("LblMessage"), QStringLiteral("Attendance For Coming Time at 08:00"));
    EXPECT_EQ(Edit("txtVerificationCode")->text(), QString());
    for (int tick = 0; tick < 3; ++tick) {
        w.Timer1Tick();
        EXPECT_TRUE(prompt.messages.empty()) << tick;
        EXPECT_TRUE(w.Timer1()->isActive()) << tick;
        EXPECT_EQ(Text("LblMessage"), QString());
    }
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 1);

    // Lifted, then laid again under a typed ID: the next punch.
    w.Timer1Tick();
    SetNow(QDate(2004, 3, 15), QTime(17, 2));
    Edit("txtVerificationCode")->setText(QStringLiteral("7"));
    PressKey(Edit("txtVerificationCode"), Qt::Key_Return);
    w.Timer1Tick();
    EXPECT_EQ(Text("LblMessage"), QStringLiteral("Attendance For Going Home at 17:02"));
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 2);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(WindowTest, TheEntryBoxesKeepTheirPlaceWhenMessagesComeAndGo) {
    struct Case {
        bool reader;
        const char* box;
    };
    // One pass per mode, each with the entry box that mode shows.
    for (const Case c : {Case{true, "txtVerificationCode"}, Case{false, "TxtEmployeeCode"}}) {
        SCOPED_TRACE(c.box);
        fingerprint.initResult = c.reader ? 1 : -1;
        FormAbsence& w = Open();
        w.show();
        QLineEdit* box = Edit(c.box);
        const auto place = [&] {
            // Activating the layout places the widgets at once, without waiting for the event
            // loop.
            w.layout()->activate();
            return box->mapTo(&w, QPoint(0, 0));
        };
        w.findChild<QLabel*>(QStringLiteral("LblMessage"))->clear();
        w.findChild<QLabel*>(QStringLiteral("LblEmpName"))->clear();
        const QPoint empty = place();
        w.findChild<QLabel*>(QStringLiteral("LblMessage"))
            ->setText(
                QStringLiteral("You can not do Attendance due to : Sick Leave (a long reason that needs a "
                               "second line at this width)"));
        w.findChild<QLabel*>(QStringLiteral("LblEmpName"))->setText(QStringLiteral("Public, Q John"));
        EXPECT_EQ(place(), empty);
        window.reset();
        // Ends this pass's reader session before the next pass sets initResult and opens again.
        ReaderSession::Close();
    }
}

TEST_F(WindowTest, UnknownIdPlaysTheFailureTonesAndKeepsTheId) {
    FormAbsence& w = Open();
    // No Enter here: Open has already started polling in reader mode, and 99 matches no employee.
    Edit("txtVerificationCode")->setText(QStringLiteral("99"));
    fingerprint.captures.push_back(FakeFingerprint::Template(11));
    w.Timer1Tick();
    EXPECT_EQ(Text("LblMessage"), QStringLiteral("There is no employee data in the Database"));
    EXPECT_EQ(tone.beeps, FailureTones);
    EXPECT_EQ(Edit("txtVerificationCode")->text(), QStringLiteral("99"));
    EXPECT_TRUE(w.Timer1()->isActive());
}

TEST_F(WindowTest, APunchOnADayMissingFromTheCalendarSaysSoBesideTheName) {
    FormAbsence& w = Open();
    // 2004-03-18 gets no AddDay, unlike the fixture's Monday.
    SetNow(QDate(2004, 3, 18), QTime(8, 5)); // no calendar row for this day
    Edit("txtVerificationCode")->setText(QStringLiteral("7"));
    fingerprint.captures.push_back(FakeFingerprint::Template(11));
    w.Timer1Tick();
    EXPECT_EQ(Text("LblEmpName"), QStringLiteral("Public, Q John"));
    EXPECT_EQ(Text("LblMessage"),
              QStringLiteral("The punch was kept, but today is missing from the calendar"));
    EXPECT_EQ(tone.beeps, FailureTones);
    // The punch is stored even though the failure tones play.
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 1);
}

TEST_F(WindowTest, EmptyIdAsksForItAndPollingWaits) {
    FormAbsence& w = Open();
    fingerprint.captures.push_back(FakeFingerprint::Template(11));
    w.Timer1Tick();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Please input FingerPrint ID in the blank space...!!"));
    // Polling stops while the ID is missing.
    EXPECT_FALSE(w.Timer1()->isActive());
}

TEST_F(WindowTest, IdBoxAcceptsDigitsOnlyOnEnter) {
    FormAbsence& w = Open();
    QLineEdit* box = Edit("txtVerificationCode");
    // Changing the box's text stops the polling Open started, until Enter accepts a number.
    box->setText(QStringLiteral("12a"));
    EXPECT_FALSE(w.Timer1()->isActive());
    PressKey(box, Qt::Key_Return);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Fingerprint ID only can contain '0123456789' character"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
    EXPECT_FALSE(w.Timer1()->isActive());
    box->setText(QStringLiteral("12"));
    // Key_Enter is accepted the same way as Key_Return.
    PressKey(box, Qt::Key_Enter);
    EXPECT_TRUE(w.Timer1()->isActive());
    EXPECT_EQ(prompt.messages.size(), 1u);
}

TEST_F(WindowTest, ReaderButtonsChooseTheFunctionKey) {
    // Key 3 is enabled here and named Meeting; key 1 is used as it already stands in the database.
    db().Execute(QStringLiteral(
        "UPDATE FunctionKey SET Description = 'Meeting', FunctionKeyStatus = 1 WHERE FunctionKey = 3"));
    FormAbsence& w = Open();
    struct Step {
        int button;
        QString info; // "" = unchanged
        QString message;
        int keyInForce;
    };
    // Traced: 0 shows the default; 3 selects Meeting; 0 again leaves 3 in force; 4 and -202 are
    // reported as inactive, with the raw number in the message, and 3 stays in force; 8 returns to
    // 0; 1 selects Lunch Out.
    const std::vector<Step> steps{
        {0, QStringLiteral("Attendance For Coming Time Or Time Home"), QString(), 0},
        {3, QStringLiteral("Attendance For Meeting"), QString(), 3},
        {0, QStringLiteral("Attendance For Meeting"), QString(), 3},
        {4, QStringLiteral("Attendance For Meeting"), QStringLiteral("The Function Key ''F4'' is non active"),
         3},
        {-202, QStringLiteral("Attendance For Meeting"),
         QStringLiteral("The Function Key ''F-202'' is non active"), 3},
        {8, QStringLiteral("Back To Coming Time Or Time Home"), QString(), 0},
        {1, QStringLiteral("Attendance For Lunch Out"), QString(), 1},
    };
    for (const Step& s : steps) {
        // keyState is read on each tick, so each step is one button press.
        fingerprint.keyState = s.button;
        w.Timer1Tick();
        EXPECT_EQ(Text("lblInfoFunctionKey"), s.info) << s.button;
        EXPECT_EQ(Text("LblMessage"), s.message) << s.button;
        EXPECT_EQ(w.CurrentFunctionKey(), s.keyInForce) << s.button;
    }
}

TEST_F(WindowTest, ChosenKeyAppliesToThePunchOfTheSameTick) {
    db().Execute(QStringLiteral(
        "UPDATE FunctionKey SET Description = 'Meeting', FunctionKeyStatus = 1 WHERE FunctionKey = 3"));
    FormAbsence& w = Open();
    Edit("txtVerificationCode")->setText(QStringLiteral("7"));
    // Button and finger arrive in the same tick, so the punch must already carry key 3.
    fingerprint.keyState = 3;
    fingerprint.captures.push_back(FakeFingerprint::Template(11));
    w.Timer1Tick();
    // This message spells "for" in lower case, unlike the "Attendance For" messages of key 0.
    EXPECT_EQ(Text("LblMessage"), QStringLiteral("Attendance for Meeting at 08:00"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT FunctionKey FROM PersonalLog")).toInt(), 3);
}

TEST_F(WindowTest, InactiveKeyZeroIsReportedAtEveryTick) {
    // With key 0 disabled, each tick repeats the inactive message instead of reporting it once.
    db().Execute(QStringLiteral("UPDATE FunctionKey SET FunctionKeyStatus = 0 WHERE FunctionKey = 0"));
    FormAbsence& w = Open();
    for (int i = 0; i < 2; ++i) {
        w.Timer1Tick();
        EXPECT_EQ(Text("LblMessage"), QStringLiteral("The Function Key ''F0'' is non active"));
    }
}

TEST_F(WindowTest, DatabaseFailureInATickKeepsTheTerminalRunning) {
    FormAbsence& w = Open();
    Edit("txtVerificationCode")->setText(QStringLiteral("7"));
    // Renaming the table makes the punch's query fail mid-tick.
    db().Execute(QStringLiteral("ALTER TABLE FunctionKey RENAME TO FunctionKeyGone"));
    fingerprint.captures.push_back(FakeFingerprint::Template(11));
    w.Timer1Tick();
    EXPECT_TRUE(
        Text("LblMessage").startsWith(QStringLiteral("The attendance was not recorded: database error")));
    EXPECT_EQ(tone.beeps, FailureTones);
    EXPECT_TRUE(w.Timer1()->isActive());
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 0);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // The base filter is returned, so paints still reach the label; this only counts them.
        return QObject::eventFilter(watched, event);
    }
};

// A punch waiting for another program's lock (a year backed up or restored), by finger and by
// code and password: the window says that it is recording and goes on drawing, its clock on
// ticking, neither polling nor a second punch starts meanwhile, and the punch lands at the time
// it was made once the lock is gone.
class WaitingPunch : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WaitingPunch, TheWindowKeepsDrawingWhileThePunchWaitsForTheDatabase) {
    const bool reader = GetParam();
    // Makes the punch's database work wait on the other program's lock rather than fail on it.
    db().SetBusyWait(3000);
    fingerprint.initResult = reader ? 1 : -1;
    FormAbsence& w = Open();
    ASSERT_EQ(w.ReaderMode(), reader);
    w.show();
    QCoreApplication::processEvents();
    PaintCounter clockPaints;
    w.findChild<QLabel*>(QStringLiteral("LblTime"))->installEventFilter(&clockPaints);

    LockHolder other(FolderFile(QStringLiteral("ZelkoTA.mdb")), std::chrono::minutes(1),
                     QStringLiteral("admin"));
    QString clockDuringWait;
    QString messageDuringWait;
    int paintsDuringWait = 0;
    // Starts as true, so the expectation below fails if the timer that reads it never ran.
    bool pollingDuringWait = true;
    // The first timer runs once the punch waits; the clock moves on, and a while later the
    // window is looked at and the other program lets go.
    QObject during; // its timers go with it
    // A zero timer fires only when an event loop runs, which here means the punch is waiting and
    // processing events.
    QTimer::singleShot(0, &during, [&] {
        SetNow(QDate(2004, 3, 15), QTime(8, 0, 5));
        // Only the paints after the clock moved are counted.
        clockPaints.paints = 0;
        QTimer::singleShot(250, &during, [&] {
            clockDuringWait = Text("LblTime");
            messageDuringWait = Text("LblMessage");
            paintsDuringWait = clockPaints.paints;
            pollingDuringWait = w.Timer1()->isActive() || w.Timer2()->isActive();
            other.Release();
        });
    });
    if (reader) {
        Edit("txtVerificationCode")->setText(QStringLiteral("7"));
        fingerprint.captures.push_back(FakeFingerprint::Template(11));
        w.Timer1Tick();
        EXPECT_EQ(fingerprint.captureCalls, 1);
    } else {
        Edit("TxtEmployeeCode")->setText(QStringLiteral("E001"));
        Edit("TxtPassword")->setText(QStringLiteral("secret"));
        w.findChild<QPushButton*>(QStringLiteral("BtnLogin"))->click();
    }
    // Releases again in case the timers never ran, so the holder does not keep the lock for its
    // full minute.
    other.Release();
    EXPECT_EQ(clockDuringWait, QStringLiteral("08:00:05"));
    EXPECT_EQ(messageDuringWait, QStringLiteral("Recording the attendance, please wait..."));
    EXPECT_GT(paintsDuringWait, 0);
    EXPECT_FALSE(pollingDuringWait);
    EXPECT_TRUE(other.Join());
    EXPECT_EQ(Text("LblMessage"), QStringLiteral("Attendance For Coming Time at 08:00"));
    EXPECT_EQ(tone.beeps, SuccessTone);
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 1);
    EXPECT_EQ(Count(QStringLiteral("AttendanceLog")), 1);
}

INSTANTIATE_TEST_SUITE_P(Terminal, WaitingPunch, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Finger" : "CodeAndPassword"; });

// An employee who sees nothing happen types the ID again while the punch waits for another
// program's lock: the message line says that the punch is being recorded, and the keys typed
// meanwhile record no second punch once the first is over, the finger still on the reader.
TEST_F(WindowTest, AnIdTypedAgainWhileThePunchWaitsRecordsNoSecondPunch) {
    db().SetBusyWait(3000);
    FormAbsence& w = Open();
    w.show();
    // The queued keys go to the focused widget, so the ID box must hold focus before the lock is
    // taken.
    w.activateWindow();
    QLineEdit* id = Edit("txtVerificationCode");
    id->setText(QStringLiteral("7"));
    id->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), id);

    LockHolder other(FolderFile(QStringLiteral("ZelkoTA.mdb")), std::chrono::minutes(1),
                     QStringLiteral("admin"));
    QString messageDuringWait;
    QObject during; // its timers go with it
    QTimer::singleShot(0, &during, [&] {
        messageDuringWait = Text("LblMessage");
        // The keys come as the keyboard sends them: through the window system's queue.
        for (const auto& [key, text] :
             {std::pair{Qt::Key_7, QStringLiteral("7")}, std::pair{Qt::Key_Return, QStringLiteral("\r")}}) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                // Each key is queued as a press and then a release, so it reaches the window only
                // when an event loop runs.
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    w.windowHandle(), type, key, Qt::NoModifier, text);
            }
        }
        QTimer::singleShot(200, &during, [&] { other.Release(); });
    });
    const QByteArray finger = FakeFingerprint::Template(11);
    // Three captures: the punch, then the finger still on the reader for the two ticks after the
    // wait.
    fingerprint.captures = {finger, finger, finger};
    w.Timer1Tick();
    EXPECT_TRUE(other.Join());
    EXPECT_EQ(messageDuringWait, QStringLiteral("Recording the attendance, please wait..."));
    EXPECT_EQ(Text("LblMessage"), QStringLiteral("Attendance For Coming Time at 08:00"));
    // Delivers any queued keys that the wait's event loop did not reach.
    QCoreApplication::processEvents(); // whatever of the keys is still on its way
    w.Timer1Tick();
    w.Timer1Tick();
    EXPECT_EQ(id->text(), QString());
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 1);
    // A second punch that day would have filled TimeHome, so it stays empty.
    EXPECT_EQ(DayValue(QDate(2004, 3, 15), QStringLiteral("TimeHome")), QString());
}

// The user closes the terminal's window while the punch waits for another program's lock: the
// closing is dropped like the keys of the wait, rather than asking for the administrator in the
// middle of the punch or once it is over; the terminal goes on polling.
TEST_F(WindowTest, AClosingWhileThePunchWaitsIsDropped) {
    // With this Admin row, closing normally shows the exit login, as the test at 561 shows.
    db().Execute(
        QStringLiteral("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied) VALUES ('boss', '', 1)"));
    db().SetBusyWait(3000);
    FormAbsence& w = Open();
    int loginsShown = 0;
    w.SetExitLoginRunner([&](FormAbsence& owner) {
        ++loginsShown;
        // Setting intCancel to 1 makes the login count as cancelled.
        owner.intCancel = 1;
    });
    w.show();
    Edit("txtVerificationCode")->setText(QStringLiteral("7"));
    QCoreApplication::processEvents();

    LockHolder other(FolderFile(QStringLiteral("ZelkoTA.mdb")), std::chrono::minutes(1),
                     QStringLiteral("admin"));
    QObject during; // its timers go with it
    QTimer::singleShot(0, &during, [&] {
        // The closing comes as the window manager sends it: through the window system's queue.
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            w.windowHandle());
        QTimer::singleShot(200, &during, [&] { other.Release(); });
    });
    const QByteArray finger = FakeFingerprint::Template(11);
    fingerprint.captures = {finger, finger, finger};
    w.Timer1Tick();
    EXPECT_TRUE(other.Join());
    QCoreApplication::processEvents(); // whatever of the closing is still on its way
    EXPECT_EQ(loginsShown, 0);
    EXPECT_TRUE(w.isVisible());
    // Polling goes on after the dropped closing.
    EXPECT_TRUE(w.Timer1()->isActive());
    EXPECT_EQ(Text("LblMessage"), QStringLiteral("Attendance For Coming Time at 08:00"));
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 1);
}

TEST_F(WindowTest, ClosingWithoutAdministratorRuleEndsTheTerminal) {
    FormAbsence& w = Open();
    bool loginShown = false;
    w.SetExitLoginRunner([&](FormAbsence&) { loginShown = true; });
    // Without an Admin row, closing ends the program by throwing ProgramExited, after the reader
    // and the database are closed.
    EXPECT_THROW(w.UnloadWindow(), ProgramExited);
    EXPECT_FALSE(loginShown);
    EXPECT_EQ(fingerprint.OpenCount(), 0);
    EXPECT_FALSE(db().IsOpen());
}

TEST_F(WindowTest, ClosingNeedsTheLoginWhenRequiredOrWhenItCannotBeTold) {
    // The first setup requires the login; the second removes the table, so the rule cannot be read
    // and the login is still shown. The second pass runs with the first pass's Admin row renamed.
    for (const char* setup :
         {"INSERT INTO Admin (UserName, UserPassword, AbsenceApplied) VALUES ('boss', '', 1)",
          "ALTER TABLE Admin RENAME TO AdminGone"}) {
        db().Execute(QString::fromLatin1(setup));
        FormAbsence& w = Open();
        int shown = 0;
        w.SetExitLoginRunner([&](FormAbsence& owner) {
            ++shown;
            // Polling is stopped while the login is shown.
            EXPECT_FALSE(owner.Timer1()->isActive());
            owner.intCancel = 1;
        });
        EXPECT_FALSE(w.UnloadWindow()) << setup;
        EXPECT_EQ(shown, 1);
        // After a cancelled login, polling resumes in reader mode.
        EXPECT_TRUE(w.Timer1()->isActive());
        EXPECT_TRUE(w.ReaderMode());
    }
}

TEST_F(WindowTest, CancelledClosingKeepsTheKeyInForce) {
    db().Execute(
        QStringLiteral("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied) VALUES ('boss', '', 1)"));
    FormAbsence& w = Open();
    fingerprint.keyState = 1;
    // This tick selects key 1, which the cancelled closing must leave in force.
    w.Timer1Tick();
    w.SetExitLoginRunner([](FormAbsence& owner) {
        // A real login window whose exit button stands for the cancel.
        FormLoginAbsence login(&owner, &owner);
        login.CmdExitClick();
    });
    EXPECT_FALSE(w.UnloadWindow());
    EXPECT_EQ(w.CurrentFunctionKey(), 1);
    EXPECT_EQ(w.intCancel, 1);
    EXPECT_EQ(fingerprint.OpenCount(), 1); // the clock-in window holds one reader again
}

TEST_F(WindowTest, WaitKeepsHandlingEvents) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    // The zero timer can only fire if the wait processes events.
    WaitMilliseconds(50);
    EXPECT_GE(elapsed.elapsed(), 50);
    EXPECT_TRUE(fired);
}

} // namespace
} // namespace brevola::test
