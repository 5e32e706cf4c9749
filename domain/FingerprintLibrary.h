#pragma once
// The programs' side of the fingerprint library: its functions, bound by name at their first
// call, and the one reader a program holds.
#include <QString>
#include <cstdint>
#include <memory>

namespace brevola {

constexpr int FingerTemplateBufferBytes = 257;
constexpr int FingerImageBufferBytes = 92161;
constexpr int VersionTextBufferBytes = 12;
inline const QString ExpectedReaderVersion = QStringLiteral("2.5.2.0");

// The library's functions as the programs call them. Results as the library gives them
// (negative = failure); -207 / -208 when the library or the function cannot be bound.
class FingerprintLibrary {
public:
    virtual ~FingerprintLibrary() = default;
    virtual std::int32_t QFPInitDevice(std::int32_t port) = 0;
    virtual std::int32_t QFPCloseDevice(std::int32_t handle) = 0;
    virtual std::int32_t QFPGetFinger(std::int32_t handle, std::uint8_t* image, std::uint8_t* fingerTemplate,
                                      std::int32_t reserved) = 0;
    virtual std::int32_t QFPDrawRawImage(std::int32_t window, std::int32_t left, std::int32_t top,
                                         std::int32_t right, std::int32_t bottom, const std::uint8_t* image) = 0;
    virtual std::int32_t QFPMatchFinger(const std::uint8_t* first, const std::uint8_t* second,
                                        std::int32_t level) = 0;
    virtual std::int32_t QFPGetVersionInfo(std::int32_t handle, std::uint8_t* text) = 0;
    virtual std::int32_t ZFPGetKeyButtonState(std::int32_t handle) = 0;
};

// Loads libridgelop.so by name (normal library search; RUNPATH $ORIGIN finds bin/) at the first
// call of any function, and binds each function at its own first call.
std::unique_ptr<FingerprintLibrary> MakeRidgelopLibrary(const QString& libraryName = QStringLiteral("libridgelop.so"));

// The library in force for the program; tests install a fake.
FingerprintLibrary& Fingerprint();
void SetFingerprintLibrary(FingerprintLibrary* library); // not owned; nullptr = the real library

// The program's reader: DeviceHandle lives here, so a reader is never opened twice or leaked.
class ReaderSession {
public:
    // The handle of the open reader; 0 when none is open.
    static std::int32_t DeviceHandle();
    // Opens the reader on port 0 unless one is open; returns the handle or the library's error.
    static std::int32_t Open();
    // Closes the open reader, if any, and sets the handle to 0.
    static void Close();
    // The open reader's version text (BytesToText with length 6); "" when none is open or it fails.
    static QString VersionText();
    // Forget a handle without closing it (a library dialog closed it).
    static void Forget();
};

} // namespace brevola
