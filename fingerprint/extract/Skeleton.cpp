// Skeleton labels (crossing number) and removal of false features.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ExtractionWork.h"
#include "Tables.h"

namespace ridgelop {

namespace {

// Bounds of the region that gets labels, first values included and end values excluded: columns 8
// to 135 and rows 8 to 151. LabelSkeleton clamps to this region, and CollectEndings reports only
// endings inside it.
constexpr int RegionFirstColumn = 8, RegionEndColumn = 136, RegionFirstRow = 8, RegionEndRow = 152;

// E, NE, N, NW, W, SW, S, SE (y grows downwards).
// E, N, W, S, NE, NW, SW, SE: straight steps before diagonal ones.
constexpr CellPoint StraightFirst[8] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1}};

inline bool InGrid(int x, int y) { return x >= 0 && x < CellColumns && y >= 0 && y < CellRows; }
// Cells outside the grid read as background, so walks near the border need no bounds test of their
// own.
inline std::uint8_t CellAt(const ExtractionWork& w, int x, int y) { return InGrid(x, y) ? w.ridgeCell[y][x] : 0; }
inline bool operator==(CellPoint a, CellPoint b) { return a.x == b.x && a.y == b.y; }
// The eight neighbours of a; a is not adjacent to itself.
inline bool Adjacent(CellPoint a, CellPoint b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && !(a == b); }
inline bool FourAdjacent(CellPoint a, CellPoint b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

// Measures the angle between two directions against opposite ones: 0 when a and b point opposite
// ways, 180 when they are equal. For example, a = 90 and b = 270 give |180 - 180| = 0, and a = b =
// 40 gives 180.
inline std::int32_t Deviation(std::int32_t a, std::int32_t b) { return std::abs(std::abs(a - b) - 180); }

// Visits the cells of the straight line from a to b (both included): steps along the longer axis,
// the error term deciding the steps along the shorter one (choice: it starts at half the longer axis).
template <typename Visit> bool WalkLine(CellPoint a, CellPoint b, Visit visit) {
    // Example a = (0,0), b = (4,1): dx = 4 and dy = 1, and err starts at 2 and falls to 1, 0, -1,
    // so y steps at the third x step. The cells visited are (0,0), (1,0), (2,0), (3,1), (4,1),
    // which is max(dx, dy) + 1 cells.
    const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    const int sx = b.x >= a.x ? 1 : -1, sy = b.y >= a.y ? 1 : -1;
    CellPoint p = a;
    // A visit that returns false stops the walk at once and makes WalkLine return false;
    // CheckConnection relies on this to stop at the first blocked cell.
    if (!visit(p)) return false;
    if (dx >= dy) {
        int err = dx / 2;
        for (int i = 0; i < dx; ++i) {
            p.x += sx;
            err -= dy;
            if (err < 0) {
                p.y += sy;
                err += dx;
            }
            if (!visit(p)) return false;
        }
    } else {
        int err = dy / 2;
        for (int i = 0; i < dy; ++i) {
            p.y += sy;
            err -= dx;
            if (err < 0) {
                p.x += sx;
                err += dy;
            }
            if (!visit(p)) return false;
        }
    }
    return true;
}

// Holds at most 20 endings; CollectEndings stops filling at 20, so the rest of a crowded square is
// never seen.
struct Endings {
    CellPoint at[20];
    int count = 0;
};

// Endings within `reach` cells of p (p excluded), in row order, at most 20.
Endings CollectEndings(const ExtractionWork& w, CellPoint p, int reach) {
    Endings e;
    // The square is 2*reach+1 cells wide, so distance is measured along the larger axis, and it is
    // clipped to the labelled region.
    const int r0 = std::max(p.y - reach, RegionFirstRow), r1 = std::min(p.y + reach, RegionEndRow - 1);
    const int c0 = std::max(p.x - reach, RegionFirstColumn), c1 = std::min(p.x + reach, RegionEndColumn - 1);
    for (int r = r0; r <= r1 && e.count < 20; ++r)
        for (int c = c0; c <= c1 && e.count < 20; ++c)
            if (w.ridgeCell[r][c] == 3 && !(c == p.x && r == p.y)) e.at[e.count++] = {c, r};
    return e;
}

// Choice of the ending to join: the nearest one, unless the best-aligned ending is at most 5 cells
// farther and at least 30 degrees better aligned (ties go to the first in row order).
int ChooseCandidate(const Endings& e, CellPoint from, std::int32_t back, std::int32_t& deviation) {
    // Precondition: e.count >= 1, because dev[0] and dist[0] are read as the first best. The
    // strict < keeps the earlier ending on ties.
    int aligned = 0, nearest = 0;
    std::int32_t dev[20], dist[20];
    for (int i = 0; i < e.count; ++i) {
        dev[i] = Deviation(back, DirectionBetween(from, e.at[i]));
        // Distance here is the sum of the axis offsets, while CollectEndings selects endings by
        // the larger axis.
        dist[i] = std::abs(e.at[i].x - from.x) + std::abs(e.at[i].y - from.y);
        if (dev[i] < dev[aligned]) aligned = i;
        if (dist[i] < dist[nearest]) nearest = i;
    }
    // Example: nearest at distance 4 with deviation 80, best-aligned at distance 8 with deviation
    // 20. The test 8 > 9 fails and 80 - 20 = 60 is not below 30, so the aligned ending wins. At
    // distance 10 it would lose to the nearest.
    const int chosen = (dist[aligned] > dist[nearest] + 5 || dev[nearest] - dev[aligned] < 30) ? nearest : aligned;
    deviation = dev[chosen];
    return chosen;
}

// Asks whether f, choosing from its own ridge among endings within 10 cells, picks e back.
bool IsMutualEnding(const ExtractionWork& w, CellPoint e, CellPoint f) {
    const Endings near = CollectEndings(w, f, 10);
    CellPoint end;
    // An f whose ridge cannot be traced counts as mutual here.
    if (!TraceRidge(w, f, end)) return true;
    if (near.count == 0) return false;
    std::int32_t deviation;
    // The cell f chooses is compared with e itself, because f's list is a different set from e's.
    return near.at[ChooseCandidate(near, f, DirectionBetween(f, end), deviation)] == e;
}

// Box of columns 37 to 107 and rows 41 to 119, ends included; side-by-side joins are made only
// inside it.
bool InCentralArea(CellPoint p) { return p.x >= 37 && p.x <= 107 && p.y >= 41 && p.y <= 119; }

} // namespace

