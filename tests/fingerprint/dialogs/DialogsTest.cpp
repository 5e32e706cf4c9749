// The library's dialogs through the exports, with the simulator on the sensor: each capture
// of a dialog is given the next frame of a script, and the test acts between ticks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <climits>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "ModalWatchdog.h"
#include "SimFolder.h"
#include "Simulator.h"
#include "SynthFp.h"
#include "ridgelop.h"

namespace {

using brevola::test::DrivingModals;
using Bytes = std::vector<std::uint8_t>;

// Drives the reader's capture, verification and enrollment dialogs end to end with the simulated
// sensor. A Script puts a rendered print, an empty folder or an injected failure on the sensor
// before each capture. It counts captures through the simulator's call counter on a
// one-millisecond poll, and lets the test grab, press or escape the dialog between ticks.
// DialogsTest opens a reader for every test with a 40 ms tick, a 5 ms blink and a day-long
// time-out set through the environment. TemplateOf gives the bytes a correct result must equal.
// Result buffers are pre-filled with Sentinel and are often one byte longer than needed, so bytes
// that are untouched or written past the end show up.
constexpr std::uint8_t Sentinel = 0xA5;
// Size of one template; mode-two enrollment and a count of two templates use twice this many
// bytes.
constexpr int TemplateBytes = 256;
// Error the simulator is told to return from the next image fetch; it differs from the -5, -202,
// -204 and -205 expected elsewhere, so a test can tell it was passed back unchanged.
constexpr int CaptureFailure = -1234;
// A time-out no dialog reaches in a test run, however busy the machine: for dialogs that must end by
// themselves.
constexpr const char* NoTimeOutMs = "86400000";

// What the sensor shows for one capture: one of two synthetic prints, no frame, or no frame with
// the next image fetch made to fail.
enum class Sensor { Empty, FingerA, FingerB, Fails };

// Each print is rendered once, on first use, and kept in a function-local static for the whole
// run. A and B differ in seed and B is a whorl, so their templates differ. Any value other than
// FingerA returns B, and callers pass only the two fingers.
const synthfp::Image& Print(Sensor finger) {
    static const synthfp::Image a = [] {
        synthfp::FingerSpec recipe;
        recipe.seed = 11;
        return synthfp::RenderImpression(synthfp::MakeFinger(recipe), {});
    }();
    static const synthfp::Image b = [] {
        synthfp::FingerSpec recipe;
        recipe.seed = 29;
        recipe.pattern = synthfp::Pattern::Whorl;
        return synthfp::RenderImpression(synthfp::MakeFinger(recipe), {});
    }();
    return finger == Sensor::FingerA ? a : b;
}

// Calls of _hdSetIntegrationTime serve as the capture count; Script counts from the value seen at
// its start.
int Captures() {
    return ZEFPUSBiSimCallCount("_hdSetIntegrationTime");
}

// Checks the half-open range [from, to); an empty range gives true.
bool AllEqual(const Bytes& bytes, std::size_t from, std::size_t to, std::uint8_t value) {
    for (std::size_t k = from; k < to; ++k) {
        if (bytes[k] != value)
            return false;
    }
    return true;
}

// Runs one dialog call with frames served per capture: capture k (1-based) sees frames[k - 1],
// or the last frame once the script is used up. After each capture `onCapture` runs with the
// number of captures so far and the dialog. Message boxes are answered with OK and recorded.
class Script {
public:
    // Indexed by capture count and clamped to the last entry; an empty script serves Empty.
    std::vector<Sensor> frames;
    std::function<void(int, QWidget*)> onCapture;
    struct Message {
        QString title, text;
    };
    // One entry per message box, in the order seen; done() hides the box, so a later poll does not
    // record it again.
    std::vector<Message> messages;
    // During a run this is the number of captures handled so far; after Run it is the total the
    // call made.
    int capturesSeen = 0;

    Script(const simtest::SimFolder& folder, std::vector<Sensor> script)
        : frames(std::move(script)), folder_(folder) {}

    // Frame 0 is served before the call, so the first capture already finds it. call() blocks in
    // the dialog's own event loop, and the poll fires only from inside that loop. Example with
    // frames {Empty, FingerA}: capture 1 sees Empty, Serve(1) then puts FingerA, and Serve(2) and
    // later clamp to index 1, so FingerA stays.
    int Run(const std::function<int()>& call) {
        ZEFPUSBiSimReset();
        const int start = Captures();
        Serve(0);
        DrivingModals driving; // the poll below and the test's own timers answer the dialogs
        QTimer poll;
        // A 1 ms poll against the 40 ms tick from SetUp leaves time to change the frame before the
        // next capture.
        poll.setTimerType(Qt::PreciseTimer);
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            AnswerMessages();
            // Catches up one capture at a time when more than one happened since the last poll, so
            // each capture still gets its own frame and onCapture call.
            while (capturesSeen < Captures() - start) {
                ++capturesSeen;
                Serve(capturesSeen);
                if (onCapture)
                    onCapture(capturesSeen, QApplication::activeModalWidget());
            }
            // Every script ends its dialog within a few captures of its last frame.
            if (capturesSeen > static_cast<int>(frames.size()) + 100 && QApplication::activeModalWidget()) {
                // Closing the stuck dialog lets call() return, so the test fails instead of
                // hanging.
                ADD_FAILURE() << "dialog still open 100 captures after its script ended";
                QApplication::activeModalWidget()->close();
            }
        });
        poll.start();
        // Returns only when the dialog ends, whether by its result, Escape, a button, its time-out
        // or the close above.
        const int result = call();
        poll.stop();
        capturesSeen = Captures() - start; // the capture that ended the dialog
        return result;
    }

