#pragma once
/* Test controls of the reader simulator libZEFPUSBi.so (not part of the real driver).
   Function names are the driver's own, e.g. "_fpGetImage". */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Error codes the simulator leaves for _fpGetLastError. */
#define ZEFPUSBI_SIM_NO_READER (-1001)   /* ZEFPUSBI_SIM_DIR unset or not a folder */
#define ZEFPUSBI_SIM_BAD_FRAME (-1002)   /* current.pgm malformed or of another size */
#define ZEFPUSBI_SIM_BAD_KEY (-1003)     /* key file malformed */
#define ZEFPUSBI_SIM_BAD_VERSION (-1004) /* version file malformed */
#define ZEFPUSBI_SIM_BAD_ARGUMENT (-1005)

/* The next call of `function` fails (returns 0) and leaves `code` as the last error. */
void ZEFPUSBiSimFailNext(const char* function, int32_t code);
/* Calls of `function` since the last reset. */
int32_t ZEFPUSBiSimCallCount(const char* function);
/* Argument `index` (0-based, integers only) of the last call of `function`; 0 before any call. */
int32_t ZEFPUSBiSimLastArgument(const char* function, int32_t index);
/* Grey level of every raw pixel while the light is off (0 at first: a dark sensor). */
void ZEFPUSBiSimSetUnlitLevel(int32_t level);
/* Forgets counts, pending failures, the unlit level, the window and the last error. */
void ZEFPUSBiSimReset(void);

#ifdef __cplusplus
}
#endif
