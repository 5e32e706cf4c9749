#pragma once
/* The fingerprint reader library's C interface (libridgelop.so). Every result is a 32-bit
   signed integer: 0 or positive on success, negative on failure (see the codes below). No
   function lets a C++ exception out: a failure to get memory is returned as -201, and any other
   failure inside the library as the function's error code.

   Threads: QFPMatchFinger may be called from several threads at once (each thread has its own
   work areas; the score is left in that thread's errno). Every other function expects one call
   at a time in the process: the reader functions share the driver module and the port, the
   extraction its work image, and the dialogs their record and the verification level.
   QFPDrawRawImage and the dialogs work only on the thread of the process's QApplication. */
#include <stdint.h>

#include "Export.h"

/* A grey picture painted as a dialog's background, stretched over it: `height` rows of `width`
   bytes (0 black to 255 white), top row first, rows packed without gaps. 1 to 4096 in each
   direction. */
typedef struct FingerBackground {
    int32_t width;
    int32_t height;
    const uint8_t* pixels;
} FingerBackground;

/* The record of the dialogs that take one. */
typedef struct FingerDialogParams {
    int32_t handle;      /* reader handle */
    int32_t parent;      /* native window id of the parent window (as QFPDrawRawImage takes it), or 0 */
    int32_t modeOrCount; /* enrollment: mode 1 (one template) or 2 (both samples, 512 bytes);
                            verification: number of templates, at least 1 */
    uint8_t* templates;  /* enrollment output, or the verification's consecutive 256-byte templates */
    const FingerBackground* background; /* painted as the background, or null for the dialog's own */
} FingerDialogParams;

#define RIDGELOP_ERR_NO_DIALOG (-1)
#define RIDGELOP_ERR_BAD_ARGUMENT (-5) /* also a background outside its limits */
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
/* background: painted as the background, or null for the dialog's own. */
RIDGELOP_API int32_t QFPCaptureEx(int32_t handle, int32_t parent, uint8_t* templ,
                                  const FingerBackground* background);
