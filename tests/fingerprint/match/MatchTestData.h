#pragma once
// Templates for the matcher's tests: plain (unscrambled, no checksum) templates from minutia lists,
// and synthetic fingers and impressions.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "MinutiaeSynth.h"

namespace matchtest {

using Template = ridgelop::synth::Template;

struct PlainMinutia {
    int column;
    int row;
    int angle; // 0 to 127; stored halved
};

// A template whose minutia records are stored as given, in the given order.
inline Template PlainTemplate(const std::vector<PlainMinutia>& list, std::uint8_t formatVersion = 3) {
    Template t{};
    std::memcpy(t.data(), "ZELKO", 5);
    t[5] = formatVersion;
    t[6] = 1;
    t[7] = 1;
    t[8] = 0;    // plain
    t[9] = 0x10; // current count rule, no checksum
    t[15] = static_cast<std::uint8_t>(list.size());
    for (std::size_t i = 0; i < list.size() && i < 77; ++i) {
        const int x = list[i].column - 144;
        const int y = list[i].row - 160;
        std::uint8_t* record = t.data() + 16 + 3 * i;
        record[0] = static_cast<std::uint8_t>(x < 0 ? -x : x);
        record[1] = static_cast<std::uint8_t>(y < 0 ? -y : y);
        record[2] = static_cast<std::uint8_t>(((list[i].angle >> 1) & 63) | (x < 0 ? 0x80 : 0) | (y < 0 ? 0x40 : 0));
    }
    return t;
}

inline Template PlainTemplateOf(const std::vector<std::vector<int>>& list) {
    std::vector<PlainMinutia> plain;
    for (const auto& m : list) plain.push_back({m[0], m[1], m[2]});
    return PlainTemplate(plain);
}

// A finger of `count` minutiae and its first, undistorted impression.
struct SynthFinger {
    std::vector<ridgelop::synth::SynthMinutia> minutiae;
    Template first;
};

inline SynthFinger MakeSynthFinger(std::mt19937& rng, int count) {
    SynthFinger f;
    f.minutiae = ridgelop::synth::MakeFinger(rng, count);
    f.first = ridgelop::synth::Encode(f.minutiae);
    return f;
}

inline Template ImpressionOf(const SynthFinger& finger, const ridgelop::synth::Distortion& d, std::mt19937& rng) {
    return ridgelop::synth::Encode(ridgelop::synth::Impression(finger.minutiae, d, rng));
}

} // namespace matchtest
