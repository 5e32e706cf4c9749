// The fingerprint registration window against the scripted fingerprint library: the scan steps,
// the duplicate check, the save, the notifications and the way the window is opened.
#include "FakeFingerprint.h"
#include "FormAdmin.h"
#include "FormEmployee.h"
#include "FormFingerPrint.h"
#include "Helpers.h"
#include "ListGrid.h"
#include "MasterDataTest.h"
#include "MasterDataWindows.h"
#include "ModalDriver.h"
#include "NotifyRecorder.h"
#include "Password.h"
#include "WindowHelpers.h"
#include "ZelkoMain.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <memory>

namespace brevola {
namespace {

using test::FakeFingerprint;

using test::Title;
// The six Employee template columns in scan order: indices 0 to 2 hold the first finger's three
// scans and 3 to 5 the second finger's. The save tests map index k to Session().ScanTemplate(k)
// and take k / 3 as the finger. The names are used only as column names.
const QStringList TemplateColumns{QStringLiteral("minutiaeF1T1"), QStringLiteral("minutiaeF1T2"),
                                  QStringLiteral("minutiaeF2T1"), QStringLiteral("minutiaeF2T2"),
                                  QStringLiteral("minutiaeF3T1"), QStringLiteral("minutiaeF3T2")};

// What a tick finds on the reader: a finger (its template) or none.
QByteArray Finger(std::uint8_t seed, std::uint8_t variant) {
    // The tests read byte 0 of a returned template as the seed and byte 1 as the variant. Equal
    // seeds stand for the same finger, and distinct variants let a test tell which capture a step
    // kept.
    return FakeFingerprint::Template(seed, variant);
}
const QByteArray NoFinger;

// The save tests expect this text alone, or as one line of a message joined with '\n'. It appears
// whenever a save unticks the second-finger box.
const QString SecondFingerCleared = QStringLiteral(
    "The second finger is not active, since it has no three saved scans; its check box was cleared.");

// Captures that take one finger (seed) through its three steps: the probe and a second capture in
// the first step, then the finger lifted and laid again in each further step.
std::vector<QByteArray> ThreeScans(std::uint8_t seed) {
    // The captures pair up for RunFinger as [0,1], [2,3] and [4,5]. Step 0 has no finger to lift,
    // so it starts with the probe (variant 1). The later steps start with NoFinger because the
    // finger from the previous step must leave the reader first. The kept scans are variants 2, 3
    // and 4.
    return {Finger(seed, 1), Finger(seed, 2), NoFinger, Finger(seed, 3), NoFinger, Finger(seed, 4)};
}

// Fixture with a shift, department D1 and employees E1 and E2, so window position 1 shows E1 and
// position 2 shows E2. prompt is the base fixture's record of shown messages.
class FormFingerPrintTest : public test::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        AddShift(QStringLiteral("S1"));
        AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"));
        AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"));
        AddEmployee(QStringLiteral("E2"), QStringLiteral("D1"));
        // Messages raised while the master data is built are dropped here, so tests that count
        // messages start from zero.
        prompt.Clear();
    }
    void TearDown() override {
        // The window goes first, so that its own closing of the reader runs before
        // ReaderSession::Close. Close then releases a reader that a test opened directly, as the
        // shared-reader test does.
        window.reset();
        ReaderSession::Close();
        MasterDataTest::TearDown();
    }

    // Position 0 only constructs the window, as after loading with no employee chosen; a positive
    // position also fills it. Assigning the new window destroys the previous one only after the
    // new one is built, so loops reset window at the end of each case to avoid two live windows.
    FormFingerPrint& Open(int position = 1) {
        window = std::make_unique<FormFingerPrint>();
        if (position > 0) {
            window->IndexEmployee = position;
            window->DoFill();
        }
        return *window;
    }
    // The label is looked up by object name and dereferenced at once, so a wrong name makes the
    // test crash rather than fail.
    QString Text(const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QString Scan() { return Text("lblScan"); }
    QLineEdit* Field(const char* name) { return Box(*window, QString::fromLatin1(name)); }
    QPushButton* ButtonOf(const char* name) { return Button(*window, QString::fromLatin1(name)); }
    QCheckBox* SecondFingerBox() { return Child<QCheckBox>(*window, QStringLiteral("chkSecondFinger")); }

    // Presses "Start Scan" and ticks through the captures; stops when the step ends.
    void RunStep(const std::vector<QByteArray>& captures) {
        // The fake hands out these captures in order, one per capture call. A test can read how
        // many are left from fake.captures.
        fake.captures.assign(captures.begin(), captures.end());
        window->StartStopScan();
        // At most one tick per scripted capture. The loop also stops as soon as the step ends by
        // success, failure or refusal. If a step never sees enough fingers, it is left running
        // once the script runs out.
        for (std::size_t k = 0; k < captures.size() && window->StepRunning(); ++k) {
            window->ScanTick();
        }
    }
    // Runs the three steps of a finger.
    void RunFinger(std::uint8_t seed) {
        // The six captures are split into three two-capture steps, so the three calls leave
        // ScanIndex three steps further on if every comparison succeeds.
        const std::vector<QByteArray> captures = ThreeScans(seed);
        RunStep({captures[0], captures[1]});
        RunStep({captures[2], captures[3]});
        RunStep({captures[4], captures[5]});
    }
    void TypePasswords(const QString& password, const QString& confirmation) {
        // setText goes through the boxes' own input rules, so the length cut and the quote refusal
        // apply here too.
        Field("TxtPassword")->setText(password);
        Field("TxtPassword2")->setText(confirmation);
    }
    // The column name is spliced in with arg() because a bound parameter cannot name a column.
    // Only the employee code is bound.
    QVariant Stored(const QString& column, const QString& code = QStringLiteral("E1")) {
        return db().Scalar(QStringLiteral("SELECT %1 FROM Employee WHERE EmployeeCode = ?").arg(column),
                           {code});
    }
    // A null QVariant writes SQL NULL, which the tests use to mean no scan stored.
    void Store(const QString& column, const QVariant& value, const QString& code = QStringLiteral("E1")) {
        db().Execute(QStringLiteral("UPDATE Employee SET %1 = ? WHERE EmployeeCode = ?").arg(column),
                     {value, code});
    }
    // The stored-text form of a seed's one-argument template, exactly as it would sit in a
    // template column.
    static QString TextOf(std::uint8_t seed) { return BytesToMinutiaeText(FakeFingerprint::Template(seed)); }

    // The scripted fingerprint library. Tests set its results (initResult, version, captureError,
    // captures) and read what the window did with it (OpenCount, drawCalls, matchLevels,
    // captureCalls).
    FakeFingerprint fake;
    std::unique_ptr<FormFingerPrint> window;
};

// ---- Loading, filling and the reader

TEST_F(FormFingerPrintTest, LoadingOpensTheReaderAndShowsNothingUntilAnEmployeeIsChosen) {
    // Position 0: the window is only loaded, so every box stays empty and the scan, save and clear
    // buttons stay disabled.
    Open(0);
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormFingerPrint], 1);
    EXPECT_EQ(fake.OpenCount(), 1);
    // A positive device handle means ReaderSession holds an open reader; closing the window
    // returns it to 0 further down.
    EXPECT_GT(ReaderSession::DeviceHandle(), 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Finger Print Registration"));
    for (const char* name : {"txtLoginID", "txtFirstName", "TxtPassword", "TxtPassword2"}) {
        EXPECT_TRUE(Field(name)->text().isEmpty()) << name;
    }
    for (const char* name : {"btnScan", "btnSave", "cmdClear"}) {
        EXPECT_FALSE(ButtonOf(name)->isEnabled()) << name;
    }
    EXPECT_EQ(ButtonOf("btnScan")->text(), QStringLiteral("Start Scan"));
    EXPECT_FALSE(window->ScanCycle()->IsRunning());
    EXPECT_FALSE(SecondFingerBox()->isChecked());
    // One picture per scan. With the second-finger box unticked, only the first finger's pictures
    // 0 to 2 are enabled and painted in the active colour; 3 to 5 get the other colour.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(window->Picture(i)->isEnabled(), i < 3) << i;
        EXPECT_EQ(window->Picture(i)->palette().color(QPalette::Window),
                  WindowsColor(i < 3 ? 0xFFFFFF : 0xC0C0C0));
    }
    EXPECT_EQ(window->ScanCycle()->Timer()->objectName(), QStringLiteral("MyTimer"));
    // The scan cycle ticks every 500 ms in use. Tests call ScanTick directly instead of waiting
    // for the timer.
    EXPECT_EQ(window->ScanCycle()->Timer()->interval(), 500);

    // Closing clears the window's open flag and closes the reader, because the window opened that
    // reader itself.
    window->close();
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormFingerPrint], 0);
    EXPECT_EQ(fake.OpenCount(), 0);
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
}

