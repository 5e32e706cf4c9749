#pragma once
// Small rules of the fast form shared by its stages: direction wrap, relative direction, polar
// offsets and the tolerance table (the rules themselves are in MatchRules.h). 32-bit integers only.
#include <cstdint>
#include <cstdlib>

#include "MatchRules.h"
#include "Tables.h"

namespace ridgelop::match {

// Directions are 128ths of a full turn. A difference is brought into -64..64 by one step.
inline std::int32_t Wrap(std::int32_t d) {
    // Written with sign masks: the hot loops stay free of unpredictable branches.
    return d + (((d + 64) >> 31) & 128) - (((64 - d) >> 31) & 128);
}

// Angle seen from a reference direction, 0 to 127: angle - reference, plus 128 when not
// positive, less 128 while 128 or more. For angle >= 0 and reference 0 to 127 this is the
// difference modulo 128.
inline std::int32_t RelativeDirection(std::int32_t angle, std::int32_t reference) {
    if (angle >= 0 && reference >= 0 && reference <= 127)
        return (angle - reference) & 127;
    std::int32_t v = angle > reference ? angle - reference : angle - reference + 128;
    while (v >= 128)
        v -= 128;
    return v;
}

// The shared tables, bound once so the hot loops read them directly.
inline const std::uint8_t (&MatchArcTangent)[150][150] = ArcTangentTable();
inline const std::uint8_t (&MatchDistance)[150][150] = DistanceTable();

struct Polar {
    std::int32_t direction; // relative to the reference, 0 to 127
    std::int32_t length;
};

// Direction and length of the offset (dx, dy) through the 150 x 150 tables; longer offsets
// are scaled down into the tables and the length scaled back up.
inline Polar PolarOffset(std::int32_t dx, std::int32_t dy, std::int32_t reference) {
    const std::int32_t ax = std::abs(dx);
    const std::int32_t ay = std::abs(dy);
    std::int32_t angle;
    std::int32_t length;
    if (ax < 150 && ay < 150) {
        length = MatchDistance[ax][ay];
        angle = MatchArcTangent[ax][ay];
    } else {
        const std::int32_t sx = ax / 150 + 1;
        const std::int32_t sy = ay / 150 + 1;
        const std::int32_t s = sx > sy ? sx : sy;
        length = MatchDistance[ax / s][ay / s] * s;
        angle = MatchArcTangent[ax / s][ay / s];
    }
    angle += (dx >> 31) & (64 - 2 * angle);  // dx < 0: 64 - angle
    angle += (dy >> 31) & (128 - 2 * angle); // dy < 0: 128 - angle
    return {RelativeDirection(angle, reference), length};
}

struct ToleranceTableType {
    std::int32_t t[ToleranceTableSize];
    constexpr ToleranceTableType() : t{} {
        for (int d = 0; d < ToleranceTableSize; ++d)
            t[d] = ToleranceRule(d);
    }
};

inline constexpr ToleranceTableType ToleranceTable{};

inline std::int32_t Tolerance(std::int32_t d) {
    return d < ToleranceTableSize ? ToleranceTable.t[d < 0 ? 0 : d] : ToleranceRule(d);
}

inline std::int32_t ToleranceAtMost(std::int32_t d, std::int32_t limit) {
    const std::int32_t t = Tolerance(d);
    return t < limit ? t : limit;
}

} // namespace ridgelop::match