private:
    // Clamps the index to the script. For example, with three frames, index 5 gives min(5, 2) = 2.
    // Fails removes the frame and asks the simulator to fail the next _fpGetImage with
    // CaptureFailure.
    void Serve(int index) {
        const Sensor sensor =
            frames.empty() ? Sensor::Empty : frames[std::min<std::size_t>(index, frames.size() - 1)];
        if (sensor == Sensor::FingerA || sensor == Sensor::FingerB) {
            folder_.PutImage(Print(sensor).pixels);
        } else {
            folder_.RemoveFrame();
        }
        if (sensor == Sensor::Fails)
            ZEFPUSBiSimFailNext("_fpGetImage", CaptureFailure);
    }

    // Runs before frames are served on every poll, so a message box opened by a dialog is answered
    // within about a millisecond. This matters because the dialog waits on it.
    void AnswerMessages() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            messages.push_back({box->windowTitle(), box->text()});
            box->done(QMessageBox::Ok);
        }
    }

    const simtest::SimFolder& folder_;
};

class DialogsTest : public ::testing::Test {
protected:
    // The variables are set again before every open because setenv changes the whole process, and
    // a test's time-out would otherwise carry over into the next test. Tests that need a time-out
    // set it again themselves before running a dialog.
    void SetUp() override {
        setenv("RIDGELOP_DIALOG_TICK_MS", "40", 1);
        setenv("RIDGELOP_DIALOG_TIMEOUT_MS", NoTimeOutMs, 1);
        setenv("RIDGELOP_DIALOG_BLINK_MS", "5", 1);
        ZEFPUSBiSimReset();
        handle = QFPInitDevice(0);
        // A failed open stops the test with handle 0, which TearDown skips.
        ASSERT_GT(handle, 0);
    }
    // Tests that close the reader themselves set handle to 0, so it is not closed twice here.
    void TearDown() override {
        if (handle > 0)
            QFPCloseDevice(handle);
    }

    // The template the reader gives for a finger.
    Bytes TemplateOf(Sensor finger) {
        // The frame is removed afterwards, so the next Script starts from an empty folder unless
        // it serves one. QFPGetFinger is expected to return 1 when it writes a template.
        folder.PutImage(Print(finger).pixels);
        Bytes templ(TemplateBytes);
        EXPECT_EQ(1, QFPGetFinger(handle, nullptr, templ.data(), 1));
        folder.RemoveFrame();
        return templ;
    }

    // The Script keeps a reference to the fixture's folder and must not outlive the fixture.
    Script MakeScript(std::vector<Sensor> frames) { return Script(folder, std::move(frames)); }

    simtest::SimFolder folder;
    // 0 means no reader is open.
    std::int32_t handle = 0;
};

// Looks a child up by object name; a null dialog or a missing child gives null, so Press and
// StateOf accept both.
template <typename T> T* Child(QWidget* dialog, const char* name) {
    return dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// click() emits clicked synchronously; a missing button is ignored.
void Press(QWidget* dialog, const char* button) {
    if (QPushButton* b = Child<QPushButton>(dialog, button))
        b->click();
}

// sendEvent delivers the key synchronously, so the dialog handles Escape before this returns.
void Escape(QWidget* dialog) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &key);
}

using S = Sensor;

} // namespace

// --- argument checks: no dialog opens ---------------------------------------------------------