TEST_F(FormFingerPrintTest, ReaderCheckWarnsAndUnloadsWithoutAReaderOrWithAnotherVersion) {
    struct Case {
        const char* what;
        std::int32_t initResult;
        QByteArray version;
        QString warning; // "" = the window stays
    };
    const Case cases[] = {
        {"no reader", -3, "2.5.2.0", QStringLiteral("Can not open qel Fingerprint Device")},
        {"other version", 1, "2.5.1.0", QStringLiteral("Sorry, Incorrect Device Version")},
        {"right version", 1, "2.5.2.0", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.Clear();
        fake.initResult = c.initResult;
        fake.version = c.version;
        Open(1);
        // A step is started before the check, so the warning cases can show the check stopping a
        // running scan cycle.
        window->StartStopScan();
        window->CheckReader();
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(prompt.messages.empty());
            EXPECT_EQ(FormOpenFlags()[FormFlag::FormFingerPrint], 1);
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.Last().text, c.warning);
            EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
            EXPECT_EQ(prompt.Last().title, Title);
            EXPECT_FALSE(window->ScanCycle()->IsRunning());
            EXPECT_EQ(FormOpenFlags()[FormFlag::FormFingerPrint], 0);
        }
        // Destroying each case's window closes its reader, so the next case's Open starts again
        // from an open count of 0.
        window.reset();
        EXPECT_EQ(fake.OpenCount(), 0) << "the reader is closed with its window";
    }
}

TEST_F(FormFingerPrintTest, AReaderOpenedByAnotherWindowIsNotClosedWithThisOne) {
    // The test opens the reader itself before the window exists. Closing the window then leaves
    // that reader open, with a single open, and TearDown's ReaderSession::Close releases it.
    ASSERT_GT(ReaderSession::Open(), 0);
    Open(0);
    window->close();
    EXPECT_GT(ReaderSession::DeviceHandle(), 0);
    EXPECT_EQ(fake.OpenCount(), 1);
}

TEST_F(FormFingerPrintTest, DoFillStartsAfreshAndNeverShowsTheStoredPassword) {
    // E2's password is put both in its database row and in the in-memory employee list, and its
    // second-finger flag is set. This lets the test show that DoFill takes the flag but not the
    // password.
    Store(QStringLiteral("EmployeePassword"), Password::EncryptPassword(QStringLiteral("secret")),
          QStringLiteral("E2"));
    admin().Employees().Item(2)->SetEmployeePassword(Password::EncryptPassword(QStringLiteral("secret")));
    admin().Employees().Item(2)->SetEmployeeSecondFinger(1);
    Open(1);
    RunStep({Finger(5, 1), Finger(5, 2)});
    ASSERT_EQ(window->ScanIndex(), 1);
    // A lone NoFinger tick starts the next step but never ends it, so DoFill below has to abandon
    // a running step.
    RunStep({NoFinger}); // a step left running
    ASSERT_TRUE(window->StepRunning());

    window->IndexEmployee = 2;
    window->DoFill();
    EXPECT_EQ(Field("txtLoginID")->text(), QStringLiteral("E2"));
    EXPECT_EQ(Field("txtFirstName")->text(), admin().Employees().Item(2)->EmployeeName());
    EXPECT_TRUE(Field("TxtPassword")->text().isEmpty());
    EXPECT_TRUE(Field("TxtPassword2")->text().isEmpty());
    // The ticked box follows E2's stored flag, and it is also why picture 4, one of the second
    // finger's, is enabled.
    EXPECT_TRUE(SecondFingerBox()->isChecked());
    EXPECT_TRUE(window->Picture(4)->isEnabled());
    EXPECT_EQ(window->ScanIndex(), 0);
    EXPECT_FALSE(window->StepRunning());
    EXPECT_FALSE(window->ScanCycle()->IsRunning());
    EXPECT_TRUE(Scan().isEmpty());
    // A default FingerTemplateBuffer compares equal only if the first scan's buffer was wiped.
    EXPECT_EQ(window->Session().ScanTemplate(0), FingerTemplateBuffer{});
    for (const char* name : {"btnScan", "btnSave", "cmdClear"}) {
        EXPECT_TRUE(ButtonOf(name)->isEnabled()) << name;
    }
}

TEST_F(FormFingerPrintTest, SecondFingerBoxPaintsItsPicturesOnly) {
    Open(1);
    // Toggling the box enables and repaints only pictures 3 to 5 and the second-finger label.
    // ScanIndex stays where it was.
    SecondFingerBox()->setChecked(true);
    for (int i = 3; i < 6; ++i) {
        EXPECT_TRUE(window->Picture(i)->isEnabled());
        EXPECT_EQ(window->Picture(i)->palette().color(QPalette::Window), WindowsColor(0xFFFFFF));
    }
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("lblSecondFinger"))->isEnabled());
    SecondFingerBox()->setChecked(false);
    EXPECT_FALSE(window->Picture(3)->isEnabled());
    EXPECT_EQ(window->Picture(5)->palette().color(QPalette::Window), WindowsColor(0xC0C0C0));
    EXPECT_EQ(window->ScanIndex(), 0);
}

