// The exported C interface of libridgelop.so. Each export runs its work through Guarded, so no
// exception ever reaches a C caller.
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <new>

#include "Dialogs.h"
#include "Drawing.h"
#include "Reader.h"
#include "ridgelop.h"

namespace {

// The work's result, or -201 when it throws (running out of memory is the only failure the
// library's own code can throw; anything else from below is reported the same way).
template <typename Work> int32_t Guarded(Work work) noexcept {
    // The lambda runs inside this call, so its by-reference captures of the export's parameters
    // stay valid for the whole of its work.
    try {
        return work();
    } catch (...) {
        return RIDGELOP_ERR_NO_MEMORY;
    }
}

} // namespace

// Every export forwards to the matching ridgelop function inside Guarded and passes its code
// through unchanged.
RIDGELOP_API int32_t QFPInitDevice(int32_t port) {
    return Guarded([&] { return ridgelop::OpenReader(port); });
}

RIDGELOP_API int32_t QFPCloseDevice(int32_t handle) {
    return Guarded([&] { return ridgelop::CloseReader(handle); });
}

RIDGELOP_API int32_t QFPGetRows(int32_t handle) {
    return Guarded([&] { return ridgelop::GetRows(handle); });
}

RIDGELOP_API int32_t QFPGetColumns(int32_t handle) {
    return Guarded([&] { return ridgelop::GetColumns(handle); });
}

// The fourth argument is ignored; `image` and `templ` may each be null, so a caller can ask for
// only the picture or only the template.
RIDGELOP_API int32_t QFPGetFinger(int32_t handle, uint8_t* image, uint8_t* templ, int32_t /*reserved*/) {
    return Guarded([&] { return ridgelop::CaptureFinger(handle, image, templ); });
}

RIDGELOP_API int32_t QFPMatchFinger(const uint8_t* first, const uint8_t* second, int32_t level) {
    return Guarded([&] {
        int32_t score = 0;
        const int32_t result = ridgelop::MatchTemplates(first, second, level, &score);
        // errno is set only when the templates were compared (result 1 or 0); on a negative result
        // it keeps whatever value it had. Because errno is per thread, the score reaches only the
        // calling thread.
        if (result >= 0)
            errno = score; // the caller reads the score from errno
        return result;
    });
}

RIDGELOP_API int32_t QFPGetVersionInfo(int32_t handle, char* text) {
    return Guarded([&] { return ridgelop::GetVersionText(handle, text); });
}

RIDGELOP_API int32_t ZFPGetKeyButtonState(int32_t handle) {
    return Guarded([&] { return ridgelop::GetKeyButton(handle); });
}

// The rectangle is in the window's coordinates and may stretch the 288 x 320 picture; DrawRawImage
// does the clipping and gives -5 for a bad rectangle, a null image or an unknown window.
RIDGELOP_API int32_t QFPDrawRawImage(int32_t window, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     const uint8_t* image) {
    return Guarded([&] { return ridgelop::DrawRawImage(window, left, top, right, bottom, image); });
}

namespace {

// Checks shared by the dialogs: the handle first, then the template address.
int32_t CheckDialogArguments(int32_t handle, const uint8_t* templates) {
    // The order decides which code wins: a handle of 0 or below gives the no-handle code even when
    // `templates` is null, and a closed positive handle gives -202 before the address is checked.
    if (handle <= 0)
        return RIDGELOP_ERR_NO_HANDLE;
    if (const int32_t live = ridgelop::CheckReaderHandle(handle); live != 0)
        return live;
    return templates ? 0 : RIDGELOP_ERR_BAD_ARGUMENT;
}

// Capping each side keeps width * height at or below 16,777,216 pixels.
constexpr int32_t MaxBackgroundSide = 4096;

// The caller's background as an image (null image for none): -5 outside its limits, -201
// without memory.
int32_t BackgroundImage(const FingerBackground* background, QImage& image) {
    // The image is cleared first, so on every refusal it is null and Shown then gives no
    // background.
    image = QImage();
    if (!background)
        return 0;
    const int32_t width = background->width;
    const int32_t height = background->height;
    // A present record with a null pixel pointer is refused, unlike a null record, which simply
    // means no background.
    if (!background->pixels || width < 1 || height < 1 || width > MaxBackgroundSide ||
        height > MaxBackgroundSide) {
        return RIDGELOP_ERR_BAD_ARGUMENT;
    }
    QImage grey(width, height, QImage::Format_Grayscale8);
    if (grey.isNull())
        return RIDGELOP_ERR_NO_MEMORY;
    // The caller's rows are packed width bytes apart, while QImage rows may be padded to a
    // multiple of 4 bytes (width 5 gives 8), so each row is copied on its own; for width 5, row 1
    // starts at pixels + 5.
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* from =
            background->pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        std::copy(from, from + width, grey.scanLine(row));
    }
    image = grey;
    return 0;
}

// The pointer refers to the caller's image, so it is only good while that image lives; a null
// image means no caller background.
const QImage* Shown(const QImage& image) {
    return image.isNull() ? nullptr : &image;
}

