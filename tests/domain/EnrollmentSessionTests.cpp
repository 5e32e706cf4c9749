// The registration's steps without a window: captures fed tick by tick, the duplicate check of a
// finger's probe, "Clear", and what a save writes for the fingers taken and the password typed.
#include "AdminFixture.h"
#include "EnrollmentSession.h"
#include "FakeFingerprint.h"
#include "Helpers.h"
#include "Password.h"

#include <vector>

namespace brevola::test {
namespace {

using Outcome = EnrollmentTick::Outcome;

// Builds a capture with result 1 and the fake template for the given seed and variant copied into
// the session's template buffer. The tests use one seed per finger and a new variant for each
// press of it. The checks in the six-step test read the seed back from byte 0 and the variant from
// byte 1. The copy assumes the fake template fits the buffer.
FingerCapture Finger(std::uint8_t seed, std::uint8_t variant) {
    FingerCapture capture;
    capture.result = 1;
    const QByteArray bytes = FakeFingerprint::Template(seed, variant);
    std::copy(bytes.cbegin(), bytes.cend(), capture.fingerTemplate.begin());
    return capture;
}
// A default-constructed capture, fed wherever the reader should report no finger.
const FingerCapture NoFinger{};

class EnrollmentSessionTest : public AdminTest {
protected:
    // Every test starts with employee E1 stored, so Save has a row to write to, and with a freshly
    // reset session.
    void SetUp() override {
        AdminTest::SetUp();
        CreateAdminObjects();
        AddEmployee(AdminObject(), QStringLiteral("E1"));
        session.Reset();
    }

    // Starts the current step and feeds the captures until it ends; the outcomes of the ticks.
    std::vector<Outcome> RunStep(const std::vector<FingerCapture>& captures) {
        std::vector<Outcome> outcomes;
        session.StartStep();
        for (const FingerCapture& capture : captures) {
            // Checked before each tick, so captures left after a step succeeds, fails or is
            // stopped are never fed. The returned outcomes can therefore be fewer than the
            // captures.
            if (!session.StepRunning()) {
                break;
            }
            outcomes.push_back(session.Tick(capture).outcome);
        }
        return outcomes;
    }
    // The three steps of a finger, each taken at the first try.
    void RunFinger(std::uint8_t seed) {
        // The first step takes variant 1 as the finger's probe and accepts variant 2. The later
        // steps begin with NoFinger, because a finger still on the reader must be lifted first.
        // The accepted scans are variants 2, 3 and 4, which the six-step test checks as step % 3 +
        // 2.
        RunStep({Finger(seed, 1), Finger(seed, 2)});
        RunStep({NoFinger, Finger(seed, 3)});
        RunStep({NoFinger, Finger(seed, 4)});
    }
    // The column name is spliced into the SQL with arg(), so only literal column names are passed
    // in. A NULL column reads back as an empty string.
    QString Stored(const QString& column) {
        return db()
            .Scalar(QStringLiteral("SELECT %1 FROM Employee WHERE EmployeeCode = 'E1'").arg(column))
            .toString();
    }