TEST_F(FormFingerPrintTest, PasswordBoxesCutAtTwentyAndRefuseQuotes) {
    Open(1);
    // The 26 letters are cut to their first 20. A text with a quote is refused whole, leaving the
    // box empty instead of dropping just the quote.
    Field("TxtPassword")->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(Field("TxtPassword")->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    Field("TxtPassword2")->setText(QStringLiteral("it's"));
    EXPECT_TRUE(Field("TxtPassword2")->text().isEmpty());
}

// ---- The scan steps

TEST_F(FormFingerPrintTest, SixSuccessfulStepsShowEachCaptionAndRunOnPastTheLastStep) {
    Open(1);
    const QStringList captions{"First finger first scan",   "First finger second scan",
                               "First finger third scan",   "Second finger first scan",
                               "Second finger second scan", "Second finger third scan"};
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        // Seed 5 is the first finger and 6 the second. Only a finger's first step begins with a
        // probe; the others begin with NoFinger as the lift. The compared capture's variant is
        // step + 2, for example 2 for step 0 and 7 for step 5, so each kept scan is distinct.
        const std::uint8_t seed = step < 3 ? 5 : 6;
        const bool first = step % 3 == 0;
        fake.captures.assign(
            {first ? Finger(seed, 1) : NoFinger, Finger(seed, static_cast<std::uint8_t>(step + 2))});
        window->StartStopScan();
        EXPECT_EQ(Scan(), captions[step]);
        EXPECT_EQ(ButtonOf("btnScan")->text(), QStringLiteral("Stop Scan"));
        EXPECT_TRUE(window->ScanCycle()->IsRunning());
        // First tick: the probe is taken, or the lift is seen, and the window asks for the finger.
        // Second tick: the capture is compared and accepted.
        window->ScanTick();
        EXPECT_EQ(Scan(), QStringLiteral("Scan your finger"));
        EXPECT_FALSE(window->ScanPreparing());
        window->ScanTick();
        EXPECT_EQ(Scan(), QStringLiteral("Scan success"));
        EXPECT_TRUE(window->ScanSucceeded());
        EXPECT_FALSE(window->ScanCycle()->IsRunning());
        EXPECT_EQ(ButtonOf("btnScan")->text(), QStringLiteral("Start Scan"));
        EXPECT_EQ(window->ScanIndex(), step + 1);
        // Byte 1 equals step + 2, which shows that the stored scan is the compared capture and not
        // the probe.
        EXPECT_EQ(window->Session().ScanTemplate(step)[1], step + 2) << "the accepted capture is kept";
    }
    EXPECT_TRUE(window->FingerComplete(0));
    EXPECT_TRUE(window->FingerComplete(1));
    EXPECT_EQ(window->Session().FingerProbe(0)[0], 5);
    EXPECT_EQ(window->Session().FingerProbe(1)[0], 6);
    // Six steps with two captures each make 12 captures, and each one is drawn. Exactly six
    // level-2 comparisons are expected, one per step.
    EXPECT_EQ(fake.drawCalls, 12) << "every capture is drawn";
    // Steps compare at level 2, the duplicate check at level 1.
    EXPECT_EQ(std::count(fake.matchLevels.begin(), fake.matchLevels.end(), 2), 6);
    // With an empty script, pressing Start after the sixth step wraps to the first finger's first
    // step. That drops the first finger's completion but keeps the second finger's.
    fake.captures.clear();
    window->StartStopScan();
    EXPECT_EQ(Scan(), captions[0]);
    EXPECT_FALSE(window->FingerComplete(0)) << "the first finger is being taken again";
    EXPECT_TRUE(window->FingerComplete(1));
}

TEST_F(FormFingerPrintTest, FingerLeftOnTheReaderMustBeLiftedBeforeTheNextScan) {
    Open(1);
    RunStep({Finger(5, 1), Finger(5, 2)});
    // Finger(5, 2) is the capture step 0 kept, standing for the same finger still on the reader.
    // It is seen twice, then lifted (NoFinger), then laid again as variant 3.
    fake.captures.assign({Finger(5, 2), Finger(5, 2), NoFinger, Finger(5, 3)});
    window->StartStopScan();
    window->ScanTick();
    EXPECT_EQ(Scan(), QStringLiteral("Lift up your finger"));
    EXPECT_TRUE(window->ScanPreparing());
    window->ScanTick();
    // While the finger stays on the reader the window keeps asking for a lift and compares
    // nothing.
    EXPECT_EQ(Scan(), QStringLiteral("Lift up your finger"));
    window->ScanTick();
    EXPECT_EQ(Scan(), QStringLiteral("Scan your finger"));
    EXPECT_FALSE(window->ScanPreparing());
    window->ScanTick();
    EXPECT_EQ(Scan(), QStringLiteral("Scan success"));
    // The fourth tick compares Finger(5, 3) against the step-0 finger and accepts it as the second
    // step, so ScanIndex becomes 2.
    EXPECT_EQ(window->ScanIndex(), 2);
}

TEST_F(FormFingerPrintTest, TicksWithoutAFingerNeverCountAsFailedScans) {
    Open(1);
    // Only the third tick carries a finger. It becomes the probe, and the empty ticks around it
    // neither compare nor count as failures.
    fake.captures.assign({NoFinger, NoFinger, Finger(5, 1), NoFinger, NoFinger, NoFinger});
    window->StartStopScan();
    for (int k = 0; k < 6; ++k) {
        window->ScanTick();
    }
    EXPECT_EQ(window->Session().FingerProbe(0)[0], 5) << "the probe is a capture with a finger";
    EXPECT_EQ(window->FailedTries(), 0);
    // Six ticks without a second finger leave the step and its timer running, waiting.
    EXPECT_TRUE(window->StepRunning());
    EXPECT_TRUE(window->ScanCycle()->IsRunning());
    EXPECT_EQ(std::count(fake.matchLevels.begin(), fake.matchLevels.end(), 2), 0);
}

TEST_F(FormFingerPrintTest, TheTwelfthFailedComparisonEndsTheStep) {
    struct Case {
        const char* what;
        int firstStep; // 0: the probe is taken again after each failure; 1: compared with step 0
    };
    // Twelve non-matching captures of another finger (seed 9) are scripted. In the first step each
    // one is preceded by a fresh probe. In the second step a single lift comes first, then all
    // twelve are compared with the step-0 finger.
    for (const Case c : {Case{"first step", 0}, Case{"second step", 1}}) {
        SCOPED_TRACE(c.what);
        Open(1);
        if (c.firstStep == 1) {
            RunStep({Finger(5, 1), Finger(5, 2)});
        }
        fake.captures.clear();
        if (c.firstStep == 1) {
            fake.captures.push_back(NoFinger);
        }
        for (int k = 0; k < 12; ++k) {
            if (c.firstStep == 0) {
                fake.captures.push_back(Finger(5, 1)); // a probe
            }
            fake.captures.push_back(Finger(9, 1)); // another finger
        }
        window->StartStopScan();
        int comparisons = 0;
        while (window->StepRunning() && !fake.captures.empty()) {
            // A tick counts as a comparison only if the window was not preparing (probing or
            // waiting for a lift) before it. Probe and lift ticks therefore do not count.
            const bool comparing = !window->ScanPreparing();
            window->ScanTick();
            comparisons += comparing ? 1 : 0;
            // After eleven failed comparisons the step still runs with FailedTries at 11. The
            // twelfth ends it with "Scan fail", resets the tries to 0, and leaves ScanIndex at the
            // step that failed.
            if (comparisons == 11) {
                EXPECT_TRUE(window->StepRunning()) << "eleven failures are tolerated";
                EXPECT_EQ(window->FailedTries(), 11);
            }
        }
        EXPECT_EQ(comparisons, 12);
        EXPECT_EQ(Scan(), QStringLiteral("Scan fail"));
        EXPECT_FALSE(window->ScanSucceeded());
        EXPECT_FALSE(window->ScanCycle()->IsRunning());
        EXPECT_EQ(window->FailedTries(), 0);
        EXPECT_EQ(window->ScanIndex(), c.firstStep);
        EXPECT_EQ(ButtonOf("btnScan")->text(), QStringLiteral("Start Scan"));
        window.reset();
    }
}

