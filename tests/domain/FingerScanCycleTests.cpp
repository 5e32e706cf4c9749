// The finger scan cycle every scanning window uses: reader check, one owner of the reader,
// captures, drawing, failed captures and comparisons.
#include "FakeFingerprint.h"
#include "FingerScanCycle.h"
#include "Helpers.h"
#include "ScriptedPrompt.h"
#include "Template.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

class FingerScanCycleTest : public ::testing::Test {
protected:
    void TearDown() override { ReaderSession::Close(); }
    FakeFingerprint fake;
    ScriptedPrompt prompt;
    QObject owner;
};

FingerTemplateBuffer Buffer(const QByteArray& bytes) {
    FingerTemplateBuffer buffer{};
    std::copy(bytes.cbegin(), bytes.cbegin() + std::min<qsizetype>(bytes.size(), buffer.size()),
              buffer.begin());
    return buffer;
}

TEST_F(FingerScanCycleTest, OpeningChecksTheReaderAndWarnsAsTheWindowsDo) {
    struct Case {
        std::int32_t initResult;
        QByteArray version;
        ReaderCheck expected;
        QString warning;
    };
    const Case cases[] = {
        {1, "2.5.2.0", ReaderCheck::Ready, {}},
        {-202, "2.5.2.0", ReaderCheck::NoDevice, "Can not open qel Fingerprint Device"},
        {1, "2.5.2.1", ReaderCheck::WrongVersion, "Sorry, Incorrect Device Version"},
        {1, "2.5.2.0.9", ReaderCheck::Ready, {}}, // only the first seven characters count
        {1, "2.5.2", ReaderCheck::WrongVersion, "Sorry, Incorrect Device Version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toStdString() + " " + std::to_string(c.initResult));
        prompt.Clear();
        fake.initResult = c.initResult;
        fake.version = c.version;
        FingerScanCycle cycle(&owner, QStringLiteral("MyTimer"));
        EXPECT_EQ(cycle.OpenReader(), c.expected);
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.Last().text, c.warning);
            EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
            EXPECT_EQ(prompt.Last().title, "Zelko Time Attendace");
        }
        // A reader of a wrong version stays open until its owner closes it.
        EXPECT_EQ(ReaderSession::DeviceHandle() > 0, c.initResult > 0);
        cycle.CloseReader();
        EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
        EXPECT_EQ(fake.OpenCount(), 0);
    }
}

TEST_F(FingerScanCycleTest, AReaderIsOpenedOnceAndClosedOnlyByTheCycleThatOpenedIt) {
    FingerScanCycle first(&owner, QStringLiteral("MyTimer"));
    FingerScanCycle second(&owner, QStringLiteral("MyTimer"));
    EXPECT_EQ(first.OpenReader(), ReaderCheck::Ready);
    EXPECT_EQ(second.OpenReader(), ReaderCheck::Ready);
    EXPECT_EQ(fake.openedHandles.size(), 1u);
    EXPECT_TRUE(first.OwnsReader());
    EXPECT_FALSE(second.OwnsReader());

    second.CloseReader(); // not its reader
    EXPECT_EQ(ReaderSession::DeviceHandle(), 1);
    first.CloseReader();
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    EXPECT_EQ(fake.closedHandles.size(), 1u);

    // CloseAnyReader closes whoever opened it.
    first.OpenReader();
    second.CloseAnyReader();
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    EXPECT_EQ(fake.OpenCount(), 0);
}

TEST_F(FingerScanCycleTest, CaptureDrawsIntoTheWindowAndHandsTheTemplateOn) {
    FingerScanCycle cycle(&owner, QStringLiteral("MyTimer"));
    EXPECT_EQ(cycle.Capture().result, 0) << "no reader: nothing is captured";
    EXPECT_EQ(fake.captureCalls, 0);

    cycle.OpenReader();
    fake.captures = {FakeFingerprint::Template(7, 3), QByteArray()};
    cycle.Capture(); // no window to draw into
    EXPECT_EQ(fake.drawCalls, 0);
    cycle.SetDrawWindow([] { return 42; });
    const FingerCapture empty = cycle.Capture();
    EXPECT_EQ(empty.result, 0);
    EXPECT_FALSE(empty.HasFinger());
    EXPECT_EQ(fake.drawCalls, 1) << "an image without a finger is drawn too";

    fake.captures = {FakeFingerprint::Template(7, 3)};
    const FingerCapture finger = cycle.Capture();
    EXPECT_TRUE(finger.HasFinger());
    EXPECT_EQ(finger.fingerTemplate[0], 7);
    EXPECT_EQ(finger.fingerTemplate[1], 3);
}