TEST_F(DialogsTest, ArgumentChecksComeFirstAndOpenNothing) {
    // A handle that was opened and then closed, to check that a stale handle is refused like 0 and
    // negative ones.
    const std::int32_t closed = QFPInitDevice(0);
    ASSERT_GT(closed, 0);
    ASSERT_EQ(0, QFPCloseDevice(closed));
    // Twice the template size, so that even a two-template write would show in the sentinel check.
    Bytes templ(2 * TemplateBytes, Sentinel);
    // The third field is the enrollment mode or the verification count; the parent is always 0
    // here.
    auto params = [&](std::int32_t h, std::int32_t modeOrCount, std::uint8_t* t,
                      const FingerBackground* background = nullptr) {
        return FingerDialogParams{h, 0, modeOrCount, t, background};
    };
    // Backgrounds a C caller can get wrong.
    const Bytes grey(4097 * 2, 128);
    // Each background breaks one rule: no pixels, zero width, negative height, or 4097 in one
    // dimension. grey holds 4097 * 2 bytes, so every size still fits inside it and only the size
    // or the pointer is wrong.
    const FingerBackground noPixels{10, 10, nullptr};
    const FingerBackground noWidth{0, 10, grey.data()};
    const FingerBackground negativeHeight{10, -1, grey.data()};
    const FingerBackground tooWide{4097, 2, grey.data()};
    const FingerBackground tooHigh{2, 4097, grey.data()};
    // The expected codes: -202 for a handle that is not open, -5 for a null or out-of-range
    // argument, and -1 for a parent id that is no window.
    const struct {
        const char* name;
        std::function<int()> call;
        int expected;
    } cases[] = {
        {"EnrollFinger handle 0", [&] { return QFPEnrollFinger(0, 0, templ.data(), 0); }, -202},
        {"EnrollFinger negative", [&] { return QFPEnrollFinger(-3, 0, templ.data(), 0); }, -202},
        {"EnrollFinger closed", [&] { return QFPEnrollFinger(closed, 0, templ.data(), 0); }, -202},
        {"EnrollFinger null template", [&] { return QFPEnrollFinger(handle, 0, nullptr, 0); }, -5},
        {"LiveVerify handle 0", [&] { return QFPLiveVerify(0, 0, templ.data()); }, -202},
        {"LiveVerify null template", [&] { return QFPLiveVerify(handle, 0, nullptr); }, -5},
        {"Capture INT_MIN", [&] { return QFPCapture(INT_MIN, 0, templ.data()); }, -202},
        {"Capture null template", [&] { return QFPCapture(handle, 0, nullptr); }, -5},
        {"CaptureEx closed", [&] { return QFPCaptureEx(closed, 0, templ.data(), nullptr); }, -202},
        {"CaptureEx null template", [&] { return QFPCaptureEx(handle, 0, nullptr, nullptr); }, -5},
        {"EnrollFingerEx null record", [&] { return QFPEnrollFingerEx(nullptr); }, -5},
        {"EnrollFingerEx handle 0",
         [&] {
             auto p = params(0, 1, templ.data());
             return QFPEnrollFingerEx(&p);
         },
         -202},
        {"EnrollFingerEx null template",
         [&] {
             auto p = params(handle, 1, nullptr);
             return QFPEnrollFingerEx(&p);
         },
         -5},
        {"EnrollFingerEx mode 0",
         [&] {
             auto p = params(handle, 0, templ.data());
             return QFPEnrollFingerEx(&p);
         },
         -5},
        {"EnrollFingerEx mode 3",
         [&] {
             auto p = params(handle, 3, templ.data());
             return QFPEnrollFingerEx(&p);
         },
         -5},
        {"EnrollFingerEx closed",
         [&] {
             auto p = params(closed, 1, templ.data());
             return QFPEnrollFingerEx(&p);
         },
         -202},
        {"LiveVerifyEx null record", [&] { return QFPLiveVerifyEx(nullptr); }, -5},
        {"LiveVerifyEx negative",
         [&] {
             auto p = params(-1, 1, templ.data());
             return QFPLiveVerifyEx(&p);
         },
         -202},
        {"LiveVerifyEx count 0",
         [&] {
             auto p = params(handle, 0, templ.data());
             return QFPLiveVerifyEx(&p);
         },
         -5},
        {"LiveVerifyEx null template",
         [&] {
             auto p = params(handle, 1, nullptr);
             return QFPLiveVerifyEx(&p);
         },
         -5},
        {"LiveVerifyEx2 null record", [&] { return QFPLiveVerifyEx2(nullptr, 2); }, -5},
        {"LiveVerifyEx2 count -1",
         [&] {
             auto p = params(handle, -1, templ.data());
             return QFPLiveVerifyEx2(&p, 2);
         },
         -5},
        {"CaptureEx background without pixels",
         [&] { return QFPCaptureEx(handle, 0, templ.data(), &noPixels); }, -5},
        {"CaptureEx background width 0", [&] { return QFPCaptureEx(handle, 0, templ.data(), &noWidth); }, -5},
        {"CaptureEx background 4097 wide", [&] { return QFPCaptureEx(handle, 0, templ.data(), &tooWide); },
         -5},
        {"EnrollFingerEx background height -1",
         [&] {
             auto p = params(handle, 1, templ.data(), &negativeHeight);
             return QFPEnrollFingerEx(&p);
         },
         -5},
        {"LiveVerifyEx background 4097 high",
         [&] {
             auto p = params(handle, 1, templ.data(), &tooHigh);
             return QFPLiveVerifyEx(&p);
         },
         -5},
        {"LiveVerifyEx2 background without pixels",
         [&] {
             auto p = params(handle, 1, templ.data(), &noPixels);
             return QFPLiveVerifyEx2(&p, 2);
         },
         -5},
        {"Capture unknown parent", [&] { return QFPCapture(handle, 987654, templ.data()); }, -1},
        {"EnrollFinger unknown parent", [&] { return QFPEnrollFinger(handle, 987654, templ.data(), 0); }, -1},
    };
    // A reset before each case makes a zero capture count show that no dialog ever captured.
    for (const auto& c : cases) {
        ZEFPUSBiSimReset();
        EXPECT_EQ(c.expected, c.call()) << c.name;
        EXPECT_EQ(0, Captures()) << c.name;
        EXPECT_TRUE(AllEqual(templ, 0, templ.size(), Sentinel)) << c.name;
    }
    // After every refused call, the fixture's reader still answers.
    EXPECT_EQ(320, QFPGetRows(handle)) << "the reader stays open";
}

