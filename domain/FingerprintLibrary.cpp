/*
 * Implements FingerprintLibrary over a shared library that is opened with dlopen at the first
 * call; each function is looked up with dlsym at its own first call and kept in its slot.
 * Fingerprint() returns an installed library when one is set, and otherwise a real one built once.
 * ReaderSession keeps the single device handle in a file-scope variable: Open reuses it, Close and
 * Forget reset it, and installing a library zeroes it.
 */
#include "FingerprintLibrary.h"

#include "Helpers.h"

#include <dlfcn.h>

namespace brevola {
namespace {

// Returned in place of a library result; callers treat any negative value as failure.
constexpr std::int32_t LibraryMissing = -207;
constexpr std::int32_t FunctionMissing = -208;

class RidgelopLibrary final : public FingerprintLibrary {
public:
    explicit RidgelopLibrary(QString name) : name_(std::move(name)) {}
    ~RidgelopLibrary() override = default; // the library stays loaded for the rest of the run

    std::int32_t QFPInitDevice(std::int32_t port) override {
        return Call(initDevice_, "QFPInitDevice", port);
    }
    std::int32_t QFPCloseDevice(std::int32_t handle) override {
        return Call(closeDevice_, "QFPCloseDevice", handle);
    }
    std::int32_t QFPGetFinger(std::int32_t handle, std::uint8_t* image, std::uint8_t* fingerTemplate,
                              std::int32_t reserved) override {
        return Call(getFinger_, "QFPGetFinger", handle, image, fingerTemplate, reserved);
    }
    std::int32_t QFPDrawRawImage(std::int32_t window, std::int32_t left, std::int32_t top, std::int32_t right,
                                 std::int32_t bottom, const std::uint8_t* image) override {
        return Call(drawRawImage_, "QFPDrawRawImage", window, left, top, right, bottom, image);
    }
    std::int32_t QFPMatchFinger(const std::uint8_t* first, const std::uint8_t* second, std::int32_t level) override {
        return Call(matchFinger_, "QFPMatchFinger", first, second, level);
    }
    std::int32_t QFPGetVersionInfo(std::int32_t handle, std::uint8_t* text) override {
        return Call(getVersionInfo_, "QFPGetVersionInfo", handle, text);
    }
    std::int32_t ZFPGetKeyButtonState(std::int32_t handle) override {
        return Call(keyButtonState_, "ZFPGetKeyButtonState", handle);
    }

private:
    template <typename Fn, typename... Args>
    std::int32_t Call(Fn*& slot, const char* symbol, Args... args) {
        if (!slot) {
            if (!module_) {
                // RTLD_NOW resolves the library's own symbols at load time, so a broken library
                // fails here and not partway through a call.
                module_ = dlopen(name_.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
                if (!module_) {
                    return LibraryMissing;
                }
            }
            slot = reinterpret_cast<Fn*>(dlsym(module_, symbol));
            if (!slot) {
                return FunctionMissing;
            }
        }
        return slot(args...);
    }

    QString name_;
    void* module_ = nullptr;
    std::int32_t (*initDevice_)(std::int32_t) = nullptr;
    std::int32_t (*closeDevice_)(std::int32_t) = nullptr;
    std::int32_t (*getFinger_)(std::int32_t, std::uint8_t*, std::uint8_t*, std::int32_t) = nullptr;
    std::int32_t (*drawRawImage_)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                  const std::uint8_t*) = nullptr;
    std::int32_t (*matchFinger_)(const std::uint8_t*, const std::uint8_t*, std::int32_t) = nullptr;
    std::int32_t (*getVersionInfo_)(std::int32_t, std::uint8_t*) = nullptr;
    std::int32_t (*keyButtonState_)(std::int32_t) = nullptr;
};

// Not owned; set by SetFingerprintLibrary.
FingerprintLibrary* installed = nullptr;
std::int32_t deviceHandle = 0;

} // namespace

std::unique_ptr<FingerprintLibrary> MakeRidgelopLibrary(const QString& libraryName) {
    return std::make_unique<RidgelopLibrary>(libraryName);
}

FingerprintLibrary& Fingerprint() {
    if (installed) {
        return *installed;
    }
    // Built on the first call made with no library installed, and reused after that.
    static const std::unique_ptr<FingerprintLibrary> real = MakeRidgelopLibrary();
    return *real;
}

void SetFingerprintLibrary(FingerprintLibrary* library) {
    installed = library;
    // The handle is dropped without being closed, so a handle from one library is never passed to
    // another.
    deviceHandle = 0;
}

std::int32_t ReaderSession::DeviceHandle() { return deviceHandle; }

std::int32_t ReaderSession::Open() {
    if (deviceHandle > 0) {
        return deviceHandle;
    }
    // On failure the error is returned but not stored, so the handle stays 0 and the next Open
    // tries again.
    const std::int32_t result = Fingerprint().QFPInitDevice(0);
    if (result > 0) {
        deviceHandle = result;
    }
    return result;
}

void ReaderSession::Close() {
    if (deviceHandle > 0) {
        Fingerprint().QFPCloseDevice(deviceHandle);
    }
    // The handle is reset even when none was open, and the result of the close call is ignored.
    deviceHandle = 0;
}

QString ReaderSession::VersionText() {
    if (deviceHandle <= 0) {
        return {};
    }
    std::uint8_t text[VersionTextBufferBytes] = {};
    // Any result other than 0 counts as failure and gives an empty text.
    if (Fingerprint().QFPGetVersionInfo(deviceHandle, text) != 0) {
        return {};
    }
    return BytesToText(text, 6, VersionTextBufferBytes);
}

void ReaderSession::Forget() { deviceHandle = 0; }

} // namespace brevola
