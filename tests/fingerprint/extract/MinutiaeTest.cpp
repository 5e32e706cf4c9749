/*
 * Exercises the minutia stage on hand-drawn skeletons and lists: the direction given to a labelled
 * cell, refusal of candidates for crossing the flow or crowding, the capped collection scan,
 * ordering by key and x, and suppression of unreliable labels. Most cases draw cells with
 * DrawCells, label them with LabelAll (3 for an ending, 5 for a bifurcation, 1 for plain
 * skeleton), call one function and read back the grid or list.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"

namespace ridgelop {
namespace {

using test::DrawCells;
using test::LabelAll;
using test::SkeletonWork;


// Each ridge is a 12-cell line leaving (70, 80) in direction (dx, dy); east gives 0, west 64 and
// the diagonals 16 and 48, so a full turn is 128 steps.
TEST(MinutiaDirection, EndingPointsIntoItsRidge) {
    struct Case {
        int dx, dy, angle;
    };
    // The vertical ones carry the arctangent table's row 0 (31 instead of 32).
    for (const Case& k : {Case{1, 0, 0}, Case{-1, 0, 64}, Case{0, 1, 33}, Case{0, -1, 95}, Case{1, 1, 16},
                          Case{-1, 1, 48}}) {
        ExtractionWork& w = SkeletonWork();
        DrawCells(w, 70, 80, 70 + 12 * k.dx, 80 + 12 * k.dy);
        LabelAll(w);
        ASSERT_EQ(w.ridgeCell[80][70], 3);
        EXPECT_EQ(MinutiaDirection(w, 70, 80), k.angle) << k.dx << "," << k.dy;
        EXPECT_EQ(w.ridgeCell[80][70], 3); // marks are cleared
        // The ridge's first cell must also read plain skeleton (1) again once the trace ends.
        EXPECT_EQ(w.ridgeCell[80 + k.dy][70 + k.dx], 1);
    }
}

// The stem comes from the left and the branches go right, so the direction must be within 4 steps
// of 0, wrapping to 124..127.
TEST(MinutiaDirection, BifurcationPointsBetweenItsBranches) {
    ExtractionWork& w = SkeletonWork();
    DrawCells(w, 50, 80, 70, 80); // stem from the left
    DrawCells(w, 71, 79, 80, 70); // branches to the upper and lower right
    DrawCells(w, 71, 81, 80, 90);
    LabelAll(w);
    ASSERT_EQ(w.ridgeCell[80][70], 5);
    const int a = MinutiaDirection(w, 70, 80);
    EXPECT_TRUE(a <= 4 || a >= 124) << a;
    EXPECT_EQ(w.ridgeCell[80][70], 5);
}

// 128 means no direction: a one-cell ridge gives it, closing the ridge with an ending at (72, 80)
// gives 0, and an unlabelled cell gives 128.
TEST(MinutiaDirection, ShortRidgeOrOtherLabelHasNone) {
    ExtractionWork& w = SkeletonWork();
    w.ridgeCell[80][70] = 3; // the ridge stops after one cell
    w.ridgeCell[80][71] = 1;
    EXPECT_EQ(MinutiaDirection(w, 70, 80), 128);
    EXPECT_EQ(w.ridgeCell[80][71], 1);
    w.ridgeCell[80][72] = 3; // a two-cell ridge has a direction
    EXPECT_EQ(MinutiaDirection(w, 70, 80), 0);
    EXPECT_EQ(MinutiaDirection(w, 20, 20), 128);
}

// The first argument is the candidate's angle: under SkeletonWork(4) an ending at 0 is refused and
// one at 32 kept, under SkeletonWork(0) angles 0 and 64 are kept and 32 refused.
TEST(RejectMinutia, EndingAcrossTheFlowIsRefused) {
    ExtractionWork& w = SkeletonWork(4);
    EXPECT_TRUE(RejectMinutia(w, 0, 0, 0, 72, 80, true));
    EXPECT_FALSE(RejectMinutia(w, 0, 0, 0, 72, 80, false)); // bifurcations are not checked
    EXPECT_FALSE(RejectMinutia(w, 32, 0, 0, 72, 80, true));
    ExtractionWork& h = SkeletonWork(0);
    EXPECT_FALSE(RejectMinutia(h, 0, 0, 0, 72, 80, true));
    EXPECT_FALSE(RejectMinutia(h, 64, 0, 0, 72, 80, true));
    EXPECT_TRUE(RejectMinutia(h, 32, 0, 0, 72, 80, true));
}

// Accepted entries sit at offsets from the candidate at (0, 0); (-19, -19), about 27 away in a
// straight line, still counts as within 20.
TEST(RejectMinutia, CrowdedCandidatesAreRefused) {
    struct Case {
        std::vector<std::pair<int, int>> accepted;
        bool refused;
    };
    const Case cases[] = {
        {{{4, 2}}, true},              // one within 5
        {{{5, 0}}, false},             // 5 is not within 5
        {{{6, 6}, {-8, 0}}, true},     // two within 10
        {{{6, 6}}, false},
        {{{15, 0}, {0, 15}, {-19, -19}}, true}, // three within 20
        {{{15, 0}, {0, 15}, {20, 0}}, false},
    };
    for (const Case& k : cases) {
        ExtractionWork& w = SkeletonWork(0);
        w.minutiaCount = 0;
        for (auto [x, y] : k.accepted) w.minutiae[w.minutiaCount++] = {x, y, 0, 0};
        EXPECT_EQ(RejectMinutia(w, 0, 0, 0, 72, 80, false), k.refused) << k.accepted.size();
    }
}

// 14 rows of 24 vertical 8-cell ridges give 336 ridges with two endings each; collection must stop
// at exactly 200, in row-major order.
TEST(CollectMinutiae, StopsAtTwoHundred) {
    ExtractionWork& w = SkeletonWork(4);
    int tops = 0;
    for (int r = 12; r <= 142; r += 10)
        for (int c = 12; c <= 131; c += 5) {
            DrawCells(w, c, r, c, r + 7);
            ++tops;
        }
    ASSERT_GT(tops, 300);
    LabelAll(w);
    w.minutiaCount = 0;
    CollectMinutiae(w, 12, 12, 132, 148);
    ASSERT_EQ(w.minutiaCount, 200);
    for (int i = 1; i < 200; ++i) // in row order, and the scan stopped before the last rows
        EXPECT_TRUE(w.minutiae[i - 1].y < w.minutiae[i].y ||
                    (w.minutiae[i - 1].y == w.minutiae[i].y && w.minutiae[i - 1].x < w.minutiae[i].x));
    // y is twice the row minus 160, so this bound is row 132: the cap was reached before the last
    // rows.
    EXPECT_LT(w.minutiae[199].y, 2 * 132 - 160);
    // The first entry is the top ending of the top-left ridge, pointing down into it as the (0, 1)
    // case above does.
    EXPECT_EQ(w.minutiae[0].angle, 33);
    EXPECT_EQ(w.minutiae[0].kind, 1);
}

// In minutia units, x being twice the column minus 144, the endings are (4, 2) apart, the offset
// the crowding rule refuses.
TEST(CollectMinutiae, SecondOfTwoCloseEndingsIsRefused) {
    ExtractionWork& w = SkeletonWork(4);
    DrawCells(w, 60, 50, 60, 70); // top ending at (60, 50)
    DrawCells(w, 62, 51, 62, 71); // 4 pixels right, 2 down
    LabelAll(w);
    w.minutiaCount = 0;
    CollectMinutiae(w, 12, 12, 132, 148);
    ASSERT_GE(w.minutiaCount, 1);
    EXPECT_EQ(w.minutiae[0].x, 2 * 60 - 144);
    EXPECT_EQ(w.minutiae[0].y, 2 * 50 - 160);
    for (int i = 1; i < w.minutiaCount; ++i) EXPECT_FALSE(w.minutiae[i].x == 2 * 62 - 144 && w.minutiae[i].y == 2 * 51 - 160);
}

// Keys are squared cell distances from (72, 80); the 77 nearest must come first, x from largest to
// smallest, the rest after them in rising key order.
TEST(OrderMinutiae, NearestSeventySevenSortedByX) {
    Minutia list[90];
    std::int32_t keys[90];
    std::vector<std::pair<std::int32_t, std::int32_t>> expected; // key, x
    for (int i = 0; i < 90; ++i) {
        const int row = 12 + (i * 37) % 136, col = 12 + (i * 53) % 120;
        list[i] = {2 * col - 144, 2 * row - 160, static_cast<std::uint8_t>(i), 1};
        keys[i] = (row - 80) * (row - 80) + (col - 72) * (col - 72);
        expected.push_back({keys[i], list[i].x});
    }
    OrderMinutiae(90, list, keys);
    std::sort(expected.begin(), expected.end());
    const std::int32_t cutoff = expected[76].first;
    for (int i = 0; i < 77; ++i) {
        EXPECT_LE(keys[i], cutoff);
        if (i) {
            EXPECT_GE(list[i - 1].x, list[i].x);
        }
    }
    for (int i = 77; i < 90; ++i) {
        EXPECT_GE(keys[i], cutoff);
        if (i > 77) {
            EXPECT_LE(keys[i - 1], keys[i]);
        }
    }
    // Keys travel with their entries.
    for (int i = 0; i < 90; ++i) {
        const int row = (list[i].y + 160) / 2, col = (list[i].x + 144) / 2;
        EXPECT_EQ(keys[i], (row - 80) * (row - 80) + (col - 72) * (col - 72));
    }
}

// With few entries the keys play no part: x alone orders them, largest first, and a call with none
// must just return.
TEST(OrderMinutiae, FewEntriesAreSortedByXOnly) {
    Minutia list[3] = {{-10, 0, 1, 1}, {20, 0, 2, 1}, {5, 0, 3, 1}};
    std::int32_t keys[3] = {3, 1, 2};
    OrderMinutiae(3, list, keys);
    EXPECT_EQ(list[0].x, 20);
    EXPECT_EQ(list[1].x, 5);
    EXPECT_EQ(list[2].x, -10);
    OrderMinutiae(0, list, keys);
}

// Both endings sit in the left band; only the one with the vertical ridge 8 columns left, three
// cells in rows 99 to 101, meets the band's need for two.
TEST(SuppressUnreliable, EdgeBandNeedsRidgesTowardsTheEdge) {
    ExtractionWork& w = SkeletonWork(0);
    DrawCells(w, 20, 60, 40, 60);  // ending at column 20, nothing to its left
    DrawCells(w, 20, 100, 40, 100); // the same with a ridge to its left
    DrawCells(w, 12, 95, 12, 105);
    LabelAll(w);
    ASSERT_EQ(w.ridgeCell[60][20], 3);
    ASSERT_EQ(w.ridgeCell[100][20], 3);
    SuppressUnreliableMinutiae(w, 12, 12, 132, 148);
    EXPECT_EQ(w.ridgeCell[60][20], 1);
    EXPECT_EQ(w.ridgeCell[100][20], 3);
}

// Columns 60 and 61 over 4 both give 15, so the ends share a tile and both return to 1.
TEST(SuppressUnreliable, TwoLabelsInOneTileAreDropped) {
    ExtractionWork& w = SkeletonWork(0);
    DrawCells(w, 60, 80, 61, 80); // a 2-cell ridge: both ends in tile (20, 15)
    DrawCells(w, 60, 100, 90, 100);
    LabelAll(w);
    SuppressUnreliableMinutiae(w, 12, 12, 132, 148);
    EXPECT_EQ(w.ridgeCell[80][60], 1);
    EXPECT_EQ(w.ridgeCell[80][61], 1);
    EXPECT_EQ(w.ridgeCell[100][60], 3);
}

// Blocks span 8 x 8 cells, so the ending at column 90 lies in block column 11 and keeps its label.
TEST(SuppressUnreliable, BlocksWithoutDirectionDropTheirLabels) {
    ExtractionWork& w = SkeletonWork(0);
    DrawCells(w, 60, 80, 90, 80);
    LabelAll(w);
    w.coarseDirection[80 / 8][60 / 8] = NoDirection;
    SuppressUnreliableMinutiae(w, 12, 12, 132, 148);
    EXPECT_EQ(w.ridgeCell[80][60], 1);
    EXPECT_EQ(w.ridgeCell[80][90], 3);
}

} // namespace
} // namespace ridgelop