// --- capture -------------------------------------------------------------------------------------

TEST_F(DialogsTest, CaptureComparesConsecutiveFingerTicksAfterTheFirst) {
    // The template the reader gives for a single capture of finger A, compared against what the
    // dialog writes.
    const Bytes expected = TemplateOf(S::FingerA);
    const struct {
        const char* name;
        std::vector<Sensor> frames;
        int captures; // the capture that ends the dialog
    } cases[] = {
        {"second and third finger ticks", {S::Empty, S::FingerA, S::FingerA, S::FingerA}, 4},
        {"a tick without finger starts again",
         {S::FingerA, S::FingerA, S::Empty, S::FingerA, S::FingerA, S::FingerA},
         6},
        {"first pair of a long touch", {S::FingerA}, 3},
    };
    // Each count is the third finger tick in a row, and an empty tick starts the count again.
    // Empty, A, A, A ends at capture 4. A, A, Empty, A, A, A ends at 6. {A} repeats A and ends at
    // 3.
    for (const auto& c : cases) {
        // One byte more than a template, to catch a write past its end.
        Bytes templ(TemplateBytes + 1, Sentinel);
        Script script = MakeScript(c.frames);
        EXPECT_EQ(0, script.Run([&] { return QFPCapture(handle, 0, templ.data()); })) << c.name;
        EXPECT_EQ(c.captures, script.capturesSeen) << c.name;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), templ.begin())) << c.name;
        EXPECT_EQ(Sentinel, templ[TemplateBytes]) << c.name;
    }
}

TEST_F(DialogsTest, CaptureDialogIsACentredTopmostPopupWithTheLiveImageUnderACross) {
    QWidget parent;
    parent.resize(200, 200);
    // A real window's id as the parent, so the dialog's parent widget can be compared with this
    // one.
    const auto parentId = static_cast<std::int32_t>(parent.winId());
    // A grey 40 x 30 picture from a plain byte buffer, stretched over the whole dialog.
    const Bytes pixels(40 * 30, 77);
    const FingerBackground grey{40, 30, pixels.data()};
    Bytes templ(TemplateBytes, Sentinel);
    // By capture 2 a finger has been shown, so the grab holds a live image. Escape then ends the
    // dialog before the Empty frame.
    Script script = MakeScript({S::FingerA, S::FingerA, S::Empty});
    QImage shown;
    QWidget* seenParent = nullptr;
    Qt::WindowFlags flags;
    QSize size;
    script.onCapture = [&](int capture, QWidget* dialog) {
        if (capture == 2 && dialog) {
            shown = dialog->grab().toImage();
            seenParent = dialog->parentWidget();
            flags = dialog->windowFlags();
            size = dialog->size();
            Escape(dialog);
        }
    };
    // -204 is the result of Escape, and nothing may be written.
    EXPECT_EQ(-204, script.Run([&] { return QFPCaptureEx(handle, parentId, templ.data(), &grey); }));
    EXPECT_TRUE(AllEqual(templ, 0, templ.size(), Sentinel)) << "nothing written on cancel";
    EXPECT_EQ(&parent, seenParent);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    // The pixel positions below assume this size, so a different size stops the test here.
    ASSERT_EQ(QSize(150, 218), size);
    ASSERT_FALSE(shown.isNull());
    // (2, 2) and (147, 215) lie near opposite corners of the 150 x 218 dialog.
    EXPECT_EQ(qRgb(77, 77, 77), shown.pixel(2, 2)) << "the caller's background";
    EXPECT_EQ(qRgb(77, 77, 77), shown.pixel(147, 215)) << "stretched over the dialog";
    // The live image lies in (21, 47)-(129, 197); the vertical line of the cross runs down its middle.
    int blue = 0;
    int dark = 0;
    // Rows 47 to 196 give 150 pixels of column 75 and a 108 x 150 = 16200 pixel area. More than 30
    // blue pixels and more than 1000 dark ones are needed.
    for (int y = 47; y < 197; ++y) {
        blue += shown.pixel(75, y) == QColor(Qt::blue).rgb();
        for (int x = 21; x < 129; ++x)
            dark += qGray(shown.pixel(x, y)) < 100;
    }
    EXPECT_GT(blue, 30);
    EXPECT_GT(dark, 1000) << "ridges of the live image";
}