TEST_F(FormFingerPrintTest, StopScanAbandonsTheStep) {
    Open(1);
    // The probe alone leaves step 0 running. Pressing the same button again stops it, since
    // StartStopScan toggles.
    RunStep({Finger(5, 1)});
    ASSERT_TRUE(window->StepRunning());
    window->StartStopScan();
    EXPECT_EQ(ButtonOf("btnScan")->text(), QStringLiteral("Start Scan"));
    EXPECT_FALSE(window->ScanCycle()->IsRunning());
    EXPECT_EQ(window->ScanIndex(), 0);
    fake.captures.assign({Finger(5, 2)});
    // A tick after Stop finds a finger scripted but takes nothing, and ScanIndex stays 0.
    window->ScanTick();
    EXPECT_EQ(window->ScanIndex(), 0) << "a stopped step takes no more captures";
}

TEST_F(FormFingerPrintTest, AFingerStoredForAnyEmployeeIsRefusedWithTheTickStopped) {
    struct Case {
        const char* what;
        QString column;
        QString code;
        int step; // the first step of the finger being taken
    };
    // Each case stores finger 7's template in one column of one employee, the window's own
    // employee included. A probe of finger 7 must then be refused. In the step-3 case the first
    // finger is taken first, so the refusal happens at the second finger's first step.
    const Case cases[] = {
        {"another employee's first finger", "minutiaeF1T1", "E2", 0},
        {"another employee's second finger", "minutiaeF2T2", "E2", 3},
        {"the employee's own stored finger", "minutiaeF1T1", "E1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(c.column, TextOf(7), c.code);
        prompt.Clear();
        Open(1);
        if (c.step == 3) {
            RunFinger(5);
            ASSERT_EQ(window->ScanIndex(), 3);
        }
        bool tickRanDuringMessage = true;
        // onMessage runs while the message is being shown. Reading IsRunning there captures the
        // timer's state during the message, not after it closes.
        prompt.onMessage = [&](const test::ShownMessage&) {
            tickRanDuringMessage = window->ScanCycle()->IsRunning();
        };
        // The probe Finger(7, 1) matches at level 1, so the step ends at once and Finger(7, 2)
        // stays in the script unused.
        RunStep({Finger(7, 1), Finger(7, 2)});
        prompt.onMessage = nullptr;
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, QStringLiteral("Please register other finger"));
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
        EXPECT_EQ(prompt.Last().title, Title);
        EXPECT_FALSE(tickRanDuringMessage);
        EXPECT_FALSE(window->ScanCycle()->IsRunning());
        EXPECT_EQ(ButtonOf("btnScan")->text(), QStringLiteral("Start Scan"));
        EXPECT_EQ(window->ScanIndex(), c.step);
        EXPECT_EQ(fake.captures.size(), 1u) << "the step ended at the probe";
        EXPECT_EQ(fake.matchLevels.back(), 1);
        window.reset();
        // Setting the column back to NULL keeps one case's stored finger from refusing the next
        // case's probe.
        Store(c.column, QVariant(), c.code);
    }
}

// A stored text that is no template, or one whose bytes the library refuses, is listed and not
// compared; the zeros of a scan not taken and an empty column hold no finger and are skipped quietly.
TEST_F(FormFingerPrintTest, DuplicateCheckSkipsAndReportsDamagedStoredTextsOnce) {
    AddEmployee(QStringLiteral("E3"), QStringLiteral("D1"));
    AddEmployee(QStringLiteral("E4"), QStringLiteral("D1"));
    // Well formed, but its flags claim a checksum that its bytes do not have.
    QByteArray refused = FakeFingerprint::Template(9);
    refused[9] = 0x20;
    // The stored texts, employee by employee: E1's first column holds text that is not a full
    // template. E2's F2T2 starts with a non-number and its F1T1 is NULL. E3 has a zeroed scan plus
    // a real finger 7 in F2T2. E4 holds bytes the library refuses.
    Store(QStringLiteral("minutiaeF1T1"), QStringLiteral("1;2;3;"), QStringLiteral("E1"));
    Store(QStringLiteral("minutiaeF2T2"), QStringLiteral("x;") + TextOf(9), QStringLiteral("E2"));
    Store(QStringLiteral("minutiaeF1T1"), QString(), QStringLiteral("E2")); // empty: skipped quietly
    Store(QStringLiteral("minutiaeF1T1"), BytesToMinutiaeText(QByteArray(TemplateBufferBytes, '\0')),
          QStringLiteral("E3")); // a scan not taken: skipped quietly
    Store(QStringLiteral("minutiaeF2T2"), TextOf(7), QStringLiteral("E3"));
    Store(QStringLiteral("minutiaeF1T1"), BytesToMinutiaeText(refused), QStringLiteral("E4"));
    Open(1);

    // The probe of finger 9, taken by the first tick, is checked against the stored fingers.
    RunStep({Finger(9, 1)});
    ASSERT_TRUE(window->StepRunning()) << "no stored finger matches";
    // The message lists damaged texts grouped by column first, with the F1T1 entries of E1 and E4
    // before E2's F2T2. It is shown once and does not stop the step.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("These stored finger prints cannot be read and were not compared; "
                                                 "register them again:\nE1 (minutiaeF1T1)\nE4 (minutiaeF1T1)\n"
                                                 "E2 (minutiaeF2T2)"));
    EXPECT_EQ(fake.matchLevels, std::vector<std::int32_t>{1}) << "only E3's second finger is compared";
    int result = -1;
    // Running the check again directly gives 0 (no match) and adds no message, because the damaged
    // list is reported only the first time.
    window->ValidateMinutiae(0, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(prompt.messages.size(), 1u) << "reported once";

    // The check goes on past a damaged text to the employees after it.
    window->StartStopScan();
    RunStep({Finger(7, 1)});
    EXPECT_FALSE(window->StepRunning()) << "the probe matches E3's stored finger";
    window->ValidateMinutiae(0, result);
    EXPECT_EQ(result, 1);
}

TEST_F(FormFingerPrintTest, ACaptureFailureStopsTheStepAndClosesTheReader) {
    Open(1);
    // Capture calls now return an error, so the first tick fails before any finger is taken.
    fake.captureError = -9;
    bool tickRanDuringMessage = true;
    prompt.onMessage = [&](const test::ShownMessage&) {
        tickRanDuringMessage = window->ScanCycle()->IsRunning();
    };
    window->StartStopScan();
    window->ScanTick();
    prompt.onMessage = nullptr;
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Can not get Fingerprint"));
    EXPECT_EQ(prompt.Last().buttons, PromptButtons::Ok);
    EXPECT_FALSE(tickRanDuringMessage);
    // After the failure the reader is closed and the step ends. Without a device, the following
    // Start and tick leave captureCalls at 1.
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    EXPECT_EQ(fake.OpenCount(), 0);
    EXPECT_FALSE(window->StepRunning());
    EXPECT_FALSE(window->ScanCycle()->IsRunning());
    EXPECT_EQ(ButtonOf("btnScan")->text(), QStringLiteral("Start Scan"));
    EXPECT_EQ(window->ScanIndex(), 0);
    // Without a reader a step's ticks do nothing.
    fake.captureError = 0;
    window->StartStopScan();
    window->ScanTick();
    EXPECT_EQ(fake.captureCalls, 1);
}

