// Orientation field of the ridges at two block sizes.
#include <cstdlib>
#include <cstring>

#include "ExtractionWork.h"
#include "Tables.h"

namespace ridgelop {

// Returns the direction of the vector (x, y) in whole degrees, from -180 to 180. The arctangent
// table is indexed by the smaller component over the larger, scaled to 0..149, and its entry is
// scaled by 90/32 into d, the angle folded into the first quadrant. Equal magnitudes skip the
// table and give ±45 or ±135, and the zero vector gives 45.
std::int32_t AngleOf(std::int32_t x, std::int32_t y) {
    const auto& atan = ArcTangentTable();
    const std::int32_t ax = std::abs(x), ay = std::abs(y);
    std::int32_t d;
    if (ax == ay) {
        if (x == 0 && y == 0) return 45;
        if (x > 0) return y > 0 ? 45 : -45;
        return y > 0 ? 135 : -135;
    }
    if (ax > ay) {
        d = atan[149][(150 * ay) / ax] * 90 / 32;
    } else {
        d = atan[(150 * ax) / ay][149] * 90 / 32;
    }
    // Unfolds d by the signs: x >= 0 keeps d or -d, and x < 0 gives 180 - d or d - 180. For
    // example, x = -3 and y = -1 with d = 18 gives -162.
    if (x >= 0) return y >= 0 ? d : -d;
    return y >= 0 ? 180 - d : d - 180;
}

// Halves with rounding away from zero: 45 gives 23, -45 gives -23, and ±180 gives ±90. Angles of
// the doubled-angle vectors built elsewhere therefore come back in -90..90.
std::int32_t HalfAngle(std::int32_t a) { return a >= 0 ? (a + 1) / 2 : -((-a + 1) / 2); }

// Splits -90..90 into eight codes. Code 2 covers -11..10, codes 3, 4 and 5 follow as the angle
// rises, and code 6 holds both ends (78 and above, or below -78). Codes 7, 0 and 1 then cover
// -78..-12. For example, 40 gives 4 and -40 gives 0.
std::int32_t QuantiseAngle(std::int32_t a) {
    if (a == InvalidAngle) return NoDirection;
    if (a >= -11 && a < 11) return 2;
    if (a >= 11 && a < 33) return 3;
    if (a >= 33 && a < 56) return 4;
    if (a >= 56 && a < 78) return 5;
    if (a >= 78 || a < -78) return 6;
    if (a < -56) return 7;
    if (a < -33) return 0;
    return 1;
}

void QuantiseDirections(int width, int height, const std::int32_t* angles, std::uint8_t* codes) {
    for (int i = 0; i < width * height; ++i) codes[i] = static_cast<std::uint8_t>(QuantiseAngle(angles[i]));
}

// Smooths a grid of half-angles in place. Each valid interior cell is turned into a table vector,
// the fine grid alone gets a fill-and-erase step, and each valid interior cell is then replaced by
// the half-angle of the mean vector of its valid 3 x 3 neighbours. The local arrays limit width *
// height to FineRows * FineColumns.
void SmoothOrientationGrid(int width, int height, std::int32_t* angles) {
    // Sized for the larger (fine) grid.
    std::int32_t first[FineRows * FineColumns];
    std::int32_t second[FineRows * FineColumns];
    std::int32_t firstAverage[FineRows * FineColumns];
    std::int32_t secondAverage[FineRows * FineColumns];
    const auto& cosine = CosineTable();
    const auto& sine = SineTable();
    const bool fine = width == FineColumns && height == FineRows;
    auto at = [&](int r, int c) -> std::int32_t& { return angles[r * width + c]; };

    auto setVector = [&](int r, int c) {
        const std::int32_t a = at(r, c);
        // Converts |a| to a table index with rounding, so 90 degrees gives (640 + 5) / 10 = 64.
        // The cosine is even, so only the sine takes the sign of a.
        const std::int32_t n = ((std::abs(a) * 2560) / 360 + 5) / 10;
        first[r * width + c] = cosine[n];
        second[r * width + c] = a < 0 ? -sine[n] : sine[n];
    };
    // 255 in both components marks a cell with no vector. Border rows and columns keep it even
    // when their angle is valid, because only interior cells are set.
    for (int i = 0; i < width * height; ++i) first[i] = second[i] = 255;
    for (int r = 1; r < height - 1; ++r)
        for (int c = 1; c < width - 1; ++c)
            if (at(r, c) != InvalidAngle) setVector(r, c);

    // Fill and erase on the fine grid only (choice: the coarse grid is used as it comes).
    bool filled[FineRows * FineColumns] = {};
    if (fine) {
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                // The centre cell is counted too. Angles are changed in place, so later cells of
                // this pass see earlier fills and erasures.
                int invalid = 0, valid = 0;
                std::int32_t sum1 = 0, sum2 = 0;
                for (int dr = -1; dr <= 1; ++dr) {
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int rr = r + dr, cc = c + dc;
                        // Cells beyond the grid count as invalid.
                        if (rr < 0 || rr >= height || cc < 0 || cc >= width || at(rr, cc) == InvalidAngle) {
                            ++invalid;
                        } else {
                            ++valid;
                            sum1 += first[rr * width + cc];
                            sum2 += second[rr * width + cc];
                        }
                    }
                }
                // An invalid cell is filled when valid exceeds invalid + 2, for example 6 valid
                // against 3 invalid. A valid cell is erased when it has at least 2 more invalid
                // neighbours than valid ones, for example 3 against 6.
                if (at(r, c) == InvalidAngle) {
                    if (valid > invalid + 2) {
                        at(r, c) = HalfAngle(AngleOf(sum1 / valid, sum2 / valid));
                        filled[r * width + c] = true;
                    }
                } else if (valid + 2 <= invalid) {
                    at(r, c) = InvalidAngle;
                }
            }
        }
    }

    // Later cells of the pass summed a filled cell's first vectors (255, 255); choice: the averages
    // take the vector of its new angle.
    for (int i = 0; i < width * height; ++i)
        if (filled[i]) setVector(i / width, i % width);

    // On the fine grid the two outer rows and columns are left out of every average. On the coarse
    // grid every cell may contribute.
    const int lowRow = fine ? 2 : 0, highRow = fine ? FineRows - 3 : height - 1;
    const int lowColumn = fine ? 2 : 0, highColumn = fine ? FineColumns - 3 : width - 1;
    for (int r = 1; r < height - 1; ++r) {
        for (int c = 1; c < width - 1; ++c) {
            if (at(r, c) == InvalidAngle) continue;
            std::int32_t sum1 = 0, sum2 = 0, count = 0;
            for (int rr = r - 1; rr <= r + 1; ++rr) {
                if (rr < lowRow || rr > highRow) continue;
                for (int cc = c - 1; cc <= c + 1; ++cc) {
                    if (cc < lowColumn || cc > highColumn || at(rr, cc) == InvalidAngle) continue;
                    sum1 += first[rr * width + cc];
                    sum2 += second[rr * width + cc];
                    ++count;
                }
            }
            // count >= 1 for a cell inside the counted area; a valid cell outside it has none.
            firstAverage[r * width + c] = count ? sum1 / count : 0;
            secondAverage[r * width + c] = count ? sum2 / count : 0;
        }
    }
    // Angles are written only after every average has been taken, so no average reads an angle
    // already smoothed in this call.
    for (int r = 1; r < height - 1; ++r)
        for (int c = 1; c < width - 1; ++c)
            if (at(r, c) != InvalidAngle)
                at(r, c) = HalfAngle(AngleOf(firstAverage[r * width + c], secondAverage[r * width + c]));
}