TEST_F(DialogsTest, CaptureAndVerificationTimeOut) {
    // Set after the reader opened; the dialogs below still use it.
    setenv("RIDGELOP_DIALOG_TIMEOUT_MS", "300", 1);
    const Bytes other = TemplateOf(S::FingerB);
    Bytes templ(TemplateBytes, Sentinel);
    {
        Script script = MakeScript({S::Empty});
        QElapsedTimer clock;
        clock.start();
        // -205 is the time-out result; it must take at least the 300 ms set above and write
        // nothing.
        EXPECT_EQ(-205, script.Run([&] { return QFPCapture(handle, 0, templ.data()); }));
        EXPECT_GE(clock.elapsed(), 300);
        EXPECT_TRUE(AllEqual(templ, 0, templ.size(), Sentinel));
    }
    {
        Script script = MakeScript({S::Empty});
        EXPECT_EQ(-205, script.Run([&] { return QFPLiveVerify(handle, 0, other.data()); }));
    }
    {
        // Another finger never ends the verification, however many captures it takes: only its
        // time-out or Cancel does.
        setenv("RIDGELOP_DIALOG_TIMEOUT_MS", NoTimeOutMs, 1);
        // A print of A against B's template; Escape at capture 5 gives -204. The dialog may take
        // one more capture before it closes, hence at least 5.
        Script script = MakeScript({S::FingerA});
        script.onCapture = [](int n, QWidget* dialog) {
            if (n == 5)
                Escape(dialog);
        };
        EXPECT_EQ(-204, script.Run([&] { return QFPLiveVerify(handle, 0, other.data()); }))
            << "another finger";
        EXPECT_GE(script.capturesSeen, 5);
    }
}

TEST_F(DialogsTest, FailedCaptureClosesTheReaderOnceAndWaitsForTheEnd) {
    // Long enough for the failure's message box to be answered, and short enough for the dialog to
    // end by itself.
    setenv("RIDGELOP_DIALOG_TIMEOUT_MS", "1500", 1);
    const Bytes stored = TemplateOf(S::FingerA);
    const struct {
        const char* name;
        std::function<int(std::int32_t, std::uint8_t*)> call;
    } dialogs[] = {
        {"capture", [](std::int32_t h, std::uint8_t* t) { return QFPCapture(h, 0, t); }},
        {"verification", [](std::int32_t h, std::uint8_t* t) { return QFPLiveVerify(h, 0, t); }},
    };
    for (const auto& d : dialogs) {
        // The first dialog closes the reader, so the second needs a new one.
        if (handle <= 0)
            handle = QFPInitDevice(0);
        ASSERT_GT(handle, 0);
        Bytes templ = stored;
        // Capture 2 fails. The dialog then takes no further capture and ends only by its time-out,
        // so the result is -205 with two captures.
        Script script = MakeScript({S::Empty, S::Fails, S::FingerA});
        EXPECT_EQ(-205, script.Run([&] { return d.call(handle, templ.data()); })) << d.name;
        EXPECT_EQ(2, script.capturesSeen) << d.name << ": no capture after the failure";
        ASSERT_EQ(1u, script.messages.size()) << d.name;
        EXPECT_EQ("Get Fingerprint", script.messages[0].title);
        EXPECT_EQ("Can not get fingerprint", script.messages[0].text);
        EXPECT_EQ(1, ZEFPUSBiSimCallCount("_fpUnInitialize")) << d.name << ": the reader was closed";
        // The caller's own close is refused, not a second close.
        EXPECT_EQ(-202, QFPCloseDevice(handle)) << d.name;
        EXPECT_EQ(1, ZEFPUSBiSimCallCount("_fpUnInitialize")) << d.name;
        // The reader is gone, so TearDown and the next round must not use this handle.
        handle = 0;
    }
    // TearDown closes this handle.
    handle = QFPInitDevice(0);
    EXPECT_GT(handle, 0) << "a reader opens again";
}

TEST_F(DialogsTest, CancelEndsCaptureAndVerification) {
    // B's template, for a dialog shown finger A: capture must not write and verification must not
    // match before Escape.
    const Bytes stored = TemplateOf(S::FingerB);
    for (const bool capture : {true, false}) {
        Bytes templ = stored;
        Script script = MakeScript({S::FingerA});
        script.onCapture = [](int n, QWidget* dialog) {
            if (n == 2)
                Escape(dialog);
        };
        const int result = script.Run([&] {
            return capture ? QFPCapture(handle, 0, templ.data()) : QFPLiveVerify(handle, 0, templ.data());
        });
        // Escape after capture 2 gives -204 with no third capture, and the template is left as it
        // was.
        EXPECT_EQ(-204, result) << capture;
        EXPECT_EQ(2, script.capturesSeen);
        EXPECT_EQ(stored, templ);
    }
}

