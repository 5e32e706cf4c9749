#pragma once
// The one capture-and-match cycle of every window that scans fingers: open the reader (port 0,
// version "2.5.2.0"), a timer tick that captures, draws and hands the template on, comparisons,
// and closing the reader. QtCore only, so both programs link it.
#include "FingerprintLibrary.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QTimer;

namespace brevola {

using FingerTemplateBuffer = std::array<std::uint8_t, FingerTemplateBufferBytes>;

// The state of a reader after it was opened.
enum class ReaderCheck { Ready, NoDevice, WrongVersion };

// Checks the reader `handle` (normally ReaderSession::DeviceHandle()): none open (0 or less), a
// reader whose version text is not "2.5.2.0", or ready.
ReaderCheck CheckReaderDevice(std::int32_t handle);
// The warning for a failed check ("Can not open qel Fingerprint Device" or "Sorry, Incorrect
// Device Version", exclamation icon, title "Zelko Time Attendace"); nothing when ready.
void WarnReaderCheck(ReaderCheck check);

// One capture of a tick.
struct FingerCapture {
    std::int32_t result = 0; // 1 finger, 0 no finger, below 0 failure
    FingerTemplateBuffer fingerTemplate{};
    bool HasFinger() const { return result > 0; }
};

class FingerScanCycle final : public QObject {
public:
    // What a failed capture does: the windows that show a scan report it and close the reader;
    // the terminal's clock-in polling goes on silently.
    enum class CaptureFailure { ReportAndClose, Ignore };
    // Whether a finger left on the reader counts again at the next capture. Where a held finger
    // would repeat an action (the terminal's punch) it must be lifted first; a login ends at its
    // match, and the enrollment windows compare two captures of one finger held still.
    enum class HeldFinger { CountsAgain, MustBeLifted };

    // The tick timer gets `timerName` as its object name (the windows' "MyTimer", "Timer1").
    FingerScanCycle(QObject* parent, const QString& timerName, int intervalMs = 500,
                    CaptureFailure failure = CaptureFailure::ReportAndClose,
                    HeldFinger held = HeldFinger::CountsAgain);
    ~FingerScanCycle() override;

    // Opens the reader unless one is open (the program holds one reader, in DeviceHandle) and
    // checks it; warns about a missing reader or a wrong version unless `warn` is false. A reader
    // of a wrong version stays open.
    ReaderCheck OpenReader(bool warn = true);
    // Closes the reader when this cycle opened it (a reader another window opened stays open)
    // and stops the ticks.
    void CloseReader();
    // Closes the program's reader whoever opened it, and stops the ticks.
    void CloseAnyReader();
    bool OwnsReader() const { return ownsReader_; }

    // The window into which each capture's image is drawn (1, 1, 107, 107); 0 = none.
    void SetDrawWindow(std::function<std::int32_t()> window) { drawWindow_ = std::move(window); }
    // Called at every tick; a tick that falls due while the previous one still runs (a message
    // box is open) is skipped.
    void SetTick(std::function<void()> tick) { tick_ = std::move(tick); }

    void Start();
    void Stop();
    bool IsRunning() const;
    QTimer* Timer() const { return timer_; }

    // One capture from the open reader; the result is 0 with an empty template when none is open
    // (`ReaderOpen()` tells the two apart). Draws the image unless the capture failed. With
    // HeldFinger::MustBeLifted, after a capture with a finger every finger is reported as none
    // (result 0, empty template) until a capture finds the reader empty.
    FingerCapture Capture();
    static bool ReaderOpen() { return ReaderSession::DeviceHandle() > 0; }
    // With HeldFinger::MustBeLifted: a finger that may lie on the reader now, unseen by this cycle
    // (another window captured it), must be lifted before a finger counts.
    void AwaitLift() { awaitingLift_ = true; }
    // With HeldFinger::MustBeLifted: the finger on the reader counts at the next capture as if
    // just laid, for a window whose last captured finger led to no action.
    void CountHeldFingerAgain() { awaitingLift_ = false; }

    // Whether `live` matches `stored` at `level` (a result above 0).
    static bool Matches(const FingerTemplateBuffer& live, const FingerTemplateBuffer& stored, int level);
    // The 0-based index of the first stored template that is present and matches; -1 for none.
    static int FirstMatch(const FingerTemplateBuffer& live,
                          const std::vector<const FingerTemplateBuffer*>& stored, int level);

private:
    QTimer* timer_;
    CaptureFailure failure_;
    HeldFinger held_;
    bool awaitingLift_ = false;
    bool ownsReader_ = false;
    bool inTick_ = false;
    std::function<std::int32_t()> drawWindow_;
    std::function<void()> tick_;
};

} // namespace brevola
