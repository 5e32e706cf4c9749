// Reader simulator: answers the driver's ten calls from files in the folder ZEFPUSBI_SIM_DIR.
//   current.pgm  the frame on the sensor: 398 x 302 raw (dark background, bright ridges) or a
//                288 x 320 finished image (white background, dark ridges); none = empty sensor
//   key          decimal key-button level (0 when absent)
//   version      hexadecimal version id (2520 when absent)
// Every call reads its file afresh.
#include "Simulator.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DriverApi.h"

// C names with default visibility, so the library's dlsym finds these functions under the driver's
// names.
#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int RawRows = 302;
constexpr int RawColumns = 398;
constexpr int ImageRows = 320;
constexpr int ImageColumns = 288;
// Its low 4 bits are 0, so without a version file PreCaptureCheck skips its dark check.
constexpr std::uint16_t DefaultVersion = 0x2520;

// `full` is set when the last request named the whole frame; _fpGetImage then ignores left, top,
// width and height.
struct Window {
    bool full = true;
    std::int32_t left = 0, top = 0, width = RawColumns, height = RawRows;
};

// counts and lastArguments are kept per function name for tests. failNext holds one-shot failures,
// and lastError is what _fpGetLastError returns. While lightOn is false, every frame is filled
// with unlitLevel.
struct State {
    std::map<std::string, std::int32_t> counts;
    std::map<std::string, std::vector<std::int32_t>> lastArguments;
    std::map<std::string, std::int32_t> failNext;
    std::int32_t lastError = 0;
    bool lightOn = true;
    std::int32_t unlitLevel = 0;
    Window window;
};

State& Sim() {
    static State state;
    return state;
}

// Records a call; true when a test asked this call to fail.
bool Enter(const char* name, std::vector<std::int32_t> arguments) {
    State& s = Sim();
    ++s.counts[name];
    s.lastArguments[name] = std::move(arguments);
    const auto pending = s.failNext.find(name);
    if (pending == s.failNext.end()) return false;
    s.lastError = pending->second;
    s.failNext.erase(pending);
    return true;
}

// Returns 0, the driver's failure result, so `return Fail(code)` sets the error and fails in one
// step.
std::int32_t Fail(std::int32_t code) {
    Sim().lastError = code;
    return 0;
}

// Read on each call, so a test can change or unset the folder between calls; unset, empty or not a
// directory means no reader.
std::optional<std::string> Folder() {
    const char* dir = std::getenv("ZEFPUSBI_SIM_DIR");
    if (!dir || !*dir) return std::nullopt;
    struct stat info {};
    if (stat(dir, &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return std::string(dir);
}

// The whole file, or nullopt when it does not exist or cannot be read.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only bad() counts as a failure, since reaching the end of the file is expected.
    if (in.bad()) return std::nullopt;
    return data;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::string Trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

// A whole number 0..65535 in the given base, or nullopt.
[[maybe_unused]] std::optional<std::uint16_t> ParseLevel(const std::string& raw, int base) {
    std::string text = Trimmed(raw);
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text = text.substr(2);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (base == 16 ? !std::isxdigit(static_cast<unsigned char>(c)) : !std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, base);
    // errno catches overflow from long digit runs that strtoul cannot hold.
    if (errno != 0 || value > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// `pixels` points into the parsed string and is valid only while that string lives.
struct Pgm {
    int width = 0;
    int height = 0;
    const unsigned char* pixels = nullptr;
};

// Binary PGM (P5) with maxval 255; nullopt when malformed.
std::optional<Pgm> ParsePgm(const std::string& data) {
    std::size_t at = 0;
    auto skipSpaceAndComments = [&]() {
        while (at < data.size()) {
            if (std::isspace(static_cast<unsigned char>(data[at]))) {
                ++at;
            } else if (data[at] == '#') {
                while (at < data.size() && data[at] != '\n') ++at;
            } else {
                break;
            }
        }
    };
    // Takes at most 9 digits so strtol cannot overflow; a tenth digit fails the number instead of
    // splitting it.
    auto number = [&]() -> std::optional<long> {
        skipSpaceAndComments();
        const std::size_t start = at;
        while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])) && at - start < 9) ++at;
        if (at == start || (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])))) {
            return std::nullopt;
        }
        return std::strtol(data.substr(start, at - start).c_str(), nullptr, 10);
    };
    if (data.size() < 2 || data[0] != 'P' || data[1] != '5') return std::nullopt;
    at = 2;
    const auto width = number();
    const auto height = number();
    const auto maxval = number();
    if (!width || !height || !maxval || *width <= 0 || *height <= 0 || *maxval != 255) return std::nullopt;
    if (at >= data.size() || !std::isspace(static_cast<unsigned char>(data[at]))) return std::nullopt;
    ++at;
    const std::size_t bytes = static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height);
    // Compares the remaining size with `bytes` rather than adding to `at`, so the sum cannot
    // overflow.
    if (data.size() - at < bytes) return std::nullopt;
    Pgm pgm;
    pgm.width = static_cast<int>(*width);
    pgm.height = static_cast<int>(*height);
    pgm.pixels = reinterpret_cast<const unsigned char*>(data.data() + at);
    return pgm;
}