// --- verification --------------------------------------------------------------------------------

TEST_F(DialogsTest, VerificationTriesEveryTemplateAtItsLevel) {
    // The buffer holds B's template first and A's second, so a match on A needs the second
    // template.
    const Bytes a = TemplateOf(S::FingerA);
    const Bytes b = TemplateOf(S::FingerB);
    Bytes both = b;
    both.insert(both.end(), a.begin(), a.end());
    const struct {
        const char* name;
        std::vector<Sensor> frames;
        std::function<int(FingerDialogParams*)> call;
        int expected;
    } cases[] = {
        {"second of two templates",
         {S::FingerA},
         [](FingerDialogParams* p) { return QFPLiveVerifyEx(p); },
         0},
        {"after empty ticks",
         {S::Empty, S::Empty, S::FingerA},
         [](FingerDialogParams* p) { return QFPLiveVerifyEx(p); },
         0},
        {"level -1 is level 2",
         {S::FingerA},
         [](FingerDialogParams* p) { return QFPLiveVerifyEx2(p, -1); },
         0},
        {"strictest level", {S::FingerA}, [](FingerDialogParams* p) { return QFPLiveVerifyEx2(p, 0); }, 0},
        {"level 5 never matches",
         {S::FingerA},
         [](FingerDialogParams* p) { return QFPLiveVerifyEx2(p, 5); },
         -205},
        {"level -2 never matches",
         {S::FingerA},
         [](FingerDialogParams* p) { return QFPLiveVerifyEx2(p, -2); },
         -205},
    };
    for (const auto& c : cases) {
        // A match gets the day-long time-out, so a missed match hits the 100-capture guard instead
        // of passing as a time-out. Cases that must fail end after 400 ms with -205.
        setenv("RIDGELOP_DIALOG_TIMEOUT_MS", c.expected == 0 ? NoTimeOutMs : "400", 1);
        FingerDialogParams params{handle, 0, 2, both.data(), nullptr};
        Script script = MakeScript(c.frames);
        EXPECT_EQ(c.expected, script.Run([&] { return c.call(&params); })) << c.name;
        if (c.expected == 0) {
            // Verification ends on the first finger tick. The script's last frame is that tick, so
            // {Empty, Empty, A} ends at capture 3.
            EXPECT_EQ(static_cast<int>(c.frames.size()), script.capturesSeen) << c.name;
        }
    }
    // With count 1 only the first template (the other finger) is tried.
    setenv("RIDGELOP_DIALOG_TIMEOUT_MS", "400", 1);
    // A count of 1 reads only the first template.
    FingerDialogParams first{handle, 0, 1, both.data(), nullptr};
    Script script = MakeScript({S::FingerA});
    EXPECT_EQ(-205, script.Run([&] { return QFPLiveVerifyEx(&first); }));
}

TEST_F(DialogsTest, VerificationLevelHoldsWhileItRunsOnly) {
    setenv("RIDGELOP_DIALOG_TIMEOUT_MS", "400", 1);
    Bytes a = TemplateOf(S::FingerA);
    FingerDialogParams params{handle, 0, 1, a.data(), nullptr};
    Script refused = MakeScript({S::FingerA});
    // Only the -205 result matters for level 9; the thread adds nothing to the dialog's input.
    refused.onCapture = [](int n, QWidget*) {
        if (n == 1)
            std::thread([] {}).join(); // a thread starting meanwhile changes nothing
    };
    EXPECT_EQ(-205, refused.Run([&] { return QFPLiveVerifyEx2(&params, 9); }));
    // Ended: the plain verification is at level 2 again.
    setenv("RIDGELOP_DIALOG_TIMEOUT_MS", NoTimeOutMs, 1);
    Script accepted = MakeScript({S::FingerA});
    // Ended on capture 1 at level 2, so level 9 from the call before did not carry over.
    EXPECT_EQ(0, accepted.Run([&] { return QFPLiveVerify(handle, 0, a.data()); }));
    EXPECT_EQ(1, accepted.capturesSeen);
}

// --- enrollment ----------------------------------------------------------------------------------

struct EnrollState {
    // Labels and the Register button count as on while enabled. The ridge fields come from
    // grabbing the reader and the two sample pictures.
    bool put = false, takeOff = false, registerOn = false;
    bool readerShowsRidges = false, sample1Ridges = false, sample2Ridges = false;
};

// Whether the image area of a picture control (its rectangle less `margin`) shows dark ridges.
bool ShowsRidges(QWidget* box, const QMargins& margin) {
    if (!box)
        return false;
    const QImage pixels = box->grab().toImage();
    const QRect area = pixels.rect().marginsRemoved(margin);
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(pixels.pixel(x, y)) < 100;
    }
    return dark > area.width() * area.height() / 10;
}