TEST_F(FormFingerPrintTest, ClearGoesBackToTheFirstStepOfTheFingerBeingTaken) {
    struct Case {
        int stepsDone;
        int scanIndexAfter;
        int firstEmptied; // -1: no picture is emptied
    };
    // Each case gives steps done, ScanIndex after Clear, and a third value. Clear returns to the
    // first step of the finger in progress: 0 to 3 steps done go back to 0, 4 or 5 go back to 3,
    // and 6 stays at 6. With exactly 3 done, Clear also drops the finished first finger.
    const Case cases[] = {{0, 0, -1}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 3, 3}, {5, 3, 3}, {6, 6, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepsDone);
        Open(1);
        const std::vector<QByteArray> first = ThreeScans(5);
        const std::vector<QByteArray> second = ThreeScans(6);
        for (int step = 0; step < c.stepsDone; ++step) {
            const auto& scans = step < 3 ? first : second;
            // step % 3 picks the pair within the finger's scans. For example, step 4 takes
            // second[2] and second[3], a lift and then Finger(6, 3).
            const std::size_t k = static_cast<std::size_t>(step % 3) * 2;
            RunStep({scans[k], scans[k + 1]});
        }
        ASSERT_EQ(window->ScanIndex(), c.stepsDone);
        window->Clear();
        EXPECT_EQ(window->ScanIndex(), c.scanIndexAfter);
        EXPECT_EQ(Scan(), QStringLiteral("Scan your finger"));
        if (c.stepsDone == 3) {
            EXPECT_FALSE(window->FingerComplete(0)) << "a cleared finger is not saved";
        }
        if (c.stepsDone == 6) {
            EXPECT_TRUE(window->FingerComplete(0));
            EXPECT_TRUE(window->FingerComplete(1));
        }
        window.reset();
    }
}

// ---- Saving

TEST_F(FormFingerPrintTest, SaveWritesOnlyCompletedFingersAndAConfirmedPassword) {
    const QString oldHash = Password::EncryptPassword(QStringLiteral("old"));
    struct Case {
        const char* what;
        int fingers;             // fingers scanned: 0, 1 (first) or 2
        bool secondBox;          // the second-finger box ticked
        QString password;        // typed in both boxes unless confirmation is set
        QString confirmation;    // "-" = the same as the password
        bool storedPassword;     // the row holds a password before
        QString message;         // "" = saved
        bool templatesWritten;   // the completed fingers' columns hold the new scans
        int secondFinger;        // EmployeeSecondFinger afterwards
        QString passwordAfter;   // "" = none, "old" = unchanged, else the new one
        bool boxCleared = false; // the saved window says the ticked box was cleared
    };
    // Each case gives fingers scanned, box ticked, password, confirmation, stored password,
    // expected message, templates written, resulting flag, resulting password, and whether the
    // box-cleared note appears. Rows cover a password-only save without scans, an empty pair
    // keeping a stored hash, an empty pair with no stored hash, a missing confirmation and a
    // mismatch.
    const Case cases[] = {
        {"no scans, nothing typed", 0, true, "", "-", true, "", false, 0, "old", true},
        {"no scans, a new password", 0, false, "new", "-", true, "", false, 0, "new"},
        {"no scans, password not confirmed", 0, false, "new", "other", true,
         "Please confirm a right Password", false, 0, "old"},
        {"one finger, box ticked", 1, true, "pw", "-", false, "", true, 0, "pw", true},
        {"two fingers, box ticked", 2, true, "pw", "-", false, "", true, 1, "pw"},
        {"two fingers, box not ticked", 2, false, "pw", "-", false, "", true, 0, "pw"},
        {"one finger, empty boxes keep the stored password", 1, false, "", "-", true, "", true, 0, "old"},
        {"one finger, no password at all", 1, false, "", "-", false, "Password can not empty", false, 0, ""},
        {"one finger, confirmation missing", 1, false, "pw", "", true, "Password can not empty", false, 0,
         "old"},
        {"two fingers, password mismatch", 2, true, "pw", "px", true, "Please confirm a right Password",
         false, 0, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A stored first finger and nothing for the second.
        Store(QStringLiteral("EmployeePassword"), c.storedPassword ? QVariant(oldHash) : QVariant());
        admin().Employees().Item(1)->SetEmployeePassword(c.storedPassword ? oldHash : QString());
        Store(QStringLiteral("EmployeeSecondFinger"), 0);
        for (int k = 0; k < 6; ++k) {
            Store(TemplateColumns[k], k < 3 ? QVariant(TextOf(3)) : QVariant());
        }
        prompt.Clear();
        Open(1);
        test::NotifyRecorder notes;
        if (c.fingers >= 1) {
            RunFinger(5);
        }
        if (c.fingers == 2) {
            RunFinger(6);
        }
        SecondFingerBox()->setChecked(c.secondBox);
        // The "-" marker copies the password into the confirmation box.
        TypePasswords(c.password, c.confirmation == QStringLiteral("-") ? c.password : c.confirmation);
        window->Save();

        if (c.boxCleared) {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.Last().text, SecondFingerCleared);
        } else if (c.message.isEmpty()) {
            EXPECT_TRUE(prompt.messages.empty()) << prompt.Texts().join('|').toStdString();
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.Last().text, c.message);
            EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
            EXPECT_EQ(prompt.Last().title, Title);
        }
        for (int k = 0; k < 6; ++k) {
            const int finger = k / 3;
            QVariant expected = k < 3 ? QVariant(TextOf(3)) : QVariant();
            // A completed finger's column must hold the window's own kept scans, 257 bytes of the
            // session buffer turned into text. Every other column must keep what the case stored.
            if (c.templatesWritten && finger < c.fingers) {
                expected = BytesToMinutiaeText(
                    QByteArray(reinterpret_cast<const char*>(window->Session().ScanTemplate(k).data()), 257));
                EXPECT_EQ(window->Session().ScanTemplate(k)[0], finger == 0 ? 5 : 6);
            }
            EXPECT_EQ(Stored(TemplateColumns[k]).toString(), expected.toString()) << k;
        }
        EXPECT_EQ(Stored(QStringLiteral("EmployeeSecondFinger")).toInt(), c.secondFinger);
        // The in-memory employee's flag changes only on a save without a message; a refused save
        // leaves it at 0.
        EXPECT_EQ(admin().Employees().Item(1)->EmployeeSecondFinger(),
                  c.message.isEmpty() ? c.secondFinger : 0);
        const QString hash = Stored(QStringLiteral("EmployeePassword")).toString();
        if (c.passwordAfter.isEmpty()) {
            EXPECT_TRUE(hash.isEmpty());
        } else if (c.passwordAfter == QStringLiteral("old")) {
            EXPECT_EQ(hash, oldHash);
        } else {
            // The stored value must differ from the typed text and still verify against it, so
            // only a hash is written. The in-memory employee gets the same hash.
            EXPECT_NE(hash, c.passwordAfter) << "never stored in clear";
            EXPECT_TRUE(Password::VerifyPassword(c.passwordAfter, hash));
            EXPECT_EQ(admin().Employees().Item(1)->EmployeePassword(), hash);
        }
        const bool notified = c.message.isEmpty() && c.templatesWritten;
        // Exactly one notification, "12:E1", is expected, and only from a save that succeeded and
        // wrote templates.
        EXPECT_EQ(notes.sent, notified ? QStringList{QStringLiteral("12:E1")} : QStringList());
        if (c.message.isEmpty()) {
            // After a successful save the password boxes are emptied and the scan session starts
            // again. The box then mirrors the saved flag.
            EXPECT_TRUE(Field("TxtPassword")->text().isEmpty()) << "a saved password is not shown again";
            EXPECT_FALSE(window->FingerComplete(0));
            EXPECT_EQ(SecondFingerBox()->isChecked(), c.secondFinger == 1);
        }
        window.reset();
    }
}

