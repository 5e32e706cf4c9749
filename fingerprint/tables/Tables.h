#pragma once
// Rule-built lookup tables shared by extraction and matching. Built once, on first use.
#include <cstdint>

namespace ridgelop {

// 150 x 150: (a, b) = floor(atan(b / a)) in units of 90/32 degree for a >= 1;
// row 0: 16 at column 0, 31 at columns 1 to 30, 32 from column 31 on.
const std::uint8_t (&ArcTangentTable())[150][150];
// 150 x 150: (r, q) = floor(sqrt(r*r + q*q) + 0.5).
const std::uint8_t (&DistanceTable())[150][150];
// 128 entries: trunc(1000 * cos(2 pi i / 128) + 0.5), resp. sin.
const std::int32_t (&CosineTable())[128];
const std::int32_t (&SineTable())[128];
// 33 x 33: (dx + 16, dy + 16) = atan2(dy, dx) in degrees truncated toward zero; (0, 0) = 0.
const std::int32_t (&PointDirectionTable())[33][33];

} // namespace ridgelop
