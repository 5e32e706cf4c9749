#pragma once
// One fuzz input -> one 320 x 288 image -> the whole extraction and the encoder. Shared by the
// sanitizer test run in CI and by the libFuzzer driver (fuzz-extract.sh).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Extractor.h"
#include "Template.h"

namespace extractfuzz {

using ridgelop::ImageBytes;
using ridgelop::ImageColumns;
using ridgelop::ImageRows;

// The first byte picks how the rest becomes an image, so that short inputs still reach the
// skeleton stages: the bytes repeated, one byte per 8 x 8 block, one bit per 2 x 2 cell (black or
// white only), or stripes whose period and slope come from the bytes with the rest as noise.
inline void MakeImage(const std::uint8_t* data, std::size_t size, std::uint8_t* image) {
    if (size < 2) {
        std::fill(image, image + ImageBytes, size ? data[0] : 255);
        return;
    }
    const std::uint8_t mode = data[0] % 4;
    const std::uint8_t* bytes = data + 1;
    const std::size_t n = size - 1;
    for (int y = 0; y < ImageRows; ++y) {
        for (int x = 0; x < ImageColumns; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * ImageColumns + x;
            std::uint8_t v = 0;
            switch (mode) {
            case 0: v = bytes[k % n]; break;
            case 1: v = bytes[(static_cast<std::size_t>(y / 8) * (ImageColumns / 8) + x / 8) % n]; break;
            case 2: {
                const std::size_t bit = static_cast<std::size_t>(y / 2) * (ImageColumns / 2) + x / 2;
                v = (bytes[(bit / 8) % n] >> (bit % 8)) & 1 ? 0 : 255;
                break;
            }
            default: {
                const int period = 4 + bytes[0] % 20;
                const int slope = n > 1 ? bytes[1] % 9 - 4 : 0;
                const int phase = ((x + slope * y) % period + period) % period;
                const int noise = n > 2 ? bytes[2 + k % (n - 2)] % 64 : 0;
                v = static_cast<std::uint8_t>(std::clamp(phase < period / 2 ? 20 + noise : 230 - noise, 0, 255));
            }
            }
            image[k] = v;
        }
    }
}

// Runs one input; false when a result breaks what the template format promises.
inline bool RunOne(const std::uint8_t* data, std::size_t size) {
    // Exactly one image on the heap, so that a read past its end is caught.
    const auto image = std::make_unique<std::uint8_t[]>(ImageBytes);
    MakeImage(data, size, image.get());
    ridgelop::ExtractionResult r = ridgelop::ExtractTemplate(image.get());
    if (r.count < 0 || r.count > ridgelop::MaxMinutiae) return false;
    const int stored = std::min(r.count, ridgelop::MaxStoredMinutiae);
    for (int i = 0; i < r.count; ++i) {
        const ridgelop::Minutia& m = r.minutiae[i];
        if (m.x % 2 || m.y % 2 || m.x < -120 || m.x > 118 || m.y < -136 || m.y > 134 || m.angle > 127) return false;
        if (i > 0 && i < stored && r.minutiae[i - 1].x < m.x) return false;
    }
    std::uint8_t templ[ridgelop::TemplateBytes];
    ridgelop::EncodeTemplate(r, templ);
    ridgelop::TemplateHeader header{};
    ridgelop::DecodedMinutia decoded[ridgelop::MaxStoredMinutiae];
    return ridgelop::DecodeTemplate(templ, header, decoded) == 0 && header.minutiaCount == stored;
}

} // namespace extractfuzz
