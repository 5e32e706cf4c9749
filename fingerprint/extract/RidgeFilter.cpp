// Ridge period of the coarse blocks, oriented ridge filtering, gap filling, thinning.
#include <cstdlib>
#include <cstring>

#include "ExtractionWork.h"

namespace ridgelop {

namespace {

struct LineTables {
    Offset t[8][25];
    LineTables() {
        static constexpr Offset Direction1[25] = {
            {-17, -6}, {-16, -5}, {-14, -5}, {-13, -4}, {-11, -4}, {-10, -3}, {-8, -3}, {-7, -2}, {-5, -2},
            {-4, -1},  {-2, -1},  {-1, 0},   {0, 0},    {1, 0},    {2, 1},    {4, 1},   {5, 2},   {7, 2},
            {8, 3},    {10, 3},   {11, 4},   {13, 4},   {14, 5},   {16, 5},   {17, 6}};
        for (int i = 0; i < 25; ++i) {
            const int step = i - 12;
            t[0][i] = {(3 * step) / 2, 0};
            t[1][i] = Direction1[i];
            t[2][i] = {step, step};
            t[3][i] = {Direction1[i].dy, Direction1[i].dx};
            t[4][i] = {0, (3 * step) / 2};
        }
        for (int i = 0; i < 25; ++i) {
            t[5][i] = {-t[3][i].dx, t[3][i].dy};
            t[6][i] = {-t[2][i].dx, t[2][i].dy};
            t[7][i] = {-t[1][i].dx, t[1][i].dy};
        }
    }
};

inline std::int32_t Pixel(const std::uint8_t* image, int x, int y) { return image[y * ImageColumns + x]; }

} // namespace

// The function-local static builds the tables once, on first use.
const Offset (&LineOffsetTables())[8][25] {
    static const LineTables tables;
    return tables.t;
}

// The entries of the profile step along line `direction`, using across[j - 1] for j = 1..23, so
// entry 13 sits at (x, y). Each entry sums the seven pixels at indices 9..15 of the
// perpendicular-coded line (direction + 4) % 8, each divided by 4. Both ends are 0. The caller
// must keep every offset, up to 18 + 4 pixels from (x, y), inside the image.
void RidgeProfile(const std::uint8_t* image, int x, int y, int direction, std::int32_t profile[25]) {
    const Offset* across = LineOffsetTables()[direction];
    const Offset* along = LineOffsetTables()[(direction + 4) % 8];
    profile[0] = profile[24] = 0;
    for (int j = 1; j <= 23; ++j) {
        std::int32_t sum = 0;
        for (int k = 9; k <= 15; ++k)
            sum += Pixel(image, x + across[j - 1].dx + along[k].dx, y + across[j - 1].dy + along[k].dy) / 4;
        profile[j] = sum;
    }
}

std::int32_t PeriodOfProfile(const std::int32_t p[25]) {
    std::int32_t s[25], m[22], t[21];
    s[0] = p[0];
    s[24] = p[24];
    // s is a 3-tap mean of the profile, with its ends copied.
    for (int i = 1; i <= 23; ++i) s[i] = (p[i - 1] + p[i] + p[i + 1]) / 3;
    // m[q] is the mean of s[q..q+4]. It is centred on s[q + 2], the sample tested against t[q].
    for (int q = 0; q <= 20; ++q) m[q] = (s[q] + s[q + 1] + s[q + 2] + s[q + 3] + s[q + 4]) / 5;
    m[21] = s[23];
    for (int q = 0; q <= 20; ++q) t[q] = (m[q] + m[q + 1]) / 2;
    std::int32_t run = 0, total = 0, count = 0;
    for (int q = 0; q <= 20; ++q) {
        // A run counts cells whose centre sample lies more than 2 below the local level t[q]. A
        // run is kept only if it is at least 2 long and ends where s[q + 4] rises more than 1
        // above that level. A run still open at q = 20 is never counted.
        if (s[q + 2] < t[q] - 2) {
            ++run;
        } else {
            if (run >= 2 && s[q + 4] > t[q] + 1) {
                total += run;
                ++count;
            }
            run = 0;
        }
    }
    // Twice the integer mean run length. For example, runs of 3 and 4 give 2 * (7 / 2) = 6, and no
    // kept run gives 0.
    return count == 0 ? 0 : 2 * (total / count);
}

// Each interior coarse block with a direction code takes a profile at its centre pixel (16j + 8,
// 16i + 8). Blocks without a code keep their earlier period until SmoothPeriods sets it to 0.
void EstimateRidgePeriods(ExtractionWork& w, const std::uint8_t* image) {
    for (int i = 1; i <= CoarseRows - 2; ++i)
        for (int j = 1; j <= CoarseColumns - 2; ++j) {
            const int code = w.coarseDirection[i][j];
            if (code >= NoDirection) continue;
            std::int32_t profile[25];
            RidgeProfile(image, 16 * j + 8, 16 * i + 8, (code + 4) % 8, profile);
            w.ridgePeriod[i][j] = static_cast<std::uint8_t>(PeriodOfProfile(profile));
        }
    SmoothPeriods(w);
}

// Works on interior coarse blocks 1..18 by 1..16. The snapshot is taken before blocks without a
// direction are set to 0, so the averages read the earlier periods.
void SmoothPeriods(ExtractionWork& w) {
    std::uint8_t copy[CoarseRows][CoarseColumns];
    std::memcpy(copy, w.ridgePeriod, sizeof copy);
    for (int i = 1; i <= 18; ++i)
        for (int j = 1; j <= 16; ++j)
            if (w.coarseDirection[i][j] == NoDirection) w.ridgePeriod[i][j] = 0;
    for (int i = 1; i <= 18; ++i) {
        for (int j = 1; j <= 16; ++j) {
            if (w.ridgePeriod[i][j] == 0) continue;
            // The four corner blocks keep their own period.
            if ((i == 1 || i == 18) && (j == 1 || j == 16)) continue;
            // Uses a 5 x 5 window, clamped at the edges to 4 rows or columns. For example, i = 1
            // uses rows 1..4, and i = 18 uses rows 15..18.
            const int r0 = i == 1 ? 1 : (i == 18 ? 15 : i - 2), r1 = i == 1 ? 4 : (i == 18 ? 18 : i + 2);
            const int c0 = j == 1 ? 1 : (j == 16 ? 13 : j - 2), c1 = j == 1 ? 4 : (j == 16 ? 16 : j + 2);
            std::int32_t sum = 0, count = 0;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    if (copy[r][c] != 0) {
                        sum += copy[r][c];
                        ++count;
                    }
            // Averages the non-zero periods. A block whose window holds none keeps its value.
            if (count) w.ridgePeriod[i][j] = static_cast<std::uint8_t>(sum / count);
        }
    }
}

// Mixes two direction codes. Codes 8 and above are treated as missing: one missing code yields the
// other, and both missing yield 8. Codes 5 or more apart are averaged across the wrap. For
// example, 1 and 7 give m = 4 and then (4 + 4) % 8 = 0, while 2 and 4 give 3.
std::int32_t MixDirections(std::int32_t a, std::int32_t b) {
    if (a < 8 && b < 8) {
        const std::int32_t m = (a + b) / 2;
        return std::abs(a - b) < 5 ? m : (m + 4) % 8;
    }
    if (a < 8) return a;
    if (b < 8) return b;
    return 8;
}

// Visits every second pixel. The top-left quarter of a coarse block uses that block's code, and
// the other quarters mix it with the right, lower or diagonal neighbour, so blocks i + 1 and j + 1
// must exist. The kernel window, 4 or 5 pixels each side, must stay inside the image.
void FilterRidges(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow,
                  const std::uint8_t* image) {
    for (int y = firstRow; y < endRow; y += 2) {
        for (int x = firstColumn; x < endColumn; x += 2) {
            const int i = y / 16, j = x / 16;
            const bool lowerHalf = y % 16 >= 8, rightHalf = x % 16 >= 8;
            const std::int32_t own = w.coarseDirection[i][j];
            std::int32_t direction;
            if (!lowerHalf && !rightHalf)
                direction = own;
            else if (!lowerHalf)
                direction = MixDirections(own, w.coarseDirection[i][j + 1]);
            else if (!rightHalf)
                direction = MixDirections(own, w.coarseDirection[i + 1][j]);
            else
                direction = MixDirections(own, w.coarseDirection[i + 1][j + 1]);
            // Pixels with no direction are skipped and keep their earlier cell value.
            if (direction >= 8) continue;
            std::int32_t response = 0;
            bool ridge;
            // Periods below 6 use the 9 x 9 kernel and the rest use the 11 x 11 one. A response
            // below the kernel's threshold marks a ridge.
            if (w.ridgePeriod[i][j] < 6) {
                const auto& k = RidgeKernel9[direction];
                for (int r = 0; r < 9; ++r) {
                    const std::uint8_t* px = image + (y - 4 + r) * ImageColumns + (x - 4);
                    for (int c = 0; c < 9; ++c) response += k[r][c] * px[c];
                }
                ridge = response < RidgeThreshold9;
            } else {
                const auto& k = RidgeKernel11[direction];
                for (int r = 0; r < 11; ++r) {
                    const std::uint8_t* px = image + (y - 5 + r) * ImageColumns + (x - 5);
                    for (int c = 0; c < 11; ++c) response += k[r][c] * px[c];
                }
                ridge = response < RidgeThreshold11;
            }
            // Cells are at half resolution, so pixel (x, y) maps to cell (x / 2, y / 2) and ridge
            // cells hold 0.
            w.ridgeCell[y / 2][x / 2] = ridge ? 0 : NoRidge;
        }
    }
}

// Runs two passes over cells 8..151 by 8..135. Each pass reads a snapshot, so a cell filled in a
// pass does not help its neighbours until the next pass. The buffer is static and is shared by
// every call.
void FillRidgeGaps(ExtractionWork& w) {
    static std::uint8_t before[CellRows][CellColumns];
    for (int pass = 0; pass < 2; ++pass) {
        std::memcpy(before, w.ridgeCell, sizeof before);
        for (int r = 8; r <= 151; ++r)
            for (int c = 8; c <= 135; ++c) {
                if (before[r][c] != NoRidge) continue;
                int zeros = 0;
                for (int rr = r - 1; rr <= r + 1; ++rr)
                    for (int cc = c - 1; cc <= c + 1; ++cc) zeros += before[rr][cc] == 0;
                // The cell itself is NoRidge, so 7 of its 8 neighbours must be ridge cells.
                if (zeros >= 7) w.ridgeCell[r][c] = 0;
            }
    }
}

// Ridge cells start at 0, so at level L foreground means below L. A cell peeled in a sub-pass
// becomes 200 - L, background for every later level, and a cell kept becomes L. Within the same
// level a kept cell counts as neither foreground nor background to the cells after it. Each level
// runs a west/east sub-pass and then a north/south sub-pass.
void ThinRidges(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow) {
    auto& g = w.ridgeCell;
    // Levels are stored as L and 200 - L, so at most 99 levels fit.
    for (int level = 1; level <= 99; ++level) {
        const int L = level;
        auto fg = [L](int v) { return v < L; };
        auto bg = [L](int v) { return v > 200 - L; };
        const std::uint8_t retained = static_cast<std::uint8_t>(L);
        const std::uint8_t removed = static_cast<std::uint8_t>(200 - L);
        bool changed = false;
        for (int r = firstRow; r < endRow; ++r) {
            for (int c = firstColumn; c < endColumn; ++c) {
                std::uint8_t& cell = g[r][c];
                if (!fg(cell)) continue;
                const int n = g[r - 1][c], s = g[r + 1][c], e = g[r][c + 1], wv = g[r][c - 1];
                const int ne = g[r - 1][c + 1], nw = g[r - 1][c - 1], se = g[r + 1][c + 1], sw = g[r + 1][c - 1];
                // With background to the west, the cell is peeled only if east is foreground, one
                // of n, ne, s or se is foreground, and each of n and s is foreground or has a
                // background corner beside it. Otherwise it is kept for this level.
                if (bg(wv)) {
                    if (fg(e) && (fg(ne) || fg(n) || fg(s) || fg(se)) && (fg(n) || bg(nw)) && (fg(s) || bg(sw))) {
                        cell = removed;
                        changed = true;
                    } else {
                        cell = retained;
                    }
                } else if (bg(e)) {
                    // With background to the east, the cell is peeled only if west is foreground
                    // and none of the three patterns below holds. Here >= L means not foreground
                    // and <= 200 - L means not background.
                    if (!fg(wv)) continue;
                    if (sw >= L && s >= L && n >= L && nw >= L) continue;
                    if (s >= L && se <= 200 - L) continue;
                    if (n >= L && ne <= 200 - L) continue;
                    cell = removed;
                    changed = true;
                }
            }
        }
        // Mirrors the first sub-pass with north and south in place of west and east.
        for (int r = firstRow; r < endRow; ++r) {
            for (int c = firstColumn; c < endColumn; ++c) {
                std::uint8_t& cell = g[r][c];
                if (!fg(cell)) continue;
                const int n = g[r - 1][c], s = g[r + 1][c], e = g[r][c + 1], wv = g[r][c - 1];
                const int ne = g[r - 1][c + 1], nw = g[r - 1][c - 1], se = g[r + 1][c + 1], sw = g[r + 1][c - 1];
                if (bg(n)) {
                    if (fg(s) && (fg(se) || fg(e) || fg(wv) || fg(sw)) && (fg(e) || bg(ne)) && (fg(wv) || bg(nw))) {
                        cell = removed;
                        changed = true;
                    } else {
                        cell = retained;
                    }
                } else if (bg(s)) {
                    if (!fg(n)) continue;
                    if (nw >= L && wv >= L && e >= L && ne >= L) continue;
                    if (wv >= L && sw <= 200 - L) continue;
                    if (e >= L && se <= 200 - L) continue;
                    cell = removed;
                    changed = true;
                }
            }
        }
        // Stops at the first level that peels nothing.
        if (!changed) break;
    }
    // Kept marks stay below 100 and peeled ones at or above 101, so the skeleton becomes 1 and
    // everything else 0.
    for (int r = firstRow; r < endRow; ++r)
        for (int c = firstColumn; c < endColumn; ++c) g[r][c] = g[r][c] < 100 ? 1 : 0;
}

// Clears skeleton cells that form a corner, such as a cell with w and n set while e, ne and se are
// clear. Cells are cleared in place, so later cells see earlier removals. Neighbours are read
// through bit 0.
void RemoveSkeletonCorners(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow) {
    auto& g = w.ridgeCell;
    for (int r = firstRow; r < endRow; ++r) {
        for (int c = firstColumn; c < endColumn; ++c) {
            if (g[r][c] == 0) continue;
            const bool n = g[r - 1][c] & 1, s = g[r + 1][c] & 1, e = g[r][c + 1] & 1, wv = g[r][c - 1] & 1;
            const bool ne = g[r - 1][c + 1] & 1, nw = g[r - 1][c - 1] & 1, se = g[r + 1][c + 1] & 1,
                       sw = g[r + 1][c - 1] & 1;
            if ((wv && (n || s) && !e && !ne && !se) || (e && (n || s) && !wv && !nw && !sw) ||
                (s && (e || wv) && !n && !ne && !nw) || (n && (e || wv) && !s && !se && !sw) ||
                (e && s && (n != wv)) || (wv && n && (e != s)))
                g[r][c] = 0;
        }
    }
}

} // namespace ridgelop
