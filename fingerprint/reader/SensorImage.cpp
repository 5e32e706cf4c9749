/*
 * Keeps a reader's image buffer: it is created on first need with rows_ x columns_ bytes and
 * filled white (255), which is what any path without a captured frame leaves. SetImage copies a
 * caller's image in.
 */
#include "SensorImage.h"

#include <cstring>
#include <new>

namespace ridgelop {

SensorImage::SensorImage() = default;
SensorImage::~SensorImage() = default;

bool SensorImage::EnsureImage() {
    if (!image_) {
        image_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(rows_) * columns_]);
        if (!image_) return false;
        WhitenImage();
    }
    return true;
}

void SensorImage::WhitenImage() {
    if (image_) std::memset(image_.get(), 255, static_cast<std::size_t>(rows_) * columns_);
}

std::int32_t SensorImage::SetImage(const std::uint8_t* image) {
    if (!EnsureImage()) return -201;
    WhitenImage();
    std::memcpy(image_.get(), image, static_cast<std::size_t>(rows_) * columns_);
    return 0;
}

} // namespace ridgelop
