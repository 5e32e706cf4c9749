// The exported C interface of libridgelop.so.
#include <cerrno>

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