std::int32_t DirectionBetween(CellPoint a, CellPoint b) {
    // Each axis is clamped on its own to the table's 33 x 33 range, so far points lose their exact
    // angle: an offset of (40, 10) looks up the same entry as (16, 10).
    const int dx = std::clamp(b.x - a.x, -16, 16), dy = std::clamp(b.y - a.y, -16, 16);
    return PointDirectionTable()[dx + 16][dy + 16];
}

void LabelSkeleton(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow) {
    // Clamping keeps every cell inside the labelled region, so the ring read below reaches at most
    // one cell beyond it.
    firstColumn = std::max(firstColumn, RegionFirstColumn);
    firstRow = std::max(firstRow, RegionFirstRow);
    endColumn = std::min(endColumn, RegionEndColumn);
    endRow = std::min(endRow, RegionEndRow);
    auto& g = w.ridgeCell;
    // Column-major order. Labels written earlier in the scan are read again by later rings, which
    // the & 1 below allows for.
    for (int c = firstColumn; c < endColumn; ++c) {
        for (int r = firstRow; r < endRow; ++r) {
            if (g[r][c] == 0) continue;
            // NW, N, NE, E, SE, S, SW, W and back to NW.
            const int ring[9] = {g[r - 1][c - 1] & 1, g[r - 1][c] & 1, g[r - 1][c + 1] & 1,
                                 g[r][c + 1] & 1,     g[r + 1][c + 1] & 1, g[r + 1][c] & 1,
                                 g[r + 1][c - 1] & 1, g[r][c - 1] & 1, g[r - 1][c - 1] & 1};
            // Crossing number: the count of 0/1 changes around the closed ring, twice the number
            // of branches leaving the cell. Every label written below is odd, so & 1 still reads a
            // relabelled neighbour as skeleton. Example: only N and S set gives 4 changes, a plain
            // ridge.
            int crossing = 0;
            for (int i = 0; i < 8; ++i) crossing += std::abs(ring[i] - ring[i + 1]);
            // Labels: 0 for an isolated cell, 3 for an ending, 1 for a ridge, 5 for a bifurcation
            // and 9 for four branches. Clearing a cell with no neighbours changes no other ring.
            // The count around a closed ring is always even, so no odd case arises.
            switch (crossing) {
            case 0: g[r][c] = 0; break;
            case 2: g[r][c] = 3; break;
            case 4: g[r][c] = 1; break;
            case 6: g[r][c] = 5; break;
            case 8: g[r][c] = 9; break;
            default: break;
            }
        }
    }
}

