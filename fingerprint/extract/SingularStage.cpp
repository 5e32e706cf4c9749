// Core and delta points of the smoothed fine orientation field.
#include <cstdlib>
#include <cstring>

#include "ExtractionWork.h"

namespace ridgelop {

namespace {

// Choice: no limit on labels, regions or candidates; every array holds as many as the grid allows.
constexpr int MaxLabels = FineRows * FineColumns + 1;

// RayBase holds eight rays of five (dc, dr) offsets, starting two blocks away: ray 0 points up,
// ray 2 up-right and ray 4 right. ClassifyCore negates them to get rays 8..15.
struct RayPoint {
    int dc, dr;
};
constexpr RayPoint RayBase[8][5] = {
    {{0, -2}, {0, -3}, {0, -4}, {0, -5}, {0, -6}}, {{1, -2}, {1, -3}, {2, -4}, {2, -5}, {2, -6}},
    {{1, -1}, {2, -2}, {3, -3}, {4, -4}, {5, -5}}, {{2, -1}, {3, -1}, {4, -2}, {5, -2}, {6, -2}},
    {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},      {{2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}},
    {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},      {{1, 2}, {1, 3}, {2, 4}, {2, 5}, {2, 6}},
};

// Sectors holds eight 3 x 3 block windows about four blocks out: sector 0 above, then clockwise,
// with 2 to the right, 4 below and 6 to the left.
struct Sector {
    int c0, c1, r0, r1;
};
constexpr Sector Sectors[8] = {{-1, 1, -5, -3}, {2, 4, -4, -2},  {3, 5, -2, 0},   {2, 4, 2, 4},
                               {-1, 1, 3, 5},   {-4, -2, 2, 4}, {-5, -3, -2, 0}, {-4, -2, -4, -2}};

// Direction code of a fine block; blocks beyond the grid have no direction.
inline int CodeAt(const ExtractionWork& w, int row, int column) {
    if (row < 0 || row >= FineRows || column < 0 || column >= FineColumns) return NoDirection;
    return w.fineDirection[row][column];
}

// Counts the codes 0 to 7, sorts them and gives the top and second code with their counts.
struct CodeCounts {
    std::int32_t valid = 0, topCode = 0, topCount = 0, secondCode = 0, secondCount = 0;
};
// Counts only codes below 8, sorts the counts ascending with their codes carried along, and reads
// the top two from the end. With no valid code both counts are 0, and the order of tied codes
// follows the sort.
CodeCounts Tally(const int* codes, int n) {
    std::int32_t counts[8] = {}, index[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    CodeCounts t;
    for (int i = 0; i < n; ++i)
        if (codes[i] < 8) {
            ++counts[codes[i]];
            ++t.valid;
        }
    SortCounts(counts, index, 0, 7);
    t.topCode = index[7];
    t.topCount = counts[7];
    t.secondCode = index[6];
    t.secondCount = counts[6];
    return t;
}

struct StepCounts {
    int negatives = 0, positives = 0, tens = 0, sum = 0;
};

// Steps between neighbouring codes around a ring of n: the difference folded into -4..4, a half
// turn (+-4) counted as `halfTurn`, and 10 where either code is not a direction.
StepCounts CountSteps(const int* codes, int n, int halfTurn) {
    StepCounts s;
    for (int k = 0; k < n; ++k) {
        // For example, a = 7 and b = 0 give 7, which folds to -1, while a = 0 and b = 7 give +1.
        // Ten-steps count as positive and add 10 to sum.
        const int a = codes[k], b = codes[(k + 1) % n];
        int step = 10;
        if (a < 10 && b < 10) {
            step = a - b;
            if (step >= 5) step -= 8;
            if (step < -4) step += 8;
            if (std::abs(step) == 4) step = halfTurn;
        }
        if (step < 0) ++s.negatives;
        if (step >= 1 && step <= 9) ++s.positives;
        if (step == 10) ++s.tens;
        s.sum += step;
    }
    return s;
}

} // namespace

// Sorts a[lo..hi] ascending in place and makes the same swaps in b, so b[k] stays the code of
// a[k]. It recurses on the left part and loops on the right.
void SortCounts(std::int32_t* a, std::int32_t* b, int lo, int hi) {
    int lo0 = lo;
    do {
        int i = lo0, j = hi;
        const std::int32_t pivot = a[(lo0 + hi) / 2];
        for (;;) {
            while (i < hi && a[i] < pivot) ++i;
            while (j > lo0 && pivot < a[j]) --j;
            if (i >= j) break;
            std::swap(a[i], a[j]);
            std::swap(b[i], b[j]);
            ++i;
            --j;
        }
        if (lo0 < i - 1) SortCounts(a, b, lo0, i - 1);
        lo0 = j + 1;
    } while (lo0 < hi);
}

// Steps around the eight neighbours from N clockwise. Neighbours beyond the grid, and invalid
// angles, enter as InvalidAngle.
std::int32_t PoincareIndex(const ExtractionWork& w, int row, int column) {
    static constexpr int dr[8] = {-1, -1, 0, 1, 1, 1, 0, -1}; // N, NE, E, SE, S, SW, W, NW
    static constexpr int dc[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    std::int32_t angle[8];
    for (int i = 0; i < 8; ++i) {
        const int r = row + dr[i], c = column + dc[i];
        angle[i] = (r < 0 || r >= FineRows || c < 0 || c >= FineColumns) ? InvalidAngle : w.fineAngle[r][c];
    }
    std::int32_t sum = 0;
    for (int i = 0; i < 8; ++i) {
        // Differences within ±90 are added as they are, a difference below -90 adds d + 180, and
        // one above 90 adds 180 - d.
        const std::int32_t d = angle[i] - angle[(i + 1) % 8];
        if (std::abs(d) <= 90)
            sum += d;
        else if (d < -90)
            sum += d + 180;
        else
            sum += 180 - d;
    }
    // 180 marks a delta candidate and -180..-100 a core candidate. Other non-zero sums give 2 and
    // a zero sum gives 0, so the index never returns 1, which FindSingularPoints uses for straight
    // blocks.
    if (sum == 180) return 180;
    if (sum >= -180 && sum <= -100) return -180;
    return sum != 0 ? 2 : 0;
}

// Returns 1 for a core found through the upward ray, 2 for one found through the downward ray, and
// 0 for no core.
std::int32_t ClassifyCore(const ExtractionWork& w, int row, int column) {
    int rayCode[16];
    for (int j = 0; j < 16; ++j) {
        const int sign = j < 8 ? 1 : -1;
        int codes[5];
        for (int p = 0; p < 5; ++p) {
            const RayPoint& o = RayBase[j % 8][p];
            codes[p] = CodeAt(w, row + sign * o.dr, column + sign * o.dc);
        }
        const CodeCounts t = Tally(codes, 5);
        // A code held by 3 of a ray's 5 points wins.
        if (t.topCount >= 3) {
            rayCode[j] = t.valid >= 3 ? t.topCode : 10;
        } else if (t.valid < 3) {
            rayCode[j] = 10;
        } else {
            // e measures how far apart the top two codes are. Codes 1 or 7 apart keep the top code
            // and codes 2 or 3 apart take their mean. Codes 5 or 6 apart take the mean across the
            // wrap: top 1 and second 6 give (8 - |3 - 4|) % 8 = 7. Codes exactly 4 apart mark the
            // ray 10.
            const int e = std::abs(t.topCode - t.secondCode);
            if (t.topCount == t.secondCount || e == 1 || e == 7)
                rayCode[j] = t.topCode;
            else if (e == 2 || e == 3)
                rayCode[j] = (t.topCode + t.secondCode) / 2;
            else if (e == 5 || e == 6)
                rayCode[j] = (8 - std::abs((t.topCode + t.secondCode) / 2 - 4)) % 8;
            else
                rayCode[j] = 10;
        }
    }
    // A half turn counts as +4 here.
    const StepCounts s = CountSteps(rayCode, 16, 4);
    int rays07 = 0;
    for (int j = 0; j < 16; ++j) {
        if (rayCode[j] == 0 || rayCode[j] == 7) ++rays07;
    }
    // The kind depends on the codes of ray 0 (up) and ray 8 (down).
    int kind = 0;
    if (rayCode[0] == 0 || rayCode[0] == 1 || rayCode[0] == 7 ||
        (rayCode[0] == 2 && (rayCode[15] == 7 || rayCode[15] == 0)))
        kind = 1;
    else if (rayCode[8] == 0 || rayCode[8] == 1 || rayCode[8] == 2 || rayCode[8] == 7)
        kind = 2;

    // Accepts a ring that sums to -8 with fewer than 6 undefined rays, or one with only falling
    // steps. Otherwise it needs at least 3 undefined rays, at least 3 falls and no rises. Accepted
    // rings are refused when 4 or more rays have code 0 or 7.
    if (s.sum == -8 && s.tens < 6) return kind;
    if (s.negatives > 3 && s.positives == 0) return rays07 < 4 ? kind : 0;
    if (s.tens < 3 || s.negatives < 3 || s.positives > 0) return 0;
    return rays07 < 4 ? kind : 0;
}

// Returns 1 for a delta and 0 otherwise.
std::int32_t IsDelta(const ExtractionWork& w, int row, int column) {
    int sectorCode[8];
    for (int k = 0; k < 8; ++k) {
        int codes[9], n = 0;
        for (int dr = Sectors[k].r0; dr <= Sectors[k].r1; ++dr)
            for (int dc = Sectors[k].c0; dc <= Sectors[k].c1; ++dc) codes[n++] = CodeAt(w, row + dr, column + dc);
        const CodeCounts t = Tally(codes, 9);
        if (t.topCount >= 5) {
            // A sector's code needs 5 of its 9 blocks, or the top two codes with at least 6 valid
            // blocks.
            sectorCode[k] = t.valid >= 6 ? t.topCode : 10;
        } else if (t.valid < 6) {
            sectorCode[k] = 10;
        } else {
            const int e = std::abs(t.topCode - t.secondCode);
            const int m = (t.topCode + t.secondCode) / 2;
            // Codes 4 or more apart are averaged across the wrap. For example, top 0 and second 5
            // give m = 2 and then (8 - 2) % 8 = 6.
            sectorCode[k] = e < 4 ? m : (8 - std::abs(m - 4)) % 8;
        }
    }
    const StepCounts s = CountSteps(sectorCode, 8, 1);
    const int s0 = sectorCode[0], s4 = sectorCode[4];
    // The sector above must have code 2..5 and the sector below code 6, 7, 0 or 1.
    if (!(s0 >= 2 && s0 <= 5) || !(s4 == 7 || s4 == 0 || s4 == 1 || s4 == 6)) return 0;
    if (s.negatives == 0 && s.positives > 3) return 1;
    // Half turns count as +1 here. r accepts a ring summing to 8 with at most one fall.
    const int r = (s.sum == 8 && s.negatives < 2) ? 1 : 0;
    if (s.tens < 3 || s.negatives > 0) return r;
    if (s.positives > 2) return 1;
    return r;
}

namespace {

// Builds a curvature map over blocks 2..37 by 2..33. The first pass gives each directed block the
// mean folded angle difference to its directed 3 x 3 neighbours, where the centre adds 0. It needs
// 8 or 9 of the 9 blocks to be directed, and gives 0 otherwise.
void CurvatureMap(const ExtractionWork& w, std::int32_t (&out)[FineRows][FineColumns]) {
    std::int32_t v[FineRows][FineColumns] = {};
    for (int r = 2; r <= 37; ++r) {
        for (int c = 2; c <= 33; ++c) {
            if (w.fineDirection[r][c] >= 8) continue;
            std::int32_t sum = 0, count = 0;
            for (int rr = r - 1; rr <= r + 1; ++rr)
                for (int cc = c - 1; cc <= c + 1; ++cc) {
                    if (w.fineDirection[rr][cc] >= 8) continue;
                    // Folding maps 170 to 10, so orientations close across the ±90 seam count as
                    // close.
                    std::int32_t d = std::abs(w.fineAngle[rr][cc] - w.fineAngle[r][c]);
                    if (d >= 90) d = 180 - d;
                    sum += d;
                    ++count;
                }
            v[r][c] = count > 7 ? sum / count : 0;
        }
    }
    // out is a reference to an array, so sizeof covers the whole grid.
    std::memset(out, 0, sizeof out);
    for (int r = 2; r <= 37; ++r) {
        for (int c = 2; c <= 33; ++c) {
            std::int32_t sum = 0, count = 0;
            for (int rr = r - 1; rr <= r + 1; ++rr)
                for (int cc = c - 1; cc <= c + 1; ++cc) {
                    // The second pass averages v over directed neighbours, whether or not the
                    // centre block is directed, and values below 11 become 0.
                    if (w.fineDirection[rr][cc] >= 8) continue;
                    sum += v[rr][cc];
                    ++count;
                }
            const std::int32_t value = count ? sum / count : 0;
            out[r][c] = value < 11 ? 0 : value;
        }
    }
}

// Straight blocks (1) are background. Every other value is foreground, including the 0 left on
// blocks with no direction and outside rows 2..37 and columns 2..33.
inline bool Foreground(const SingularMaps& m, int r, int c) { return m.poincare[r][c] != 1; }

} // namespace

// Labels connected foreground blocks in two raster passes. Where two labelled neighbours meet, the
// lower label is kept and written over the single neighbour cell holding the higher one, not over
// its whole region. Then regions of fewer than 5 blocks within rows 3..36 and columns 3..32 become
// 0, and the rest are renumbered 1..n in label order. Cells outside that inner area keep their raw
// labels.
int LabelRegions(SingularMaps& m) {
    std::memset(m.label, 0, sizeof m.label);
    int next = 1;
    for (int r = 2; r <= 37; ++r) {
        for (int c = 2; c <= 33; ++c) {
            if (!Foreground(m, r, c)) continue;
            const bool up = Foreground(m, r - 1, c), left = Foreground(m, r, c - 1);
            // Neighbours in row 1 or column 1 are foreground but never labelled, so they pass on
            // label 0.
            if (!up && !left) {
                m.label[r][c] = next++;
            } else if (up != left) {
                m.label[r][c] = up ? m.label[r - 1][c] : m.label[r][c - 1];
            } else {
                std::int32_t& a = m.label[r - 1][c];
                std::int32_t& b = m.label[r][c - 1];
                const std::int32_t low = a < b ? a : b;
                m.label[r][c] = low;
                (a < b ? b : a) = low;
            }
        }
    }
    // The backward pass carries the lower labels from the down and right neighbours.
    for (int r = 37; r >= 3; --r) {
        for (int c = 33; c >= 3; --c) {
            if (!Foreground(m, r, c)) continue;
            const bool down = Foreground(m, r + 1, c), right = Foreground(m, r, c + 1);
            if (!down && !right) continue;
            if (down != right) {
                m.label[r][c] = down ? m.label[r + 1][c] : m.label[r][c + 1];
            } else {
                std::int32_t& a = m.label[r + 1][c];
                std::int32_t& b = m.label[r][c + 1];
                const std::int32_t low = a < b ? a : b;
                m.label[r][c] = low;
                (a < b ? b : a) = low;
            }
        }
    }
    // The static buffers are shared between calls.
    static std::int32_t count[MaxLabels];
    static std::int32_t renumber[MaxLabels];
    std::memset(count, 0, sizeof count);
    for (int r = 3; r <= 36; ++r)
        for (int c = 3; c <= 32; ++c)
            if (m.label[r][c] > 0) ++count[m.label[r][c]];
    int n = 0;
    // For example, raw labels with counts 3, 7 and 5 become 0, 1 and 2.
    for (int l = 1; l < next && l < MaxLabels; ++l) renumber[l] = count[l] >= 5 ? ++n : 0;
    for (int r = 3; r <= 36; ++r)
        for (int c = 3; c <= 32; ++c)
            if (m.label[r][c] > 0) m.label[r][c] = renumber[m.label[r][c]];
    return n;
}

namespace {

struct Candidate {
    int region;
    std::int32_t row, column; // pixels
    std::int32_t kind;
};

} // namespace

// Slots 0 and 1 of found, row and column hold the cores of kind 1 and kind 2, and slots 2 and 3
// hold up to two deltas, in pixels. Only blocks with curvature get a Poincaré index, and the rest
// are marked straight. The search stops, with stageCode 0, when no block is curved or when 30% or
// more of the directed blocks are. For example, 90 curved blocks of 300 give 300 per mille.
void FindSingularPoints(ExtractionWork& w) {
    SingularPoints& sp = w.singular;
    sp.found = {};
    sp.column = {};
    sp.row = {};
    sp.stageCode = 0;

    static SingularMaps m;
    CurvatureMap(w, m.curvature);
    std::memset(m.poincare, 0, sizeof m.poincare);
    std::int32_t curved = 0, straight = 0;
    for (int r = 2; r <= 37; ++r)
        for (int c = 2; c <= 33; ++c) {
            if (w.fineDirection[r][c] == NoDirection) continue;
            if (m.curvature[r][c] != 0) {
                m.poincare[r][c] = PoincareIndex(w, r, c);
                ++curved;
            } else {
                m.poincare[r][c] = 1;
                ++straight;
            }
        }
    if (curved == 0 || 1000 * curved / (curved + straight) >= 300) return;

    const int n = LabelRegions(m);

    // Region statistics over rows 2 to 37 and columns 2 to 33 (fine-block units).
    static std::int32_t sumRow[MaxLabels], sumColumn[MaxLabels], blocks[MaxLabels];
    static std::int32_t varRow[MaxLabels], varColumn[MaxLabels], meanRow[MaxLabels], meanColumn[MaxLabels];
    for (int k = 0; k <= n; ++k) sumRow[k] = sumColumn[k] = blocks[k] = varRow[k] = varColumn[k] = 0;
    auto inRegion = [&](int r, int c) { return m.label[r][c] >= 1 && m.label[r][c] <= n; };
    for (int r = 2; r <= 37; ++r)
        for (int c = 2; c <= 33; ++c)
            if (inRegion(r, c)) {
                const int k = m.label[r][c];
                sumRow[k] += r;
                sumColumn[k] += c;
                ++blocks[k];
            }
    for (int k = 1; k <= n; ++k) {
        meanRow[k] = blocks[k] ? sumRow[k] / blocks[k] : 0;
        meanColumn[k] = blocks[k] ? sumColumn[k] / blocks[k] : 0;
    }
    for (int r = 2; r <= 37; ++r)
        for (int c = 2; c <= 33; ++c)
            if (inRegion(r, c)) {
                const int k = m.label[r][c];
                varRow[k] += (r - meanRow[k]) * (r - meanRow[k]);
                varColumn[k] += (c - meanColumn[k]) * (c - meanColumn[k]);
            }
    for (int k = 1; k <= n; ++k) {
        varRow[k] = blocks[k] ? varRow[k] / blocks[k] : 0;
        varColumn[k] = blocks[k] ? varColumn[k] / blocks[k] : 0;
    }

    // Candidates: blocks of P = 180 (delta) or -180 (core) grouped within 5 x 5 blocks.
    static Candidate deltas[FineRows * FineColumns], cores[FineRows * FineColumns];
    int deltaCount = 0, coreCount = 0;
    constexpr std::int32_t Taken = -1;
    // For each region, a ±180 block gathers every block of the same index and region within 5 x 5
    // into one candidate at their mean block centre (8r + 4), marking them Taken so they start no
    // other candidate. count is at least 1 because the block itself matches.
    for (int k = 1; k <= n; ++k) {
        for (int r = 3; r <= 36; ++r) {
            for (int c = 3; c <= 32; ++c) {
                const std::int32_t p = m.poincare[r][c];
                if (m.label[r][c] != k || (p != 180 && p != -180)) continue;
                std::int32_t sumR = 0, sumC = 0, count = 0;
                for (int rr = r - 2; rr <= r + 2; ++rr)
                    for (int cc = c - 2; cc <= c + 2; ++cc)
                        if (m.poincare[rr][cc] == p && m.label[rr][cc] == k) {
                            m.label[rr][cc] = Taken;
                            sumR += 8 * rr + 4;
                            sumC += 8 * cc + 4;
                            ++count;
                        }
                Candidate cand{k, sumR / count, sumC / count, 0};
                if (p == 180)
                    deltas[deltaCount++] = cand;
                else
                    cores[coreCount++] = cand;
            }
        }
    }

    // Deltas.
    static std::int32_t pointsInRegion[MaxLabels];
    for (int k = 0; k <= n; ++k) pointsInRegion[k] = 0;
    int deltaPoints = 0;
    Candidate firstDeltas[2]{};
    // IsDelta receives the block holding the candidate. Only the first two confirmed deltas are
    // kept, and pointsInRegion counts confirmed points per region.
    for (int i = 0; i < deltaCount; ++i) {
        if (!IsDelta(w, deltas[i].row / 8, deltas[i].column / 8)) continue;
        if (deltaPoints < 2) firstDeltas[deltaPoints] = deltas[i];
        ++deltaPoints;
        ++pointsInRegion[deltas[i].region];
    }
    // Three or more confirmed deltas report none.
    if (deltaPoints == 1 || deltaPoints == 2) {
        for (int d = 0; d < deltaPoints; ++d) {
            sp.found[2 + d] = true;
            sp.row[2 + d] = firstDeltas[d].row;
            sp.column[2 + d] = firstDeltas[d].column;
        }
    }

    // Cores.
    int kindOne = 0, kindTwo = 0;
    for (int i = 0; i < coreCount; ++i) {
        cores[i].kind = ClassifyCore(w, cores[i].row / 8, cores[i].column / 8);
        if (cores[i].kind == 1) ++kindOne;
        if (cores[i].kind == 2) ++kindTwo;
        if (cores[i].kind != 0) ++pointsInRegion[cores[i].region];
    }
    int coresStored = 0;
    // Cores are stored only when at most one is of kind 1 and at most one of kind 2, so each slot
    // is written at most once.
    if (kindOne <= 1 && kindTwo <= 1) {
        for (int i = 0; i < coreCount; ++i) {
            Candidate& c = cores[i];
            const int k = c.region;
            // Only a core that is the sole confirmed point of its region is tested.
            if (c.kind == 0 || pointsInRegion[k] != 1) continue;
            const std::int32_t vr = varRow[k], vc = varColumn[k];
            // The region must be taller than wide: row variance above column variance by more than
            // 1 with column variance below 2, or by more than 2 with column variance above 1.
            if (!((vr - vc > 1 && vc < 2) || (vr - vc > 2 && vc > 1))) continue;
            const std::int32_t blockRow = c.row / 8;
            // For example, vr = 6 and vc = 1 drop a kind 1 core whose block row is at most meanRow
            // + 1.
            if (c.kind == 1 && blockRow <= meanRow[k] + (vr - vc) / 4) c.kind = 0;
            if (c.kind == 2 && blockRow >= meanRow[k] - (vr - vc) / 3) c.kind = 0;
        }
        for (int i = 0; i < coreCount; ++i) {
            const int kind = cores[i].kind;
            if (kind != 1 && kind != 2) continue;
            sp.found[kind - 1] = true;
            sp.row[kind - 1] = cores[i].row;
            sp.column[kind - 1] = cores[i].column;
            ++coresStored;
        }
    }
    // stageCode is 2 when any core is stored or one or two deltas were confirmed, and 0 otherwise.
    if (coresStored == 1 || coresStored == 2)
        sp.stageCode = 2;
    else
        sp.stageCode = (deltaPoints == 1 || deltaPoints == 2) ? 2 : 0;
}

} // namespace ridgelop
