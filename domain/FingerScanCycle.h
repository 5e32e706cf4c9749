#pragma once
// The one capture-and-match cycle of every window that scans fingers: open the reader (port 0,
// version "2.5.2.0"), a timer tick that captures, draws and hands the template on, comparisons,
// and closing the reader. QtCore only, so both programs link it.
#include "FingerprintLibrary.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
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
    // How long a held finger is kept from counting: until the reader is seen empty, or also until
    // its holder lets it go (ReleaseHeldFinger).
    enum class HeldUntil { Lifted, LiftedOrReleased };

    // The tick timer gets `timerName` as its object name (the windows' "MyTimer", "Timer1").
    FingerScanCycle(QObject* parent, const QString& timerName, int intervalMs = 500,
                    CaptureFailure failure = CaptureFailure::ReportAndClose);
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
    // (`ReaderOpen()` tells the two apart). Draws the image unless the capture failed. While a
    // finger is held (HoldFinger), a finger is reported as none (result 0, empty template); a
    // capture that finds the reader empty ends the hold, a failed capture does not.
    FingerCapture Capture();
    static bool ReaderOpen() { return ReaderSession::DeviceHandle() > 0; }
    // Keeps the finger on the reader now (or one that may lie there unseen) from counting at later
    // captures, where it would repeat what it just did. Nothing is held unless a window asks: a
    // login ends at its match, and the enrollment windows compare captures of one finger held
    // still. A hold until the lift is not weakened by a later hold.
    void HoldFinger(HeldUntil until);
    // Ends a hold made with HeldUntil::LiftedOrReleased; a hold until the lift stays.
    void ReleaseHeldFinger();
    bool HoldsFinger() const { return hold_ != Hold::None; }

    // What a stored template text holds. None: an empty text, or the 257 zeros written for a scan
    // that was not taken; it is neither compared nor told as damaged. Damaged: a text that does
    // not decode to 257 bytes, or bytes the library's own check of a template refuses (a wrong
    // checksum or minutia count), since such a template scores 0 against every finger. Readable:
    // the buffer a scan compares with.
    struct StoredTemplate {
        enum class State { None, Readable, Damaged };
        State state = State::None;
        FingerTemplateBuffer buffer{};
    };
    static StoredTemplate ReadStoredTemplate(const QString& text);
    // One person's stored template texts read for a scan: each one that can be read, in its place.
    // A text that holds none, or one that cannot be read, leaves its place empty, so that one
    // damaged finger does not keep another stored finger from matching.
    struct StoredTemplates {
        std::vector<std::optional<FingerTemplateBuffer>> read;
        std::vector<bool> damaged; // in its place: a template is stored but cannot be read
        bool anyStored = false;    // some text holds a template, readable or not
        // Templates are stored and not one of them can be read: no finger could match.
        bool NoneReadable() const;
    };
    static StoredTemplates ReadStoredTemplates(const QStringList& texts);
    // Whether `live` matches `stored` at `level` (a result above 0).
    static bool Matches(const FingerTemplateBuffer& live, const FingerTemplateBuffer& stored, int level);
    // The 0-based index of the first stored template that is present and matches; -1 for none.
    static int FirstMatch(const FingerTemplateBuffer& live,
                          const std::vector<const FingerTemplateBuffer*>& stored, int level);

private:
    QTimer* timer_;
    CaptureFailure failure_;
    enum class Hold { None, UntilLiftedOrReleased, UntilLifted };
    Hold hold_ = Hold::None;
    bool ownsReader_ = false;
    bool inTick_ = false;
    std::function<std::int32_t()> drawWindow_;
    std::function<void()> tick_;
};

} // namespace brevola