// The record's own checks, then the handle and the template address.
int32_t CheckParams(const FingerDialogParams* params, bool enrollment) {
    // The checks run in this order: null record gives -5, a handle of 0 or below gives the
    // no-handle code, null templates give -5, then the mode or count is checked, and last the
    // live-handle check shared with the plain exports.
    if (!params)
        return RIDGELOP_ERR_BAD_ARGUMENT;
    if (params->handle <= 0)
        return RIDGELOP_ERR_NO_HANDLE;
    if (!params->templates)
        return RIDGELOP_ERR_BAD_ARGUMENT;
    // Enrollment accepts only mode 1 or 2; verification needs at least one template, so a count of
    // 0 or -3 gives -5, while 3 passes.
    if (enrollment ? params->modeOrCount != 1 && params->modeOrCount != 2 : params->modeOrCount < 1) {
        return RIDGELOP_ERR_BAD_ARGUMENT;
    }
    return CheckDialogArguments(params->handle, params->templates);
}

// Holds the verification level while one verification runs.
class LevelScope {
public:
    // VerificationLevel is one process-wide value. The destructor puts back -1 whether
    // RunVerification returns or throws, so a later call does not inherit this level. Copying is
    // deleted so only one object resets it.
    explicit LevelScope(int32_t level) { ridgelop::VerificationLevel() = level; }
    ~LevelScope() { ridgelop::VerificationLevel() = -1; }
    LevelScope(const LevelScope&) = delete;
    LevelScope& operator=(const LevelScope&) = delete;
};

constexpr ridgelop::LiveKind Verify = ridgelop::LiveKind::Verify;

// The background is built before the dialog opens, so a refused background returns -5 or -201
// without showing anything.
int32_t RunVerification(const FingerDialogParams& p) {
    QImage background;
    if (const int32_t refused = BackgroundImage(p.background, background); refused != 0)
        return refused;
    return ridgelop::RunLiveDialog(Verify, p.handle, p.parent, p.templates, p.modeOrCount, Shown(background));
}

} // namespace

RIDGELOP_API int32_t QFPEnrollFinger(int32_t handle, int32_t parent, uint8_t* templ, int32_t /*reserved*/) {
    return Guarded([&] {
        if (const int32_t refused = CheckDialogArguments(handle, templ); refused != 0)
            return refused;
        // Mode 1 writes one 256-byte template, with no caller background.
        return ridgelop::RunEnrollDialog(handle, parent, 1, templ, nullptr);
    });
}

RIDGELOP_API int32_t QFPEnrollFingerEx(FingerDialogParams* params) {
    return Guarded([&] {
        // CheckParams runs first, so params is known to be non-null before its background is read.
        if (const int32_t refused = CheckParams(params, true); refused != 0)
            return refused;
        QImage background;
        if (const int32_t refused = BackgroundImage(params->background, background); refused != 0)
            return refused;
        return ridgelop::RunEnrollDialog(params->handle, params->parent, params->modeOrCount,
                                         params->templates, Shown(background));
    });
}

RIDGELOP_API int32_t QFPLiveVerify(int32_t handle, int32_t parent, const uint8_t* templ) {
    return Guarded([&] {
        if (const int32_t refused = CheckDialogArguments(handle, templ); refused != 0)
            return refused;
        // The plain variant verifies against exactly one template and uses no caller background.
        return ridgelop::RunLiveDialog(Verify, handle, parent, const_cast<uint8_t*>(templ), 1, nullptr);
    });
}

RIDGELOP_API int32_t QFPLiveVerifyEx(FingerDialogParams* params) {
    return Guarded([&] {
        if (const int32_t refused = CheckParams(params, false); refused != 0)
            return refused;
        return RunVerification(*params);
    });
}

RIDGELOP_API int32_t QFPLiveVerifyEx2(FingerDialogParams* params, int32_t level) {
    return Guarded([&] {
        if (const int32_t refused = CheckParams(params, false); refused != 0)
            return refused;
        // The level is set only after the checks pass, so a refused call never touches the shared
        // level.
        LevelScope scope(level);
        return RunVerification(*params);
    });
}

RIDGELOP_API int32_t QFPCapture(int32_t handle, int32_t parent, uint8_t* templ) {
    // This calls the export itself, so the work is still guarded there.
    return QFPCaptureEx(handle, parent, templ, nullptr);
}

RIDGELOP_API int32_t QFPCaptureEx(int32_t handle, int32_t parent, uint8_t* templ,
                                  const FingerBackground* background) {
    return Guarded([&] {
        // The handle and the address are checked before the background, so a bad handle is
        // reported even when the background is also bad.
        if (const int32_t refused = CheckDialogArguments(handle, templ); refused != 0)
            return refused;
        QImage image;
        if (const int32_t refused = BackgroundImage(background, image); refused != 0)
            return refused;
        return ridgelop::RunLiveDialog(ridgelop::LiveKind::Capture, handle, parent, templ, 1, Shown(image));
    });
}
