#pragma once
// Synthetic minutia sets for matcher tests and measurements: a finger is a set of minutiae whose
// directions follow a smooth loop-shaped ridge flow; an impression is a rotated, shifted, jittered
// view of it with some minutiae lost and some spurious ones added, encoded as the extractor would.
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "FeatureTypes.h"

namespace ridgelop::synth {

struct SynthMinutia {
    double column = 0; // image column, 0 to 287
    double row = 0;    // image row, 0 to 319
    double angle = 0;  // 128ths of a turn
};

struct Distortion {
    double rotation = 0;    // degrees
    double shiftX = 0;      // columns
    double shiftY = 0;      // rows
    double jitter = 0;      // pixels (uniform +-)
    double angleJitter = 0; // 128ths (uniform +-)
    double dropRate = 0;    // share of minutiae lost
    int spurious = 0;       // minutiae added at random
};

using Template = std::array<std::uint8_t, TemplateBytes>;

// A finger of `count` minutiae, at least `spacing` pixels apart, inside the print area.
std::vector<SynthMinutia> MakeFinger(std::mt19937& rng, int count, double spacing = 12.0);

// The finger seen through a distortion about the image centre; minutiae that leave the
// image (with a margin of 8) are lost.
std::vector<SynthMinutia> Impression(const std::vector<SynthMinutia>& finger, const Distortion& d,
                                     std::mt19937& rng);

// A typical second impression: rotation within +-15 degrees, shift within +-25, small jitter,
// 10 % lost, 3 spurious.
Distortion TypicalDistortion(std::mt19937& rng);

// Encodes as the extractor hands over: even positions, the 77 nearest the centre, sorted by
// non-increasing x.
Template Encode(const std::vector<SynthMinutia>& minutiae);

} // namespace ridgelop::synth