TEST_F(FingerScanCycleTest, AFailedCaptureIsReportedAndClosesTheReaderOrIsIgnored) {
    struct Case {
        FingerScanCycle::CaptureFailure failure;
        bool reported;
    };
    for (const Case c : {Case{FingerScanCycle::CaptureFailure::ReportAndClose, true},
                         Case{FingerScanCycle::CaptureFailure::Ignore, false}}) {
        prompt.Clear();
        fake.captureError = 0;
        fake.drawCalls = 0;
        FingerScanCycle cycle(&owner, QStringLiteral("Timer1"), 1000, c.failure);
        cycle.SetDrawWindow([] { return 42; });
        cycle.OpenReader();
        fake.captureError = -206;
        const FingerCapture capture = cycle.Capture();
        EXPECT_LT(capture.result, 0);
        EXPECT_EQ(capture.fingerTemplate, FingerTemplateBuffer{});
        EXPECT_EQ(fake.drawCalls, 0);
        if (c.reported) {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.Last().text, "Can not get Fingerprint");
            EXPECT_EQ(prompt.Last().icon, PromptIcon::None);
            EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
            // Later captures do nothing until the reader is opened again.
            cycle.Capture();
            EXPECT_EQ(prompt.messages.size(), 1u);
        } else {
            EXPECT_TRUE(prompt.messages.empty());
            EXPECT_EQ(ReaderSession::DeviceHandle(), 1);
        }
        cycle.CloseAnyReader();
    }
}

