// Minutiae read off the labelled skeleton: suppression, direction, refusal, order.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ExtractionWork.h"
#include "Tables.h"

namespace ridgelop {

namespace {

// FollowRidge accepts only values 1 to 127, which excludes cells with this bit set as well as
// NoRidge (200).
constexpr std::uint8_t Mark = 128;
// Tiles of 4 x 4 cells: 40 x 36 tiles cover the 160 x 144 cell grid.
constexpr int TileRows = 40, TileColumns = 36;

// Turns every value of 2 or more in the tile into plain ridge 1, so no minutia is read there.
void LabelsToRidge(ExtractionWork& w, int ti, int tj) {
    for (int r = 4 * ti; r < 4 * ti + 4; ++r)
        for (int c = 4 * tj; c < 4 * tj + 4; ++c)
            if (w.ridgeCell[r][c] >= 2) w.ridgeCell[r][c] = 1;
}

// Both row and column bounds are inclusive; only cells equal to 1 are counted.
int CountRidgeCells(const ExtractionWork& w, int r0, int r1, int c0, int c1) {
    int count = 0;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) count += w.ridgeCell[r][c] == 1;
    return count;
}

// Reverses a direction on the 128-step circle: 10 gives 74, and 100 gives 36.
inline std::int32_t Opposite(std::int32_t a) { return (a + 64) % 128; }

// Follows unmarked skeleton cells from the last of `count` points; returns the number of points, 0 on failure.
int FollowRidge(ExtractionWork& w, CellPoint (&points)[7], int count) {
    const int start = count;
    bool ok = true;
    while (count < 7) {
        const CellPoint current = points[count - 1];
        CellPoint next{-1, -1};
        bool edge = false;
        for (const CellPoint& d : NeighbourOffsets) {
            const int x = current.x + d.x, y = current.y + d.y;
            if (x < 0 || x >= CellColumns || y < 0 || y >= CellRows) {
                edge = true;
                break;
            }
            const std::uint8_t v = w.ridgeCell[y][x];
            if (v >= 1 && v <= 127) {
                next = {x, y};
                break;
            }
        }
        if (edge) {
            ok = count >= 5;
            break;
        }
        if (next.x < 0) {
            ok = false;
            break;
        }
        std::uint8_t& cell = w.ridgeCell[next.y][next.x];
        cell |= Mark;
        points[count++] = next;
        // Masking off the mark just set makes the trace stop at any other label.
        if ((cell & 127) != 1) break;
    }
    for (int i = start; i < count; ++i) w.ridgeCell[points[i].y][points[i].x] &= 127;
    return ok ? count : 0;
}

} // namespace