// The raw 302 x 398 frame now on the sensor; nullopt (with the last error set) on a bad file.
[[maybe_unused]] std::optional<std::vector<unsigned char>> CurrentFrame(const std::string& folder) {
    State& s = Sim();
    std::vector<unsigned char> frame(static_cast<std::size_t>(RawRows) * RawColumns, 0);
    // The light state comes before the file, so a dark-check read sees unlitLevel whatever frame
    // is on the sensor.
    if (!s.lightOn) {
        std::memset(frame.data(), s.unlitLevel, frame.size());
        return frame;
    }
    const std::string path = folder + "/current.pgm";
    // A missing file gives all zeros, which the library inverts to white.
    if (!FileExists(path)) return frame; // empty sensor
    const auto data = ReadFile(path);
    // `data` stays alive in this scope while pgm->pixels points into it.
    const auto pgm = data ? ParsePgm(*data) : std::nullopt;
    if (!pgm) {
        s.lastError = ZEFPUSBI_SIM_BAD_FRAME;
        return std::nullopt;
    }
    if (pgm->width == RawColumns && pgm->height == RawRows) {
        std::memcpy(frame.data(), pgm->pixels, frame.size());
        return frame;
    }
    if (pgm->width == ImageColumns && pgm->height == ImageRows) {
        // Place each image pixel where the library's conversion samples it, inverted back.
        for (int r = 0; r < RawRows; ++r) {
            // Rounds to the nearest image row and column: raw (100, 100) takes image row (868000 +
            // 4096) / 8192 = 106 and column (592700 + 4096) / 8192 = 72.
            const int i = std::min(ImageRows - 1, (r * 8680 + 4096) / 8192);
            for (int q = 0; q < RawColumns; ++q) {
                const int j = std::min(ImageColumns - 1, (q * 5927 + 4096) / 8192);
                frame[static_cast<std::size_t>(r) * RawColumns + q] =
                    static_cast<unsigned char>(255 - pgm->pixels[i * ImageColumns + j]);
            }
        }
        return frame;
    }
    s.lastError = ZEFPUSBI_SIM_BAD_FRAME;
    return std::nullopt;
}

} // namespace

#ifndef ZEFPUSBI_LACKS_fpInitialize
// Turns the light on, so a light left off earlier does not carry into a new session.
SIM_EXPORT int32_t _fpInitialize(int32_t port) {
    if (Enter("_fpInitialize", {port})) return 0;
    if (!Folder()) return Fail(ZEFPUSBI_SIM_NO_READER);
    Sim().lightOn = true;
    return 1;
}
#endif

#ifndef ZEFPUSBI_LACKS_fpUnInitialize
SIM_EXPORT int32_t _fpUnInitialize(void) {
    if (Enter("_fpUnInitialize", {})) return 0;
    return 1;
}
#endif

#ifndef ZEFPUSBI_LACKS_fpGetLastError
// Enter's result is ignored here: a failure queued for this call only changes the code it returns.
SIM_EXPORT int32_t _fpGetLastError(void) {
    Enter("_fpGetLastError", {});
    return Sim().lastError;
}
#endif

#ifndef ZEFPUSBI_LACKS_hdSetModeB
SIM_EXPORT int32_t _hdSetModeB(int32_t port, int32_t mode) {
    if (Enter("_hdSetModeB", {port, mode})) return 0;
    if (!Folder()) return Fail(ZEFPUSBI_SIM_NO_READER);
    return 1;
}
#endif

#ifndef ZEFPUSBI_LACKS_fpGetVersionIdInfo
SIM_EXPORT int32_t _fpGetVersionIdInfo(int32_t port, uint16_t* versionId) {
    if (Enter("_fpGetVersionIdInfo", {port})) return 0;
    const auto folder = Folder();
    if (!folder) return Fail(ZEFPUSBI_SIM_NO_READER);
    if (!versionId) return Fail(ZEFPUSBI_SIM_BAD_ARGUMENT);
    const std::string path = *folder + "/version";
    if (!FileExists(path)) {
        *versionId = DefaultVersion;
        return 1;
    }
    const auto data = ReadFile(path);
    const auto value = data ? ParseLevel(*data, 16) : std::nullopt;
    if (!value) return Fail(ZEFPUSBI_SIM_BAD_VERSION);
    *versionId = *value;
    return 1;
}
#endif

#ifndef ZEFPUSBI_LACKS_fpGetShortCutKeyInfo
SIM_EXPORT int32_t _fpGetShortCutKeyInfo(int32_t port, uint16_t* level) {
    if (Enter("_fpGetShortCutKeyInfo", {port})) return 0;
    const auto folder = Folder();
    if (!folder) return Fail(ZEFPUSBI_SIM_NO_READER);
    if (!level) return Fail(ZEFPUSBI_SIM_BAD_ARGUMENT);
    const std::string path = *folder + "/key";
    if (!FileExists(path)) {
        *level = 0;
        return 1;
    }
    const auto data = ReadFile(path);
    const auto value = data ? ParseLevel(*data, 10) : std::nullopt;
    if (!value) return Fail(ZEFPUSBI_SIM_BAD_KEY);
    *level = *value;
    return 1;
}
#endif

