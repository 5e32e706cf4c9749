// A finger that stays on the reader, or is laid again at once, while the clock-in window does not
// poll (the ID prompt, the exit login): it punches once when it should and never twice, and it
// raises the ID prompt at most once. Through the window's own timer, the real fingerprint library
// and the reader simulator, on the test clock.
#include "EndToEndFixture.h"

#include <algorithm>

namespace brevola::test {
namespace {

const QString AskForId = QStringLiteral("Please input FingerPrint ID in the blank space...!!");

class HeldFinger : public TerminalEndToEnd {
protected:
    void SetUp() override {
        TerminalEndToEnd::SetUp();
        own = MakeFinger(5606, synthfp::Pattern::RightLoop);
        PrepareEmployee(Enroll(Impression(own, 1, 0, 0)));
    }
    void Start() {
        window = TerminalMain(MonthFirst);
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->ReaderMode()) << "the simulated reader did not open";
        ASSERT_TRUE(window->Timer1()->isActive());
    }
    // The window's timers run for this long, whatever happens.
    void RunFor(int milliseconds) {
        RunUntil([] { return false; }, milliseconds);
    }
    int Prompts(const QString& text) const {
        return static_cast<int>(std::count_if(prompt.messages.begin(), prompt.messages.end(),
                                              [&](const ShownMessage& m) { return m.text == text; }));
    }
    // A second employee in the queue: ID 2, "Bell, Cy", with a finger of their own.
    void PrepareNextEmployee() {
        PrepareWorkingToday(QStringLiteral("E2"), 2, QStringLiteral("Cy"), QStringLiteral("Bell"),
                            Enroll(Impression(nextFinger, 1, 0, 0)));
    }
    qint64 LogRowsOf(const QString& code) {
        return MainConnection()
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalLog WHERE EmployeeCode = ?"), {code})
            .toLongLong();
    }
    // The terminal started again on the morning's empty day, the reader empty.
    void StartAfresh() {
        window.reset();
        ReaderSession::Close();
        MainConnection().Close();
        sim.RemoveFrame();
        Prepare(QStringLiteral("DELETE FROM PersonalLog"));
        Prepare(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = NULL, TimeHome = NULL"));
        clock.Set(QDateTime(clock.Today(), QTime(8, 0)));
        prompt.Clear();
        tone.Clear();
        Start();
    }
    // The first employee's arrival at 08:00 under ID 1, the finger left on the reader.
    void FirstPunch() {
        TypeId(QStringLiteral("1"));
        Lay(Impression(own, 2, 3, -2));
        ASSERT_TRUE(RunUntil([&] { return LogRows() > 0; }, 3000));
        ASSERT_EQ(Label("LblEmpName"), QStringLiteral("Demo, Ada"));
    }

    synthfp::Finger own;
    synthfp::Finger nextFinger = MakeFinger(5909, synthfp::Pattern::Whorl);
};

// The employee presses OK, lifts the finger, types the ID and lays the finger again at once: the
// reader was never seen empty, and the finger punches.
TEST_F(HeldFinger, LiftedAndLaidAgainAtOnceAfterTheIdPromptPunches) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Lay(Impression(own, 2, 3, -2));
    ASSERT_TRUE(RunUntil([&] { return !prompt.messages.empty(); }));
    EXPECT_EQ(prompt.Last().text, AskForId);
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
    EXPECT_FALSE(window->Timer1()->isActive()) << "polling waits for the ID";
    EXPECT_EQ(LogRows(), 0);

    sim.RemoveFrame(); // while the box is open: unseen
    TypeId(QStringLiteral("1"));
    Lay(Impression(own, 3, -4, 3));
    ASSERT_TRUE(RunUntil([&] { return LogRows() > 0; }, 3000)) << "the finger laid again was ignored";
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Attendance For Coming Time at 08:00"));
    EXPECT_EQ(Label("LblEmpName"), QStringLiteral("Demo, Ada"));
    EXPECT_EQ(tone.beeps, (std::vector<std::pair<int, int>>{{500, 100}}));

    // Left on after the punch: neither a second punch nor a box.
    RunFor(5000);
    EXPECT_EQ(LogRows(), 1);
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(tone.beeps.size(), 1u);
    EXPECT_TRUE(window->Timer1()->isActive());
}

// The finger stays on the reader through the prompt and the typing: one box while the ID box is
// empty, however long the finger lies there, and one punch once the ID is typed.
TEST_F(HeldFinger, KeptOnThroughThePromptAndTheTypingPunchesOnce) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Lay(Impression(own, 2, 2, 4));
    ASSERT_TRUE(RunUntil([&] { return !prompt.messages.empty(); }));
    EXPECT_EQ(prompt.Last().text, AskForId);

