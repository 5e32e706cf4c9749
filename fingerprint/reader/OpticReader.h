#pragma once
// The optical reader over the vendor's driver library, loaded with dlopen by name.
#include <cstdint>

#include "SensorImage.h"

namespace ridgelop {

class OpticReader : public SensorImage {
public:
    OpticReader();
    ~OpticReader() override;

    // 0, or -4 (already open), -201, -207, -208, -7 or the driver's code.
    std::int32_t Open(std::int32_t port) override;
    // 0, or -208 when the driver's close function is missing.
    std::int32_t Close() override;
    // 0 (a frame was taken, or none could be) or a negative driver code.
    std::int32_t Capture() override;
    // Template of the current image into the template area; always 0.
    std::int32_t ExtractFeatures() override;
    const char* GetSensorName() const override { return "ZelkoOptic"; }
    // 0 take a frame, 1 skip this capture.
    std::int32_t PreCaptureCheck();

    // Reads the version id into VersionId(): 0, -208 (function missing) or -213 (query failed).
    std::int32_t ReadVersion();
    // Key 0 to 9, -208, or the driver's code.
    std::int32_t ReadKey();

    std::uint16_t VersionId() const { return versionId_; }
    std::int32_t Port() const { return port_; }

private:
    void* Function(const char* name) const;
    std::int32_t DriverLastError() const;

    std::int32_t port_ = 0;
    void* module_ = nullptr;
    std::uint16_t versionId_ = 0;
};

// The driver's code for a failed call on `module`: -208 when it has no last-error function;
// a code that is not negative is reported as -7, so a failure never reads as success.
std::int32_t DriverLastError(void* module);

} // namespace ridgelop
