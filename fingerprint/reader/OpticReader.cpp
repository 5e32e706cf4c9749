/*
 * Drives the optical reader through a driver library that Open loads and Close releases, looking
 * each driver function up by name when it is needed. Open loads the driver, registers the reader
 * in the process-wide ProcessDriver, initializes the port and reads the version. Capture checks
 * the sensor with the light off, takes a full frame, inverts it, tests for a finger and converts
 * the frame into the image. ExtractFeatures turns the image into the template. The light switch
 * and the window read go through ProcessDriver, not the reader's own module, and the work image
 * and window buffer are statics shared by every reader, so calls must not overlap.
 */
#include "OpticReader.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "DriverApi.h"
#include "Extractor.h"
#include "FrameProcessing.h"
#include "Template.h"

namespace ridgelop {

namespace {

// The same negative codes as the RIDGELOP_ERR_ values of the C interface.
constexpr std::int32_t ErrAlreadyOpen = -4;
constexpr std::int32_t ErrDriverRefused = -7;
constexpr std::int32_t ErrNoMemory = -201;
constexpr std::int32_t ErrNoDriver = -207;
constexpr std::int32_t ErrNoFunction = -208;
constexpr std::int32_t ErrVersionQuery = -213;

// The window read with the light off in PreCaptureCheck: 199 columns by 151 rows, 30,049 bytes.
constexpr int WindowLeft = 95;
constexpr int WindowTop = 75;
constexpr int WindowRight = 294;
constexpr int WindowBottom = 226;
constexpr int WindowBytes = (WindowRight - WindowLeft) * (WindowBottom - WindowTop); // 30,049

// The light switch and the sensor-window read use the driver module and port of the reader
// opened last; the readers holding a module are kept so that closing one hands over to another.
struct ProcessDriver {
    void* module = nullptr;
    std::int32_t port = 0;
    // holders and holderModules run in parallel: entry k of each belongs to the same reader, so
    // Close erases both at the same index.
    std::vector<OpticReader*> holders;
    std::vector<void*> holderModules;
};

ProcessDriver& Driver() {
    static ProcessDriver driver;
    return driver;
}

// The extraction's input, shared by every reader; ExtractFeatures overwrites it whole on each
// call.
std::uint8_t* WorkImage() {
    static std::uint8_t image[ImageBytes];
    return image;
}

std::uint8_t* WindowBuffer() {
    static std::uint8_t buffer[WindowBytes];
    return buffer;
}

// A null module gives null without calling dlsym, so callers only need to test the result.
template <typename Fn>
Fn Lookup(void* module, const char* name) {
    if (!module) return nullptr;
    return reinterpret_cast<Fn>(dlsym(module, name));
}

// The driver sees the port's low 16 bits: 0x10005 reaches it as 5.
std::int32_t Port16(std::int32_t port) { return port & 0xFFFF; }

// The driver by its bare name (normal library search, including this library's RUNPATH);
// failing that, from the folder this library was loaded from, which is what $ORIGIN means
// and what an intercepted dlopen (sanitizers, preloaded shims) may lose.
void* LoadDriver() {
    // RTLD_NOW resolves the driver's own references at load, so an incomplete driver fails here.
    // RTLD_LOCAL keeps its symbols out of the global namespace, which is why every function is
    // fetched through dlsym on the handle.
    if (void* module = dlopen(ZEFPUSBI_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL)) return module;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LoadDriver), &info) == 0 || !info.dli_fname) return nullptr;
    std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return nullptr;
    // Keeps the folder and its slash and puts the driver's name in place of this library's file
    // name.
    path.replace(slash + 1, std::string::npos, ZEFPUSBI_LIBRARY_NAME);
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Does nothing when no module or no light function is there, so a driver without one can still
// capture.
void SwitchLight(std::int32_t on) {
    ProcessDriver& d = Driver();
    if (auto led = Lookup<FpLedFlagCtrlFn>(d.module, "_fpLedFlagCtrl")) {
        led(Port16(d.port), on);
    }
}

