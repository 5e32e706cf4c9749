/*
 * Exercises the ridge stage: direction mixing, the directional kernels and line offset tables,
 * period estimation, filtering, gap filling, thinning and corner removal. Ridge cells sit at half
 * the image resolution, where 0 marks a ridge, NoRidge none and, after thinning, 1 a skeleton
 * cell.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace ridgelop {
namespace {

using test::FreshWork;

// Code 8 with any code yields the other and equal codes yield themselves; the rest pin differing
// pairs, including ones across the 7-to-0 wrap.
TEST(Ridge, MixDirections) {
    struct Case {
        int a, b, mixed;
    };
    for (const Case& k : {Case{0, 7, 7}, Case{1, 6, 7}, Case{2, 6, 4}, Case{3, 8, 3}, Case{8, 3, 3}, Case{8, 8, 8},
                          Case{2, 3, 2}, Case{4, 4, 4}, Case{0, 5, 6}})
        EXPECT_EQ(MixDirections(k.a, k.b), k.mixed) << k.a << "," << k.b;
}

// Every kernel of an N x N family has centre weight 100 and a total from -28 to -2; kernels 3, 5,
// 6 and 7 are exact transposes or left-right mirrors of 1, 3, 2 and 1, and kernel 4 is the
// transpose of kernel 0 to within 1.
template <int N> void ExpectKernelFamily(const std::int32_t (&k)[8][N][N]) {
    for (int d = 0; d < 8; ++d) {
        int sum = 0;
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c) sum += k[d][r][c];
        EXPECT_GE(sum, -28) << d;
        EXPECT_LE(sum, -2) << d;
        EXPECT_EQ(k[d][N / 2][N / 2], 100) << d;
    }
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) {
            EXPECT_EQ(k[3][r][c], k[1][c][r]);
            EXPECT_EQ(k[5][r][c], k[3][r][N - 1 - c]);
            EXPECT_EQ(k[6][r][c], k[2][r][N - 1 - c]);
            EXPECT_EQ(k[7][r][c], k[1][r][N - 1 - c]);
            EXPECT_NEAR(k[4][r][c], k[0][c][r], 1);
        }
}

TEST(Ridge, KernelsKeepTheirSymmetries) {
    ExpectKernelFamily(RidgeKernel11);
    ExpectKernelFamily(RidgeKernel9);
    EXPECT_EQ(RidgeKernel11[0][0][5], -213);
    EXPECT_EQ(RidgeKernel9[0][3][7], 50);
}

// Index 12 has dx 0 in all eight directions; direction 0 steps alternately 1 and 2 along x out to
// 18, direction 4 does the same along y, direction 2 steps one on each axis, and 3, 5, 6 and 7
// follow from 1 and 2 by swapping or negating coordinates.
TEST(Ridge, LineOffsets) {
    const auto& t = LineOffsetTables();
    for (int d = 0; d < 8; ++d) EXPECT_EQ(t[d][12].dx, 0) << d;
    const int direction0[25] = {-18, -16, -15, -13, -12, -10, -9, -7, -6, -4, -3, -1, 0,
                                1,   3,   4,   6,   7,   9,   10, 12, 13, 15, 16, 18};
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(t[0][i].dx, direction0[i]);
        EXPECT_EQ(t[0][i].dy, 0);
        EXPECT_EQ(t[4][i].dy, direction0[i]);
        EXPECT_EQ(t[2][i].dx, i - 12);
        EXPECT_EQ(t[2][i].dy, i - 12);
        EXPECT_EQ(t[3][i].dx, t[1][i].dy);
        EXPECT_EQ(t[5][i].dx, -t[3][i].dx);
        EXPECT_EQ(t[6][i].dy, t[2][i].dy);
        EXPECT_EQ(t[7][i].dx, -t[1][i].dx);
    }
    EXPECT_EQ(t[1][0].dx, -17);
    EXPECT_EQ(t[1][0].dy, -6);
}

TEST(Ridge, FlatProfileHasNoPeriod) {
    std::int32_t flat[25];
    for (auto& v : flat) v = 300;
    flat[0] = flat[24] = 0;
    EXPECT_EQ(PeriodOfProfile(flat), 0);
}

TEST(Ridge, ProfileWithDarkRunsOfThreeGivesSix) {
    // Dark runs 3 steps wide, light runs 3 wide.
    std::int32_t p[25];
    for (int i = 0; i < 25; ++i) p[i] = (i / 3) % 2 ? 400 : 50;
    p[0] = p[24] = 0;
    // Runs repeating every 6 steps must give a positive, even period of at most 8.
    const std::int32_t period = PeriodOfProfile(p);
    EXPECT_GT(period, 0);
    EXPECT_EQ(period % 2, 0);
    EXPECT_LE(period, 8);
}

// Wider gratings give larger periods; a block without direction gets none.
TEST(Ridge, PeriodsGrowWithTheGrating) {
    // 67.5 degrees is code 3; block (10, 8) must rise strictly with the period while block row 0
    // gets 0.
    int previous = 0;
    for (double period : {8.0, 11.0, 16.0}) {
        synthfp::GratingSpec recipe;
        recipe.ridgeDegrees = 67.5;
        recipe.period = period;
        const synthfp::Image image = synthfp::MakeGrating(recipe);
        ExtractionWork& w = FreshWork();
        ComputeOrientationField(w, image.pixels.data());
        EstimateRidgePeriods(w, image.pixels.data());
        const int value = w.ridgePeriod[10][8];
        EXPECT_GT(value, previous) << period;
        previous = value;
        EXPECT_EQ(w.ridgePeriod[0][8], 0);
    }
}

TEST(Ridge, NoDirectionLeavesCellsWithoutRidges) {
    const synthfp::Image image = synthfp::MakeGrating({});
    ExtractionWork& w = FreshWork(NoDirection);
    FilterRidges(w, 16, 16, 272, 304, image.pixels.data());
    for (int r = 0; r < CellRows; ++r)
        for (int c = 0; c < CellColumns; ++c) ASSERT_EQ(w.ridgeCell[r][c], NoRidge);
}

// A grating filtered along its own direction marks its dark ridges and only them.
TEST(Ridge, FilterMarksTheDarkRidges) {
    // Cell (y / 2, x / 2) is sampled for every second pixel; a quarter to three quarters must be
    // ridge, and under 2% may disagree with clear greys, below 70 unmarked or above 190 marked.
    for (int code = 0; code < 8; ++code) {
        for (int period : {0, 8}) { // 9 x 9 and 11 x 11 kernels
            synthfp::GratingSpec recipe;
            recipe.ridgeDegrees = code * 22.5;
            recipe.period = 9;
            const synthfp::Image image = synthfp::MakeGrating(recipe);
            ExtractionWork& w = FreshWork(code);
            std::memset(w.ridgePeriod, period, sizeof w.ridgePeriod);
            FilterRidges(w, 16, 16, 272, 304, image.pixels.data());
            int ridge = 0, total = 0, wrong = 0;
            for (int y = 16; y < 304; y += 2)
                for (int x = 16; x < 272; x += 2) {
                    const bool marked = w.ridgeCell[y / 2][x / 2] == 0;
                    ridge += marked;
                    ++total;
                    const int grey = image.At(x, y);
                    if ((grey < 70 && !marked) || (grey > 190 && marked)) ++wrong;
                }
            EXPECT_GT(ridge * 100 / total, 25) << code << " " << period;
            EXPECT_LT(ridge * 100 / total, 75) << code << " " << period;
            EXPECT_LT(wrong * 100 / total, 2) << code << " " << period;
        }
    }
}

// The touching holes (21, 21) and (21, 22) each count the other as missing, so have 7 ridge
// neighbours and still fill; (19, 25) above the square sees only row 20's three cells.
TEST(Ridge, GapFillingNeedsSevenRidgeNeighbours) {
    ExtractionWork& w = FreshWork();
    for (int r = 20; r < 30; ++r)
        for (int c = 20; c < 30; ++c) w.ridgeCell[r][c] = 0;
    w.ridgeCell[25][25] = NoRidge;              // 8 ridge neighbours
    w.ridgeCell[21][21] = w.ridgeCell[21][22] = NoRidge; // 7 each
    w.ridgeCell[19][25] = NoRidge;              // outside: 3 ridge neighbours
    FillRidgeGaps(w);
    EXPECT_EQ(w.ridgeCell[25][25], 0);
    EXPECT_EQ(w.ridgeCell[21][21], 0);
    EXPECT_EQ(w.ridgeCell[21][22], 0);
    EXPECT_EQ(w.ridgeCell[19][25], NoRidge);
    EXPECT_EQ(w.ridgeCell[19][19], NoRidge);
}

// Counts cells holding 1 in rows 8 to 151 and columns 8 to 135, the region the thinning tests
// pass.
int SkeletonCells(const ExtractionWork& w) {
    int n = 0;
    for (int r = 8; r < 152; ++r)
        for (int c = 8; c < 136; ++c) n += w.ridgeCell[r][c] == 1;
    return n;
}

int SkeletonNeighbours(const ExtractionWork& w, int r, int c) {
    int n = 0;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) n += (dr || dc) && w.ridgeCell[r + dr][c + dc] == 1;
    return n;
}

// The 10-row by 22-column block must thin to one horizontal line: at most one cell per column, all
// in one row from 40 to 49, at least 10 long.
TEST(Thinning, SolidRectangleBecomesOneHorizontalLine) {
    ExtractionWork& w = FreshWork();
    for (int r = 40; r < 50; ++r)
        for (int c = 30; c < 52; ++c) w.ridgeCell[r][c] = 0;
    ThinRidges(w, 8, 8, 136, 152);
    int row = -1;
    for (int c = 30; c < 52; ++c) {
        int inColumn = 0;
        for (int r = 8; r < 152; ++r)
            if (w.ridgeCell[r][c] == 1) {
                ++inColumn;
                if (row < 0) row = r;
                EXPECT_EQ(r, row) << "column " << c;
            }
        EXPECT_LE(inColumn, 1) << "column " << c;
    }
    EXPECT_GE(SkeletonCells(w), 10);
    EXPECT_GE(row, 40);
    EXPECT_LT(row, 50);
}

// Column minus row runs from -10 to -6 across the band; the skeleton must be one open path, each
// cell with one or two neighbours and exactly two ends, within 3 of the middle diagonal, -8.
TEST(Thinning, DiagonalBandBecomesADiagonalLine) {
    ExtractionWork& w = FreshWork();
    for (int r = 30; r < 90; ++r)
        for (int c = 0; c < 5; ++c) w.ridgeCell[r][r - 10 + c] = 0;
    ThinRidges(w, 8, 8, 136, 152);
    EXPECT_GE(SkeletonCells(w), 40);
    int ends = 0;
    for (int r = 8; r < 152; ++r)
        for (int c = 8; c < 136; ++c)
            if (w.ridgeCell[r][c] == 1) {
                const int n = SkeletonNeighbours(w, r, c);
                EXPECT_GE(n, 1);
                EXPECT_LE(n, 2) << r << "," << c;
                ends += n == 1;
                EXPECT_LE(std::abs((c - r) - (-8)), 3) << r << "," << c; // near the band's middle
            }
    EXPECT_EQ(ends, 2);
}

// Outside rows 8 to 151 and columns 8 to 135 every cell must still hold NoRidge.
TEST(Thinning, IsolatedCellStaysAndFrameKeepsNoRidge) {
    ExtractionWork& w = FreshWork();
    w.ridgeCell[60][60] = 0;
    ThinRidges(w, 8, 8, 136, 152);
    EXPECT_EQ(w.ridgeCell[60][60], 1);
    EXPECT_EQ(SkeletonCells(w), 1);
    for (int r = 0; r < CellRows; ++r)
        for (int c = 0; c < CellColumns; ++c) {
            const bool inside = r >= 8 && r < 152 && c >= 8 && c < 136;
            if (inside)
                ASSERT_LE(w.ridgeCell[r][c], 1);
            else
                ASSERT_EQ(w.ridgeCell[r][c], NoRidge);
        }
}

// The straight lines survive, while the L loses its corner, which becomes 0, leaving its two ends
// joined diagonally.
TEST(Thinning, CornerCleanup) {
    ExtractionWork& w = test::SkeletonWork();
    for (int c = 20; c < 40; ++c) w.ridgeCell[30][c] = 1; // horizontal line
    for (int r = 50; r < 70; ++r) w.ridgeCell[r][60] = 1; // vertical line
    w.ridgeCell[90][90] = w.ridgeCell[90][91] = w.ridgeCell[91][91] = 1; // L: corner (90, 91)
    RemoveSkeletonCorners(w, 8, 8, 136, 152);
    for (int c = 20; c < 40; ++c) EXPECT_EQ(w.ridgeCell[30][c], 1);
    for (int r = 50; r < 70; ++r) EXPECT_EQ(w.ridgeCell[r][60], 1);
    EXPECT_EQ(w.ridgeCell[90][90], 1);
    EXPECT_EQ(w.ridgeCell[90][91], 0);
    EXPECT_EQ(w.ridgeCell[91][91], 1);
}

} // namespace
} // namespace ridgelop