// Counts labels of 2 or more per tile, and tiles with more than one lose their labels. The counts
// are kept from before that demotion. The 5 x 5 tile sums then mark crowded tiles (above 10). A
// tile whose 16-pixel coarse block has no direction marks every non-empty tile in its 3 x 3
// surround. All marked tiles are demoted.
void SuppressUnreliableMinutiae(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow) {
    auto& g = w.ridgeCell;
    int count[TileRows][TileColumns] = {};
    int neighbourhood[TileRows][TileColumns] = {};
    for (int ti = 2; ti <= 35; ++ti)
        for (int tj = 2; tj <= 31; ++tj) {
            int n = 0;
            for (int r = 4 * ti; r < 4 * ti + 4; ++r)
                for (int c = 4 * tj; c < 4 * tj + 4; ++c) n += g[r][c] >= 2;
            count[ti][tj] = n;
        }
    for (int ti = 2; ti <= 35; ++ti)
        for (int tj = 2; tj <= 31; ++tj)
            if (count[ti][tj] > 1) LabelsToRidge(w, ti, tj);
    for (int ti = 2; ti <= 35; ++ti)
        for (int tj = 2; tj <= 31; ++tj) {
            int sum = 0;
            for (int i = ti - 2; i <= ti + 2; ++i)
                for (int j = tj - 2; j <= tj + 2; ++j) sum += count[i][j];
            neighbourhood[ti][tj] = sum;
        }
    for (int ti = 2; ti <= 35; ++ti)
        for (int tj = 2; tj <= 31; ++tj) {
            if (w.coarseDirection[ti / 2][tj / 2] >= NoDirection) {
                for (int i = ti - 1; i <= ti + 1; ++i)
                    for (int j = tj - 1; j <= tj + 1; ++j)
                        if (count[i][j] != 0) count[i][j] = 2;
            } else if (neighbourhood[ti][tj] > 10) {
                count[ti][tj] = 2;
            }
        }
    // This pass reaches one tile further than the marking loops, as far as the 3 x 3 marking can
    // go.
    for (int ti = 1; ti <= 36; ++ti)
        for (int tj = 1; tj <= 32; ++tj)
            if (count[ti][tj] > 1) LabelsToRidge(w, ti, tj);

    // Edge bands: a label keeps its value only with at least 2 ridge cells between it and the edge.
    const int lastRow = endRow - 1, lastColumn = endColumn - 1;
    // For the left band up to column 47, a label survives only with at least 2 ridge cells among
    // up to 11 columns to its left (not past column 10) in its three rows. For example, column 15
    // checks columns 10 to 14. The other bands mirror this, bounded at column 134, row 10 and row
    // 150.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= 47; ++c)
            if (g[r][c] >= 2 && CountRidgeCells(w, r - 1, r + 1, std::max(c - 11, 10), c - 1) < 2) g[r][c] = 1;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = 96; c <= lastColumn; ++c)
            if (g[r][c] >= 2 && CountRidgeCells(w, r - 1, r + 1, c + 1, std::min(c + 11, 134)) < 2) g[r][c] = 1;
    for (int r = firstRow; r <= 52; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            if (g[r][c] >= 2 && CountRidgeCells(w, std::max(r - 11, 10), r - 1, c - 1, c + 1) < 2) g[r][c] = 1;
    for (int r = 107; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            if (g[r][c] >= 2 && CountRidgeCells(w, r + 1, std::min(r + 11, 150), c - 1, c + 1) < 2) g[r][c] = 1;
}

// For label 3 (an ending), the single ridge is traced and the result is the reverse of the offset
// from its traced end. For label 5 (a bifurcation), the first three set neighbours become branch
// starts. They are marked so that traces cannot cross, and each branch is traced. The result is
// the reverse of the branch outside the closest pair. A result of 128 means no direction: another
// label, fewer than three branches, or any failed trace.
std::int32_t MinutiaDirection(ExtractionWork& w, int column, int row) {
    auto& g = w.ridgeCell;
    const std::uint8_t label = g[row][column];
    if (label == 3) {
        CellPoint points[7] = {{column, row}};
        g[row][column] |= Mark;
        const int n = FollowRidge(w, points, 1);
        g[row][column] &= 127;
        if (n == 0) return 128;
        return Opposite(OffsetDirection(column - points[n - 1].x, row - points[n - 1].y));
    }
    if (label != 5) return 128;

    CellPoint starts[3];
    int taken = 0;
    for (const CellPoint& d : NeighbourOffsets) {
        if (taken == 3) break;
        const int x = column + d.x, y = row + d.y;
        if (g[y][x] != 0) starts[taken++] = {x, y};
    }
    if (taken < 3) return 128;
    g[row][column] |= Mark;
    for (const CellPoint& s : starts) g[s.y][s.x] |= Mark;
    std::int32_t a[3];
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
        CellPoint points[7] = {{column, row}, starts[i]};
        const int n = FollowRidge(w, points, 2);
        if (n == 0)
            ok = false;
        else
            a[i] = OffsetDirection(points[n - 1].x - column, points[n - 1].y - row);
    }
    g[row][column] &= 127;
    for (const CellPoint& s : starts) g[s.y][s.x] &= 127;
    if (!ok) return 128;
    // Gives the shorter separation on the 128-step circle: 10 and 120 are 18 apart.
    auto apart = [](std::int32_t p, std::int32_t q) {
        const std::int32_t d = std::abs(p - q);
        return d > 64 ? 128 - d : d;
    };
    const std::int32_t d01 = apart(a[0], a[1]), d12 = apart(a[1], a[2]), d02 = apart(a[0], a[2]);
    // With a0 = 0, a1 = 10 and a2 = 64, d01 = 10 is the smallest, so the result is Opposite(64),
    // which is 0.
    if (d01 <= d12 && d01 <= d02) return Opposite(a[2]);
    if (d12 <= d02) return Opposite(a[0]);
    return Opposite(a[1]);
}