// Reads a window of the sensor, inverted, into `buffer`: true on success.
bool ReadSensorWindow(std::uint8_t* buffer, int left, int top, int right, int bottom) {
    ProcessDriver& d = Driver();
    auto getImage = Lookup<FpGetImageFn>(d.module, "_fpGetImage");
    auto setWindow = Lookup<HdSetWindowRectFn>(d.module, "_hdSetWindowRect");
    if (!getImage || !setWindow) return false;
    // The driver is told the full buffer size even for a window. Only the first `count` bytes, the
    // window packed row after row, are inverted into `buffer`.
    std::unique_ptr<std::uint8_t[]> frame(new (std::nothrow) std::uint8_t[FrameBufferBytes]);
    if (!frame) return false;
    // Width and height are passed as differences: 199 and 151 for the pre-capture window.
    setWindow(Port16(d.port), left, top, right - left, bottom - top);
    std::int32_t first = 0;
    std::int32_t second = 0;
    if (getImage(Port16(d.port), frame.get(), FrameBufferBytes, &first, &second) == 0) return false;
    const int count = (right - left) * (bottom - top);
    for (int k = 0; k < count; ++k) buffer[k] = static_cast<std::uint8_t>(255 - frame[k]);
    return true;
}

} // namespace

std::int32_t DriverLastError(void* module) {
    auto lastError = Lookup<FpGetLastErrorFn>(module, "_fpGetLastError");
    if (!lastError) return ErrNoFunction;
    const std::int32_t code = lastError();
    // A failure never reads as success: a last-error code of 0 or above becomes -7.
    return code < 0 ? code : ErrDriverRefused;
}

OpticReader::OpticReader() = default;

// Close returns at once when no module is held, so destroying a reader after an explicit Close
// does nothing more.
OpticReader::~OpticReader() { Close(); }

void* OpticReader::Function(const char* name) const { return module_ ? dlsym(module_, name) : nullptr; }

std::int32_t OpticReader::DriverLastError() const { return ridgelop::DriverLastError(module_); }

std::int32_t OpticReader::Open(std::int32_t port) {
    if (opened_ || module_) return ErrAlreadyOpen;
    port_ = port;
    // Memory is secured before the driver is loaded, so a -201 leaves nothing to undo.
    if (!EnsureImage()) return ErrNoMemory;
    WhitenImage();

    module_ = LoadDriver();
    if (!module_) return ErrNoDriver;
    ProcessDriver& d = Driver();
    // Registered before the first driver call, so every later failure can go through Close, which
    // takes the reader out again.
    d.module = module_;
    d.port = port_;
    d.holders.push_back(this);
    d.holderModules.push_back(module_);

    auto initialize = reinterpret_cast<FpInitializeFn>(Function("_fpInitialize"));
    auto setMode = reinterpret_cast<HdSetModeBFn>(Function("_hdSetModeB"));
    if (!initialize || !setMode) {
        Close();
        return ErrNoFunction;
    }
    if (initialize(Port16(port_)) == 0) {
        Close();
        return ErrDriverRefused;
    }
    // Set before the mode call so that Close, on that call's failure, still runs the driver's
    // uninitialize.
    opened_ = true;
    if (setMode(Port16(port_), 5) == 0) {
        // Read before Close, because Close unloads the module this query goes through.
        const std::int32_t code = DriverLastError();
        Close();
        return code;
    }
    // A failed version read does not fail Open; versionId_ keeps its value (0 on a fresh reader),
    // and with low bits 0 PreCaptureCheck skips its check.
    ReadVersion();
    return 0;
}

std::int32_t OpticReader::Close() {
    if (!module_) return 0;
    std::int32_t result = 0;
    if (opened_) {
        // Called without a port.
        if (auto uninitialize = reinterpret_cast<FpUnInitializeFn>(Function("_fpUnInitialize"))) {
            uninitialize();
        } else {
            result = ErrNoFunction;
        }
        opened_ = false;
    }
    ProcessDriver& d = Driver();
    const auto at = std::find(d.holders.begin(), d.holders.end(), this);
    if (at != d.holders.end()) {
        d.holderModules.erase(d.holderModules.begin() + (at - d.holders.begin()));
        d.holders.erase(at);
    }
    // When the process-wide module was this one, it passes to the module of the reader registered
    // last, or to null when none is left; the port follows that same reader.
    if (d.module == module_) {
        d.module = d.holderModules.empty() ? nullptr : d.holderModules.back();
        if (!d.holders.empty()) d.port = d.holders.back()->Port();
    }
    dlclose(module_);
    module_ = nullptr;
    return result;
}

std::int32_t OpticReader::ReadVersion() {
    auto getVersion = reinterpret_cast<FpGetVersionIdInfoFn>(Function("_fpGetVersionIdInfo"));
    if (!getVersion) return ErrNoFunction;
    std::uint16_t id = 0;
    if (getVersion(Port16(port_), &id) == 0) return ErrVersionQuery;
    versionId_ = id;
    return 0;
}