    FakeFingerprint fake;
    // Records each finger index that the session's duplicate check is asked about. The check
    // returns storedCheckResult, and a test sets that to 1 to make the check report the finger as
    // already stored.
    std::vector<int> checkedFingers;
    int storedCheckResult = 0;
    EnrollmentSession session{[this](int finger) {
        checkedFingers.push_back(finger);
        return storedCheckResult;
    }};
};

TEST_F(EnrollmentSessionTest, EachTickMovesTheStepOnAsTheCaptureAllows) {
    struct Tick {
        FingerCapture capture;
        Outcome outcome;
        QString caption; // "" = unchanged
        bool preparing;  // ScanPreparing afterwards
    };
    struct Case {
        const char* what;
        int stepsBefore; // successful steps taken first (seed 5)
        std::vector<Tick> ticks;
        int scanIndexAfter;
    };
    // In the second case, a capture of seed 9 after the seed-5 probe sets ScanPreparing again, so
    // (9,2) becomes the new probe and (9,3) matches it. In the third case, a foreign capture in
    // step two gives Continue with no caption and does not set ScanPreparing, so no new probe is
    // taken.
    const Case cases[] = {
        {"first step: no finger, then the probe, then a matching capture",
         0,
         {{NoFinger, Outcome::Continue, "", true},
          {Finger(5, 1), Outcome::Continue, "Scan your finger", false},
          {NoFinger, Outcome::Continue, "", false},
          {Finger(5, 2), Outcome::Success, "Scan success", false}},
         1},
        {"first step: a capture of another finger takes a new probe",
         0,
         {{Finger(5, 1), Outcome::Continue, "Scan your finger", false},
          {Finger(9, 1), Outcome::Continue, "", true},
          {Finger(9, 2), Outcome::Continue, "Scan your finger", false},
          {Finger(9, 3), Outcome::Success, "Scan success", false}},
         1},
        {"second step: the finger still on the reader must be lifted first",
         1,
         {{Finger(5, 2), Outcome::Continue, "Lift up your finger", true},
          {NoFinger, Outcome::Continue, "Scan your finger", false},
          {NoFinger, Outcome::Continue, "", false},
          {Finger(9, 1), Outcome::Continue, "", false},
          {Finger(5, 3), Outcome::Success, "Scan success", false}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.Reset();
        // The earlier steps use seed 5, so the third case's step compares against the probe (5,1).
        for (int step = 0; step < c.stepsBefore; ++step) {
            RunStep({Finger(5, 1), Finger(5, 2)});
        }
        session.StartStep();
        for (std::size_t k = 0; k < c.ticks.size(); ++k) {
            SCOPED_TRACE(k);
            const EnrollmentTick tick = session.Tick(c.ticks[k].capture);
            EXPECT_EQ(tick.outcome, c.ticks[k].outcome);
            EXPECT_EQ(tick.caption, c.ticks[k].caption);
            EXPECT_EQ(session.ScanPreparing(), c.ticks[k].preparing);
        }
        // Each case ends on exactly one success, so the index is stepsBefore + 1 and the step has
        // stopped.
        EXPECT_EQ(session.ScanIndex(), c.scanIndexAfter);
        EXPECT_TRUE(session.ScanSucceeded());
        EXPECT_FALSE(session.StepRunning());
    }
}

// Takes both fingers with seeds 5 and 6 and checks what is kept. Steps 0 to 2 hold seed 5 and
// steps 3 to 5 hold seed 6. Each finger's probe is kept apart from its scans: probe 0 is variant
// 1, not a stored scan.
TEST_F(EnrollmentSessionTest, SixStepsKeepTheAcceptedCapturesAndCompleteBothFingers) {
    RunFinger(5);
    EXPECT_TRUE(session.FingerComplete(0));
    EXPECT_FALSE(session.FingerComplete(1));
    RunFinger(6);
    EXPECT_TRUE(session.FingerComplete(1));
    EXPECT_EQ(session.ScanIndex(), 6);
    for (int step = 0; step < 6; ++step) {
        EXPECT_EQ(session.ScanTemplate(step)[0], step < 3 ? 5 : 6) << step;
        EXPECT_EQ(session.ScanTemplate(step)[1], step % 3 + 2) << step;
    }
    EXPECT_EQ(session.FingerProbe(0)[1], 1);
    EXPECT_EQ(session.FingerProbe(1)[0], 6);
    // The duplicate check runs once per finger, on its probe, with index 0 and then 1. It does not
    // run on each scan.
    EXPECT_EQ(checkedFingers, (std::vector<int>{0, 1})) << "one duplicate check per probe";
    // Index 6 is past the last step, and its caption is the first finger's first scan.
    EXPECT_EQ(EnrollmentSession::StepCaption(session.ScanIndex()), QStringLiteral("First finger first scan"));
    // Starting a step at index 6 begins the first finger again. Its completion is dropped at once,
    // while the second finger stays complete.
    session.StartStep();
    EXPECT_FALSE(session.FingerComplete(0)) << "the first finger is being taken again";
    EXPECT_TRUE(session.FingerComplete(1));
}

TEST_F(EnrollmentSessionTest, ASessionKeepsItsScansWhateverAnotherOneTakes) {
    RunFinger(5);
    // A second session with its own check. Taking a probe there must leave the fixture session's
    // probe and scans as they were.
    EnrollmentSession other{[](int) { return 0; }};
    other.Reset();
    other.StartStep();
    other.Tick(Finger(6, 1));
    EXPECT_EQ(other.FingerProbe(0)[0], 6);
    // Only a probe was taken, so the other session's first scan buffer is still empty.
    EXPECT_EQ(other.ScanTemplate(0), FingerTemplateBuffer{});

    EXPECT_EQ(session.FingerProbe(0)[0], 5);
    EXPECT_EQ(session.Save(QStringLiteral("E1"), QStringLiteral("pw"), QStringLiteral("pw"), false).outcome,
              EnrollmentSave::Outcome::Saved);
    // Column minutiaeF1T1 gets the first accepted scan (5,2), not the probe (5,1).
    EXPECT_EQ(Stored(QStringLiteral("minutiaeF1T1")), BytesToMinutiaeText(FakeFingerprint::Template(5, 2)))
        << "the save writes this session's scans";
}

// A stored-finger report ends the step at that finger's first step. For finger 0 the emptied
// pictures are 0..2 and the index is 0; for finger 1 they are 3..5 and the index is 3. Ticks after
// that give Ended.
TEST_F(EnrollmentSessionTest, AStoredFingerEndsTheStepAtTheFingersFirstStep) {
    for (int finger = 0; finger < 2; ++finger) {
        SCOPED_TRACE(finger);
        session.Reset();
        checkedFingers.clear();
        storedCheckResult = 0;
        if (finger == 1) {
            RunFinger(5);
        }
        // Raised only after the first finger has been taken, so that finger's own check passes.
        storedCheckResult = 1;
        session.StartStep();
        const EnrollmentTick tick = session.Tick(Finger(7, 1));
        EXPECT_EQ(tick.outcome, Outcome::StoredFinger);
        EXPECT_EQ(tick.emptied.first, finger * 3);
        EXPECT_EQ(tick.emptied.last, finger * 3 + 2);
        EXPECT_EQ(checkedFingers.back(), finger);
        // The probe is stored before the check runs, so the check can read it.
        EXPECT_EQ(session.FingerProbe(finger)[0], 7) << "the check saw the probe";
        EXPECT_FALSE(session.StepRunning());
        EXPECT_EQ(session.ScanIndex(), finger * 3);
        EXPECT_EQ(session.Tick(Finger(7, 2)).outcome, Outcome::Ended);
    }
}

TEST_F(EnrollmentSessionTest, ACheckThatStopsTheStepEndsTheTick) {
    // The callback needs the session it is passed to, so the pointer is set after construction.
    // The callback only runs inside Tick, by which point the pointer is set.
    EnrollmentSession* self = nullptr;
    EnrollmentSession stopping{[&self](int) {
        self->StopStep();
        return 0;
    }};
    self = &stopping;
    stopping.Reset();
    stopping.StartStep();
    // A check that stops the step makes the tick report Ended instead of carrying on.
    // ScanPreparing stays true because the probe was never settled.
    EXPECT_EQ(stopping.Tick(Finger(5, 1)).outcome, Outcome::Ended);
    EXPECT_TRUE(stopping.ScanPreparing());
}

TEST_F(EnrollmentSessionTest, TheTwelfthFailedComparisonEndsTheStep) {
    for (const int stepsBefore : {0, 1}) {
        SCOPED_TRACE(stepsBefore);
        session.Reset();
        if (stepsBefore == 1) {
            RunStep({Finger(5, 1), Finger(5, 2)});
        }
        session.StartStep();
        // With stepsBefore 0 this takes the probe. With stepsBefore 1 it is the NoFinger that
        // starts a later step, as in RunFinger.
        session.Tick(stepsBefore == 0 ? Finger(5, 1) : NoFinger);
        int comparisons = 0;
        EnrollmentTick tick;
        // The cap of 20 keeps the loop bounded if the step never ends. The expected count is 12.
        while (session.StepRunning() && comparisons < 20) {
            if (session.ScanPreparing()) {
                // In the first step a mismatch sets ScanPreparing, so a fresh probe (5,1) is fed
                // before each comparison with seed 9.
                session.Tick(Finger(5, 1)); // a new probe after each failure in the first step
            }
            tick = session.Tick(Finger(9, 1));
            ++comparisons;
            if (comparisons == 11) {
                EXPECT_TRUE(session.StepRunning()) << "eleven failures are tolerated";
                EXPECT_EQ(session.FailedTries(), 11);
            }
        }
        EXPECT_EQ(comparisons, 12);
        EXPECT_EQ(tick.outcome, Outcome::Fail);
        EXPECT_EQ(tick.caption, QStringLiteral("Scan fail"));
        EXPECT_FALSE(session.ScanSucceeded());
        // The failure counter is back to 0 once the step has ended, and the index has not moved.
        EXPECT_EQ(session.FailedTries(), 0);
        EXPECT_EQ(session.ScanIndex(), stepsBefore);
    }
}

TEST_F(EnrollmentSessionTest, ACaptureFailureEndsTheStepWithoutSuccess) {
    RunStep({Finger(5, 1), Finger(5, 2)});
    ASSERT_TRUE(session.ScanSucceeded());
    session.StartStep();
    FingerCapture failed;
    // Any result other than 1 or a default no-finger capture; -9 is used here as a reader failure.
    failed.result = -9;
    const EnrollmentTick tick = session.Tick(failed);
    EXPECT_EQ(tick.outcome, Outcome::CaptureFailed);
    EXPECT_TRUE(tick.caption.isEmpty());
    EXPECT_FALSE(session.StepRunning());
    // The success left over from the previous step is cleared, but the index stays at 1.
    EXPECT_FALSE(session.ScanSucceeded());
    EXPECT_EQ(session.ScanIndex(), 1);
}

TEST_F(EnrollmentSessionTest, ClearGoesBackToTheFirstStepOfTheFingerBeingTaken) {
    struct Case {
        int stepsDone;
        int scanIndexAfter;
        int firstEmptied; // -1: no picture
    };
    // Worked cases: with 4 steps done the index is 3, so Clear goes back to 3 and empties pictures
    // 3..5. With exactly 3 done it goes back to 0 and empties 0..2. With 0 or 6 done nothing is
    // emptied and the index stays.
    const Case cases[] = {{0, 0, -1}, {1, 0, 0}, {3, 0, 0}, {4, 3, 3}, {5, 3, 3}, {6, 6, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepsDone);
        session.Reset();
        for (int step = 0; step < c.stepsDone; ++step) {
            const std::uint8_t seed = step < 3 ? 5 : 6;
            // Each finger's first step starts with a probe; later steps start with NoFinger for
            // the lift.
            RunStep({step % 3 == 0 ? Finger(seed, 1) : NoFinger, Finger(seed, 2)});
        }
        ASSERT_EQ(session.ScanIndex(), c.stepsDone);
        const PictureRange emptied = session.Clear();
        EXPECT_EQ(session.ScanIndex(), c.scanIndexAfter);
        EXPECT_EQ(emptied.first, c.firstEmptied);
        if (c.firstEmptied >= 0) {
            EXPECT_EQ(emptied.last, c.firstEmptied + 2);
            // Clearing a finger drops its completion, so a save after Clear would not write it.
            EXPECT_FALSE(session.FingerComplete(c.firstEmptied / 3)) << "a cleared finger is not saved";
        }
    }
}

// The password rules checked here: an empty password and confirmation keep a stored password, but
// are refused when fingers are new and no password is stored. A password without a confirmation is
// refused. Both fields are compared after trimming. The second-finger flag is 1 only when two
// fingers are taken and the box is ticked.
TEST_F(EnrollmentSessionTest, SaveWritesTheCompletedFingersOnlyWithAPassword) {
    const QString oldHash = Password::EncryptPassword(QStringLiteral("old"));
    const QString oldText = BytesToMinutiaeText(FakeFingerprint::Template(3));
    struct Case {
        const char* what;
        int fingers; // 0, 1 (first) or 2
        bool storedPassword;
        QString password;
        QString confirmation;
        bool secondTicked;
        EnrollmentSave::Outcome outcome;
        int secondFinger;
    };
    using O = EnrollmentSave::Outcome;
    const Case cases[] = {
        {"no scans, nothing typed: only the flag", 0, true, "", "", true, O::Saved, 0},
        {"no scans, a new password", 0, false, " new ", "new", false, O::Saved, 0},
        {"no scans, password not confirmed", 0, true, "new", "other", false, O::PasswordMismatch, 0},
        {"new fingers keep a stored password", 1, true, "", "", false, O::Saved, 0},
        {"new fingers without any password", 1, false, "", "", false, O::PasswordEmpty, 0},
        {"confirmation missing", 2, true, "pw", "", true, O::PasswordEmpty, 0},
        {"two fingers, box ticked", 2, false, "pw", "pw", true, O::Saved, 1},
        {"one finger, box ticked: no second finger", 1, false, "pw", "pw", true, O::Saved, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the row before each case: the stored password or NULL, flag 0, and an old seed-3
        // scan in minutiaeF1T1 so the test can see whether the save replaced it. minutiaeF2T2 is
        // set to NULL so no second finger is stored.
        db().Execute(QStringLiteral("UPDATE Employee SET EmployeePassword = ?, EmployeeSecondFinger = 0, "
                                    "minutiaeF1T1 = ?, minutiaeF2T2 = NULL WHERE EmployeeCode = 'E1'"),
                     {c.storedPassword ? QVariant(oldHash) : QVariant(), oldText});
        // The in-memory employee is set to match the row, since the checks below expect Save to
        // update it as well.
        AdminObject().Employees().Item(1)->SetEmployeePassword(c.storedPassword ? oldHash : QString());
        session.Reset();
        for (int finger = 0; finger < c.fingers; ++finger) {
            RunFinger(static_cast<std::uint8_t>(5 + finger));
        }

        // The code is padded with spaces, so Save must trim it to find E1.
        const EnrollmentSave save =
            session.Save(QStringLiteral(" E1 "), c.password, c.confirmation, c.secondTicked);
        EXPECT_EQ(save.outcome, c.outcome);
        const bool saved = c.outcome == O::Saved;
        // A refused save always carries a message; a successful one never does.
        EXPECT_EQ(save.message.isEmpty(), saved);
        const QString hash = Stored(QStringLiteral("EmployeePassword"));
        if (saved && !c.password.trimmed().isEmpty()) {
            // The stored hash is checked through VerifyPassword against the trimmed password.
            EXPECT_TRUE(Password::VerifyPassword(c.password.trimmed(), hash));
            EXPECT_EQ(AdminObject().Employees().Item(1)->EmployeePassword(), hash);
        } else {
            EXPECT_EQ(hash, c.storedPassword ? oldHash : QString()) << "the stored password stays";
        }
        EXPECT_EQ(Stored(QStringLiteral("EmployeeSecondFinger")).toInt(), c.secondFinger);
        const bool written = saved && c.fingers > 0;
        EXPECT_EQ(save.templatesWritten, written);
        // The old first-finger scan survives exactly when nothing was written. minutiaeF2T2 is
        // filled only when two fingers were taken.
        EXPECT_EQ(Stored(QStringLiteral("minutiaeF1T1")) == oldText, !written);
        EXPECT_EQ(Stored(QStringLiteral("minutiaeF2T2")).isEmpty(), !(written && c.fingers == 2));
        // A written save drops the fingers' completion, so a second Save does not write them
        // again. A refused save leaves the taken finger complete.
        EXPECT_EQ(session.FingerComplete(0), c.fingers >= 1 && !written)
            << "saved fingers are not saved twice";
    }
}

// Only fingers with all three scans are saved, and the second finger is active only with three
// scans, new or stored (a stored scan counts when it is there: not the zeros of a scan not taken;
// one the library refuses still counts): the save says what it left out, in lines the user is
// shown after it.
TEST_F(EnrollmentSessionTest, SaveSaysWhatItLeavesOut) {
    // Expected line for a finger saved with fewer than three scans, named by its ordinal and scan
    // count.
    const auto unfinished = [](const char* finger, int scans) {
        return QStringLiteral("The %1 finger was not saved: it has %2 of its three scans, and only a finger "
                              "with all three scans is saved.")
            .arg(QLatin1String(finger))
            .arg(scans);
    };
    const QString secondCleared = QStringLiteral(
        "The second finger is not active, since it has no three saved scans; its check box was cleared.");
    const QString good = BytesToMinutiaeText(FakeFingerprint::Template(8));
    const QStringList storedSecond{good, good, good};
    // Well formed, but its flags claim a checksum that its bytes do not have.
    QByteArray refused = FakeFingerprint::Template(8);
    refused[9] = 0x20;
    const QStringList damagedSecond{good, good, BytesToMinutiaeText(refused)};
    // A template-sized buffer of zero bytes in its text form, the value of a scan not taken.
    const QString zeros = BytesToMinutiaeText(QByteArray(TemplateBufferBytes, '\0'));
    const QStringList zerosSecond{zeros, zeros, zeros};
    using O = EnrollmentSave::Outcome;
    struct Case {
        const char* what;
        int firstScans;  // steps of the first finger taken
        int secondScans; // steps of the second finger taken
        bool secondTicked;
        QStringList secondStored; // the row's second-finger columns; empty = none
        QString confirmation;
        O outcome;
        QStringList leftOut;
    };
    const Case cases[] = {
        {"both fingers whole", 3, 3, true, {}, "pw", O::Saved, {}},
        {"nothing taken, box clear", 0, 0, false, {}, "pw", O::Saved, {}},
        {"first finger with one scan", 1, 0, false, {}, "pw", O::Saved, {unfinished("first", 1)}},
        {"first finger with two scans", 2, 0, false, {}, "pw", O::Saved, {unfinished("first", 2)}},
        {"second finger with one scan, box ticked",
         3,
         1,
         true,
         {},
         "pw",
         O::Saved,
         {unfinished("second", 1), secondCleared}},
        {"second finger with two scans, box clear",
         3,
         2,
         false,
         {},
         "pw",
         O::Saved,
         {unfinished("second", 2)}},
        {"second finger with one scan, the stored one kept",
         3,
         1,
         true,
         storedSecond,
         "pw",
         O::Saved,
         {unfinished("second", 1)}},
        {"box ticked without any second finger", 0, 0, true, {}, "pw", O::Saved, {secondCleared}},
        {"box ticked, the stored second finger kept", 0, 0, true, storedSecond, "pw", O::Saved, {}},
        {"box ticked, the stored second finger all zeros", 0, 0, true, zerosSecond, "pw", O::Saved, {secondCleared}},
        {"box ticked, a stored second-finger scan damaged", 0, 0, true, damagedSecond, "pw", O::Saved, {}},
        {"refused save tells nothing", 2, 0, true, {}, "other", O::PasswordMismatch, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Columns minutiaeF2T2, minutiaeF3T1 and minutiaeF3T2 hold the second finger's three
        // scans. Each case writes them, or NULLs when secondStored is empty.
        db().Execute(
            QStringLiteral("UPDATE Employee SET minutiaeF2T2 = ?, minutiaeF3T1 = ?, minutiaeF3T2 = ? "
                           "WHERE EmployeeCode = 'E1'"),
            {c.secondStored.isEmpty() ? QVariant() : QVariant(c.secondStored.value(0)),
             c.secondStored.isEmpty() ? QVariant() : QVariant(c.secondStored.value(1)),
             c.secondStored.isEmpty() ? QVariant() : QVariant(c.secondStored.value(2))});
        session.Reset();
        // The same sequences RunFinger uses for seeds 5 and 6. firstScans and secondScans choose
        // how many of each finger's steps run.
        const std::vector<std::vector<FingerCapture>> steps{
            {Finger(5, 1), Finger(5, 2)}, {NoFinger, Finger(5, 3)}, {NoFinger, Finger(5, 4)},
            {Finger(6, 1), Finger(6, 2)}, {NoFinger, Finger(6, 3)}, {NoFinger, Finger(6, 4)}};
        for (int step = 0; step < c.firstScans; ++step) {
            RunStep(steps[static_cast<std::size_t>(step)]);
        }
        for (int step = 0; step < c.secondScans; ++step) {
            RunStep(steps[static_cast<std::size_t>(3 + step)]);
        }
        const EnrollmentSave save =
            session.Save(QStringLiteral("E1"), QStringLiteral("pw"), c.confirmation, c.secondTicked);
        EXPECT_EQ(save.outcome, c.outcome);
        // The left-out lines are joined by newlines, so no lines give an empty string. A refused
        // save also gives an empty string.
        EXPECT_EQ(save.leftOut, c.leftOut.join(QLatin1Char('\n')));
    }
}

// A stored scan the library refuses is still there: a save keeps its finger as the terminal uses it
// (matched with its other scans) and names the scan for registering again, until its finger is
// saved anew. Only a scan not there at all keeps the second finger off.
TEST_F(EnrollmentSessionTest, ADamagedStoredScanKeepsItsFingerAndIsNamedForRegisteringAgain) {
    const QString good = BytesToMinutiaeText(FakeFingerprint::Template(8));
    const QString damaged = BytesToMinutiaeText(FakeFingerprint::DamagedTemplate(8));
    const QString zeros = BytesToMinutiaeText(QByteArray(TemplateBufferBytes, '\0'));
    const QString secondCleared = QStringLiteral(
        "The second finger is not active, since it has no three saved scans; its check box was cleared.");
    // The first finger's scans are the first three columns and the second finger's are the last
    // three, so a column index below 3 belongs to the first finger.
    const QStringList columns{QStringLiteral("minutiaeF1T1"), QStringLiteral("minutiaeF1T2"),
                              QStringLiteral("minutiaeF2T1"), QStringLiteral("minutiaeF2T2"),
                              QStringLiteral("minutiaeF3T1"), QStringLiteral("minutiaeF3T2")};
    struct Case {
        const char* what;
        int column;   // the one column not holding `good` (0 to 5); -1 = all good
        QString text; // what it holds instead (empty = null)
        bool firstTakenAgain;
        int secondFinger;
        QStringList damagedColumns;
        QString leftOut;
    };
    // A damaged or non-template scan keeps its finger active and is named in damagedColumns. A
    // missing scan or zeros in the second finger turns it off and adds the cleared line. A missing
    // first-finger scan leaves the flag alone.
    const Case cases[] = {
        {"all readable", -1, {}, false, 1, {}, {}},
        {"first finger, one scan damaged", 1, damaged, false, 1, {columns[1]}, {}},
        {"first finger, one scan missing", 1, {}, false, 1, {}, {}},
        {"second finger, one scan damaged", 5, damaged, false, 1, {columns[5]}, {}},
        {"second finger, its first scan damaged", 3, damaged, false, 1, {columns[3]}, {}},
        {"second finger, one scan missing", 5, {}, false, 0, {}, secondCleared},
        {"second finger, one scan the zeros of a scan not taken", 4, zeros, false, 0, {}, secondCleared},
        {"second finger, one scan not a template at all", 4, QStringLiteral("1;2;3;"), false, 1, {columns[4]}, {}},
        {"the first finger taken again replaces its damaged scan", 1, damaged, true, 1, {}, {}},
        {"the first finger taken again, the second's damaged scan kept", 5, damaged, true, 1, {columns[5]}, {}},
    };
    const QString hash = Password::EncryptPassword(QStringLiteral("pw"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One UPDATE per column, each also writing the password hash and flag 1. The odd column is
        // NULL where the case's text is empty.
        for (int k = 0; k < 6; ++k) {
            const QString text = k == c.column ? c.text : good;
            db().Execute(QStringLiteral("UPDATE Employee SET %1 = ?, EmployeePassword = ?, EmployeeSecondFinger = 1 "
                                        "WHERE EmployeeCode = 'E1'")
                             .arg(columns[k]),
                         {text.isEmpty() ? QVariant() : QVariant(text), hash});
        }
        // The in-memory flag is set to 1 as well, so the check below shows whether Save changed
        // it.
        AdminObject().Employees().Item(1)->SetEmployeeSecondFinger(1);
        session.Reset();
        if (c.firstTakenAgain) {
            RunFinger(5);
        }

        // Empty password and confirmation with a stored hash and no new fingers is accepted, so
        // the save goes through. It is asserted because every later check reads the saved row.
        const EnrollmentSave save = session.Save(QStringLiteral("E1"), QString(), QString(), true);
        ASSERT_EQ(save.outcome, EnrollmentSave::Outcome::Saved);
        EXPECT_EQ(save.secondFinger, c.secondFinger);
        EXPECT_EQ(Stored(QStringLiteral("EmployeeSecondFinger")).toInt(), c.secondFinger);
        EXPECT_EQ(AdminObject().Employees().Item(1)->EmployeeSecondFinger(), c.secondFinger);
        EXPECT_EQ(save.damagedColumns, c.damagedColumns);
        EXPECT_EQ(save.leftOut, c.leftOut);
        // Skipped when the first finger was taken again and the odd column is one of its own,
        // since the save rewrites those columns.
        if (c.column >= 0 && !(c.firstTakenAgain && c.column < 3)) {
            EXPECT_EQ(Stored(columns[c.column]), c.text) << "a stored scan not taken again stays as it is";
        }
    }
}

TEST_F(EnrollmentSessionTest, SaveOfAnEmployeeNotStoredWritesNothing) {
    RunFinger(5);
    // An empty code and a code not in the table are both refused, and the message quotes the code
    // as given.
    for (const QString& code : {QString(), QStringLiteral("E9")}) {
        const EnrollmentSave save = session.Save(code, QStringLiteral("pw"), QStringLiteral("pw"), false);
        EXPECT_EQ(save.outcome, EnrollmentSave::Outcome::EmployeeMissing);
        EXPECT_TRUE(save.message.contains(QStringLiteral("\"%1\"").arg(code)));
    }
    // A refused save leaves the taken finger complete and writes no scan to E1's row.
    EXPECT_TRUE(session.FingerComplete(0));
    EXPECT_TRUE(Stored(QStringLiteral("minutiaeF1T1")).isEmpty());
}

} // namespace
} // namespace brevola::test