// A null dialog or missing children leave every field false. The reader picture leaves a 13-pixel
// top margin, and the samples leave 3 on each side.
EnrollState StateOf(QWidget* dialog) {
    EnrollState s;
    if (auto* put = Child<QLabel>(dialog, "PutFinger"))
        s.put = put->isEnabled();
    if (auto* off = Child<QLabel>(dialog, "TakeOff"))
        s.takeOff = off->isEnabled();
    if (auto* reg = Child<QPushButton>(dialog, "Register"))
        s.registerOn = reg->isEnabled();
    s.readerShowsRidges = ShowsRidges(Child<QWidget>(dialog, "Reader"), QMargins(4, 13, 4, 4));
    s.sample1Ridges = ShowsRidges(Child<QWidget>(dialog, "Sample1"), QMargins(3, 3, 3, 3));
    s.sample2Ridges = ShowsRidges(Child<QWidget>(dialog, "Sample2"), QMargins(3, 3, 3, 3));
    return s;
}

TEST_F(DialogsTest, EnrollmentTakesTwoSamplesWithTheFingerLiftedBetween) {
    const Bytes expected = TemplateOf(S::FingerA);
    // Three finger ticks, two without (one lift interrupted), one more without, three finger ticks.
    Script script = MakeScript({S::FingerA, S::FingerA, S::FingerA, S::Empty, S::FingerA, S::Empty, S::Empty,
                                S::Empty, S::FingerA, S::FingerA, S::FingerA, S::Empty});
    // Trace: finger ticks 1 to 3 take sample 1 on tick 3. Tick 4 is empty, tick 5's finger
    // interrupts the lift, and empty ticks 6 and 7 complete it. Tick 8 is empty while a finger is
    // awaited, and finger ticks 9 to 11 take sample 2 on tick 11. Frame 12 is never captured.
    std::vector<EnrollState> states;
    QString caption;
    script.onCapture = [&](int n, QWidget* dialog) {
        states.push_back(StateOf(dialog));
        if (n == 1 && dialog)
            caption = dialog->windowTitle();
    };
    Bytes templ(TemplateBytes + 1, Sentinel);
    bool pressed = false;
    // Presses Register once, as soon as it is enabled; pressed keeps a later timer from clicking
    // again.
    QTimer registerWhenReady;
    QObject::connect(&registerWhenReady, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && StateOf(dialog).registerOn && !pressed) {
            pressed = true;
            Press(dialog, "Register");
        }
    });
    registerWhenReady.start(5);
    EXPECT_EQ(0, script.Run([&] { return QFPEnrollFinger(handle, 0, templ.data(), 0); }));
    EXPECT_EQ("Enrollment", caption);
    // Eleven ticks, so the twelfth frame was never captured.
    ASSERT_EQ(11u, states.size()) << "the ticks stop once both samples are taken";
    for (int k : {0, 1})
        EXPECT_TRUE(states[k].put && !states[k].takeOff) << k;
    for (int k : {2, 3, 4, 5})
        EXPECT_TRUE(!states[k].put && states[k].takeOff) << "finger off, tick " << k + 1;
    for (int k : {6, 7, 8, 9})
        EXPECT_TRUE(states[k].put && !states[k].takeOff) << k;
    for (const EnrollState& s : states)
        EXPECT_FALSE(s.registerOn);
    // The live image is drawn only while a finger is awaited: it keeps the finger while it is lifted.
    for (int k = 0; k < 11; ++k) {
        // Tick 8 (k == 7) is the only one where a finger is awaited on an empty sensor. Through
        // ticks 4 to 7 the reader still shows the finger while it is lifted.
        EXPECT_EQ(k != 7, states[k].readerShowsRidges) << "tick " << k + 1;
        EXPECT_EQ(k >= 2, states[k].sample1Ridges) << "tick " << k + 1;
        EXPECT_EQ(k >= 10, states[k].sample2Ridges) << "tick " << k + 1;
    }
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), templ.begin()));
    EXPECT_EQ(Sentinel, templ[TemplateBytes]);
}