// What a window holds back with HoldFinger, step by step. A script is a list of steps: "5" or "6"
// a capture with that finger on the reader, "-" a capture of the empty reader, "!" a failed
// capture, "H" a hold until the lift or the release, "L" a hold until the lift, "R" the release.
// Each capture gives the finger counted: its first template byte, 0 for none, -1 for a failure.
TEST_F(FingerScanCycleTest, AHeldFingerCountsAsNoneUntilItIsLiftedOrReleased) {
    struct Case {
        const char* script;
        std::vector<int> counted;
    };
    const Case cases[] = {
        // Nothing held: a finger counts at every capture (a login, the enrollment's captures).
        {"5 5 6 - 6", {5, 5, 6, 0, 6}},
        // Held: neither the finger kept on nor another slid on unseen counts until the lift; the
        // next finger counts and is not held by itself.
        {"5 H 5 6 - 6 6", {5, 0, 0, 0, 6, 6}},
        // Released: the finger on the reader counts at once, kept on or swapped.
        {"5 H 5 R 5 5", {5, 0, 5, 5}},
        {"5 H R 6 H 6 R R 6", {5, 6, 0, 6}},
        // A release with nothing held changes nothing.
        {"R 5 5", {5, 5}},
        // Until the lift: a release does not end it, and a weaker hold does not weaken it.
        {"L 5 R 5 - 5", {0, 0, 0, 5}},
        {"5 H L R 5 - 5", {5, 0, 0, 5}},
        {"L H R 5 - 5", {0, 0, 5}},
        // An empty reader at the first capture ends a hold made for a finger that was not there.
        {"L - 5", {0, 5}},
        // A failed capture does not tell that the finger was lifted.
        {"5 H ! 5 - 5", {5, -1, 0, 0, 5}},
        {"L ! 5 R 5 - 5", {-1, 0, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        FingerScanCycle cycle(&owner, QStringLiteral("Timer1"), 1000,
                              FingerScanCycle::CaptureFailure::Ignore);
        cycle.OpenReader();
        std::vector<int> counted;
        const auto capture = [&](const QByteArray& onReader, std::int32_t error) {
            fake.captureError = error;
            fake.captures = {onReader};
            const FingerCapture result = cycle.Capture();
            EXPECT_EQ(result.HasFinger(), result.fingerTemplate[0] != 0);
            counted.push_back(result.result < 0 ? -1 : result.HasFinger() ? result.fingerTemplate[0] : 0);
        };
        for (const QString& step : QString::fromLatin1(c.script).split(QLatin1Char(' '))) {
            const char s = step.at(0).toLatin1();
            if (s == 'H') {
                cycle.HoldFinger(FingerScanCycle::HeldUntil::LiftedOrReleased);
            } else if (s == 'L') {
                cycle.HoldFinger(FingerScanCycle::HeldUntil::Lifted);
            } else if (s == 'R') {
                cycle.ReleaseHeldFinger();
            } else if (s == '-') {
                capture(QByteArray(), 0);
            } else if (s == '!') {
                capture(QByteArray(), -206);
            } else {
                capture(FakeFingerprint::Template(static_cast<std::uint8_t>(s - '0')), 0);
            }
        }
        EXPECT_EQ(counted, c.counted);
        fake.captureError = 0;
        cycle.CloseAnyReader();
    }
}

TEST_F(FingerScanCycleTest, FirstMatchSkipsAbsentTemplatesAndUsesTheLevel) {
    const FingerTemplateBuffer live = Buffer(FakeFingerprint::Template(5, 1));
    const FingerTemplateBuffer other = Buffer(FakeFingerprint::Template(6));
    const FingerTemplateBuffer same = Buffer(FakeFingerprint::Template(5, 2));
    struct Case {
        std::vector<const FingerTemplateBuffer*> stored;
        int expected;
    };
    const Case cases[] = {
        {{&other, &same, &same}, 1},       {{nullptr, &other, &same}, 2},  {{&same, nullptr, nullptr}, 0},
        {{nullptr, nullptr, nullptr}, -1}, {{&other, &other, &other}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FingerScanCycle::FirstMatch(live, c.stored, 3), c.expected);
    }
    for (std::int32_t level : fake.matchLevels) {
        EXPECT_EQ(level, 3);
    }
    // An empty live template never matches (an empty capture is a tick without a match).
    EXPECT_FALSE(FingerScanCycle::Matches(FingerTemplateBuffer{}, FingerTemplateBuffer{}, 1));
}

// A template as the library makes it: scrambled, with its checksum, the count rule and a core.
FingerTemplateBuffer EncodedTemplate(int minutiae) {
    std::vector<ridgelop::Minutia> list;
    for (int i = 0; i < minutiae; ++i) {
        list.push_back({100 - 6 * i, 40 - 4 * i, static_cast<std::uint8_t>(5 * i % 128), 1});
    }
    ridgelop::SingularPoints singular;
    singular.column[0] = 150;
    singular.row[0] = 170;
    singular.found[0] = true;
    singular.stageCode = 2;
    FingerTemplateBuffer buffer{};
    ridgelop::EncodeTemplate(minutiae, buffer.data(), list.data(), singular);
    return buffer;
}

// What the scans read from a stored template column: a text that is no template, and a well-formed
// text whose bytes the library's own check refuses, are both damaged; an empty text and the 257
// zeros written for a scan not taken hold none; anything else the library reads is handed on
// unchanged (still scrambled, with its spare byte).
TEST_F(FingerScanCycleTest, AStoredTemplateIsReadOnlyWhenItsTextDecodesAndTheLibraryAcceptsIt) {
    using State = FingerScanCycle::StoredTemplate::State;
    const FingerTemplateBuffer made = EncodedTemplate(30);
    ASSERT_EQ(made[9] & 0x30, 0x30) << "the encoder's template claims a checksum and the count rule";
    const auto changed = [](FingerTemplateBuffer buffer, int index, std::uint8_t value) {
        buffer[index] = value;
        return buffer;
    };
    // A plain template (not scrambled, no checksum) with `count` minutiae under the older count rule
    // or, with `countRule`, under the current one.
    const auto plain = [](int count, bool countRule) {
        FingerTemplateBuffer buffer{};
        buffer[5] = 3;
        buffer[9] = countRule ? 0x10 : 0x00;
        buffer[15] = static_cast<std::uint8_t>(count);
        return buffer;
    };
    const auto text = [](const FingerTemplateBuffer& buffer) {
        return BytesToMinutiaeText(
            QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(buffer.size())));
    };
    struct Case {
        const char* name;
        QString text;
        State state;
    };
    const std::vector<Case> cases{
        {"as the library made it", text(made), State::Readable},
        {"with something in the spare byte", text(changed(made, 256, 77)), State::Readable},
        {"the library made it from no minutiae", text(EncodedTemplate(0)), State::Readable},
        {"all zeros", text(FingerTemplateBuffer{}), State::None},
        {"an empty text", QString(), State::None},
        {"its checksum byte changed", text(changed(made, 10, static_cast<std::uint8_t>(made[10] + 1))),
         State::Damaged},
        {"a minutia byte changed", text(changed(made, 40, static_cast<std::uint8_t>(made[40] ^ 0x11))),
         State::Damaged},
        {"the last byte changed", text(changed(made, 255, static_cast<std::uint8_t>(made[255] + 3))), State::Damaged},
        {"a header byte the library does not check", text(changed(made, 0, 'X')), State::Readable},
        {"77 minutiae under the count rule", text(plain(77, true)), State::Readable},
        {"78 minutiae under the count rule", text(plain(78, true)), State::Damaged},
        {"80 minutiae under the older rule", text(plain(80, false)), State::Readable},
        {"81 minutiae under the older rule", text(plain(81, false)), State::Damaged},
        {"too few values", QStringLiteral("1;2;3;"), State::Damaged},
        {"no template at all", QStringLiteral("garbage"), State::Damaged},
        {"a value above 255", text(made).replace(0, 2, QStringLiteral("300")), State::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FingerScanCycle::StoredTemplate stored = FingerScanCycle::ReadStoredTemplate(c.text);
        ASSERT_EQ(stored.state, c.state);
        if (stored.state == State::Readable) {
            EXPECT_EQ(text(stored.buffer), c.text);
        }
    }
}

// One person's stored templates: each readable one keeps its place, an unreadable or empty one
// leaves its place empty (the unreadable one marked damaged), and only stored texts none of which
// can be read count as unreadable. The zeros of a scan not taken are nothing stored.
TEST_F(FingerScanCycleTest, StoredTemplatesAreReadInTheirPlacesAndTheUnreadableLeftOut) {
    const auto text = [](const FingerTemplateBuffer& buffer) {
        return BytesToMinutiaeText(
            QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(buffer.size())));
    };
    const QString good = text(EncodedTemplate(30));
    FingerTemplateBuffer damagedBuffer = EncodedTemplate(20);
    damagedBuffer[40] ^= 0x11;
    const QString damaged = text(damagedBuffer);
    const QString cut = QStringLiteral("1;2;3;");
    const QString zeros = text(FingerTemplateBuffer{});
    struct Case {
        const char* name;
        QStringList texts;
        std::vector<bool> read;
        std::vector<bool> damaged;
        bool noneReadable;
        bool anyStored;
    };
    const std::vector<Case> cases{
        {"nothing stored", {QString(), QString(), QString()}, {false, false, false}, {false, false, false}, false,
         false},
        {"no texts", {}, {}, {}, false, false},
        {"good beside damaged and cut", {damaged, good, cut}, {false, true, false}, {true, false, true}, false,
         true},
        {"good after an empty place", {QString(), QString(), good}, {false, false, true}, {false, false, false},
         false, true},
        {"damaged and cut only", {damaged, QString(), cut}, {false, false, false}, {true, false, true}, true,
         true},
        {"damaged only", {damaged}, {false}, {true}, true, true},
        {"zeros only", {zeros, zeros, zeros}, {false, false, false}, {false, false, false}, false, false},
        {"damaged beside zeros", {damaged, zeros, zeros}, {false, false, false}, {true, false, false}, true, true},
        {"good beside zeros", {zeros, good, zeros}, {false, true, false}, {false, false, false}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FingerScanCycle::StoredTemplates stored = FingerScanCycle::ReadStoredTemplates(c.texts);
        ASSERT_EQ(stored.read.size(), c.read.size());
        EXPECT_EQ(stored.damaged, c.damaged);
        for (std::size_t k = 0; k < c.read.size(); ++k) {
            ASSERT_EQ(stored.read[k].has_value(), c.read[k]) << k;
            if (stored.read[k]) {
                EXPECT_EQ(text(*stored.read[k]), c.texts[static_cast<qsizetype>(k)]);
            }
        }
        EXPECT_EQ(stored.NoneReadable(), c.noneReadable);
        EXPECT_EQ(stored.anyStored, c.anyStored);
    }
}

TEST_F(FingerScanCycleTest, TicksRunOnTheNamedTimerAndATickIsNeverEnteredTwice) {
    FingerScanCycle cycle(&owner, QStringLiteral("MyTimer"), 1);
    EXPECT_EQ(owner.findChild<QTimer*>(QStringLiteral("MyTimer")), cycle.Timer());
    int entered = 0;
    int nested = 0;
    cycle.SetTick([&] {
        ++entered;
        if (entered == 1) {
            // A message box open in the tick lets further timer events run.
            QEventLoop loop;
            QTimer::singleShot(30, &loop, &QEventLoop::quit);
            loop.exec();
            nested = entered;
            cycle.Stop();
        }
    });
    cycle.Start();
    EXPECT_TRUE(cycle.IsRunning());
    QEventLoop wait;
    QTimer::singleShot(100, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(cycle.IsRunning());
}

} // namespace
} // namespace brevola::test