namespace {

// gx, gy of the 3 x 3 masks at (y, x), each divided by 9.
inline void Gradient(const std::uint8_t* image, int y, int x, std::int32_t& gx, std::int32_t& gy) {
    // Needs y and x at least one pixel inside the image, since the 3 x 3 window reads one row and
    // one column on each side.
    const std::uint8_t* up = image + (y - 1) * ImageColumns + x;
    const std::uint8_t* mid = up + ImageColumns;
    const std::uint8_t* down = mid + ImageColumns;
    // gx is right minus left and gy is upper minus lower, each with weights 1, 2 and 1.
    gx = (-up[-1] + up[1] - 2 * mid[-1] + 2 * mid[1] - down[-1] + down[1]) / 9;
    gy = (up[-1] + 2 * up[0] + up[1] - down[-1] - 2 * down[0] - down[1]) / 9;
}

} // namespace

// Fine block (fy, fx) covers 8 x 8 pixels, sampled on a 4 x 4 lattice of every second pixel.
// Coarse block (i, j) joins fine blocks 2i..2i+1 by 2j..2j+1, which is 16 x 16 pixels. Only
// interior coarse blocks and their fine blocks are computed. FindSingularPoints runs last because
// it reads the smoothed fine angles and codes.
void ComputeOrientationField(ExtractionWork& w, const std::uint8_t* image) {
    std::memset(w.fineDirection, NoDirection, sizeof w.fineDirection);
    // Fine blocks that the loops below never reach stay invalid.
    for (auto& row : w.fineAngle)
        for (auto& a : row) a = InvalidAngle;

    for (int i = 1; i <= CoarseRows - 2; ++i) {
        for (int j = 1; j <= CoarseColumns - 2; ++j) {
            std::int32_t coarseP = 0, coarseQ = 0;
            for (int fy = 2 * i; fy <= 2 * i + 1; ++fy) {
                for (int fx = 2 * j; fx <= 2 * j + 1; ++fx) {
                    std::int32_t p = 0, q = 0;
                    for (int a = 0; a < 4; ++a) {
                        for (int b = 0; b < 4; ++b) {
                            std::int32_t gx, gy;
                            Gradient(image, 8 * fy + 2 * a, 8 * fx + 2 * b, gx, gy);
                            p += gx * gy;
                            q += gx * gx - gy * gy;
                        }
                    }
                    // (2p, q) is averaged over the 16 samples. Its direction, halved, is the block
                    // orientation, and blocks with squared magnitude below 100 are marked invalid.
                    const std::int32_t vx = 2 * p / 16, vy = q / 16;
                    w.fineAngle[fy][fx] =
                        vx * vx + vy * vy < 100 ? InvalidAngle : HalfAngle(AngleOf(vx, vy));
                    coarseP += p;
                    coarseQ += q;
                }
            }
            // Divides by 64, the 4 fine blocks times 16 samples, and applies the stricter
            // threshold of 1000.
            const std::int32_t vx = 2 * coarseP / 64, vy = coarseQ / 64;
            w.coarseAngle[i][j] = vx * vx + vy * vy < 1000 ? InvalidAngle : HalfAngle(AngleOf(vx, vy));
        }
    }
    // The coarse grid is smoothed once, and the fine grid twice before it is quantised.
    SmoothOrientationGrid(CoarseColumns, CoarseRows, &w.coarseAngle[0][0]);
    QuantiseDirections(CoarseColumns, CoarseRows, &w.coarseAngle[0][0], &w.coarseDirection[0][0]);
    SmoothOrientationGrid(FineColumns, FineRows, &w.fineAngle[0][0]);
    SmoothOrientationGrid(FineColumns, FineRows, &w.fineAngle[0][0]);
    QuantiseDirections(FineColumns, FineRows, &w.fineAngle[0][0], &w.fineDirection[0][0]);
    FindSingularPoints(w);
}

} // namespace ridgelop