// Only fingers with all three scans are saved, and a ticked box without such a second finger is
// cleared: the user is told so after the save, in one information message.
TEST_F(FormFingerPrintTest, SaveSaysWhatItLeavesOut) {
    const QString firstPart = QStringLiteral(
        "The first finger was not saved: it has 2 of its three scans, and only a finger with all three "
        "scans is saved.");
    const QString secondPart = QStringLiteral(
        "The second finger was not saved: it has %1 of its three scans, and only a finger with all three "
        "scans is saved.");
    struct Case {
        const char* what;
        int firstScans;      // steps of the first finger taken
        int secondScans;     // steps of the second finger taken
        bool secondBox;      // the box ticked when saving
        bool secondStored;   // the row holds a second finger already
        QStringList message; // the lines told; none = no message
    };
    // Each case gives first-finger steps, second-finger steps, box ticked and a stored second
    // finger. When a message is due, the per-finger line comes before the box-cleared line. A
    // stored second finger keeps the box and suppresses the cleared line.
    const Case cases[] = {
        {"both fingers whole", 3, 3, true, false, {}},
        {"second finger with one scan, box ticked",
         3,
         1,
         true,
         false,
         {secondPart.arg(1), SecondFingerCleared}},
        {"second finger with two scans, box not ticked", 3, 2, false, false, {secondPart.arg(2)}},
        {"second finger with one scan, the stored one kept", 3, 1, true, true, {secondPart.arg(1)}},
        {"first finger with two scans", 2, 0, false, false, {firstPart}},
        {"box ticked without any second finger", 0, 0, true, false, {SecondFingerCleared}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < 6; ++k) {
            // Only the second finger's columns may hold a stored finger (seed 8); all others are
            // NULL.
            Store(TemplateColumns[k], k >= 3 && c.secondStored ? QVariant(TextOf(8)) : QVariant());
        }
        Open(1);
        const std::vector<QByteArray> first = ThreeScans(5);
        const std::vector<QByteArray> second = ThreeScans(6);
        for (int step = 0; step < c.firstScans; ++step) {
            RunStep({first[2 * step], first[2 * step + 1]});
        }
        for (int step = 0; step < c.secondScans; ++step) {
            // The second finger's steps follow the first finger's three, so they fill ScanIndex 3
            // to 5 and use the second finger's lift-then-capture pairs.
            RunStep({second[2 * step], second[2 * step + 1]});
        }
        SecondFingerBox()->setChecked(c.secondBox);
        TypePasswords(QStringLiteral("pw"), QStringLiteral("pw"));
        prompt.Clear();
        window->Save();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompt.messages.empty()) << prompt.Texts().join('|').toStdString();
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.Last().text, c.message.join(QLatin1Char('\n')));
            EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
            EXPECT_EQ(prompt.Last().title, Title);
        }
        // The column at index 3, the second finger's first scan, holds the new scan when the
        // second finger is whole, otherwise the stored finger 8, otherwise nothing.
        EXPECT_EQ(Stored(QStringLiteral("minutiaeF2T2")).toString(),
                  c.secondScans == 3
                      ? BytesToMinutiaeText(QByteArray(
                            reinterpret_cast<const char*>(window->Session().ScanTemplate(3).data()), 257))
                  : c.secondStored ? TextOf(8)
                                   : QString());
        EXPECT_EQ(SecondFingerBox()->isChecked(), c.secondBox && (c.secondScans == 3 || c.secondStored));
        window.reset();
    }
}

TEST_F(FormFingerPrintTest, SavedTextHoldsTheTemplateAndASpareZero) {
    Open(1);
    RunFinger(5);
    TypePasswords(QStringLiteral("pw"), QStringLiteral("pw"));
    window->Save();
    const QString text = Stored(QStringLiteral("minutiaeF1T1")).toString();
    // The text is the byte values, each followed by ';'. So 257 separators mean 257 values: it
    // starts with seed 5 and variant 2 of the first kept scan, and ends with the spare zero.
    EXPECT_EQ(text.count(QLatin1Char(';')), 257);
    EXPECT_TRUE(text.startsWith(QStringLiteral("5;2;2;")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(";2;0;")));
}

TEST_F(FormFingerPrintTest, SecondFingerStoredEarlierKeepsTheFlagOnASaveWithoutScans) {
    // Only the second finger's three columns are filled, with nothing scanned and nothing typed.
    // The saved flag then simply follows the box.
    for (int k = 3; k < 6; ++k) {
        Store(TemplateColumns[k], TextOf(6));
    }
    Open(1);
    SecondFingerBox()->setChecked(true);
    window->Save();
    EXPECT_EQ(Stored(QStringLiteral("EmployeeSecondFinger")).toInt(), 1);
    SecondFingerBox()->setChecked(false);
    window->Save();
    EXPECT_EQ(Stored(QStringLiteral("EmployeeSecondFinger")).toInt(), 0);
}

