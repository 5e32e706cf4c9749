#pragma once
/* The fingerprint reader library's C interface (libridgelop.so). Every result is a 32-bit
   signed integer: 0 or positive on success, negative on failure (see the codes below). */
#include <stdint.h>

#include "Export.h"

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