    // Enter in the still empty box resumes polling; the held finger asks no more.
    TypeId(QString());
    EXPECT_TRUE(window->Timer1()->isActive());
    RunFor(4000);
    EXPECT_EQ(Prompts(AskForId), 1);
    EXPECT_EQ(LogRows(), 0);
    EXPECT_TRUE(tone.beeps.empty());

    TypeId(QStringLiteral("1"));
    ASSERT_TRUE(RunUntil([&] { return LogRows() > 0; }, 3000)) << "the held finger was ignored";
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Attendance For Coming Time at 08:00"));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txtVerificationCode"))->text(), QString());

    RunFor(5000);
    EXPECT_EQ(LogRows(), 1);
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(tone.beeps, (std::vector<std::pair<int, int>>{{500, 100}}));

    // Lifted and laid again under a new ID: the next punch.
    sim.RemoveFrame();
    RunFor(1500);
    clock.Set(QDateTime(clock.Today(), QTime(17, 3)));
    TypeId(QStringLiteral("1"));
    Lay(Impression(own, 4, -3, -2));
    ASSERT_TRUE(RunUntil([&] { return LogRows() > 1; }, 3000));
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Attendance For Going Home at 17:03"));
}

// A finger exit login fails with the finger still on the reader: the clock-in window polls again
// with that finger there, and it neither asks for the ID nor punches until it is lifted.
TEST_F(HeldFinger, AFingerLeftOnAfterAFailedExitLoginRaisesNoBoxAndDoesNotPunch) {
    const synthfp::Finger boss = MakeFinger(5707, synthfp::Pattern::Whorl);
    const synthfp::Finger stranger = MakeFinger(5808, synthfp::Pattern::LeftLoop);
    Prepare(QStringLiteral("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied, MinutiaeFP1) "
                           "VALUES ('Boss', ?, 1, ?)"),
            {Password::EncryptPassword(QStringLiteral("pw")), Enroll(Impression(boss, 1, 0, 0))});
    ASSERT_NO_FATAL_FAILURE(Start());
    int logins = 0;
    window->SetExitLoginRunner([&](FormAbsence& owner) {
        ++logins;
        FormLoginAbsence login(&owner, &owner);
        login.findChild<QComboBox*>(QStringLiteral("ComboMethod"))->setCurrentIndex(1);
        login.findChild<QLineEdit*>(QStringLiteral("TextUser"))->setText(QStringLiteral("Boss"));
        login.BtnScanClick();
        Lay(Impression(stranger, 2, 1, 1));
        EXPECT_TRUE(RunUntil([&] { return owner.intCancel == 1; }, 10000));
    });
    EXPECT_FALSE(window->UnloadWindow());
    ASSERT_EQ(logins, 1);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Sorry You can not to close Brevola Absence"));
    EXPECT_TRUE(window->Timer1()->isActive());

    // The finger stays on the reader with the ID box empty: no box.
    RunFor(4000);
    EXPECT_EQ(Prompts(AskForId), 0);
    EXPECT_EQ(prompt.messages.size(), 1u);

    // Nor does it count under a typed ID: no punch, no tones.
    TypeId(QStringLiteral("1"));
    RunFor(3000);
    EXPECT_EQ(LogRows(), 0);
    EXPECT_TRUE(tone.beeps.empty());
    EXPECT_EQ(prompt.messages.size(), 1u);

    // Lifted, and the employee's own finger laid: the punch.
    sim.RemoveFrame();
    RunFor(1500);
    Lay(Impression(own, 3, 2, -3));
    ASSERT_TRUE(RunUntil([&] { return LogRows() > 0; }, 3000));
    EXPECT_EQ(Label("LblEmpName"), QStringLiteral("Demo, Ada"));
    RunFor(3000);
    EXPECT_EQ(LogRows(), 1);
}