TEST_F(DialogsTest, EnrollmentModeTwoWritesBothSamples) {
    const Bytes a = TemplateOf(S::FingerA);
    Bytes templ(2 * TemplateBytes + 1, Sentinel);
    const Bytes pixels(40 * 40, 77);
    const FingerBackground grey{40, 40, pixels.data()};
    FingerDialogParams params{handle, 0, 2, templ.data(), &grey};
    // As in the two-sample trace, sample 1 is taken at capture 3, where Escape then ends the
    // dialog.
    Script script = MakeScript({S::FingerA, S::FingerA, S::FingerA, S::Empty, S::Empty, S::FingerA});
    script.onCapture = [](int n, QWidget* dialog) {
        if (n == 3)
            Escape(dialog);
    };
    // Cancelled after the first sample: that sample stays written.
    EXPECT_EQ(-204, script.Run([&] { return QFPEnrollFingerEx(&params); }));
    EXPECT_TRUE(std::equal(a.begin(), a.end(), templ.begin()));
    EXPECT_TRUE(AllEqual(templ, TemplateBytes, templ.size(), Sentinel));

    Script full = MakeScript({S::FingerA, S::FingerA, S::FingerA, S::Empty, S::Empty, S::FingerA});
    QTimer registerWhenReady;
    QImage shown;
    QObject::connect(&registerWhenReady, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && StateOf(dialog).registerOn) {
            shown = dialog->grab().toImage();
            Press(dialog, "Register");
        }
    });
    registerWhenReady.start(5);
    // Refilled so that the checks below see only this run's writes.
    std::fill(templ.begin(), templ.end(), Sentinel);
    EXPECT_EQ(0, full.Run([&] { return QFPEnrollFingerEx(&params); }));
    EXPECT_TRUE(std::equal(a.begin(), a.end(), templ.begin()));
    EXPECT_TRUE(std::equal(a.begin(), a.end(), templ.begin() + TemplateBytes));
    EXPECT_EQ(Sentinel, templ[2 * TemplateBytes]);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(qRgb(77, 77, 77), shown.pixel(5, 5)) << "the caller's background";
    // (130, 150) lies on the frame drawn after both samples, when Register turns on.
    EXPECT_EQ(QColor(Qt::blue).rgb(), shown.pixel(130, 150)) << "blue frame around a match";
}

TEST_F(DialogsTest, EnrollmentOfTwoDifferentFingersOffersOnlyRetry) {
    const Bytes b = TemplateOf(S::FingerB);
    Bytes templ(TemplateBytes, Sentinel);
    // Sample 1 is A at capture 3. Empties 4 and 5 complete the lift, and sample 2 is B at capture
    // 8.
    Script script = MakeScript({S::FingerA, S::FingerA, S::FingerA, S::Empty, S::Empty, S::FingerB,
                                S::FingerB, S::FingerB, S::Empty});
    bool retried = false;
    int capturesAtRetry = 0;
    QImage shown;
    EnrollState afterRetry;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Nothing to do before the second sample.
        if (!dialog || script.capturesSeen < 8)
            return;
        auto* retry = Child<QPushButton>(dialog, "Retry");
        if (!retried && retry && dialog->focusWidget() == retry) {
            shown = dialog->grab().toImage();
            retried = true;
            capturesAtRetry = script.capturesSeen;
            retry->click();
            afterRetry = StateOf(dialog);
        } else if (retried && script.capturesSeen >= capturesAtRetry + 2) {
            Press(dialog, "Cancel");
        }
    });
    watch.start(5);
    EXPECT_EQ(-204, script.Run([&] { return QFPEnrollFinger(handle, 0, templ.data(), 0); }));
    ASSERT_TRUE(retried) << "retry gets the focus";
    EXPECT_EQ(QColor(Qt::red).rgb(), shown.pixel(130, 150)) << "red frame around a mismatch";
    // No capture between the second sample and the Retry click.
    EXPECT_EQ(8, capturesAtRetry) << "no ticks while the result is shown";
    EXPECT_TRUE(afterRetry.put && !afterRetry.takeOff && !afterRetry.registerOn);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), templ.begin())) << "the second sample stays written";
}

TEST_F(DialogsTest, EnrollmentEndsWithTheCaptureErrorAndKeepsTheReader) {
    Bytes templ(TemplateBytes, Sentinel);
    // Capture 2 fails, and the enrollment returns the simulator's error unchanged.
    Script script = MakeScript({S::FingerA, S::Fails});
    EXPECT_EQ(CaptureFailure, script.Run([&] { return QFPEnrollFinger(handle, 0, templ.data(), 0); }));
    EXPECT_TRUE(script.messages.empty());
    // No message box is shown, the reader is not uninitialized, and it still answers.
    EXPECT_EQ(0, ZEFPUSBiSimCallCount("_fpUnInitialize"));
    EXPECT_EQ(320, QFPGetRows(handle));
}

TEST_F(DialogsTest, EnrollmentHasNoTimeOutAndCancelsByButtonOrEscape) {
    // A 50 ms time-out that enrollment must ignore: capture 8 comes at least seven 40 ms ticks
    // after the first.
    setenv("RIDGELOP_DIALOG_TIMEOUT_MS", "50", 1);
    for (const bool button : {true, false}) {
        Bytes templ(TemplateBytes, Sentinel);
        Script script = MakeScript({S::Empty});
        script.onCapture = [&](int n, QWidget* dialog) {
            if (n < 8)
                return;
            if (button) {
                Press(dialog, "Cancel");
            } else {
                Escape(dialog);
            }
        };
        EXPECT_EQ(-204, script.Run([&] { return QFPEnrollFinger(handle, 0, templ.data(), 0); }));
        // Cancel or Escape after capture 8 ends the dialog before a ninth capture.
        EXPECT_EQ(8, script.capturesSeen);
        EXPECT_TRUE(AllEqual(templ, 0, templ.size(), Sentinel));
    }
}
