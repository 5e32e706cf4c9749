/*
 * Exercises the orientation stage: the integer angle helpers on fixed inputs,
 * ComputeOrientationField on uniform images and synthfp gratings of chosen angle and period, and
 * SmoothOrientationGrid's rules for filling holes and erasing islands. Each run starts from
 * FreshWork.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace ridgelop {
namespace {

using test::FreshWork;

// AngleOf gives whole degrees from -180 to 180, with (0, 0) giving 45; (149, 298) and (3, -1) pin
// its own rounding, a few degrees from the exact arctangent (63 and -18).
TEST(Orientation, AngleOfEdgeCases) {
    struct Case {
        int x, y, degrees;
    };
    for (const Case& k : {Case{0, 0, 45}, Case{1, 0, 0}, Case{0, 1, 90}, Case{-1, 0, 180}, Case{0, -1, -90},
                          Case{5, 5, 45}, Case{-5, -5, -135}, Case{5, -5, -45}, Case{-5, 5, 135}, Case{1000, 1, 0},
                          Case{-1000, -1, -180}, Case{149, 149 * 2, 61}, Case{3, -1, -16}})
        EXPECT_EQ(AngleOf(k.x, k.y), k.degrees) << k.x << "," << k.y;
}

// Odd angles halve away from zero: 45 gives 23, -45 gives -23, and 1 stays 1.
TEST(Orientation, HalfAngleMovesHalvesAwayFromZero) {
    struct Case {
        int a, half;
    };
    for (const Case& k : {Case{45, 23}, Case{-45, -23}, Case{-180, -90}, Case{180, 90}, Case{0, 0}, Case{1, 1},
                          Case{-1, -1}, Case{2, 1}, Case{-2, -1}})
        EXPECT_EQ(HalfAngle(k.a), k.half) << k.a;
}

// Each code spans about 22 degrees: code 2 covers -11 to 10, codes rise with the angle (3 from 11,
// 4 from 33, 5 from 56), and code 6 wraps across 90 to take -90 to -79; 127 gives 8.
TEST(Orientation, QuantiseBoundaries) {
    struct Case {
        int angle, code;
    };
    for (const Case& k : {Case{127, 8}, Case{-11, 2}, Case{10, 2}, Case{11, 3}, Case{32, 3}, Case{33, 4}, Case{55, 4},
                          Case{56, 5}, Case{77, 5}, Case{78, 6}, Case{90, 6}, Case{-79, 6}, Case{-90, 6},
                          Case{-78, 7}, Case{-57, 7}, Case{-56, 0}, Case{-34, 0}, Case{-33, 1}, Case{-12, 1}})
        EXPECT_EQ(QuantiseAngle(k.angle), k.code) << k.angle;
}

// With no grey-level change at any brightness, no fine cell or coarse block may get a direction,
// and the singular stage code stays 0.
TEST(Orientation, UniformImageHasNoDirectionAnywhere) {
    for (int grey : {0, 128, 255}) {
        const std::vector<std::uint8_t> image(ImageBytes, static_cast<std::uint8_t>(grey));
        ExtractionWork& w = FreshWork();
        ComputeOrientationField(w, image.data());
        for (int r = 0; r < FineRows; ++r)
            for (int c = 0; c < FineColumns; ++c) {
                ASSERT_EQ(w.fineAngle[r][c], InvalidAngle);
                ASSERT_EQ(w.fineDirection[r][c], NoDirection);
            }
        for (int r = 0; r < CoarseRows; ++r)
            for (int c = 0; c < CoarseColumns; ++c) ASSERT_EQ(w.coarseDirection[r][c], NoDirection);
        EXPECT_EQ(w.singular.stageCode, 0);
    }
}

// Gratings of every direction code and a range of periods give that code in the blocks they cover.
TEST(Orientation, GratingsGiveTheirDirectionCode) {
    for (int code = 0; code < 8; ++code) {
        for (double period : {6.0, 9.0, 13.0}) {
            for (double offset : {-5.0, 0.0, 5.0}) {
                synthfp::GratingSpec recipe;
                recipe.ridgeDegrees = code * 22.5 + offset;
                recipe.period = period;
                const synthfp::Image image = synthfp::MakeGrating(recipe);
                ExtractionWork& w = FreshWork();
                ComputeOrientationField(w, image.pixels.data());
                int coarseWrong = 0, fineWrong = 0;
                // The outer ring of coarse blocks and the two outer rings of fine cells are left
                // out of the count.
                for (int r = 1; r < CoarseRows - 1; ++r)
                    for (int c = 1; c < CoarseColumns - 1; ++c) coarseWrong += w.coarseDirection[r][c] != code;
                for (int r = 2; r < FineRows - 2; ++r)
                    for (int c = 2; c < FineColumns - 2; ++c) fineWrong += w.fineDirection[r][c] != code;
                EXPECT_EQ(coarseWrong, 0) << "code " << code << " period " << period << " offset " << offset;
                EXPECT_EQ(fineWrong, 0) << "code " << code << " period " << period << " offset " << offset;
                // The outer rings never get a direction.
                for (int c = 0; c < CoarseColumns; ++c) EXPECT_EQ(w.coarseDirection[0][c], NoDirection);
                for (int r = 0; r < FineRows; ++r) EXPECT_EQ(w.fineDirection[r][1], NoDirection);
            }
        }
    }
}

// One pass over a 30-degree patch in rows 2 to 19 and columns 2 to 33 must fill its single hole,
// clear the lone valid cell at (30, 20), and leave cells outside the patch invalid.
TEST(Orientation, SmoothingFillsAHoleAndErasesAnIsland) {
    std::int32_t grid[FineRows][FineColumns];
    for (auto& row : grid)
        for (auto& a : row) a = InvalidAngle;
    for (int r = 2; r < 20; ++r)
        for (int c = 2; c < 34; ++c) grid[r][c] = 30;
    grid[10][10] = InvalidAngle; // hole with 8 valid neighbours
    grid[30][20] = 30;           // island among invalid cells
    SmoothOrientationGrid(FineColumns, FineRows, &grid[0][0]);
    EXPECT_NE(grid[10][10], InvalidAngle);
    EXPECT_NEAR(grid[10][10], 30, 1);
    EXPECT_EQ(grid[30][20], InvalidAngle);
    EXPECT_EQ(grid[1][10], InvalidAngle);
    EXPECT_EQ(grid[0][0], InvalidAngle);
    EXPECT_NEAR(grid[5][5], 30, 1);
}

// Neighbours visited later in the pass stay invalid while the cell is decided.
TEST(Orientation, FillNeedsSixValidNeighbours) {
    struct Case {
        std::vector<std::pair<int, int>> invalidNeighbours;
        bool filled;
    };
    // Of the hole's eight neighbours, two invalid leaves six valid and it fills; three invalid
    // leaves five and it stays invalid.
    const Case cases[] = {{{{21, 20}, {21, 21}}, true}, {{{20, 21}, {21, 20}, {21, 21}}, false}};
    for (const Case& k : cases) {
        std::int32_t grid[FineRows][FineColumns];
        for (auto& row : grid)
            for (auto& a : row) a = InvalidAngle;
        for (int r = 2; r < 38; ++r)
            for (int c = 2; c < 34; ++c) grid[r][c] = -40;
        grid[20][20] = InvalidAngle;
        for (auto [r, c] : k.invalidNeighbours) grid[r][c] = InvalidAngle;
        SmoothOrientationGrid(FineColumns, FineRows, &grid[0][0]);
        // Neighbours filled later in the pass summed this cell's first vector (255, 255), which
        // pulls the averages a little.
        if (k.filled)
            EXPECT_NEAR(grid[20][20], -40, 2);
        else
            EXPECT_EQ(grid[20][20], InvalidAngle);
    }
}

} // namespace
} // namespace ridgelop
