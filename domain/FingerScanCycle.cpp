/*
 * Drives one reader's scan cycle from a parented QTimer whose timeout runs the tick callback, with
 * a guard that skips a tick while the previous one is still running. OpenReader and the close
 * methods work on the program's single reader held by ReaderSession, and ownsReader_ records
 * whether this cycle opened it. Capture reads one template, draws its image and applies the hold
 * state, so a finger that has just been used reads as none until it is lifted or released. The
 * static helpers decode stored template texts and compare a live template with them through
 * Fingerprint().
 */
#include "FingerScanCycle.h"

#include "Clock.h"
#include "Helpers.h"
#include "Prompt.h"
#include "Template.h"

#include <QTimer>
#include <algorithm>

namespace brevola {

// A handle of 0 or less is reported as NoDevice before the library is asked, so the version query
// only ever gets a handle that ReaderSession has opened.
ReaderCheck CheckReaderDevice(std::int32_t handle) {
    if (handle <= 0) {
        return ReaderCheck::NoDevice;
    }
    std::uint8_t text[VersionTextBufferBytes] = {};
    Fingerprint().QFPGetVersionInfo(handle, text);
    return BytesToText(text, 6, VersionTextBufferBytes) == ExpectedReaderVersion ? ReaderCheck::Ready
                                                                                 : ReaderCheck::WrongVersion;
}

void WarnReaderCheck(ReaderCheck check) {
    switch (check) {
    case ReaderCheck::Ready:
        break;
    case ReaderCheck::NoDevice:
        ShowMessage(QStringLiteral("Can not open qel Fingerprint Device"), PromptIcon::Exclamation,
                    MessageTitle);
        break;
    case ReaderCheck::WrongVersion:
        ShowMessage(QStringLiteral("Sorry, Incorrect Device Version"), PromptIcon::Exclamation, MessageTitle);
        break;
    }
}

// The timer is a child of this object, so Qt deletes it along with the cycle.
FingerScanCycle::FingerScanCycle(QObject* parent, const QString& timerName, int intervalMs,
                                 CaptureFailure failure)
    : QObject(parent), timer_(new QTimer(this)), failure_(failure) {
    timer_->setObjectName(timerName);
    timer_->setInterval(intervalMs);
    CurrentClock().AttachTimer(timer_);
    connect(timer_, &QTimer::timeout, this, [this] {
        // With no tick set, timeouts do nothing, so SetTick may be called after Start.
        if (inTick_ || !tick_) {
            return;
        }
        inTick_ = true;
        // The guard clears inTick_ on every exit from the tick, including an exception, so one
        // failed tick does not block every later one.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{inTick_};
        tick_();
    });
}

// Stops the ticks only; the reader stays open, and CloseReader or CloseAnyReader must be called to
// close it.
FingerScanCycle::~FingerScanCycle() {
    timer_->stop();
}

ReaderCheck FingerScanCycle::OpenReader(bool warn) {
    // ownsReader_ changes only when this call tries to open the reader, so a reader another window
    // opened stays unowned; a failed open leaves it false, and the check below then reports
    // NoDevice.
    if (ReaderSession::DeviceHandle() <= 0) {
        ownsReader_ = ReaderSession::Open() > 0;
    }
    const ReaderCheck check = CheckReaderDevice(ReaderSession::DeviceHandle());
    if (warn) {
        WarnReaderCheck(check);
    }
    return check;
}

void FingerScanCycle::CloseReader() {
    timer_->stop();
    if (ownsReader_) {
        ReaderSession::Close();
        ownsReader_ = false;
    }
}

void FingerScanCycle::CloseAnyReader() {
    timer_->stop();
    ReaderSession::Close();
    ownsReader_ = false;
}

void FingerScanCycle::Start() {
    timer_->start();
}

void FingerScanCycle::Stop() {
    timer_->stop();
}

bool FingerScanCycle::IsRunning() const {
    return timer_->isActive();
}

FingerCapture FingerScanCycle::Capture() {
    FingerCapture capture;
    const std::int32_t handle = ReaderSession::DeviceHandle();
    if (handle <= 0) {
        return capture;
    }
    // The whole image buffer is handed to the library, which writes the image into it.
    std::vector<std::uint8_t> image(FingerImageBufferBytes, 255);
    capture.result = Fingerprint().QFPGetFinger(handle, image.data(), capture.fingerTemplate.data(), 1);
    // A failed capture returns before the hold logic runs, so it neither ends a hold nor draws an
    // image. With Ignore, the negative result is returned with a zeroed template and the reader
    // stays open.
    if (capture.result < 0) {
        capture.fingerTemplate.fill(0);
        if (failure_ == CaptureFailure::ReportAndClose) {
            // Closed before the message, so no tick reaches the reader while the box is open.
            ReaderSession::Close();
            ownsReader_ = false;
            ShowMessage(QStringLiteral("Can not get Fingerprint"));
        }
        return capture;
    }
    if (drawWindow_) {
        if (const std::int32_t window = drawWindow_(); window != 0) {
            Fingerprint().QFPDrawRawImage(window, 1, 1, 107, 107, image.data());
        }
    }
    // Example: after HoldFinger(Lifted), a tick with the finger still present returns 0; a tick
    // that sees the reader empty sets hold_ to None; the next press then counts.
    if (!capture.HasFinger()) {
        hold_ = Hold::None;
    } else if (hold_ != Hold::None) {
        capture.result = 0;
        capture.fingerTemplate.fill(0);
    }
    return capture;
}

void FingerScanCycle::HoldFinger(HeldUntil until) {
    // Lifted always wins, and LiftedOrReleased is set only from None, so a later hold never turns
    // UntilLifted into the weaker state.
    if (until == HeldUntil::Lifted) {
        hold_ = Hold::UntilLifted;
    } else if (hold_ == Hold::None) {
        hold_ = Hold::UntilLiftedOrReleased;
    }
}

void FingerScanCycle::ReleaseHeldFinger() {
    if (hold_ == Hold::UntilLiftedOrReleased) {
        hold_ = Hold::None;
    }
}

FingerScanCycle::StoredTemplate FingerScanCycle::ReadStoredTemplate(const QString& text) {
    StoredTemplate stored;
    // Checked in order: empty gives None, text that cannot be decoded gives Damaged, all zero
    // bytes give None, and otherwise the library decode decides.
    if (text.isEmpty()) {
        return stored;
    }
    const std::optional<QByteArray> bytes = MinutiaeTextToBytes(text);
    if (!bytes) {
        stored.state = StoredTemplate::State::Damaged;
        return stored;
    }
    // Every byte zero means a scan that was not taken, not a damaged template.
    if (bytes->count('\0') == bytes->size()) {
        return stored;
    }
    std::copy(bytes->cbegin(), bytes->cbegin() + FingerTemplateBufferBytes, stored.buffer.begin());
    // The decoder works in place: it is given a copy.
    FingerTemplateBuffer decoded = stored.buffer;
    ridgelop::TemplateHeader header;
    std::array<ridgelop::DecodedMinutia, ridgelop::MaxStoredMinutiae> minutiae{};
    // The decoded header and minutiae are thrown away; only the sign of the result is used.
    stored.state = ridgelop::DecodeTemplate(decoded.data(), header, minutiae.data()) < 0
                       ? StoredTemplate::State::Damaged
                       : StoredTemplate::State::Readable;
    return stored;
}

// Both vectors get exactly one entry per text, in the order of the texts, so an index means the
// same finger in each; read stays empty for None and Damaged.
FingerScanCycle::StoredTemplates FingerScanCycle::ReadStoredTemplates(const QStringList& texts) {
    StoredTemplates stored;
    stored.read.reserve(static_cast<std::size_t>(texts.size()));
    stored.damaged.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts) {
        const StoredTemplate one = ReadStoredTemplate(text);
        stored.anyStored = stored.anyStored || one.state != StoredTemplate::State::None;
        stored.damaged.push_back(one.state == StoredTemplate::State::Damaged);
        stored.read.emplace_back();
        if (one.state == StoredTemplate::State::Readable) {
            stored.read.back() = one.buffer;
        }
    }
    return stored;
}

bool FingerScanCycle::StoredTemplates::NoneReadable() const {
    // Returns false when no text stores anything, so a person with no templates is not reported as
    // unreadable.
    return anyStored &&
           std::none_of(read.cbegin(), read.cend(), [](const auto& buffer) { return buffer.has_value(); });
}

bool FingerScanCycle::Matches(const FingerTemplateBuffer& live, const FingerTemplateBuffer& stored,
                              int level) {
    return Fingerprint().QFPMatchFinger(live.data(), stored.data(), level) > 0;
}

// Null entries are skipped, and the index is the entry's position in the vector. Example: {null,
// A, B} with only B matching returns 2.
int FingerScanCycle::FirstMatch(const FingerTemplateBuffer& live,
                                const std::vector<const FingerTemplateBuffer*>& stored, int level) {
    for (std::size_t k = 0; k < stored.size(); ++k) {
        if (stored[k] && Matches(live, *stored[k], level)) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

} // namespace brevola
