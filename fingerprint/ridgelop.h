#pragma once
/* The fingerprint reader library's C interface (libridgelop.so). Every result is a 32-bit
   signed integer: 0 or positive on success, negative on failure (see the codes below). */
#include <stdint.h>

#include "Export.h"

/* The record of the dialogs that take one. */
typedef struct FingerDialogParams {
    int32_t handle;         /* reader handle */
    int32_t parent;         /* native window id of the parent window (as QFPDrawRawImage takes it), or 0 */
    int32_t modeOrCount;    /* enrollment: mode 1 (one template) or 2 (both samples, 512 bytes);
                               verification: number of templates, at least 1 */
    uint8_t* templates;     /* enrollment output, or the verification's consecutive 256-byte templates */
    const void* background; /* address of a QImage painted as the background, or null for the dialog's own */
} FingerDialogParams;

#define RIDGELOP_ERR_NO_DIALOG (-1)
#define RIDGELOP_ERR_BAD_ARGUMENT (-5)
#define RIDGELOP_ERR_DRIVER_REFUSED (-7)
#define RIDGELOP_ERR_NO_MEMORY (-201)
#define RIDGELOP_ERR_NO_HANDLE (-202)
#define RIDGELOP_ERR_CANCELLED (-204)
#define RIDGELOP_ERR_TIMED_OUT (-205)
#define RIDGELOP_ERR_NO_DRIVER (-207)
#define RIDGELOP_ERR_NO_DRIVER_FUNCTION (-208)
#define RIDGELOP_ERR_VERSION_QUERY (-213)

/* Opens a reader on the port (its low 16 bits reach the driver): a handle above 0 or an error. */
RIDGELOP_API int32_t QFPInitDevice(int32_t port);
RIDGELOP_API int32_t QFPCloseDevice(int32_t handle);
RIDGELOP_API int32_t QFPGetRows(int32_t handle);
RIDGELOP_API int32_t QFPGetColumns(int32_t handle);
/* Captures one frame: 1 finger, 0 no finger. image: 92,160 bytes or null; templ: 256 bytes or null. */
RIDGELOP_API int32_t QFPGetFinger(int32_t handle, uint8_t* image, uint8_t* templ, int32_t reserved);
/* 1 match, 0 no match, -5 bad level or address; the score 0..9999 is left in errno. */
RIDGELOP_API int32_t QFPMatchFinger(const uint8_t* first, const uint8_t* second, int32_t level);
/* Writes "a.b.c.d" and a zero byte (at most 12 bytes) unless text is null. */
RIDGELOP_API int32_t QFPGetVersionInfo(int32_t handle, char* text);
/* Key 0 to 9 of the reader's function-key buttons, or an error. */
RIDGELOP_API int32_t ZFPGetKeyButtonState(int32_t handle);
/* Draws the 288 x 320 image into the rectangle (left, top)-(right, bottom) of the widget whose
   native window id (QWidget::winId() cut to 32 bits) is `window`: 0, -5 or -201. */
RIDGELOP_API int32_t QFPDrawRawImage(int32_t window, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     const uint8_t* image);

/* Modal dialogs; they need a QApplication on the calling thread (else -1). The result is the
   dialog's end code: 0 done, -204 cancelled, -205 timed out, or an error. */
RIDGELOP_API int32_t QFPEnrollFinger(int32_t handle, int32_t parent, uint8_t* templ, int32_t reserved);
RIDGELOP_API int32_t QFPEnrollFingerEx(FingerDialogParams* params);
RIDGELOP_API int32_t QFPLiveVerify(int32_t handle, int32_t parent, const uint8_t* templ);
RIDGELOP_API int32_t QFPLiveVerifyEx(FingerDialogParams* params);
/* As QFPLiveVerifyEx at `level` (-1: level 2). */
RIDGELOP_API int32_t QFPLiveVerifyEx2(FingerDialogParams* params, int32_t level);
RIDGELOP_API int32_t QFPCapture(int32_t handle, int32_t parent, uint8_t* templ);
/* background: address of a QImage, or null for the dialog's own. */
RIDGELOP_API int32_t QFPCaptureEx(int32_t handle, int32_t parent, uint8_t* templ, const void* background);
