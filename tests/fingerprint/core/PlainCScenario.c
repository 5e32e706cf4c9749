/* A plain C caller: loads libridgelop.so by path with dlopen and uses the reader end to end. */
#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>
#include <string.h>

#include "PlainCScenario.h"
#include "ridgelop.h" /* compiled as strict C: the header must stay C */

/* Loads the shared library by path at run time, looks up its C entry points by name and drives one
   device session from open to close, returning a message for the first failed check. Each
   function-pointer type matches the signature the scenario calls through it. The two static
   buffers are filled by the capture call and read afterwards by the match, header and record
   checks, so the order of steps matters. */
typedef int32_t (*IntFn)(int32_t);
typedef int32_t (*GetFingerFn)(int32_t, uint8_t*, uint8_t*, int32_t);
typedef int32_t (*MatchFn)(const uint8_t*, const uint8_t*, int32_t);
typedef int32_t (*VersionFn)(int32_t, char*);

/* 288 × 320 = 92160 bytes are used as the image, the same product the record check below expects. */
static uint8_t image[92161];
static uint8_t templ[257];

const char* RunPlainCScenario(const char* libraryPath, int expectedKey) {
    void* library = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return "dlopen of the library failed";
    IntFn initDevice = (IntFn)dlsym(library, "QFPInitDevice");
    IntFn closeDevice = (IntFn)dlsym(library, "QFPCloseDevice");
    IntFn getRows = (IntFn)dlsym(library, "QFPGetRows");
    IntFn getColumns = (IntFn)dlsym(library, "QFPGetColumns");
    GetFingerFn getFinger = (GetFingerFn)dlsym(library, "QFPGetFinger");
    MatchFn matchFinger = (MatchFn)dlsym(library, "QFPMatchFinger");
    VersionFn versionInfo = (VersionFn)dlsym(library, "QFPGetVersionInfo");
    IntFn keyButton = (IntFn)dlsym(library, "ZFPGetKeyButtonState");
    if (!initDevice || !closeDevice || !getRows || !getColumns || !getFinger || !matchFinger ||
        !versionInfo || !keyButton) {
        return "an exported function is missing";
    }
    /* This lookup must fail: only the C entry points may be visible from the library. */
    if (dlsym(library, "_ZN8ridgelop10OpenReaderEi"))
        return "internal functions are exported";

    {
        /* The dialogs' record and background as a C caller fills them. */
        FingerBackground grey = {288, 320, image};
        FingerDialogParams params = {0, 0, 1, templ, &grey};
        if (params.background->width * params.background->height != 92160)
            return "record not filled";
    }

    int32_t handle = initDevice(0);
    if (handle <= 0)
        return "QFPInitDevice gave no handle";
    if (getRows(handle) != 320 || getColumns(handle) != 288)
        return "wrong geometry";
    if (getFinger(handle, image, templ, 1) != 1)
        return "no finger found";
    if (image[319 * 288] != 255 || image[319 * 288 + 287] != 255)
        return "last image row not white";
    if (memcmp(templ, "ZELKO", 5) != 0)
        return "template header missing";

    /* Presetting errno to a negative value means a call that never writes a score fails the range
       check below instead of passing on an old value. */
    errno = -1;
    int32_t matched = matchFinger(templ, templ, 2);
    if (matched != 0 && matched != 1)
        return "QFPMatchFinger gave no answer";
    if (errno < 0 || errno > 9999)
        return "no score in errno";
    /* Level 5 lies outside the levels 0–4 the matcher accepts, so the call must answer -5 rather
       than a match result. */
    if (matchFinger(templ, templ, 5) != -5)
        return "level 5 accepted";

    char text[12];
    if (versionInfo(handle, text) != 0 || strcmp(text, "2.5.2.0") != 0)
        return "wrong version text";
    if (keyButton(handle) != expectedKey)
        return "wrong key";
    if (closeDevice(handle) != 0)
        return "QFPCloseDevice failed";
    /* A second close of the same handle must be refused with -202, the code the invalid handles 0
       and -5 also get from getRows. */
    if (closeDevice(handle) != -202)
        return "closed handle accepted";
    if (getRows(0) != -202 || getRows(-5) != -202)
        return "bad handle accepted";
    dlclose(library);
    return 0;
}