std::int32_t OpticReader::ReadKey() {
    auto getKey = reinterpret_cast<FpGetShortCutKeyInfoFn>(Function("_fpGetShortCutKeyInfo"));
    if (!getKey) return ErrNoFunction;
    std::uint16_t level = 0;
    // A failed query returns the driver's code and never a key.
    if (getKey(Port16(port_), &level) == 0) return DriverLastError();
    return KeyFromButtonLevel(level);
}

std::int32_t OpticReader::PreCaptureCheck() {
    ProcessDriver& d = Driver();
    // The dark check runs only when the light can be switched and the version's low 4 bits are not
    // 0; otherwise 0 lets the capture go ahead.
    if (!Lookup<FpLedFlagCtrlFn>(d.module, "_fpLedFlagCtrl") || (versionId_ & 0x0F) == 0) return 0;
    std::uint8_t* buffer = WindowBuffer();
    std::memset(buffer, 0, WindowBytes);
    // The light stays off here; Capture turns it back on before the full frame. A window that
    // cannot be read counts as "skip".
    SwitchLight(0);
    if (!ReadSensorWindow(buffer, WindowLeft, WindowTop, WindowRight, WindowBottom)) return 1;
    std::int32_t sum = 0;
    for (int k = 0; k < WindowBytes; ++k) sum += buffer[k];
    // The window is inverted, so a mean above 245 means a nearly black raw window. Example: a sum
    // of 7,400,000 gives 7,400,000 / 30049 = 246, so the frame is taken.
    return sum / WindowBytes > 245 ? 0 : 1;
}

std::int32_t OpticReader::Capture() {
    if (!EnsureImage()) {
        fingerPresent_ = 0;
        return 0;
    }
    std::unique_ptr<std::uint8_t[]> frame(new (std::nothrow) std::uint8_t[FrameBufferBytes]);
    std::unique_ptr<std::uint8_t[]> inverted(new (std::nothrow) std::uint8_t[FrameBytes]);
    // Whitened before any early return, so each path that takes no frame leaves a white image
    // behind.
    WhitenImage();
    if (!frame || !inverted) {
        fingerPresent_ = 0;
        return 0;
    }

    if (auto integration = reinterpret_cast<HdSetIntegrationTimeFn>(Function("_hdSetIntegrationTime"))) {
        integration(Port16(port_), 0, 12800);
    }
    if (PreCaptureCheck() == 1) {
        // No frame taken: the white image must not be reported as a finger.
        fingerPresent_ = 0;
        return 0;
    }
    auto getImage = reinterpret_cast<FpGetImageFn>(Function("_fpGetImage"));
    auto setWindow = reinterpret_cast<HdSetWindowRectFn>(Function("_hdSetWindowRect"));
    if (!getImage || !setWindow) return ErrNoFunction;

    SwitchLight(1);
    // Whole frame passed as (0, 0, rows, columns); the simulator's _hdSetWindowRect accepts this
    // order as well as columns, rows.
    setWindow(Port16(port_), 0, 0, FrameRows, FrameColumns);
    std::int32_t first = 0;
    std::int32_t second = 0;
    if (getImage(Port16(port_), frame.get(), FrameBufferBytes, &first, &second) == 0) {
        return DriverLastError();
    }
    for (int k = 0; k < FrameBytes; ++k) inverted[k] = static_cast<std::uint8_t>(255 - frame[k]);

    // 16 KiB on the stack.
    std::uint8_t block[PresenceBlockSide * PresenceBlockSide];
    CopyPresenceBlock(inverted.get(), block);
    // Only a present finger replaces the white image; with none, Image() stays white.
    if (FingerPresentInBlock(block, PresenceThreshold)) {
        fingerPresent_ = 1;
        ConvertFrameToImage(inverted.get(), image_.get());
    } else {
        fingerPresent_ = 0;
    }
    return 0;
}

std::int32_t OpticReader::ExtractFeatures() {
    // Extraction works on this copy, so image_ keeps the captured picture.
    std::uint8_t* work = WorkImage();
    if (image_) {
        std::memcpy(work, image_.get(), ImageBytes);
    } else {
        // With no image buffer yet, a white image is extracted.
        std::memset(work, 255, ImageBytes);
    }
    ExtractionResult result = ExtractTemplate(work);
    EncodeTemplate(result, template_);
    return 0;
}

} // namespace ridgelop