// A save with nothing new scanned and the second finger's box ticked: a stored scan the library
// cannot read is still one of its finger's three, so the finger stays as the terminal uses it and
// the scan is named for registering again; a scan not stored at all still clears the box.
TEST_F(FormFingerPrintTest, SaveKeepsAFingerWithADamagedStoredScanAndNamesTheScan) {
    const QString good = TextOf(8);
    const QString damaged = BytesToMinutiaeText(FakeFingerprint::DamagedTemplate(8));
    // Builds the exclamation text that names E1's damaged columns, one per line, after a fixed
    // first line.
    const auto named = [](const QStringList& columns) {
        QStringList lines;
        for (const QString& column : columns) {
            lines << QStringLiteral("E1 (%1)").arg(column);
        }
        return QStringLiteral("These stored finger prints cannot be read and were kept as they are; "
                              "register them again:\n") +
               lines.join(QLatin1Char('\n'));
    };
    struct Case {
        const char* what;
        QStringList stored; // the six columns; "" = null
        int secondFinger;   // stored, and the box's state after the save
        QString message;    // "" = none
        PromptIcon icon;
    };
    // Each case gives the six stored texts, the flag and box state expected after the save, the
    // message and its icon. A damaged scan still counts as one of three and keeps the finger with
    // a warning. A missing second-finger scan clears the flag, and the cleared line comes before
    // the named columns.
    const Case cases[] = {
        {"both fingers all readable", {good, good, good, good, good, good}, 1, {}, PromptIcon::None},
        {"first finger, one scan of three damaged",
         {good, damaged, good, good, good, good},
         1,
         named({TemplateColumns[1]}),
         PromptIcon::Exclamation},
        {"first finger, one scan of three missing",
         {good, {}, good, good, good, good},
         1,
         {},
         PromptIcon::None},
        {"second finger, one scan of three damaged",
         {good, good, good, good, good, damaged},
         1,
         named({TemplateColumns[5]}),
         PromptIcon::Exclamation},
        {"second finger, one scan of three missing",
         {good, good, good, good, good, {}},
         0,
         SecondFingerCleared,
         PromptIcon::Information},
        {"second finger, one scan missing and one damaged",
         {good, good, good, damaged, {}, good},
         0,
         SecondFingerCleared + QLatin1Char('\n') + named({TemplateColumns[3]}),
         PromptIcon::Exclamation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < 6; ++k) {
            Store(TemplateColumns[k], c.stored[k].isEmpty() ? QVariant() : QVariant(c.stored[k]));
        }
        Store(QStringLiteral("EmployeePassword"), Password::EncryptPassword(QStringLiteral("pw")));
        Store(QStringLiteral("EmployeeSecondFinger"), 1);
        // The in-memory employee gets the same flag as the row, so Open ticks the box, as the
        // assertion after it requires.
        AdminObject().Employees().Item(1)->SetEmployeeSecondFinger(1);
        Open(1);
        ASSERT_TRUE(SecondFingerBox()->isChecked());
        prompt.Clear();
        window->Save();
        EXPECT_EQ(Stored(QStringLiteral("EmployeeSecondFinger")).toInt(), c.secondFinger);
        EXPECT_EQ(SecondFingerBox()->isChecked(), c.secondFinger == 1);
        EXPECT_EQ(prompt.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Guarded so that a failed text comparison above does not make Last() read an empty list.
        if (!c.message.isEmpty() && !prompt.messages.empty()) {
            EXPECT_EQ(prompt.Last().icon, c.icon);
            EXPECT_EQ(prompt.Last().title, Title);
        }
        for (int k = 0; k < 6; ++k) {
            // A save without new scans leaves every stored column exactly as it was, damaged texts
            // included.
            EXPECT_EQ(Stored(TemplateColumns[k]).toString(), c.stored[k]) << "no stored scan changes";
        }
        window.reset();
    }
}

TEST_F(FormFingerPrintTest, SaveOfAMissingEmployeeShowsTheErrorAndWritesNothing) {
    Open(1);
    RunFinger(5);
    // E1's row is removed behind the window after it has been filled and scanned.
    db().Execute(QStringLiteral("DELETE FROM Employee WHERE EmployeeCode = 'E1'"));
    TypePasswords(QStringLiteral("pw"), QStringLiteral("pw"));
    window->Save();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().buttons, PromptButtons::Ok);
    EXPECT_TRUE(prompt.Last().title.isEmpty()) << "the program's title";
    EXPECT_TRUE(prompt.Last().text.contains(QStringLiteral("E1")));
    // One Ok message naming E1 is expected, and the Employee table still holds only E2.
    EXPECT_EQ(Count(QStringLiteral("Employee")), 1);
}

TEST_F(FormFingerPrintTest, SaveMessageStopsARunningTickAndStartsItAgain) {
    Open(1);
    RunFinger(5);
    fake.captures.clear();
    // With an empty script, the second finger's first step is left running so its timer is live
    // when Save shows a message.
    window->StartStopScan(); // the second finger's first step runs
    TypePasswords(QStringLiteral("pw"), QStringLiteral("px"));
    bool tickRanDuringMessage = true;
    prompt.onMessage = [&](const test::ShownMessage&) {
        tickRanDuringMessage = window->ScanCycle()->IsRunning();
    };
    window->Save();
    prompt.onMessage = nullptr;
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_FALSE(tickRanDuringMessage);
    // The timer stopped while the mismatch message showed runs again afterwards, because the step
    // was still in progress.
    EXPECT_TRUE(window->ScanCycle()->IsRunning());
}

TEST_F(FormFingerPrintTest, OnlyAnotherEmployeeChosenOrShownStartsTheRegistrationAgain) {
    Open(1);
    RunStep({Finger(5, 1), Finger(5, 2)});
    ASSERT_EQ(window->ScanIndex(), 1);
    // The pick list is modal, so DriveModal clicks the window's employee button and then, inside
    // the list, selects the row and confirms it with CmdPilih.
    const auto choose = [this](int row) {
        test::DriveModal<PickListForm>([this] { Click(*window, QStringLiteral("cmdEmployeeCode")); },
                                       [row](PickListForm& list) {
                                           list.Grid()->SetCurrent(row);
                                           list.CmdPilih();
                                       });
    };
    // Choosing row 1 and sending position "1" both name E1, which the window already shows, so the
    // running registration is kept.
    choose(1);
    LinkObject().DoNotify(NotifyShowFingerprint, QStringLiteral("1"));
    EXPECT_EQ(window->ScanIndex(), 1) << "the same employee again changes nothing";
    EXPECT_EQ(window->Session().ScanTemplate(0)[0], 5) << "the scan taken is kept";
    choose(2);
    EXPECT_EQ(Field("txtLoginID")->text(), QStringLiteral("E2"));
    EXPECT_EQ(window->ScanIndex(), 0);
    EXPECT_EQ(window->Session().ScanTemplate(0), FingerTemplateBuffer{});
}

// ---- Notifications

TEST_F(FormFingerPrintTest, NotificationsActOnlyOnTheWindowsOwnEmployee) {
    AddEmployee(QStringLiteral("E3"), QStringLiteral("D1"));
    Open(2);
    LinkClass& hub = LinkObject();
    const QString name = Field("txtFirstName")->text();

    admin().Employees().Item(1)->SetEmployeeFirstName(QStringLiteral("Zed"));
    // An edit notice for another employee changes nothing. The lower-case "e2" below still
    // refreshes E2's name, so codes match regardless of case.
    hub.DoNotify(NotifyEmployeeEdited, QStringLiteral("E1"));
    EXPECT_EQ(Field("txtFirstName")->text(), name);
    admin().Employees().Item(2)->SetEmployeeFirstName(QStringLiteral("Ann"));
    hub.DoNotify(NotifyEmployeeEdited, QStringLiteral("e2"));
    EXPECT_EQ(Field("txtFirstName")->text(), admin().Employees().Item(2)->EmployeeName());

    // Another employee deleted: this one stays, at its new position.
    admin().DeleteEmployee(QStringLiteral("E1"));
    // Deleting E1 shifts E2 from position 2 to 1. The window keeps E2 and updates IndexEmployee,
    // so position "1" now names the same employee.
    hub.DoNotify(NotifyEmployeeDeleted, QStringLiteral("E1"));
    EXPECT_EQ(Field("txtLoginID")->text(), QStringLiteral("E2"));
    EXPECT_EQ(window->IndexEmployee, 1);
    hub.DoNotify(NotifyShowFingerprint, QStringLiteral("1"));
    EXPECT_EQ(Field("txtLoginID")->text(), QStringLiteral("E2"));

    // Positions that name nobody are ignored; another position fills the window.
    hub.DoNotify(NotifyShowFingerprint, QStringLiteral("9"));
    hub.DoNotify(NotifyShowFingerprint, QStringLiteral("x"));
    EXPECT_EQ(Field("txtLoginID")->text(), QStringLiteral("E2"));
    hub.DoNotify(NotifyShowFingerprint, QStringLiteral("2"));
    EXPECT_EQ(Field("txtLoginID")->text(), QStringLiteral("E3"));

    // Its own employee deleted: the window empties and cannot save or scan.
    RunFinger(5);
    admin().DeleteEmployee(QStringLiteral("E3"));
    hub.DoNotify(NotifyEmployeeDeleted, QStringLiteral("E3"));
    for (const char* box : {"txtLoginID", "txtFirstName", "TxtPassword", "TxtPassword2"}) {
        EXPECT_TRUE(Field(box)->text().isEmpty()) << box;
    }
    EXPECT_EQ(window->IndexEmployee, 0);
    EXPECT_FALSE(window->FingerComplete(0));
    EXPECT_FALSE(ButtonOf("btnSave")->isEnabled());
    EXPECT_FALSE(ButtonOf("btnScan")->isEnabled());
    EXPECT_TRUE(prompt.messages.empty());
}

