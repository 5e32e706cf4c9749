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

    synthfp::Finger own;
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

} // namespace
} // namespace brevola::test