#ifndef ZEFPUSBI_LACKS_hdSetIntegrationTime
SIM_EXPORT int32_t _hdSetIntegrationTime(int32_t port, int32_t first, int32_t second) {
    if (Enter("_hdSetIntegrationTime", {port, first, second})) return 0;
    return 1;
}
#endif

#ifndef ZEFPUSBI_LACKS_fpLedFlagCtrl
// Any nonzero `on` means on.
SIM_EXPORT int32_t _fpLedFlagCtrl(int32_t port, int32_t on) {
    if (Enter("_fpLedFlagCtrl", {port, on})) return 0;
    Sim().lightOn = on != 0;
    return 1;
}
#endif

#ifndef ZEFPUSBI_LACKS_hdSetWindowRect
SIM_EXPORT int32_t _hdSetWindowRect(int32_t port, int32_t a, int32_t b, int32_t c, int32_t d) {
    if (Enter("_hdSetWindowRect", {port, a, b, c, d})) return 0;
    Window& w = Sim().window;
    // The whole frame is asked for as (0, 0, rows, columns); a part as (left, top, width, height).
    w.full = a == 0 && b == 0 && ((c == RawRows && d == RawColumns) || (c == RawColumns && d == RawRows));
    w.left = a;
    w.top = b;
    w.width = c;
    w.height = d;
    // The window is stored even when rejected, so a later _fpGetImage on it also fails with a bad
    // argument.
    if (!w.full && (a < 0 || b < 0 || c <= 0 || d <= 0 || a + c > RawColumns || b + d > RawRows)) {
        return Fail(ZEFPUSBI_SIM_BAD_ARGUMENT);
    }
    return 1;
}
#endif

#ifndef ZEFPUSBI_LACKS_fpGetImage
// Only the port and size are recorded, not the pointers.
SIM_EXPORT int32_t _fpGetImage(int32_t port, uint8_t* buffer, int32_t size, int32_t* first, int32_t* second) {
    if (Enter("_fpGetImage", {port, size})) return 0;
    const auto folder = Folder();
    if (!folder) return Fail(ZEFPUSBI_SIM_NO_READER);
    const Window w = Sim().window;
    const int left = w.full ? 0 : w.left;
    const int top = w.full ? 0 : w.top;
    const int width = w.full ? RawColumns : w.width;
    const int height = w.full ? RawRows : w.height;
    // A partial window is checked again, because a rejected window was still stored.
    if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > RawColumns ||
        top + height > RawRows) {
        return Fail(ZEFPUSBI_SIM_BAD_ARGUMENT);
    }
    // The buffer must hold width x height bytes; the library passes 127,100, enough for the
    // 120,196-byte frame.
    if (!buffer || size < width * height) return Fail(ZEFPUSBI_SIM_BAD_ARGUMENT);
    const auto frame = CurrentFrame(*folder);
    // CurrentFrame has already set the last error.
    if (!frame) return 0;
    // Rows are packed at `width` bytes each, the layout ReadSensorWindow expects.
    for (int row = 0; row < height; ++row) {
        std::memcpy(buffer + row * width, frame->data() + (top + row) * RawColumns + left,
                    static_cast<std::size_t>(width));
    }
    if (first) *first = width;
    if (second) *second = height;
    return 1;
}
#endif

// A second request for the same function replaces the first code; a null name is ignored.
SIM_EXPORT void ZEFPUSBiSimFailNext(const char* function, int32_t code) {
    if (function) Sim().failNext[function] = code;
}

SIM_EXPORT int32_t ZEFPUSBiSimCallCount(const char* function) {
    if (!function) return 0;
    const auto& counts = Sim().counts;
    const auto at = counts.find(function);
    return at == counts.end() ? 0 : at->second;
}

// Gives 0 for an unknown function or an index past the recorded arguments, so 0 cannot tell
// "absent" from a passed zero.
SIM_EXPORT int32_t ZEFPUSBiSimLastArgument(const char* function, int32_t index) {
    if (!function || index < 0) return 0;
    const auto& arguments = Sim().lastArguments;
    const auto at = arguments.find(function);
    if (at == arguments.end() || static_cast<std::size_t>(index) >= at->second.size()) return 0;
    return at->second[static_cast<std::size_t>(index)];
}

SIM_EXPORT void ZEFPUSBiSimSetUnlitLevel(int32_t level) {
    // Clamped into 0..255: 300 becomes 255 and -3 becomes 0.
    Sim().unlitLevel = level < 0 ? 0 : (level > 255 ? 255 : level);
}

// Back to the defaults: light on, full window, no counts, arguments or queued failures.
SIM_EXPORT void ZEFPUSBiSimReset(void) { Sim() = State{}; }
