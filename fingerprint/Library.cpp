// The exported C interface of libridgelop.so.
#include <cerrno>

#include "Dialogs.h"
#include "Drawing.h"
#include "Reader.h"
#include "ridgelop.h"

RIDGELOP_API int32_t QFPInitDevice(int32_t port) { return ridgelop::OpenReader(port); }

RIDGELOP_API int32_t QFPCloseDevice(int32_t handle) { return ridgelop::CloseReader(handle); }

RIDGELOP_API int32_t QFPGetRows(int32_t handle) { return ridgelop::GetRows(handle); }

RIDGELOP_API int32_t QFPGetColumns(int32_t handle) { return ridgelop::GetColumns(handle); }

RIDGELOP_API int32_t QFPGetFinger(int32_t handle, uint8_t* image, uint8_t* templ, int32_t /*reserved*/) {
    return ridgelop::CaptureFinger(handle, image, templ);
}

RIDGELOP_API int32_t QFPMatchFinger(const uint8_t* first, const uint8_t* second, int32_t level) {
    int32_t score = 0;
    const int32_t result = ridgelop::MatchTemplates(first, second, level, &score);
    if (result >= 0) errno = score; // the caller reads the score from errno
    return result;
}

RIDGELOP_API int32_t QFPGetVersionInfo(int32_t handle, char* text) {
    return ridgelop::GetVersionText(handle, text);
}

RIDGELOP_API int32_t ZFPGetKeyButtonState(int32_t handle) { return ridgelop::GetKeyButton(handle); }

RIDGELOP_API int32_t QFPDrawRawImage(int32_t window, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     const uint8_t* image) {
    return ridgelop::DrawRawImage(window, left, top, right, bottom, image);
}

namespace {

// Checks shared by the dialogs: the handle first, then the template address.
int32_t CheckDialogArguments(int32_t handle, const uint8_t* templates) {
    if (handle <= 0) return RIDGELOP_ERR_NO_HANDLE;
    if (const int32_t live = ridgelop::CheckReaderHandle(handle); live != 0) return live;
    return templates ? 0 : RIDGELOP_ERR_BAD_ARGUMENT;
}

const QImage* Background(const void* background) { return static_cast<const QImage*>(background); }

// The record's own checks, then the handle and the template address.
int32_t CheckParams(const FingerDialogParams* params, bool enrollment) {
    if (!params) return RIDGELOP_ERR_BAD_ARGUMENT;
    if (params->handle <= 0) return RIDGELOP_ERR_NO_HANDLE;
    if (!params->templates) return RIDGELOP_ERR_BAD_ARGUMENT;
    if (enrollment ? params->modeOrCount != 1 && params->modeOrCount != 2 : params->modeOrCount < 1) {
        return RIDGELOP_ERR_BAD_ARGUMENT;
    }
    return CheckDialogArguments(params->handle, params->templates);
}

// Holds the verification level while one verification runs.
class LevelScope {
public:
    explicit LevelScope(int32_t level) { ridgelop::VerificationLevel() = level; }
    ~LevelScope() { ridgelop::VerificationLevel() = -1; }
    LevelScope(const LevelScope&) = delete;
    LevelScope& operator=(const LevelScope&) = delete;
};

constexpr ridgelop::LiveKind Verify = ridgelop::LiveKind::Verify;

int32_t RunVerification(const FingerDialogParams& p) {
    return ridgelop::RunLiveDialog(Verify, p.handle, p.parent, p.templates, p.modeOrCount,
                                   Background(p.background));
}

} // namespace

RIDGELOP_API int32_t QFPEnrollFinger(int32_t handle, int32_t parent, uint8_t* templ, int32_t /*reserved*/) {
    if (const int32_t refused = CheckDialogArguments(handle, templ); refused != 0) return refused;
    return ridgelop::RunEnrollDialog(handle, parent, 1, templ, nullptr);
}

RIDGELOP_API int32_t QFPEnrollFingerEx(FingerDialogParams* params) {
    if (const int32_t refused = CheckParams(params, true); refused != 0) return refused;
    return ridgelop::RunEnrollDialog(params->handle, params->parent, params->modeOrCount, params->templates,
                                     Background(params->background));
}

RIDGELOP_API int32_t QFPLiveVerify(int32_t handle, int32_t parent, const uint8_t* templ) {
    if (const int32_t refused = CheckDialogArguments(handle, templ); refused != 0) return refused;
    return ridgelop::RunLiveDialog(Verify, handle, parent, const_cast<uint8_t*>(templ), 1, nullptr);
}

RIDGELOP_API int32_t QFPLiveVerifyEx(FingerDialogParams* params) {
    if (const int32_t refused = CheckParams(params, false); refused != 0) return refused;
    return RunVerification(*params);
}

RIDGELOP_API int32_t QFPLiveVerifyEx2(FingerDialogParams* params, int32_t level) {
    if (const int32_t refused = CheckParams(params, false); refused != 0) return refused;
    LevelScope scope(level);
    return RunVerification(*params);
}

RIDGELOP_API int32_t QFPCapture(int32_t handle, int32_t parent, uint8_t* templ) {
    return QFPCaptureEx(handle, parent, templ, nullptr);
}

RIDGELOP_API int32_t QFPCaptureEx(int32_t handle, int32_t parent, uint8_t* templ, const void* background) {
    if (const int32_t refused = CheckDialogArguments(handle, templ); refused != 0) return refused;
    return ridgelop::RunLiveDialog(ridgelop::LiveKind::Capture, handle, parent, templ, 1,
                                   Background(background));
}