// ---- Opening the window

class RegistrationOpeningTest : public FormFingerPrintTest {
protected:
    void SetUp() override {
        FormFingerPrintTest::SetUp();
        // A fresh main window gets the master-data window openers and an opener for the
        // administrator item, and both menu items start enabled.
        main = std::make_unique<ZelkoMain>();
        RegisterMasterDataWindows(*main);
        main->RegisterWindowOpener(QStringLiteral("MNAdminInformation"),
                                   [this] { main->ShowChildWindow(new FormAdmin); });
        for (const char* item : {"MNAdminInformation", "MNNewFingerPrintRegistration"}) {
            main->SetMenuItemEnabled(QString::fromLatin1(item), true);
        }
    }
    void TearDown() override {
        // The main window goes before the fingerprint window hooks are reset to empty, so the next
        // test starts with no hooks set.
        main.reset();
        SetFingerprintWindowHooks({});
        FormFingerPrintTest::TearDown();
    }
    FormFingerPrint* Registration() { return main->findChild<FormFingerPrint*>(); }
    bool Enabled(const char* item) { return main->IsMenuItemEnabled(QString::fromLatin1(item)); }
    void Choose(const char* item) { main->MenuItem(QString::fromLatin1(item))->trigger(); }
    void CloseRegistration() {
        // Closes the subwindow that holds the form. Deferred deletions are then processed so that
        // Registration() stops finding the form.
        main->ChildWindowOf(Registration())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<ZelkoMain> main;
};

TEST_F(RegistrationOpeningTest, MenuItemOpensItEmptyAndTheAdministratorItemWaitsForItsUnload) {
    Choose("MNNewFingerPrintRegistration");
    FormFingerPrint* form = Registration();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isHidden());
    EXPECT_TRUE(Box(*form, QStringLiteral("txtLoginID"))->text().isEmpty());
    EXPECT_FALSE(Enabled("MNAdminInformation"));
    EXPECT_TRUE(prompt.messages.empty());
    // Choosing the item again with the window open adds no second registration window.
    Choose("MNNewFingerPrintRegistration"); // single instance
    EXPECT_EQ(main->findChildren<FormFingerPrint*>().size(), 1);
    CloseRegistration();
    EXPECT_EQ(Registration(), nullptr);
    // Closing the registration re-enables the administrator item and releases its reader.
    EXPECT_TRUE(Enabled("MNAdminInformation"));
    EXPECT_EQ(fake.OpenCount(), 0);
}

TEST_F(RegistrationOpeningTest, WithoutAReaderTheMenuItemWarnsAndTheWindowUnloads) {
    // With a failed init, choosing the item shows the reader warning. After the deferred deletion
    // no window remains, and the administrator item is enabled again.
    fake.initResult = -3;
    Choose("MNNewFingerPrintRegistration");
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Can not open qel Fingerprint Device"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Registration(), nullptr);
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormFingerPrint], 0);
    EXPECT_TRUE(Enabled("MNAdminInformation"));
}

TEST_F(RegistrationOpeningTest, GoToFingerPrintFillsTheWindowOrSendsThePosition) {
    FormEmployee employees;
    // Going from the employee window at position 2 opens the registration filled with E2, and
    // disables the administrator item.
    employees.IndexEmployee = 2;
    employees.SetMode(0);
    Click(employees, QStringLiteral("CmdGoto"));
    FormFingerPrint* form = Registration();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->IndexEmployee, 2);
    EXPECT_EQ(Box(*form, QStringLiteral("txtLoginID"))->text(), QStringLiteral("E2"));
    EXPECT_FALSE(Enabled("MNAdminInformation"));

    employees.IndexEmployee = 1;
    employees.SetMode(0);
    Click(employees, QStringLiteral("CmdGoto"));
    // A second go-to with position 1 refills the same window with E1, without opening another
    // window or reader.
    EXPECT_EQ(main->findChildren<FormFingerPrint*>().size(), 1);
    EXPECT_EQ(Box(*form, QStringLiteral("txtLoginID"))->text(), QStringLiteral("E1"));
    EXPECT_EQ(fake.OpenCount(), 1);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(RegistrationOpeningTest, RegistrationAndAdministratorEnrollmentNeverHoldTheReaderTogether) {
    // The administrator window open: both ways to the registration are refused.
    Choose("MNAdminInformation");
    ASSERT_EQ(FormOpenFlags()[FormFlag::FormAdmin], 1);
    EXPECT_FALSE(Enabled("MNNewFingerPrintRegistration"));
    FormEmployee employees;
    employees.IndexEmployee = 1;
    employees.SetMode(0);
    Click(employees, QStringLiteral("CmdGoto"));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Close the Admin Information window before registering finger prints."));
    EXPECT_EQ(Registration(), nullptr);
    // The item chosen all the same (enabled by some other way).
    main->SetMenuItemEnabled(QStringLiteral("MNNewFingerPrintRegistration"), true);
    Choose("MNNewFingerPrintRegistration");
    EXPECT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(Registration(), nullptr);
    EXPECT_EQ(fake.OpenCount(), 0);
    CloseChildWindow(QStringLiteral("FormAdmin"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The registration open: the administrator window's enrollment is refused.
    Choose("MNNewFingerPrintRegistration");
    ASSERT_NE(Registration(), nullptr);
    // An administrator at position 1 gives the administrator window's enrollment button a row to
    // act on.
    SetLoginUserName(QStringLiteral("boss"));
    admin().AddAdministrator(QStringLiteral("boss"), QStringLiteral("pw"), 0);
    prompt.Clear();
    FormAdmin administrators;
    administrators.IndexAdministrator = 1;
    administrators.SetMode(false);
    Click(administrators, QStringLiteral("cmdOpenFingerPrint"));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(
        prompt.Last().text,
        QStringLiteral(
            "Close the Finger Print Registration window before enrolling administrator finger prints."));
    // The enrollment panel stays shut, and the reader count of 1 is the registration window's
    // alone.
    EXPECT_FALSE(administrators.PanelOpen());
    EXPECT_EQ(fake.OpenCount(), 1) << "only the registration's reader";
}

} // namespace
} // namespace brevola
