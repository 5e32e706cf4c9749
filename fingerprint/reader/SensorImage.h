#pragma once
// Base of every reader: geometry, presence flag, the last captured image and its template.
#include <cstdint>
#include <memory>

#include "FeatureTypes.h"

namespace ridgelop {

class SensorImage {
public:
    SensorImage();
    virtual ~SensorImage();
    SensorImage(const SensorImage&) = delete;
    SensorImage& operator=(const SensorImage&) = delete;

    // Creates the image buffer when absent, fills it white, copies rows x columns bytes: 0 or -201.
    virtual std::int32_t SetImage(const std::uint8_t* image);
    virtual std::int32_t Open(std::int32_t port) = 0;
    virtual std::int32_t Close() = 0;
    virtual std::int32_t Capture() = 0;
    virtual std::int32_t ExtractFeatures() = 0;
    virtual const char* GetSensorName() const = 0;
    virtual std::int32_t GetFingerPresent() const { return fingerPresent_; }
    virtual std::int32_t SetFingerPresent(std::int32_t value) { return fingerPresent_ = value; }

    std::int32_t Rows() const { return rows_; }
    std::int32_t Columns() const { return columns_; }
    bool Opened() const { return opened_; }
    // The image of the last capture (rows x columns bytes), or null before the buffer exists.
    const std::uint8_t* Image() const { return image_.get(); }
    const std::uint8_t* Template() const { return template_; }

protected:
    // Creates the image buffer when absent; false when memory cannot be had.
    bool EnsureImage();
    void WhitenImage();

    std::int32_t rows_ = ImageRows;
    std::int32_t columns_ = ImageColumns;
    bool opened_ = false;
    std::int32_t fingerPresent_ = 0;
    std::unique_ptr<std::uint8_t[]> image_;
    std::uint8_t template_[TemplateBytes] = {};
};

} // namespace ridgelop
