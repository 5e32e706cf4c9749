// The rules of the minutia stage pinned on hand-built skeletons: each case sits on one side of a
// limit, so moving the limit changes the expected result.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "TestSupport.h"

namespace ridgelop {
namespace {

using test::DrawCells;
using test::SkeletonWork;

struct Cell {
    int column, row;
};

// A bifurcation at cell (70, 80) whose three branches run 10 cells from it, in the directions
// (dx, dy) given: its direction points away from the branch set apart from the other two.
TEST(MinutiaRules, BifurcationPointsAwayFromTheBranchSetApart) {
    const struct {
        const char* name;
        Cell branch[3]; // (dx, dy) of each branch
        int angle;
    } cases[] = {
        // Branches met in the order E, NE, N, NW, W, SW, S, SE: the one set apart comes first,
        // second or third.
        {"stem first (east), branches north-west and south-west", {{1, 0}, {-1, -1}, {-1, 1}}, 64},
        {"stem second (west), branches north-east and south-east", {{-1, 0}, {1, -1}, {1, 1}}, 0},
        {"stem third (south), branches north-east and north-west", {{0, 1}, {1, -1}, {-1, -1}}, 95},
    };
    for (const auto& c : cases) {
        ExtractionWork& w = SkeletonWork();
        for (const Cell& b : c.branch)
            DrawCells(w, 70 + b.column, 80 + b.row, 70 + 10 * b.column, 80 + 10 * b.row);
        w.ridgeCell[80][70] = 1;
        LabelSkeleton(w, 8, 8, 136, 152);
        ASSERT_EQ(5, w.ridgeCell[80][70]) << c.name;
        EXPECT_EQ(c.angle, MinutiaDirection(w, 70, 80)) << c.name;
        EXPECT_EQ(5, w.ridgeCell[80][70]) << c.name << ": marks cleared";
    }
}

// A label (an ending, 3) near an edge of the region keeps its value only with at least two ridge
// cells in the 11 cells towards the edge (three rows or columns wide), else it becomes 1.
TEST(MinutiaRules, EdgeBandsNeedTwoRidgeCellsTowardsTheEdge) {
    const struct {
        const char* name;
        Cell label;
        std::vector<Cell> ridge;
        int kept; // the label's value afterwards
    } cases[] = {
        {"left: two cells 11 columns away", {30, 80}, {{19, 80}, {19, 81}}, 3},
        {"left: two cells 12 columns away", {30, 80}, {{18, 80}, {18, 81}}, 1},
        {"left: one cell", {30, 80}, {{25, 80}}, 1},
        {"left: two cells two rows off", {30, 80}, {{25, 78}, {26, 82}}, 1},
        {"left: two cells one row off", {30, 80}, {{25, 79}, {26, 81}}, 3},
        {"left: cells left of column 10 do not count", {15, 80}, {{8, 80}, {9, 80}}, 1},
        {"left: cells from column 10 on count", {15, 80}, {{10, 80}, {11, 80}}, 3},
        {"left band ends at column 47", {47, 80}, {}, 1},
        {"column 48 is in no band", {48, 80}, {}, 3},
        {"right band starts at column 96", {96, 80}, {}, 1},
        {"column 95 is in no band", {95, 80}, {}, 3},
        {"right: two cells 11 columns away", {100, 80}, {{111, 80}, {111, 79}}, 3},
        {"top band ends at row 52", {72, 52}, {}, 1},
        {"row 53 is in no band", {72, 53}, {}, 3},
        {"top: two cells 11 rows up", {72, 40}, {{72, 29}, {73, 29}}, 3},
        {"top: two cells 12 rows up", {72, 40}, {{72, 28}, {73, 28}}, 1},
        {"bottom band starts at row 107", {72, 107}, {}, 1},
        {"row 106 is in no band", {72, 106}, {}, 3},
        {"bottom: two cells 11 rows down", {72, 120}, {{71, 131}, {72, 131}}, 3},
    };
    for (const auto& c : cases) {
        ExtractionWork& w = SkeletonWork();
        w.ridgeCell[c.label.row][c.label.column] = 3;
        for (const Cell& r : c.ridge)
            w.ridgeCell[r.row][r.column] = 1;
        SuppressUnreliableMinutiae(w, 12, 12, 132, 148);
        EXPECT_EQ(c.kept, w.ridgeCell[c.label.row][c.label.column]) << c.name;
    }
}

// Unreliable labels in tiles of 4 x 4 cells: two in one tile are both dropped, and a tile whose
// 5 x 5 tiles around it hold more than 10 labels loses its own. One label a tile, at its corner,
// in the middle of the grid (no edge band reaches there).
TEST(MinutiaRules, TileCountAndNeighbourhoodSumLimits) {
    constexpr int CentreTileRow = 20;
    constexpr int CentreTileColumn = 18;
    // The other tiles of the 5 x 5 around the centre, nearest first.
    const std::pair<int, int> around[] = {{0, 1},  {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, -1},
                                          {1, -1}, {-1, 1}, {0, 2}, {0, -2}, {2, 0}, {-2, 0}};
    const struct {
        const char* name;
        int aroundCount;  // labelled tiles around the centre
        bool secondLabel; // a second label in the centre tile
        bool threeAway;   // a labelled tile three columns from the centre
        bool centreKept;
    } cases[] = {
        {"alone", 0, false, false, true},
        {"two in the tile", 0, true, false, false},
        {"sum 10", 9, false, false, true},
        {"sum 11", 10, false, false, false},
        {"sum 10 and one outside the 5 x 5", 9, false, true, true},
    };
    auto cellOf = [](int tileRow, int tileColumn) { return Cell{4 * tileColumn, 4 * tileRow}; };
    for (const auto& k : cases) {
        ExtractionWork& w = SkeletonWork(0);
        auto label = [&w](Cell c) { w.ridgeCell[c.row][c.column] = 3; };
        const Cell centre = cellOf(CentreTileRow, CentreTileColumn);
        label(centre);
        if (k.secondLabel)
            label({centre.column + 2, centre.row + 2});
        for (int i = 0; i < k.aroundCount; ++i)
            label(cellOf(CentreTileRow + around[i].first, CentreTileColumn + around[i].second));
        const Cell outside = cellOf(CentreTileRow, CentreTileColumn + 3);
        if (k.threeAway)
            label(outside);
        SuppressUnreliableMinutiae(w, 12, 12, 132, 148);
        EXPECT_EQ(w.ridgeCell[centre.row][centre.column], k.centreKept ? 3 : 1) << k.name;
        if (k.secondLabel) {
            EXPECT_EQ(w.ridgeCell[centre.row + 2][centre.column + 2], 1) << k.name;
        }
        if (k.threeAway) {
            EXPECT_EQ(w.ridgeCell[outside.row][outside.column], 3) << k.name;
        }
    }
}

} // namespace
} // namespace ridgelop