// Parameters come columns first and then rows, unlike the other region functions. The region is
// not clamped here.
void RemoveShortSpurs(ExtractionWork& w, int firstColumn, int endColumn, int firstRow, int endRow) {
    auto& g = w.ridgeCell;
    // E, N, W, S, E, NE, NW, SW, SE.
    static constexpr CellPoint Scan[9] = {{1, 0},  {0, -1}, {-1, 0}, {0, 1}, {1, 0},
                                          {1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
    // From each ending (label 3) the skeleton is followed for up to three cells. A spur that meets
    // a label of 2 or more within those steps is erased.
    for (int c = firstColumn; c < endColumn; ++c) {
        for (int r = firstRow; r < endRow; ++r) {
            if (g[r][c] != 3) continue;
            CellPoint path[4] = {{c, r}};
            CellPoint previous{-1, -1};
            for (int step = 1; step <= 3; ++step) {
                const CellPoint current = path[step - 1];
                CellPoint next{-1, -1};
                for (const CellPoint& d : Scan) {
                    const CellPoint n{current.x + d.x, current.y + d.y};
                    // The first nonzero neighbour in Scan order is taken, other than the cell just
                    // left; off-grid cells and columns beyond 143 are skipped.
                    if (n.x < 0 || n.x > 143 || !InGrid(n.x, n.y) || g[n.y][n.x] == 0 || n == previous) continue;
                    next = n;
                    break;
                }
                // A dead end within three steps leaves the piece as it is.
                if (next.x < 0) break;
                std::uint8_t& reached = g[next.y][next.x];
                // Example: an ending, one ridge cell, then a bifurcation at step 2. path[0] and
                // path[1] are cleared and the bifurcation drops to 1, since one of its branches is
                // gone. A crossing (9) drops to 5, and a reached ending (3) is cleared, so a short
                // two-ended fragment vanishes completely.
                if (reached >= 2) {
                    for (int i = 0; i < step; ++i) g[path[i].y][path[i].x] = 0;
                    if (reached == 3)
                        reached = 0;
                    else if (reached == 5)
                        reached = 1;
                    else if (reached == 9)
                        reached = 5;
                    break;
                }
                // If no label is met within three steps, the spur is longer than three cells and
                // stays.
                path[step] = next;
                previous = current;
            }
        }
    }
}

// Follows a ridge from start for up to four cells, trying straight steps before diagonal ones.
// Returns false on a dead end, or when the walk added nothing.
bool TraceRidge(const ExtractionWork& w, CellPoint start, CellPoint& end) {
    // points[0] = start acts as the cell before on the first step, so each step excludes only the
    // cell just left.
    CellPoint points[6] = {start, start};
    int n = 2;
    for (int step = 0; step < 4; ++step) {
        const CellPoint current = points[n - 1], before = points[n - 2];
        CellPoint next{-1, -1};
        for (const CellPoint& d : StraightFirst) {
            const CellPoint p{current.x + d.x, current.y + d.y};
            if (CellAt(w, p.x, p.y) != 0 && !(p == before)) {
                next = p;
                break;
            }
        }
        if (next.x < 0) return false;
        // Column 0, or column 143 and beyond, ends the walk early, and end is the last cell before
        // it. On the first step that cell is start itself, which gives false.
        if (next.x == 0 || next.x >= 143) break;
        points[n++] = next;
    }
    end = points[n - 1];
    return !(end == start);
}

// A result of 2 means a and b can be joined without touching other skeleton; JoinRidgeEndings
// accepts nothing else.
std::int32_t CheckConnection(const ExtractionWork& w, CellPoint a, CellPoint b) {
    // On a row or column the result is the number of skeleton cells on the line, a and b included,
    // so two endings with only background between them give 2. Neighbours of the line are not
    // checked in this case.
    if (a.x == b.x || a.y == b.y) {
        std::int32_t count = 0;
        WalkLine(a, b, [&](CellPoint p) {
            count += CellAt(w, p.x, p.y) != 0;
            return true;
        });
        return count;
    }
    // On a diagonal line every inner cell must be background. Unless an inner cell touches a or b,
    // its neighbours other than a and b must be background too. The first failure stops the walk
    // and gives 0.
    const bool free = WalkLine(a, b, [&](CellPoint p) {
        if (p == a || p == b) return true;
        if (CellAt(w, p.x, p.y) != 0) return false;
        if (Adjacent(p, a) || Adjacent(p, b)) return true;
        for (const CellPoint& d : NeighbourOffsets) {
            const CellPoint n{p.x + d.x, p.y + d.y};
            if (!(n == a) && !(n == b) && CellAt(w, n.x, n.y) != 0) return false;
        }
        return true;
    });
    return free ? 2 : 0;
}

// Writes value on every cell of the line, ends included; cells outside the grid are skipped.
void DrawConnection(ExtractionWork& w, CellPoint a, CellPoint b, std::uint8_t value) {
    WalkLine(a, b, [&](CellPoint p) {
        if (InGrid(p.x, p.y)) w.ridgeCell[p.y][p.x] = value;
        return true;
    });
}

// Rows are scanned in order. Each join relabels the cells around e, so labels ahead of the scan
// can change.
void JoinRidgeEndings(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow) {
    auto& g = w.ridgeCell;
    for (int r = firstRow; r < endRow; ++r) {
        int c = firstColumn;
        while (c < endColumn) {
            if (g[r][c] != 3) {
                ++c;
                continue;
            }
            const CellPoint e{c, r};
            const Endings near = CollectEndings(w, e, 8);
            // With 11 or more endings within 8 cells, e's coarse 8 x 8 block is marked TooDense
            // and the scan jumps ahead. For example, c = 21 gives 8*2+9 = 25, the second column of
            // the next block.
            if (near.count >= 11) {
                w.coarseDirection[r / 8][c / 8] = TooDense;
                c = 8 * (c / 8) + 9;
                continue;
            }
            ++c;
            CellPoint endE;
            // e needs a candidate and a traceable ridge; a0 then points from e into its own ridge.
            if (near.count == 0 || !TraceRidge(w, e, endE)) continue;
            const std::int32_t a0 = DirectionBetween(e, endE);
            std::int32_t deviation;
            const CellPoint f = near.at[ChooseCandidate(near, e, a0, deviation)];
            // Only endings that choose each other are joined.
            if (!IsMutualEnding(w, e, f)) continue;

            CellPoint endF;
            bool join = false;
            // Side by side means: e lies in the central box, the two ridges run roughly the same
            // way (Deviation of at least 91, so the directions are within 89 of each other),
            // neither direction is 0, and the endings are less than 4 rows apart.
            auto sideBySide = [&](std::int32_t a1) {
                return InCentralArea(e) && Deviation(a0, a1) >= 91 && a0 >= 1 && a1 >= 1 && std::abs(e.y - f.y) < 4;
            };
            // A deviation of at most 90 means f lies on the side away from e's ridge. The join
            // then also needs f's ridge to point away from e (Deviation(a1, a2) <= 90), so the
            // ridges face each other across the gap, or else needs them side by side.
            if (deviation <= 90) {
                if (CheckConnection(w, e, f) != 2 || !TraceRidge(w, f, endF)) continue;
                const std::int32_t a1 = DirectionBetween(f, endF), a2 = DirectionBetween(f, e);
                join = Deviation(a1, a2) <= 90 || sideBySide(a1);
            } else {
                // When f lies behind e, only a side-by-side join inside the central box is
                // possible.
                if (!InCentralArea(e) || CheckConnection(w, e, f) != 2 || !TraceRidge(w, f, endF)) continue;
                join = sideBySide(DirectionBetween(f, endF));
            }
            if (!join) continue;
            // Drawing the line and relabelling the 17 x 17 cells around e turn e and f into ridge
            // cells, so later CollectEndings calls no longer find them.
            DrawConnection(w, e, f, 1);
            LabelSkeleton(w, e.x - 8, e.y - 8, e.x + 9, e.y + 9);
        }
    }
    // Runs once on the whole region after all joins.
    RemoveSkeletonCorners(w, firstColumn, firstRow, endColumn, endRow);
}

namespace {

enum class CellType : std::uint8_t { Ridge, Ending, Bifurcation };
// How a walk from a bifurcation ended: Open after six ridge cells or at a dead end.
enum class EndType { Open, Loop, Ending, Bifurcation };

// visited marks cells already taken by a branch walk, so the three branches of one bifurcation
// share no ridge cell.
struct CopyCell {
    bool skeleton;
    bool visited;
    CellType type;
};

// The widened region's copy (the frame's 200 is skeleton there); cells beyond the copy are not
// skeleton, so walks near the grid's border never read outside it.
struct SkeletonCopy {
    // Sized like the grid, but only the widened region is filled on each call.
    CopyCell cell[CellRows][CellColumns];
    int firstColumn, firstRow, endColumn, endRow;
    // Uses the bounds of the widened region, so Skeleton is false beyond it even where the array
    // still holds cells from an earlier call.
    bool Inside(CellPoint p) const {
        return p.x >= firstColumn && p.x < endColumn && p.y >= firstRow && p.y < endRow;
    }
    bool Skeleton(CellPoint p) const { return Inside(p) && cell[p.y][p.x].skeleton; }
    CopyCell& At(CellPoint p) { return cell[p.y][p.x]; }
};

int BranchStarts(const SkeletonCopy& copy, CellPoint b, CellPoint (&starts)[3]) {
    int taken = 0;
    // Looks for up to three branch starts among b's eight neighbours, in NeighbourOffsets order.
    // Two touching neighbours are taken as one branch, hence the skip after each taken start; a
    // fourth branch is never taken.
    for (int i = 0; i < 8 && taken < 3;) {
        const CellPoint n{b.x + NeighbourOffsets[i].x, b.y + NeighbourOffsets[i].y};
        if (copy.Skeleton(n)) {
            starts[taken++] = n;
            i += 2; // the next neighbour in the ring is skipped
        } else {
            ++i;
        }
    }
    return taken;
}

// Follows a branch from bifurcation b through its first cell n: 2 = reached another bifurcation,
// 1 = ended elsewhere, 0 = dead end or back at b.
int TraceBranch(const SkeletonCopy& copy, CellPoint b, CellPoint n, CellPoint& end) {
    // b is the cell before on the first step, so the walk cannot return to b at once. end starts
    // at n, which the caller keeps if the walk dead-ends immediately.
    CellPoint points[6] = {b, n};
    int count = 2;
    end = n;
    for (int step = 0; step < 4; ++step) {
        const CellPoint current = points[count - 1], before = points[count - 2];
        CellPoint next{-1, -1};
        for (const CellPoint& d : StraightFirst) {
            const CellPoint p{current.x + d.x, current.y + d.y};
            // Cells four-adjacent to the previous cell are skipped as well, so the walk does not
            // cut a corner back toward where it came from.
            if (copy.Skeleton(p) && !(p == before) && !FourAdjacent(p, before)) {
                next = p;
                break;
            }
        }
        if (next.x < 0) return 0;
        if (next.x == 0 || next.x >= 143) return 1;
        if (next == b) return 0;
        points[count++] = next;
        end = next;
        // With only four steps, a result of 2 means another bifurcation lies within five cells
        // along the branch.
        if (copy.cell[next.y][next.x].type == CellType::Bifurcation) return 2;
    }
    return 1;
}

struct Branch {
    // cells[0] is unused; a walk adds at most seven cells.
    CellPoint cells[9]; // 1 .. length
    int length;
    EndType end;
};

// Walks branch own of a bifurcation whose centre and starts are already marked visited. At each
// step it prefers an unvisited ridge cell, then an unvisited bifurcation, then an unvisited
// ending, then another branch's start.
void WalkBranch(SkeletonCopy& copy, const CellPoint (&starts)[3], int own, Branch& branch) {
    branch.cells[1] = starts[own];
    branch.length = 1;
    branch.end = EndType::Open;
    for (int step = 0; step < 6; ++step) {
        const CellPoint current = branch.cells[branch.length];
        auto find = [&](auto accept) -> CellPoint {
            for (const CellPoint& d : StraightFirst) {
                const CellPoint p{current.x + d.x, current.y + d.y};
                if (copy.Skeleton(p) && accept(p)) return p;
            }
            return {-1, -1};
        };
        auto unvisitedOf = [&](CellType type) {
            return find([&](CellPoint p) { return !copy.At(p).visited && copy.At(p).type == type; });
        };
        CellPoint p = unvisitedOf(CellType::Ridge);
        if (p.x >= 0) {
            // Marking ridge cells here keeps the next branches of the same bifurcation off them.
            copy.At(p).visited = true;
            branch.cells[++branch.length] = p;
            continue;
        }
        // Bifurcation and ending cells are not marked, so two branches can end on the same cell;
        // rule 2 below looks for exactly that.
        if ((p = unvisitedOf(CellType::Bifurcation)).x >= 0) {
            branch.cells[++branch.length] = p;
            branch.end = EndType::Bifurcation;
            return;
        }
        if ((p = unvisitedOf(CellType::Ending)).x >= 0) {
            branch.cells[++branch.length] = p;
            branch.end = EndType::Ending;
            return;
        }
        // Choice: a loop closes at another branch's start, not at the branch's own.
        p = find([&](CellPoint q) {
            for (int i = 0; i < 3; ++i)
                if (i != own && q == starts[i]) return true;
            return false;
        });
        if (p.x >= 0) {
            branch.cells[++branch.length] = p;
            branch.end = EndType::Loop;
        }
        return; // a dead end stays open
    }
}

// Clears branch cells from through to, both included.
void RemoveCells(SkeletonCopy& copy, const Branch& b, int from, int to) {
    for (int i = from; i <= to; ++i) copy.At(b.cells[i]).skeleton = false;
}

} // namespace

void CleanBifurcations(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow) {
    // Static storage; each call rewrites the widened region it uses.
    static SkeletonCopy copy;
    // The region is widened by 10 cells on each side, so walks from bifurcations near its edge may
    // leave it. It is clamped to columns 1 to 143 and rows 1 to 159.
    copy.firstColumn = std::max(firstColumn - 10, 1);
    copy.firstRow = std::max(firstRow - 10, 1);
    copy.endColumn = std::min(endColumn + 10, 144);
    copy.endRow = std::min(endRow + 10, 160);
    for (int r = copy.firstRow; r < copy.endRow; ++r)
        for (int c = copy.firstColumn; c < copy.endColumn; ++c) {
            const std::uint8_t v = w.ridgeCell[r][c];
            CopyCell& cell = copy.cell[r][c];
            cell.skeleton = v != 0;
            cell.visited = false;
            // Only labels 3 and 5 get their own type; 1, 9 and any other nonzero value count as
            // ridge.
            cell.type = v == 3 ? CellType::Ending : (v == 5 ? CellType::Bifurcation : CellType::Ridge);
        }

    // Priorities.
    static int priority[CellRows][CellColumns];
    // Each bifurcation's priority comes from how many of its branches reach another bifurcation
    // within four steps, less the pairs of those reached ones that lie within 10 cells of each
    // other.
    for (int r = firstRow; r < endRow; ++r)
        for (int c = firstColumn; c < endColumn; ++c) {
            const CellPoint b{c, r};
            if (!copy.Skeleton(b) || copy.At(b).type != CellType::Bifurcation) continue;
            CellPoint starts[3], ends[3];
            const int n = BranchStarts(copy, b, starts);
            int reachedBifurcation = 0, close = 0, traced = 0;
            CellPoint reached[3];
            for (int i = 0; i < n; ++i) {
                const int result = TraceBranch(copy, b, starts[i], ends[i]);
                // Choice: pairs are counted among the bifurcations reached, so priorities stay within 0 to 5.
                if (result == 2) {
                    ++reachedBifurcation;
                    reached[traced++] = ends[i];
                }
            }
            for (int i = 0; i < traced; ++i)
                for (int j = i + 1; j < traced; ++j) {
                    const int dx = reached[i].x - reached[j].x, dy = reached[i].y - reached[j].y;
                    if (dx * dx + dy * dy < 100) ++close;
                }
            // Examples: one reached gives 1; two reached far apart give 3, and close together 2;
            // three reached all apart give 5, and all close give 5 - 3 = 2; none gives 0.
            priority[r][c] = reachedBifurcation > 0 ? 2 * reachedBifurcation - close - 1 : 0;
        }

    // Bifurcations are resolved from level 0 upward, in row order within a level. Removals at a
    // lower level can turn later bifurcations into ridge cells before they are reached.
    for (int level = 0; level <= 5; ++level) {
        for (int r = firstRow; r < endRow; ++r) {
            for (int c = firstColumn; c < endColumn; ++c) {
                const CellPoint b{c, r};
                // Only cells that are still bifurcations are visited.
                if (!copy.Skeleton(b) || copy.At(b).type != CellType::Bifurcation || priority[r][c] != level) continue;
                // Marking b and its starts visited keeps each walk from passing back through b or
                // running along another branch.
                copy.At(b).visited = true;
                CellPoint starts[3];
                const int n = BranchStarts(copy, b, starts);
                for (int i = 0; i < n; ++i) copy.At(starts[i]).visited = true;
                // With fewer than three starts there is nothing to resolve.
                if (n < 3) continue;
                Branch branch[3];
                for (int i = 0; i < 3; ++i) WalkBranch(copy, starts, i, branch[i]);

                bool done = false;
                for (const Branch& br : branch)
                    if (br.end == EndType::Loop && br.length >= 5) {
                        RemoveCells(copy, br, br.length / 2, br.length);
                        done = true;
                    }
                // Rule 2: when two branches end on the same bifurcation, the longer one loses
                // every cell but that last one, which becomes a ridge cell.
                if (!done) {
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j) {
                            if (i == j || branch[i].end != EndType::Bifurcation || branch[j].end != EndType::Bifurcation)
                                continue;
                            const CellPoint far = branch[i].cells[branch[i].length];
                            if (!(far == branch[j].cells[branch[j].length])) continue;
                            const Branch& longer = branch[i].length > branch[j].length ? branch[i] : branch[j];
                            RemoveCells(copy, longer, 1, longer.length - 1);
                            copy.At(far).type = CellType::Ridge;
                            done = true;
                        }
                }
                // Rule 3: branch directions are measured from b to each branch's last cell. The
                // first branch ending at a bifurcation whose direction differs from both others by
                // 51 to 129 is removed, and its far bifurcation becomes ridge.
                if (!done) {
                    std::int32_t direction[3];
                    for (int i = 0; i < 3; ++i) direction[i] = DirectionBetween(b, branch[i].cells[branch[i].length]);
                    auto differ = [&](int i, int j) {
                        std::int32_t d = std::abs(direction[i] - direction[j]);
                        // Folds the difference into 0 to 180; for example 350 and 10 give 20.
                        if (d > 180) d = 360 - d;
                        return d >= 51 && d <= 129;
                    };
                    for (int i = 0; i < 3; ++i) {
                        const int j = (i + 1) % 3, k = (i + 2) % 3;
                        if (branch[i].end == EndType::Bifurcation && branch[i].length <= 9 && differ(i, j) &&
                            differ(i, k)) {
                            RemoveCells(copy, branch[i], 1, branch[i].length - 1);
                            copy.At(branch[i].cells[branch[i].length]).type = CellType::Ridge;
                            break;
                        }
                    }
                }
                // Visited marks are undone so later bifurcations can walk the same cells.
                copy.At(b).visited = false;
                for (const Branch& br : branch)
                    for (int i = 1; i <= br.length; ++i) copy.At(br.cells[i]).visited = false;
            }
        }
    }

    // The whole widened region is written back as 0 or 1, so every label there is lost until
    // LabelSkeleton runs again.
    for (int r = copy.firstRow; r < copy.endRow; ++r)
        for (int c = copy.firstColumn; c < copy.endColumn; ++c) w.ridgeCell[r][c] = copy.cell[r][c].skeleton ? 1 : 0;
}

namespace {

// Minutia labels in coarse 8 x 8 blocks whose direction value is NoDirection or above become plain
// ridge.
void SuppressInDirectionless(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow) {
    for (int r = firstRow; r < endRow; ++r)
        for (int c = firstColumn; c < endColumn; ++c)
            if (w.ridgeCell[r][c] >= 2 && w.coarseDirection[r / 8][c / 8] >= NoDirection) w.ridgeCell[r][c] = 1;
}

// 10 x 9 blocks of 16 x 16 cells.
constexpr int BlockRows = 10, BlockColumns = 9;

} // namespace

void CleanSkeleton(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow) {
    // Labelling comes first, since the next two steps read the labels.
    LabelSkeleton(w, firstColumn, firstRow, endColumn, endRow);
    SuppressInDirectionless(w, firstColumn, firstRow, endColumn, endRow);
    RemoveShortSpurs(w, firstColumn, endColumn, firstRow, endRow);

    struct Block {
        int firstColumn, firstRow, endColumn, endRow;
    };
    // The block's cells clipped to the region passed in.
    auto blockCells = [&](int bi, int bj) {
        return Block{std::max(16 * bj, firstColumn), std::max(16 * bi, firstRow), std::min(16 * bj + 16, endColumn),
                     std::min(16 * bi + 16, endRow)};
    };
    // Minutia labels of the whole 16 x 16 block: the frame's 200 counts too.
    auto countLabels = [&](int bi, int bj) {
        int count = 0;
        for (int r = 16 * bi; r < 16 * bi + 16; ++r)
            for (int c = 16 * bj; c < 16 * bj + 16; ++c) count += w.ridgeCell[r][c] >= 2;
        return count;
    };
    int count[BlockRows][BlockColumns];
    bool processed[BlockRows][BlockColumns] = {};
    for (int bi = 0; bi < BlockRows; ++bi)
        for (int bj = 0; bj < BlockColumns; ++bj) count[bi][bj] = countLabels(bi, bj);

    // Repeatedly takes the unprocessed block with the fewest minutia labels, at least 2 and below
    // 100, the first in row order on ties. Blocks with 0 or 1 label are never worked on. Each pass
    // marks one block, so the loop ends after at most 90 passes.
    for (;;) {
        int best = 100, bestI = -1, bestJ = -1;
        for (int bi = 0; bi < BlockRows; ++bi)
            for (int bj = 0; bj < BlockColumns; ++bj)
                if (!processed[bi][bj] && count[bi][bj] >= 2 && count[bi][bj] < best) {
                    best = count[bi][bj];
                    bestI = bi;
                    bestJ = bj;
                }
        if (bestI < 0) break;
        const Block b = blockCells(bestI, bestJ);
        // Joins endings, cleans bifurcations (which wipes the labels), relabels 10 cells wider so
        // the widened copy gets labels back, joins again on the fresh labels and relabels once
        // more.
        JoinRidgeEndings(w, b.firstColumn, b.firstRow, b.endColumn, b.endRow);
        CleanBifurcations(w, b.firstColumn, b.firstRow, b.endColumn, b.endRow);
        LabelSkeleton(w, b.firstColumn - 10, b.firstRow - 10, b.endColumn + 10, b.endRow + 10);
        JoinRidgeEndings(w, b.firstColumn, b.firstRow, b.endColumn, b.endRow);
        LabelSkeleton(w, b.firstColumn - 10, b.firstRow - 10, b.endColumn + 10, b.endRow + 10);
        processed[bestI][bestJ] = true;
        // Work on one block relabels up to 10 cells beyond it, so the counts of the eight
        // surrounding blocks are taken again.
        for (int bi = std::max(bestI - 1, 0); bi <= std::min(bestI + 1, BlockRows - 1); ++bi)
            for (int bj = std::max(bestJ - 1, 0); bj <= std::min(bestJ + 1, BlockColumns - 1); ++bj)
                count[bi][bj] = countLabels(bi, bj);
    }
    // Joins and relabelling can create labels in directionless blocks again, so those labels are
    // suppressed once more.
    SuppressInDirectionless(w, firstColumn, firstRow, endColumn, endRow);
}

} // namespace ridgelop
