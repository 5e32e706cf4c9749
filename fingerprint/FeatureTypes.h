#pragma once
// Data handed between the library's stages: extraction -> encoder, decoder -> matcher.
#include <array>
#include <cstdint>

namespace ridgelop {

constexpr int ImageRows = 320;
constexpr int ImageColumns = 288;
constexpr int ImageBytes = ImageRows * ImageColumns; // 92,160
constexpr int TemplateBytes = 256;
constexpr int MaxMinutiae = 200;
constexpr int MaxStoredMinutiae = 77;

// One minutia of the extractor's list; x and y are already centre-relative.
struct Minutia {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t angle = 0; // 0 to 127, 128ths of a turn from +x towards +y
    std::uint8_t kind = 0;  // 1 = ridge ending, 0 = bifurcation
};

// The four singular points: slot 0 core of kind 1, slot 1 core of kind 2, slots 2 and 3 deltas.
struct SingularPoints {
    std::array<std::int32_t, 4> column{};
    std::array<std::int32_t, 4> row{};
    std::array<bool, 4> found{};
    std::int32_t stageCode = 0; // 2 = the singular-point stage succeeded
};

struct ExtractionResult {
    std::int32_t count = 0; // minutiae found (the list holds at most MaxMinutiae)
    std::array<Minutia, MaxMinutiae> minutiae{};
    SingularPoints singular;
};

} // namespace ridgelop
