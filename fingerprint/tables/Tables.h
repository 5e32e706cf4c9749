#pragma once
// Rule-built lookup tables shared by extraction and matching. Built once, on first use.
#include <cstdint>
#include <cstdlib>

namespace ridgelop {

// 150 x 150: (a, b) = floor(atan(b / a)) in units of 90/32 degree for a >= 1;
// row 0: 16 at column 0, 31 at columns 1 to 30, 32 from column 31 on.
const std::uint8_t (&ArcTangentTable())[150][150];
// 150 x 150: (r, q) = floor(sqrt(r*r + q*q) + 0.5).
const std::uint8_t (&DistanceTable())[150][150];
// 128 entries: trunc(1000 * cos(2 pi i / 128) + 0.5), resp. sin.
const std::int32_t (&CosineTable())[128];
const std::int32_t (&SineTable())[128];
// The direction of the offset (dx, dy) in 128ths of a turn from +x towards +y, from the arc
// tangent t of (|dx|, |dy|): 64 - t when dx < 0, then 128 less that when dy < 0. 32-bit
// integers, scalar or vector lanes (x >> 31 is all ones for x < 0).
template <typename V> [[gnu::always_inline]] constexpr V DirectionInQuadrant(V t, V dx, V dy) {
    t += (dx >> 31) & (64 - 2 * t);
    t += (dy >> 31) & (128 - 2 * t);
    return t;
}
static_assert(DirectionInQuadrant(10, 1, 1) == 10 && DirectionInQuadrant(10, -1, 1) == 54 &&
              DirectionInQuadrant(10, 1, -1) == 118 && DirectionInQuadrant(10, -1, -1) == 74 &&
              DirectionInQuadrant(10, 0, 0) == 10);
// The same through the table, for |dx| and |dy| below 150.
inline std::int32_t OffsetDirection(std::int32_t dx, std::int32_t dy) {
    return DirectionInQuadrant<std::int32_t>(ArcTangentTable()[std::abs(dx)][std::abs(dy)], dx, dy);
}
// 33 x 33: (dx + 16, dy + 16) = atan2(dy, dx) in degrees truncated toward zero; (0, 0) = 0.
const std::int32_t (&PointDirectionTable())[33][33];

} // namespace ridgelop
