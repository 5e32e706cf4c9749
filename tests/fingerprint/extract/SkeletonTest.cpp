#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace ridgelop {
namespace {

using test::DrawCells;
using test::LabelAll;
using test::SkeletonWork;


int CountLabel(const ExtractionWork& w, int label, int r0 = 8, int r1 = 151, int c0 = 8, int c1 = 135) {
    int n = 0;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            n += w.ridgeCell[r][c] == label;
    return n;
}

TEST(SkeletonLabels, CrossingNumbers) {
    ExtractionWork& w = SkeletonWork();
    w.ridgeCell[20][20] = 1;      // isolated
    DrawCells(w, 30, 20, 50, 20); // straight line
    DrawCells(w, 30, 60, 50, 60); // a T: stem ends on the line through a diagonal junction
    DrawCells(w, 40, 61, 40, 61, 0);
    DrawCells(w, 40, 62, 40, 75);
    DrawCells(w, 41, 61, 41, 61);
    DrawCells(w, 80, 90, 100, 110); // crossing diagonals
    DrawCells(w, 80, 110, 100, 90);
    LabelAll(w);
    EXPECT_EQ(w.ridgeCell[20][20], 0);
    EXPECT_EQ(w.ridgeCell[20][30], 3);
    EXPECT_EQ(w.ridgeCell[20][50], 3);
    for (int c = 31; c < 50; ++c)
        EXPECT_EQ(w.ridgeCell[20][c], 1) << c;
    EXPECT_EQ(w.ridgeCell[100][90], 9);
    EXPECT_GE(CountLabel(w, 5, 55, 70, 25, 55), 1);
    EXPECT_EQ(CountLabel(w, 3, 55, 80, 25, 55), 3);
}

TEST(SkeletonLabels, ShortSpurToABifurcationIsRemoved) {
    ExtractionWork& w = SkeletonWork();
    DrawCells(w, 30, 60, 90, 60);
    DrawCells(w, 60, 58, 60, 59); // 2-cell spur standing on (60, 60)
    LabelAll(w);
    ASSERT_EQ(w.ridgeCell[60][60], 5);
    ASSERT_EQ(w.ridgeCell[58][60], 3);
    RemoveShortSpurs(w, 8, 136, 8, 152);
    EXPECT_EQ(w.ridgeCell[58][60], 0);
    EXPECT_EQ(w.ridgeCell[59][60], 0);
    EXPECT_EQ(w.ridgeCell[60][60], 1);
    EXPECT_EQ(w.ridgeCell[60][30], 3); // long ridge ends stay
    EXPECT_EQ(w.ridgeCell[60][90], 3);
}

TEST(SkeletonLabels, EndingOnTheFrameRowIsRemoved) {
    ExtractionWork& w = SkeletonWork();
    DrawCells(w, 50, 8, 50, 30);
    LabelAll(w);
    ASSERT_EQ(w.ridgeCell[8][50], 3);
    RemoveShortSpurs(w, 8, 136, 8, 152);
    EXPECT_EQ(w.ridgeCell[8][50], 0);
    EXPECT_EQ(w.ridgeCell[7][50], NoRidge);
    EXPECT_EQ(w.ridgeCell[9][50], 1);
    EXPECT_EQ(w.ridgeCell[30][50], 3);
}

TEST(SkeletonLabels, DirectionBetweenClipsTo16) {
    EXPECT_EQ(DirectionBetween({10, 10}, {20, 10}), 0);
    EXPECT_EQ(DirectionBetween({10, 10}, {10, 40}), 90);
    EXPECT_EQ(DirectionBetween({10, 10}, {10, 0}), -90);
    EXPECT_EQ(DirectionBetween({10, 10}, {0, 10}), 180);
    EXPECT_EQ(DirectionBetween({0, 0}, {40, 20}), 45); // clipped to (16, 16)
}

TEST(SkeletonLabels, TraceRidgeFollowsFourSteps) {
    ExtractionWork& w = SkeletonWork();
    DrawCells(w, 40, 50, 60, 50);
    CellPoint end{};
    ASSERT_TRUE(TraceRidge(w, {40, 50}, end));
    EXPECT_EQ(end.x, 44);
    EXPECT_EQ(end.y, 50);
    w.ridgeCell[70][70] = 1;
    EXPECT_FALSE(TraceRidge(w, {70, 70}, end));
}

TEST(SkeletonLabels, CheckConnection) {
    ExtractionWork& w = SkeletonWork();
    EXPECT_EQ(CheckConnection(w, {40, 50}, {46, 50}), 0); // nothing on it
    w.ridgeCell[50][40] = w.ridgeCell[50][46] = 3;
    EXPECT_EQ(CheckConnection(w, {40, 50}, {46, 50}), 2);
    w.ridgeCell[50][43] = 1;
    EXPECT_EQ(CheckConnection(w, {40, 50}, {46, 50}), 3);
    w.ridgeCell[80][40] = w.ridgeCell[84][46] = 3;
    EXPECT_EQ(CheckConnection(w, {40, 80}, {46, 84}), 2);
    w.ridgeCell[83][43] = 1; // beside the line (43, 82), away from both ends
    EXPECT_EQ(CheckConnection(w, {40, 80}, {46, 84}), 0);
}

TEST(SkeletonJoin, BrokenRidgeIsJoined) {
    ExtractionWork& w = SkeletonWork();
    DrawCells(w, 30, 80, 60, 80);
    DrawCells(w, 66, 80, 100, 80); // gap of 5 cells
    LabelAll(w);
    JoinRidgeEndings(w, 8, 8, 136, 152);
    for (int c = 30; c <= 100; ++c)
        EXPECT_NE(w.ridgeCell[80][c], 0) << c;
    EXPECT_EQ(w.ridgeCell[80][60] & 1, 1);
    EXPECT_NE(w.ridgeCell[80][60], 3);
    EXPECT_NE(w.ridgeCell[80][66], 3);
}

TEST(SkeletonJoin, DistantEndingsStayApart) {
    ExtractionWork& w = SkeletonWork();
    DrawCells(w, 30, 80, 60, 80);
    DrawCells(w, 70, 80, 100, 80); // gap of 9 cells: beyond the window of 8
    LabelAll(w);
    JoinRidgeEndings(w, 8, 8, 136, 152);
    EXPECT_EQ(w.ridgeCell[80][60], 3);
    EXPECT_EQ(w.ridgeCell[80][70], 3);
    EXPECT_EQ(w.ridgeCell[80][65], 0);
}

TEST(SkeletonJoin, CrowdedEndingsMarkTheBlockTooDense) {
    ExtractionWork& w = SkeletonWork(4);
    for (int c = 30; c <= 50; c += 2)
        DrawCells(w, c, 56, c, 61);
    LabelAll(w);
    JoinRidgeEndings(w, 8, 8, 136, 152);
    EXPECT_EQ(w.coarseDirection[56 / 8][32 / 8], TooDense);
}

// An ending with 11 or more other endings within 8 cells (rows and columns) marks its coarse
// block too dense; 10 do not, nor does one 9 cells away. Isolated labels stand for the endings.
TEST(SkeletonJoin, ElevenEndingsAroundOneMarkItsBlock) {
    const struct {
        int within;
        bool nineAway;
        bool dense;
    } cases[] = {{10, false, false}, {11, false, true}, {10, true, false}};
    // Within 8 cells of (60, 60): eight on row 68 and three on row 52; no other ending has 11.
    const std::pair<int, int> near[] = {{52, 68}, {54, 68}, {56, 68}, {58, 68}, {60, 68}, {62, 68},
                                        {64, 68}, {66, 68}, {56, 52}, {60, 52}, {64, 52}};
    for (const auto& k : cases) {
        ExtractionWork& w = SkeletonWork();
        w.ridgeCell[60][60] = 3;
        for (int i = 0; i < k.within; ++i)
            w.ridgeCell[near[i].second][near[i].first] = 3;
        if (k.nineAway)
            w.ridgeCell[60][69] = 3;
        JoinRidgeEndings(w, 8, 8, 136, 152);
        int dense = 0;
        for (int i = 0; i < CoarseRows; ++i)
            for (int j = 0; j < CoarseColumns; ++j)
                dense += w.coarseDirection[i][j] == TooDense;
        EXPECT_EQ(dense, k.dense ? 1 : 0) << k.within << (k.nineAway ? " and one 9 away" : "");
        EXPECT_EQ(w.coarseDirection[60 / 8][60 / 8] == TooDense, k.dense) << k.within;
    }
}

// Two ridges running the same way (both to the left of their endings), their endings side by
// side 2 rows and 3 columns apart: neither lies ahead of the other, so they are joined only by
// the side-by-side rule, which needs the ending tested to lie in the central area (columns 37 to
// 107, rows 41 to 119). The other ending lies outside whenever the first does. A join draws the
// connection across the row between them.
TEST(SkeletonJoin, SideBySideEndingsAreJoinedOnlyInTheCentralArea) {
    const struct {
        int x, y;   // ending E
        int dx, dy; // the other ending F = E + (dx, dy)
        bool joined;
    } cases[] = {
        {37, 80, -3, 2, true}, {36, 80, -3, 2, false}, // left edge
        {107, 80, 3, 2, true}, {108, 80, 3, 2, false}, // right edge
        {70, 41, 3, -2, true}, {70, 40, 3, -2, false}, // top edge
        {70, 119, 3, 2, true}, {70, 120, 3, 2, false}, // bottom edge
    };
    for (const auto& k : cases) {
        ExtractionWork& w = SkeletonWork();
        const int fx = k.x + k.dx;
        const int fy = k.y + k.dy;
        DrawCells(w, k.x - 15, k.y, k.x, k.y); // far ends 15 and 25 cells away
        DrawCells(w, fx - 25, fy, fx, fy);
        LabelAll(w);
        ASSERT_EQ(w.ridgeCell[k.y][k.x], 3);
        ASSERT_EQ(w.ridgeCell[fy][fx], 3);
        JoinRidgeEndings(w, 8, 8, 136, 152);
        int between = 0;
        for (int c = std::min(k.x, fx); c <= std::max(k.x, fx); ++c)
            between += w.ridgeCell[(k.y + fy) / 2][c] != 0;
        EXPECT_EQ(between > 0, k.joined) << k.x << "," << k.y;
    }
}

// A loop closing on the bifurcation's own branches: the walk from the first branch start
// returns to another start after `cells` cells (numbered 1 to the length); a loop of 5 cells or
// more loses its cells from length / 2 on, a shorter one stays.
TEST(SkeletonClean, LoopsOfFiveCellsOrMoreAreOpenedFromTheirMiddle) {
    const std::vector<std::vector<std::pair<int, int>>> loops = {
        {{61, 79}, {62, 79}, {62, 80}, {61, 81}},
        {{61, 79}, {62, 79}, {63, 80}, {62, 81}, {61, 81}},
        {{61, 79}, {62, 79}, {63, 80}, {63, 81}, {62, 82}, {61, 81}},
    };
    for (const auto& loop : loops) {
        const int length = static_cast<int>(loop.size());
        ExtractionWork& w = SkeletonWork();
        DrawCells(w, 30, 80, 60, 80); // the ridge ends at the bifurcation (60, 80)
        for (auto [c, r] : loop)
            w.ridgeCell[r][c] = 1;
        LabelAll(w);
        ASSERT_EQ(w.ridgeCell[80][60], 5) << length;
        ASSERT_EQ(CountLabel(w, 5), 1) << length;
        CleanBifurcations(w, 48, 64, 80, 96);
        const int cutFrom = length >= 5 ? length / 2 : length + 1;
        for (int i = 1; i <= length; ++i) {
            const auto [c, r] = loop[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(w.ridgeCell[r][c] != 0, i < cutFrom) << "loop of " << length << ", cell " << i;
        }
        LabelAll(w);
        EXPECT_EQ(w.ridgeCell[80][60], length >= 5 ? 1 : 5) << length;
    }
}

TEST(SkeletonClean, CrowdedBlockLosesItsLabels) {
    ExtractionWork& w = SkeletonWork(4);
    for (int c = 30; c <= 50; c += 2)
        DrawCells(w, c, 56, c, 61);
    CleanSkeleton(w, 8, 8, 136, 152);
    int dense = 0;
    for (int i = 0; i < CoarseRows; ++i)
        for (int j = 0; j < CoarseColumns; ++j)
            dense += w.coarseDirection[i][j] == TooDense;
    EXPECT_GE(dense, 1);
    for (int r = 8; r < 152; ++r)
        for (int c = 8; c < 136; ++c)
            if (w.coarseDirection[r / 8][c / 8] >= NoDirection) {
                EXPECT_LE(w.ridgeCell[r][c], 1) << r << "," << c;
            }
}

TEST(SkeletonClean, BridgeBetweenParallelRidgesIsRemoved) {
    ExtractionWork& w = SkeletonWork();
    DrawCells(w, 30, 60, 100, 60);
    DrawCells(w, 30, 66, 100, 66);
    DrawCells(w, 65, 61, 65, 65);
    RemoveSkeletonCorners(w, 8, 8, 136, 152);
    LabelAll(w);
    ASSERT_EQ(CountLabel(w, 5, 55, 70, 55, 75), 2);
    CleanBifurcations(w, 48, 48, 80, 80);
    LabelAll(w);
    EXPECT_EQ(CountLabel(w, 5), 0);
    EXPECT_EQ(w.ridgeCell[63][65], 0);
    for (int c = 30; c <= 100; ++c) {
        EXPECT_TRUE(w.ridgeCell[59][c] || w.ridgeCell[60][c] || w.ridgeCell[61][c]) << c;
        EXPECT_TRUE(w.ridgeCell[65][c] || w.ridgeCell[66][c] || w.ridgeCell[67][c]) << c;
    }
    EXPECT_EQ(CountLabel(w, 3), 4);
}

// A straight bridge between two parallel ridges `gap` rows apart: its branch runs gap cells from
// one bifurcation to the other and is removed up to 9 cells.
TEST(SkeletonClean, BridgesUpToNineCellsLongAreRemoved) {
    const struct {
        int gap;
        bool removed;
    } cases[] = {{6, true}, {9, true}, {10, false}, {12, false}};
    for (const auto& c : cases) {
        ExtractionWork& w = SkeletonWork();
        DrawCells(w, 30, 60, 100, 60);
        DrawCells(w, 30, 60 + c.gap, 100, 60 + c.gap);
        DrawCells(w, 65, 61, 65, 60 + c.gap - 1);
        RemoveSkeletonCorners(w, 8, 8, 136, 152);
        LabelAll(w);
        ASSERT_EQ(CountLabel(w, 5), 2) << c.gap;
        CleanBifurcations(w, 48, 48, 80, 80);
        LabelAll(w);
        EXPECT_EQ(CountLabel(w, 5), c.removed ? 0 : 2) << c.gap;
        EXPECT_EQ(w.ridgeCell[60 + c.gap / 2][65] == 0, c.removed) << c.gap;
    }
}

TEST(SkeletonClean, SmallLoopIsOpened) {
    ExtractionWork& w = SkeletonWork();
    DrawCells(w, 30, 80, 60, 80); // a ridge ending in a loop of 7 cells
    for (auto [c, r] : {std::pair{61, 79}, {62, 78}, {63, 79}, {63, 80}, {63, 81}, {62, 82}, {61, 81}})
        w.ridgeCell[r][c] = 1;
    LabelAll(w);
    ASSERT_EQ(w.ridgeCell[80][60], 5);
    CleanBifurcations(w, 48, 64, 80, 96);
    LabelAll(w);
    EXPECT_EQ(CountLabel(w, 5), 0);
    EXPECT_EQ(w.ridgeCell[80][30], 3);
    EXPECT_EQ(w.ridgeCell[80][63], 0);
    EXPECT_EQ(w.ridgeCell[78][62], 3); // what is left of the loop is a short ending
}

// The frame's 200 counts as labels of the 16 x 16-cell blocks around the grid, which so stay
// above the ceiling of 100 and are not cleaned: a broken ridge there is not joined.
TEST(SkeletonClean, BlocksHoldingTheFrameAreNotCleaned) {
    const struct {
        int row;
        bool joined;
    } cases[] = {{12, false}, {40, true}};
    for (const auto& k : cases) {
        ExtractionWork& w = SkeletonWork();
        DrawCells(w, 12, k.row, 24, k.row);
        DrawCells(w, 30, k.row, 44, k.row); // gap of 5 cells
        CleanSkeleton(w, 8, 8, 136, 152);
        EXPECT_EQ(w.ridgeCell[k.row][27] != 0, k.joined) << k.row;
    }
}

// The clean-up's copy takes the frame's 200 as skeleton and writes every cell of its widened
// region back as 1 or 0; the frame beyond that region keeps 200.
TEST(SkeletonClean, BifurcationCleanUpWritesTheFrameItCovers) {
    ExtractionWork& w = SkeletonWork();
    DrawCells(w, 20, 20, 40, 20);
    DrawCells(w, 30, 21, 30, 30);
    LabelAll(w);
    ASSERT_EQ(w.ridgeCell[20][30], 5);
    CleanBifurcations(w, 16, 16, 32, 32);
    for (int c = 6; c < 42; ++c)
        EXPECT_EQ(w.ridgeCell[7][c], 1) << c;
    EXPECT_EQ(w.ridgeCell[5][20], NoRidge);
    EXPECT_EQ(w.ridgeCell[7][42], NoRidge);
    EXPECT_EQ(w.ridgeCell[20][30], 1);
}

TEST(SkeletonClean, CleaningKeepsTheFrame) {
    ExtractionWork& w = SkeletonWork();
    DrawCells(w, 8, 20, 60, 20);
    DrawCells(w, 30, 9, 30, 40);
    CleanSkeleton(w, 8, 8, 136, 152);
    for (int r = 0; r < CellRows; ++r)
        for (int c = 0; c < CellColumns; ++c)
            if (r < 8 || r >= 152 || c < 8 || c >= 136) {
                ASSERT_EQ(w.ridgeCell[r][c], NoRidge) << r << "," << c;
            }
}

} // namespace
} // namespace ridgelop
