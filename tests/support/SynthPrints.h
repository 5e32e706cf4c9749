#pragma once
// Synthetic fingers and their impressions for the end-to-end tests (the tests link synthfp).
#include "SynthFp.h"

#include <cstdint>

namespace brevola::test {

inline synthfp::Finger MakeFinger(std::uint64_t seed, synthfp::Pattern pattern) {
    synthfp::FingerSpec recipe;
    recipe.seed = seed;
    recipe.pattern = pattern;
    return synthfp::MakeFinger(recipe);
}

// One laying of the finger: moved by shift pixels (right and up), turned by rotation degrees,
// with a little distortion and noise.
inline synthfp::Image Impression(const synthfp::Finger& finger, std::uint64_t seed, double shift,
                                 double rotation) {
    synthfp::ImpressionSpec recipe;
    recipe.seed = seed;
    recipe.shiftX = shift;
    recipe.shiftY = -shift;
    recipe.rotationDegrees = rotation;
    recipe.distortion = 1.5;
    recipe.noise = 5;
    return synthfp::RenderImpression(finger, recipe);
}

} // namespace brevola::test