// A queue at the terminal: the next employee enters an ID and lays a finger right after the
// previous punch, while polling stood still for the typing, so the reader was never seen empty.
// The new ID lets the finger on the reader count: the next employee punches at the next poll,
// once, with no box and no failure tone.
TEST_F(HeldFinger, TheNextInTheQueuePunchesWithoutWaitingForALiftToBeSeen) {
    struct Case {
        const char* name;
        std::function<void()> queue; // from the first punch to the next finger on the reader
        QString nextName;
        QString nextCode;
    };
    const std::vector<Case> cases{
        {"ID entered while the first finger is still on, the next finger laid 0.1 s after the lift",
         [&] {
             RunFor(300);
             TypeId(QStringLiteral("2"));
             RunFor(400);
             sim.RemoveFrame();
             RunFor(100);
             Lay(Impression(nextFinger, 2, -3, 2));
         },
         QStringLiteral("Bell, Cy"), QStringLiteral("E2")},
        {"lifted, then ID, Enter and finger within 0.2 s",
         [&] {
             RunFor(600);
             sim.RemoveFrame();
             RunFor(100);
             TypeId(QStringLiteral("2"));
             RunFor(100);
             Lay(Impression(nextFinger, 3, 2, -1));
         },
         QStringLiteral("Bell, Cy"), QStringLiteral("E2")},
        {"ID and Enter within a second of the punch, the finger swapped in at once",
         [&] {
             RunFor(200);
             sim.RemoveFrame();
             TypeId(QStringLiteral("2"));
             Lay(Impression(nextFinger, 4, 1, 3));
         },
         QStringLiteral("Bell, Cy"), QStringLiteral("E2")},
        {"lifted and seen empty before the next ID (a pause of 2 s)",
         [&] {
             sim.RemoveFrame();
             RunFor(2000);
             TypeId(QStringLiteral("2"));
             Lay(Impression(nextFinger, 2, 0, 0));
         },
         QStringLiteral("Bell, Cy"), QStringLiteral("E2")},
        {"the same employee's ID entered again, the finger kept on",
         [&] {
             RunFor(1500);
             TypeId(QStringLiteral("1"));
         },
         QStringLiteral("Demo, Ada"), QStringLiteral("E1")},
    };
    PrepareNextEmployee();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        ASSERT_NO_FATAL_FAILURE(FirstPunch());
        tone.Clear();
        c.queue();
        ASSERT_TRUE(RunUntil([&] { return LogRows() > 1; }, 1500)) << "the next finger was ignored";
        EXPECT_EQ(Label("LblEmpName"), c.nextName);
        EXPECT_EQ(LogRowsOf(c.nextCode), c.nextCode == QStringLiteral("E1") ? 2 : 1);
        EXPECT_EQ(tone.beeps, (std::vector<std::pair<int, int>>{{500, 100}}));

        // Kept on after its punch: nothing more.
        RunFor(4000);
        EXPECT_EQ(LogRows(), 2);
        EXPECT_TRUE(prompt.messages.empty());
        EXPECT_EQ(tone.beeps.size(), 1u);
    }
}

// A wrong finger, swapped for the right one within one poll: the wrong one is refused with the
// failure tones and holds nothing, so the right one punches at the next poll.
TEST_F(HeldFinger, AWrongFingerSwappedForTheRightOneWithinOnePollPunches) {
    const synthfp::Finger wrong = MakeFinger(6010, synthfp::Pattern::LeftLoop);
    ASSERT_NO_FATAL_FAILURE(Start());
    TypeId(QStringLiteral("1"));
    Lay(Impression(wrong, 2, 1, 1));
    ASSERT_TRUE(RunUntil([&] { return !tone.beeps.empty(); }, 1500));
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Finger print does not match - Verification Fail"));
    EXPECT_EQ(LogRows(), 0);

    Lay(Impression(own, 3, -2, 2)); // swapped: the reader is never empty
    tone.Clear();
    ASSERT_TRUE(RunUntil([&] { return LogRows() > 0; }, 1500)) << "the right finger was ignored";
    EXPECT_EQ(Label("LblEmpName"), QStringLiteral("Demo, Ada"));
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Attendance For Coming Time at 08:00"));
    EXPECT_EQ(tone.beeps, (std::vector<std::pair<int, int>>{{500, 100}}));
    RunFor(3000);
    EXPECT_EQ(LogRows(), 1);
    EXPECT_TRUE(prompt.messages.empty());
}

// The finger lies on the reader while an unknown ID is entered, and then the right one: the
// unknown ID is refused and holds nothing, and the right ID makes the finger punch, kept on.
TEST_F(HeldFinger, AnUnknownIdThenTheRightOneWithTheFingerOnPunches) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Lay(Impression(own, 2, 2, 2));
    ASSERT_TRUE(RunUntil([&] { return !prompt.messages.empty(); }));
    EXPECT_EQ(prompt.Last().text, AskForId);

    TypeId(QStringLiteral("9"));
    ASSERT_TRUE(RunUntil([&] { return !tone.beeps.empty(); }, 1500));
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("There is no employee data in the Database"));
    EXPECT_EQ(LogRows(), 0);

    TypeId(QStringLiteral("1"));
    tone.Clear();
    ASSERT_TRUE(RunUntil([&] { return LogRows() > 0; }, 1500)) << "the finger under the right ID was ignored";
    EXPECT_EQ(Label("LblEmpName"), QStringLiteral("Demo, Ada"));
    EXPECT_EQ(tone.beeps, (std::vector<std::pair<int, int>>{{500, 100}}));
    RunFor(3000);
    EXPECT_EQ(LogRows(), 1);
    EXPECT_EQ(prompt.messages.size(), 1u);
}

} // namespace
} // namespace brevola::test