bool RejectMinutia(const ExtractionWork& w, std::int32_t angle, std::int32_t x, std::int32_t y, int column, int row,
                   bool ending) {
    if (ending) {
        // Folds the angle into 0 to 64 (64 becomes 0) and rounds it to an eighth. For example, 100
        // folds to 36, and u = (360 / 8 + 5) / 10 = 5. An ending whose step is 3 to 5 away from
        // its block's coarse direction is refused.
        const std::int32_t folded = angle > 64 ? angle - 64 : (angle == 64 ? 0 : angle);
        const std::int32_t u = ((10 * folded) / 8 + 5) / 10;
        const std::int32_t k = w.coarseDirection[row / 8][column / 8];
        if (u == (k + 3) % 8 || u == (k + 4) % 8 || u == (k + 5) % 8) return true;
    }
    // Crowding is checked against minutiae already accepted: one within 5, two within 10 or three
    // within 20 (in both x and y) refuses this one. Acceptance therefore depends on scan order.
    int within20 = 0, within10 = 0, within5 = 0;
    for (int i = 0; i < w.minutiaCount; ++i) {
        const std::int32_t dx = std::abs(w.minutiae[i].x - x), dy = std::abs(w.minutiae[i].y - y);
        if (dx < 20 && dy < 20) ++within20;
        if (dx < 10 && dy < 10) ++within10;
        if (dx < 5 && dy < 5) ++within5;
    }
    return within5 >= 1 || within10 >= 2 || within20 >= 3;
}

// Cell (c, r) becomes the centred pixel point (2c - 144, 2r - 160), so cell (72, 80) maps to (0,
// 0). The key is the squared cell distance from that centre, and it is used by OrderMinutiae.
void CollectMinutiae(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow) {
    for (int r = firstRow; r < endRow && w.minutiaCount < MaxMinutiae; ++r) {
        for (int c = firstColumn; c < endColumn && w.minutiaCount < MaxMinutiae; ++c) {
            const std::uint8_t label = w.ridgeCell[r][c];
            if (label != 3 && label != 5) continue;
            const std::int32_t a = MinutiaDirection(w, c, r);
            if (a == 128) continue;
            const std::int32_t x = 2 * c - 144, y = 2 * r - 160;
            if (RejectMinutia(w, a, x, y, c, r, label == 3)) continue;
            Minutia& m = w.minutiae[w.minutiaCount];
            m.x = x;
            m.y = y;
            m.angle = static_cast<std::uint8_t>(a);
            m.kind = label == 5 ? 0 : 1;
            w.distanceKey[w.minutiaCount] = (r - 80) * (r - 80) + (c - 72) * (c - 72);
            ++w.minutiaCount;
        }
    }
}

// Suppression must demote labels before collection reads them.
void DetectMinutiae(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow) {
    w.minutiaCount = 0;
    SuppressUnreliableMinutiae(w, firstColumn, firstRow, endColumn, endRow);
    CollectMinutiae(w, firstColumn, firstRow, endColumn, endRow);
    OrderMinutiae(w.minutiaCount, w.minutiae, w.distanceKey);
}

// Runs two Shell sorts that keep keys paired with minutiae. The first sorts all minutiae by
// ascending distance key. The second re-sorts only the first MaxStoredMinutiae, the ones nearest
// the centre, by descending x; the rest stay after them in distance order. Neither sort keeps a
// fixed order for ties.
void OrderMinutiae(std::int32_t count, Minutia* list, std::int32_t* keys) {
    for (int gap = count / 2; gap > 0; gap /= 2)
        for (int i = gap; i < count; ++i)
            for (int j = i - gap; j >= 0 && keys[j] > keys[j + gap]; j -= gap) {
                std::swap(keys[j], keys[j + gap]);
                std::swap(list[j], list[j + gap]);
            }
    const int n = std::min(count, MaxStoredMinutiae);
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; ++i)
            for (int j = i - gap; j >= 0 && list[j].x < list[j + gap].x; j -= gap) {
                std::swap(keys[j], keys[j + gap]);
                std::swap(list[j], list[j + gap]);
            }
}

} // namespace ridgelop
