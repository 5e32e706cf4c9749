#pragma once
// The reader driver library's functions, as the library binds them with dlsym.
// Ports are the low 16 bits of the port the reader was opened on. Results: 0 = failure.
#include <stdint.h>

#define ZEFPUSBI_LIBRARY_NAME "libZEFPUSBi.so"

typedef int32_t (*FpInitializeFn)(int32_t port);
typedef int32_t (*FpUnInitializeFn)(void);
typedef int32_t (*FpGetLastErrorFn)(void);
typedef int32_t (*HdSetModeBFn)(int32_t port, int32_t mode);
typedef int32_t (*FpGetVersionIdInfoFn)(int32_t port, uint16_t* versionId);
typedef int32_t (*FpGetShortCutKeyInfoFn)(int32_t port, uint16_t* level);
typedef int32_t (*HdSetIntegrationTimeFn)(int32_t port, int32_t first, int32_t second);
typedef int32_t (*FpLedFlagCtrlFn)(int32_t port, int32_t on);
typedef int32_t (*HdSetWindowRectFn)(int32_t port, int32_t a, int32_t b, int32_t c, int32_t d);
typedef int32_t (*FpGetImageFn)(int32_t port, uint8_t* buffer, int32_t size, int32_t* first,
                                int32_t* second);
