/*
 * Builds every shared lookup table in one pass on the first request, then hands out references to
 * that single read-only instance. The arc tangent and distance tables cover offsets 0 to 149, the
 * trigonometry tables cover 128 steps of a turn scaled by 1000, and the point direction table
 * covers offsets -16 to 16 in degrees.
 */
#include "Tables.h"

#include <cmath>

namespace ridgelop {
namespace {

struct AllTables {
    std::uint8_t arcTangent[150][150];
    std::uint8_t distance[150][150];
    std::int32_t cosine[128];
    std::int32_t sine[128];
    std::int32_t pointDirection[33][33];

    AllTables() {
        for (int a = 0; a < 150; ++a) {
            for (int b = 0; b < 150; ++b) {
                if (a == 0) {
                    arcTangent[a][b] = b == 0 ? 16 : (b <= 30 ? 31 : 32);
                } else {
                    // The scale puts 90 degrees at 32, so (a, b) = (1, 1) gives pi/4 * 64 / pi =
                    // 16.
                    arcTangent[a][b] = static_cast<std::uint8_t>(std::floor(std::atan2(b, a) * 64.0 / M_PI));
                }
                // The largest entry is (149, 149), which is sqrt(44402) = 210.7 and rounds to 211,
                // so it still fits in a byte.
                distance[a][b] = static_cast<std::uint8_t>(std::floor(std::sqrt(double(a * a + b * b)) + 0.5));
            }
        }
        for (int i = 0; i < 128; ++i) {
            // For i = 16, 1000 * cos(pi/4) + 0.5 = 707.6, which is stored as 707.
            cosine[i] = static_cast<std::int32_t>(std::trunc(1000.0 * std::cos(2.0 * M_PI * i / 128.0) + 0.5));
            sine[i] = static_cast<std::int32_t>(std::trunc(1000.0 * std::sin(2.0 * M_PI * i / 128.0) + 0.5));
        }
        for (int dx = -16; dx <= 16; ++dx) {
            for (int dy = -16; dy <= 16; ++dy) {
                // The offset is shifted by 16 into the index, so (dx, dy) = (-1, -1) sits at
                // [15][15] and holds -135.
                pointDirection[dx + 16][dy + 16] =
                    (dx == 0 && dy == 0) ? 0
                                         : static_cast<std::int32_t>(std::trunc(std::atan2(dy, dx) * 180.0 / M_PI));
            }
        }
    }
};

const AllTables& Get() {
    // A function-local static is initialised once, on the first call, and that initialisation is
    // thread-safe.
    static const AllTables tables;
    return tables;
}

} // namespace

const std::uint8_t (&ArcTangentTable())[150][150] { return Get().arcTangent; }
const std::uint8_t (&DistanceTable())[150][150] { return Get().distance; }
const std::int32_t (&CosineTable())[128] { return Get().cosine; }
const std::int32_t (&SineTable())[128] { return Get().sine; }
const std::int32_t (&PointDirectionTable())[33][33] { return Get().pointDirection; }

} // namespace ridgelop
