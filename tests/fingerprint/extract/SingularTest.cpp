/*
 * Checks the orientation-field helpers: SortCounts, the Poincare index around built core and delta
 * fields, and FindSingularPoints on straight, curved and grown prints. FillField turns a
 * ridge-direction function into fine block angles and direction codes, and each test starts from
 * FreshWork. The print suite grows a finger from a pattern and seed, runs ComputeOrientationField
 * and checks each found slot against the model's cores (slots 0 and 1) or deltas (slots 2 and 3).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TestSupport.h"

namespace ridgelop {
namespace {

using test::Degrees;
using test::FreshWork;

// Counts end ascending and the codes move with them, so counts[i] still equals the original count
// of codes[i]; the ties (0, 1 and 5 appear twice) may come out in either order.
TEST(SortCounts, SortsAscendingAndCarriesTheCodes) {
    std::int32_t counts[8] = {2, 0, 5, 1, 0, 3, 5, 1};
    std::int32_t codes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    SortCounts(counts, codes, 0, 7);
    const std::int32_t original[8] = {2, 0, 5, 1, 0, 3, 5, 1};
    for (int i = 0; i < 8; ++i) {
        if (i) {
            EXPECT_LE(counts[i - 1], counts[i]);
        }
        EXPECT_EQ(counts[i], original[codes[i]]);
    }
    EXPECT_EQ(counts[7], 5);
}

// Block angles of a field whose ridges run at `ridge(x, y)` degrees.
template <typename Ridge> void FillField(ExtractionWork& w, Ridge ridge) {
    // Only blocks two or more away from the edge are written; the border keeps what the caller
    // left there.
    for (int r = 2; r < FineRows - 2; ++r)
        for (int c = 2; c < FineColumns - 2; ++c) {
            // The ridge function is sampled at the centre pixel of each 8-pixel block, e.g. ridge
            // 170 gives 125, then fmod(3815, 180) - 90 = -55.
            double a = ridge(8.0 * c + 4, 8.0 * r + 4) - 45; // block angle = ridge direction - 45
            a = std::fmod(a + 3600 + 90, 180.0) - 90;
            w.fineAngle[r][c] = static_cast<std::int32_t>(std::lround(a));
            // Rounding can give 90, which the -90 to 89 range folds onto -90.
            if (w.fineAngle[r][c] == 90) w.fineAngle[r][c] = -90;
        }
    QuantiseDirections(FineColumns, FineRows, &w.fineAngle[0][0], &w.fineDirection[0][0]);
}


TEST(PoincareIndex, CoreDeltaAndStraightFlow) {
    ExtractionWork& w = FreshWork();
    // The border gets no direction, which FillField leaves untouched.
    for (auto& row : w.fineAngle)
        for (auto& a : row) a = InvalidAngle;
    const double cx = 8.0 * 18 + 4, cy = 8.0 * 20 + 4; // centre of block (20, 18)
    // A half-angle field turns once around the centre: -180 there, 0 at block (10, 10) away from
    // it; the negated field gives +180.
    FillField(w, [&](double x, double y) { return 0.5 * Degrees(y - cy, x - cx); });
    EXPECT_EQ(PoincareIndex(w, 20, 18), -180);
    EXPECT_EQ(PoincareIndex(w, 10, 10), 0);
    FillField(w, [&](double x, double y) { return -0.5 * Degrees(y - cy, x - cx); });
    EXPECT_EQ(PoincareIndex(w, 20, 18), 180);
    FillField(w, [&](double, double) { return 30.0; });
    EXPECT_EQ(PoincareIndex(w, 20, 18), 0);
}

TEST(SingularPoints, StraightFieldHasNone) {
    ExtractionWork& w = FreshWork();
    FillField(w, [&](double, double) { return 60.0; });
    // Preset slots show the stage clears every slot it does not fill.
    w.singular.found = {true, true, true, true};
    FindSingularPoints(w);
    EXPECT_EQ(w.singular.stageCode, 0);
    for (bool f : w.singular.found) EXPECT_FALSE(f);
}

TEST(SingularPoints, FieldThatIsCurvedEverywhereHasNone) {
    ExtractionWork& w = FreshWork();
    // Ridges turning 13 degrees a pixel across columns are curved everywhere, so the stage stops
    // with code 0.
    FillField(w, [&](double x, double y) { return 13 * x + 7 * y; });
    FindSingularPoints(w);
    EXPECT_EQ(w.singular.stageCode, 0);
}

struct PrintCase {
    synthfp::Pattern pattern;
    std::uint64_t seed;
};

class SingularPrints : public ::testing::TestWithParam<PrintCase> {};

// Cores and deltas found in a grown print lie near the ones of its model.
TEST_P(SingularPrints, FoundNearThePlantedOnes) {
    synthfp::FingerSpec recipe;
    recipe.pattern = GetParam().pattern;
    recipe.seed = GetParam().seed;
    const synthfp::Finger finger = synthfp::MakeFinger(recipe);
    const synthfp::Image image = synthfp::RenderImpression(finger, {});
    ExtractionWork& w = FreshWork();
    ComputeOrientationField(w, image.pixels.data());
    const SingularPoints& sp = w.singular;
    int found = 0;
    for (int slot = 0; slot < 4; ++slot) {
        if (!sp.found[slot]) continue;
        ++found;
        const auto& truth = slot < 2 ? finger.truth.cores : finger.truth.deltas;
        double best = 1e9;
        // Pixel distance from the found slot to the nearest model point of its kind; under 24
        // means within three blocks.
        for (const synthfp::Point& p : truth) best = std::min(best, std::hypot(p.x - sp.column[slot], p.y - sp.row[slot]));
        EXPECT_LT(best, 24) << "slot " << slot << " at " << sp.column[slot] << "," << sp.row[slot];
    }
    EXPECT_EQ(sp.stageCode, found ? 2 : 0);
    // A loop's one core is found; whorls may show too much curvature for the stage.
    if (recipe.pattern == synthfp::Pattern::LeftLoop || recipe.pattern == synthfp::Pattern::RightLoop) {
        EXPECT_TRUE(sp.found[0] || sp.found[1]) << "no core found";
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, SingularPrints,
                         ::testing::Values(PrintCase{synthfp::Pattern::RightLoop, 1},
                                           PrintCase{synthfp::Pattern::RightLoop, 2},
                                           PrintCase{synthfp::Pattern::LeftLoop, 3},
                                           PrintCase{synthfp::Pattern::LeftLoop, 4},
                                           PrintCase{synthfp::Pattern::Whorl, 5},
                                           PrintCase{synthfp::Pattern::Arch, 6}));

} // namespace
} // namespace ridgelop
