// The matcher: geometry rules, neighbourhoods, candidate search, consolidation stages and the score.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <thread>

#include "MatchGeometry.h"
#include "MatchKernels.h"
#include "MatchTestData.h"
#include "MatchWork.h"
#include "Matcher.h"
#include "PairScorerAccess.h"
#include "Template.h"
#include "ThresholdPairs.h"

namespace {

using namespace ridgelop;
using namespace ridgelop::match;
using matchtest::PlainMinutia;
using matchtest::PlainTemplate;
using matchtest::Template;

// ---- geometry rules ----

struct PolarCase {
    int dx, dy, reference, direction, length;
};

// Each expected direction comes straight from the offset's quadrant and then has the reference
// direction subtracted. The first table covers edge cases with literal results. The second table
// rebuilds the expected values from ArcTangentTable and DistanceTable, so the two lookups stay
// tied to PolarOffset. Offsets too long for the tables are divided by a scale before lookup, and
// the looked-up length is multiplied back by that scale.
TEST(MatchGeometry, PolarOffsetReadsTheTablesAndScalesLongOffsets) {
    // Literal cases cover the zero offset, the axis rows of the tables, and one long offset. For
    // (300, 0) the offset is divided by 3 to (100, 0), and the table length is multiplied back by
    // 3.
    const PolarCase fixed[] = {
        {0, 0, 0, 16, 0},    // row 0 of the arc tangent table, column 0
        {0, 5, 0, 31, 5},    // row 0, columns 1 to 30
        {0, 40, 0, 32, 40},  // row 0 from column 31
        {-10, 0, 0, 64, 10}, // pointing left
        {10, 0, 0, 0, 10},   // pointing right
        {0, -40, 0, 96, 40}, // up: 128 - 32
        {300, 0, 0, 0, 300}, // scaled by 3: entry (100, 0), length times 3
    };
    for (const auto& c : fixed) {
        const Polar p = PolarOffset(c.dx, c.dy, c.reference);
        EXPECT_EQ(p.direction, c.direction) << c.dx << "," << c.dy;
        EXPECT_EQ(p.length, c.length) << c.dx << "," << c.dy;
    }
    // r and q are the table indices, which are the absolute offsets divided by scale. The angle
    // function maps the table's first-quadrant angle to the quadrant of the signed offset and to
    // the reference direction.
    struct TableCase {
        int dx, dy, reference, r, q, scale;
        int (*angle)(int);
    };
    // A negative dx reflects the angle to 64 - a, and a negative dy reflects it to 128 - a. A
    // reference of 100 is subtracted and wrapped modulo 128. In the last row, 149 / 150 + 1 = 1
    // and 451 / 150 + 1 = 4, so s = 4. The table is then read at [149 / 4][451 / 4] = [37][112],
    // with integer division.
    const TableCase viaTable[] = {
        {10, 7, 0, 10, 7, 1, [](int a) { return a; }},
        {-10, 7, 0, 10, 7, 1, [](int a) { return 64 - a; }},
        {10, -7, 0, 10, 7, 1, [](int a) { return 128 - a; }},
        {-10, -7, 0, 10, 7, 1, [](int a) { return 128 - (64 - a); }},
        {10, 7, 100, 10, 7, 1, [](int a) { return (a - 100 + 128) % 128; }},
        {-160, 120, 0, 80, 60, 2, [](int a) { return 64 - a; }}, // s = max(160/150+1, 120/150+1) = 2
        {149, 451, 0, 37, 112, 4, [](int a) { return a; }},      // s = max(1, 4) = 4
    };
    // The expected direction is derived from the same table entry PolarOffset reads. A change in
    // the quadrant rules or the scaling shows up here even if the tables change.
    for (const auto& c : viaTable) {
        const Polar p = PolarOffset(c.dx, c.dy, c.reference);
        EXPECT_EQ(p.direction, c.angle(ArcTangentTable()[c.r][c.q])) << c.dx << "," << c.dy;
        EXPECT_EQ(p.length, DistanceTable()[c.r][c.q] * c.scale) << c.dx << "," << c.dy;
    }
}

// Wrap folds a direction difference by 128 into -64..64: 65 becomes -63, -65 becomes 63, and 128
// becomes 0, while both 64 and -64 stay as they are. RelativeDirection gives the first direction
// minus the second, taken modulo 128 into 0..127. For example, 0 against 10 gives 118, and 0
// against 126 gives 2.
TEST(MatchGeometry, WrapAndRelativeDirection) {
    const int wraps[][2] = {{0, 0},    {64, 64},  {65, -63}, {-64, -64},
                            {-65, 63}, {126, -2}, {-126, 2}, {128, 0}};
    for (const auto& w : wraps)
        EXPECT_EQ(Wrap(w[0]), w[1]) << w[0];
    const int relatives[][3] = {{10, 0, 10}, {0, 10, 118}, {10, 10, 0},
                                {128, 0, 0}, {0, 126, 2},  {127, 0, 127}};
    for (const auto& r : relatives)
        EXPECT_EQ(RelativeDirection(r[0], r[1]), r[2]) << r[0] << " " << r[1];
}

// Tolerance grows in steps with distance: 5 up to 8, 6 from 9 to 13, and so on up to 10 at 25. It
// reaches 28 at 100 and 184 at 725. ToleranceAtMost with a limit of 45 returns 45 for distance
// 200.
TEST(MatchGeometry, ToleranceTable) {
    const int cases[][2] = {{0, 5},  {8, 5},  {9, 6},  {13, 6},  {14, 7},   {16, 7},   {17, 8},
                            {21, 8}, {22, 9}, {24, 9}, {25, 10}, {100, 28}, {109, 30}, {725, 184}};
    for (const auto& c : cases)
        EXPECT_EQ(Tolerance(c[0]), c[1]) << "d = " << c[0];
    EXPECT_EQ(ToleranceAtMost(200, 45), 45);
}

// Three errors together give the weight, which is 30 when all are zero and 3 at the largest errors
// still accepted (13, 13, 29). A pair stops counting once either of the first two errors reaches
// 14, or once the third reaches 30.
TEST(MatchGeometry, WeightOfErrors) {
    EXPECT_EQ(Weight(0, 0, 0), 30);
    EXPECT_EQ(Weight(13, 13, 29), 3);
    EXPECT_TRUE(WeightApplies(13, 13, 29));
    EXPECT_FALSE(WeightApplies(14, 0, 0));
    EXPECT_FALSE(WeightApplies(0, 14, 0));
    EXPECT_FALSE(WeightApplies(0, 0, 30));
}

// ---- score formula ----

// The pair geometry kept per template must give what PolarOffset and wrap give for every ordered
// pair: near and far offsets (scaled into the tables), both signs, directions as decoded (0 to
// 126); the diagonal and the columns past the count never pass a tolerance,
// the near sets hold the pairs shorter than NearLength and the box counts the minutiae in the
// 60 x 60 box.
TEST(MatchGeometry, PairGeometryAgreesWithPolarOffsetForEveryPair) {
    // Minutiae are drawn uniformly in [low, high) for both x and y. Wider ranges produce offsets
    // that PolarOffset has to scale down before reading the tables.
    struct ListCase {
        const char* name;
        int low, high; // coordinate range
        int count;
    };
    // A range of 0 to 600 gives offsets up to 599, which is a scale of 599 / 150 + 1 = 4. The
    // range -400 to 700 reaches offsets of 1099, and includes negative coordinates.
    const ListCase cases[] = {
        {"image", 0, 320, 77},
        {"near", 100, 160, 40},
        {"offsets scaled by up to 4", 0, 600, 77},
        {"far and negative", -400, 700, 30},
        {"four minutiae", 0, 320, 4},
    };
    // UseWideKernels switches a global setting, so both lane widths are checked with the same seed
    // and therefore the same random lists. The setting is restored to wide at the end, so later
    // tests run with the default.
    for (const bool wide : {false, true}) {
        UseWideKernels(wide);
        SCOPED_TRACE(WideKernels() ? "eight lanes" : "four lanes");
        std::mt19937 rng(5);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            for (int round = 0; round < 20; ++round) {
                MinutiaList list{};
                list.count = c.count;
                for (int k = 0; k < c.count; ++k) {
                    list.m[k].x = c.low + static_cast<int>(rng() % static_cast<unsigned>(c.high - c.low));
                    list.m[k].y = c.low + static_cast<int>(rng() % static_cast<unsigned>(c.high - c.low));
                    // Directions are drawn modulo 128 with the lowest bit cleared, so every value
                    // is even, in 0..126.
                    list.m[k].direction = static_cast<std::uint8_t>((rng() % 128) & ~1U);
                }
                auto geometry = std::make_unique<PairGeometry>();
                geometry->Build(list);
                for (int u = 0; u < c.count; ++u) {
                    // The box counts the other minutiae whose offset lies in [-30, 29] on both
                    // axes, which is a 60 x 60 square around u that excludes u itself.
                    int inBox = 0;
                    for (int v = 0; v < c.count; ++v) {
                        const int dx = list.m[v].x - list.m[u].x;
                        const int dy = list.m[v].y - list.m[u].y;
                        inBox += v != u && dx >= -30 && dx <= 29 && dy >= -30 && dy <= 29 ? 1 : 0;
                    }
                    ASSERT_EQ(geometry->box[u], inBox) << u;
                    // Columns up to GeometryStride are read, not just up to count. This checks
                    // that padding columns carry the no-geometry length too, so vector kernels
                    // reading whole rows never accept them.
                    for (int v = 0; v < GeometryStride; ++v) {
                        const std::int32_t g = geometry->g[u][v];
                        if (v == u || v >= c.count) {
                            EXPECT_EQ(GeometryLength(g), NoGeometryLength) << u << "," << v;
                            continue;
                        }
                        const MatchMinutia& mu = list.m[u];
                        const MatchMinutia& mv = list.m[v];
                        // The offset points from v to u and is measured relative to u's direction,
                        // so the geometry is not symmetric in u and v.
                        const Polar p = PolarOffset(mu.x - mv.x, mu.y - mv.y, mu.direction);
                        // Pairs 150 or more apart in x or y may be left to Exact.
                        const bool far = std::abs(mu.x - mv.x) >= 150 || std::abs(mu.y - mv.y) >= 150;
                        // Far pairs may carry NoGeometryLength in the table. Every other entry
                        // must equal the value Exact computes.
                        if (!far || GeometryLength(g) != NoGeometryLength) {
                            ASSERT_EQ(g, geometry->Exact(list, u, v)) << u << "," << v;
                        }
                        // Exact is checked on its own for every pair, far ones included, against
                        // PolarOffset and Wrap.
                        const std::int32_t exact = geometry->Exact(list, u, v);
                        ASSERT_EQ(GeometryLength(exact), p.length) << u << "," << v;
                        ASSERT_EQ(GeometryDirection(exact), p.direction) << u << "," << v;
                        ASSERT_EQ(GeometryDifference(exact), Wrap(mu.direction - mv.direction))
                            << u << "," << v;
                        // Each near set is a bitset of 64-bit words, so minutia v sits in word v /
                        // 64 at bit v % 64. For example, v = 70 is bit 6 of word 1.
                        const bool near = ((geometry->near[u].word[v / 64] >> (v % 64)) & 1U) != 0;
                        ASSERT_EQ(near, p.length < NearLength) << u << "," << v;
                    }
                }
            }
        }
    }
    UseWideKernels(true);
}

// ScoreCurve rises steeply and then flattens: 1000 maps to 3188, 5000 to 7849, and 10000 to 9976.
TEST(MatchScoreFormula, CurveOfTheSupport) {
    const int cases[][2] = {{0, 0}, {1000, 3188}, {5000, 7849}, {10000, 9976}};
    for (const auto& c : cases)
        EXPECT_EQ(ScoreCurve(c[0]), c[1]) << "s1 = " << c[0];
}

// The factor grows with the number of pairs n and shrinks as the minutia counts grow. With 10
// pairs it is 8815 for counts of 20 and 20, but 5870 for 40 and 40. Zero pairs give 0, and 30
// pairs give the full 10000 for counts of 20 and 20.
TEST(MatchScoreFormula, CountFactor) {
    struct Case {
        int n, countA, countB, s3;
    };
    const Case cases[] = {
        {10, 20, 20, 8815},  {10, 40, 40, 5870},  {4, 20, 20, 7703}, {4, 20, 40, 3030}, {29, 20, 20, 9812},
        {29, 40, 20, 10000}, {30, 20, 20, 10000}, {1, 40, 40, 1089}, {0, 40, 40, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountFactor(10000, c.n, c.countA, c.countB), c.s3)
            << "n = " << c.n << " counts " << c.countA;
    }
}

// The cut-off is at 15000: 1,000,000 / 30 = 33333 gives 33333 x 4501 / 10000 = 15003, which
// saturates to 9999. 33333 x 4500 / 10000 = 14999 does not saturate.
TEST(MatchScoreFormula, SaturationAndSizeBalance) {
    // s1 = (1,000,000 / 30 * P) / 10000 >= 15000 gives 9999 whatever else holds.
    EXPECT_EQ(FinalScore(4501, 45, 1000, 60, 10), 9999);
    EXPECT_LT(FinalScore(4500, 45, 1000, 30, 30), 9999); // s1 = 14999
    // With P = 2000, countA = 30 (K = 33333): s1 = 6666; size balance only when the bigger count is 50+.
    const std::int32_t base = FinalScore(2000, 20, 30, 45, 20);
    EXPECT_GT(base, 0);
    const std::int32_t scaled = FinalScore(2000, 20, 30, 60, 20);
    // 20 of 60 gives r = 33, and the score is scaled by r itself. 27 of 60 gives r = 45, which
    // cuts the score to 90 percent. 31 of 60 gives r = 51 and leaves the score unchanged.
    EXPECT_EQ(scaled, (base * 33) / 100);                       // r = 2000 / 60 = 33
    const std::int32_t mild = FinalScore(2000, 20, 30, 60, 27); // r = 45
    EXPECT_EQ(mild, (base * 90) / 100);
    EXPECT_EQ(FinalScore(2000, 20, 30, 60, 31), base); // r = 51
}

// ---- neighbourhoods ----

TEST(MatchNeighbourhoods, NeighboursReachExactlyDistance100) {
    struct Case {
        int dx, dy;
        bool neighbours;
    };
    // The boundary follows the distance the matcher computes, not the exact Euclidean length. (60,
    // 80), exactly 100 apart, counts, and so does (70, 72) at about 100.4. (71, 72) and (65, 77)
    // do not count.
    const Case cases[] = {{60, 80, true}, {65, 77, false}, {0, 99, true},
                          {99, 0, true},  {71, 72, false}, {70, 72, true}};
    for (const auto& c : cases) {
        MinutiaList list;
        // The whole list is filled with 0xFF bytes, and every slot is set to an empty marker with
        // neighbour 255. Any slot the builders fail to write therefore shows up as a mismatch, not
        // a zero.
        std::memset(&list, 0xFF, sizeof list);
        list.count = 2;
        list.m[0] = MatchMinutia{100 + c.dx, 100 + c.dy, 0, {}};
        list.m[1] = MatchMinutia{100, 100, 0, {}};
        for (auto& m : list.m) {
            for (auto& s : m.slots)
                s = NeighbourSlot{255, 255, 0xFFFFFFFFU, -1};
        }
        std::int16_t index[XIndexSize];
        // The x index must be built before the neighbourhoods, because BuildNeighbourhoods reads
        // it to find the candidates near each x position.
        PairScorer::BuildXIndex(list, index);
        PairScorer::BuildNeighbourhoods(list, index);
        int found = 0;
        for (const auto& s : list.m[0].slots)
            found += s.neighbour == 1;
        for (const auto& s : list.m[1].slots)
            found += s.neighbour == 0;
        // The neighbour relation is symmetric. Each minutia appears in exactly one slot of the
        // other, or the pair appears in neither.
        EXPECT_EQ(found, c.neighbours ? 2 : 0) << c.dx << "," << c.dy;
    }
}

// Minutiae 0 and 1 both lie in sector 0 of minutia 2, and the slot keeps the nearer one, minutia 1
// at offset (30, 2). Its direction is then read from ArcTangentTable at [30][2], and the direction
// difference is 40 - 0.
TEST(MatchNeighbourhoods, SlotKeepsTheNearestAndRecordsTheGeometry) {
    MinutiaList list;
    std::memset(&list, 0xFF, sizeof list);
    list.count = 3;
    // Sorted by x, largest first; all three in sector 0 of minutia 2 (direction 0, to the right).
    list.m[0] = MatchMinutia{160, 100, 20, {}};
    list.m[1] = MatchMinutia{130, 102, 40, {}};
    list.m[2] = MatchMinutia{100, 100, 0, {}};
    for (auto& m : list.m) {
        for (auto& s : m.slots)
            s = NeighbourSlot{255, 255, 0xFFFFFFFFU, -1};
    }
    std::int16_t index[XIndexSize];
    PairScorer::BuildXIndex(list, index);
    PairScorer::BuildNeighbourhoods(list, index);
    const NeighbourSlot& slot = list.m[2].slots[0];
    EXPECT_EQ(slot.neighbour, 1);
    EXPECT_EQ(slot.distance, 30U);
    EXPECT_EQ(slot.relativeDirection, ArcTangentTable()[30][2]);
    EXPECT_EQ(slot.directionDifference, 40);
}

// Minutiae 1 and 2 share position 243, and index[243] and index[0] hold minutia 2, the last of
// them in list order. Positions 250 and 286 are reached only by minutia 0, whose position is
// clamped to 286.
TEST(MatchNeighbourhoods, XIndexHoldsTheLastMinutiaReachingEachPosition) {
    MinutiaList list;
    list.count = 3;
    list.m[0].x = 150; // position 286 (clamped)
    list.m[1].x = 100; // position 243
    list.m[2].x = 100;
    std::int16_t index[XIndexSize];
    PairScorer::BuildXIndex(list, index);
    EXPECT_EQ(index[286], 0);
    EXPECT_EQ(index[250], 0);
    EXPECT_EQ(index[243], 2);
    EXPECT_EQ(index[0], 2);
}

// The neighbourhoods built along with the pair geometry must be those of the direct build:
// crowded lists with equal distances, vertical and horizontal neighbours, distances of 100.
TEST(MatchNeighbourhoods, BuiltWithTheGeometryAsBuiltDirectly) {
    struct ListCase {
        const char* name;
        int low, high, step; // coordinates on a grid
        int count;
    };
    // A step-10 grid crowds minutiae so that many distances are equal, testing which neighbour
    // each slot keeps on a tie. A step-20 grid puts pairs exactly 100 apart, such as (60, 80). The
    // last case reaches outside the image on every side.
    const ListCase cases[] = {
        {"whole image", 0, 320, 2, 77},
        {"crowded grid", 100, 180, 10, 40},
        {"pairs 100 apart", 100, 260, 20, 30},
        {"beyond the image", -100, 390, 2, 60},
    };
    for (const bool wide : {false, true}) {
        UseWideKernels(wide);
        SCOPED_TRACE(WideKernels() ? "eight lanes" : "four lanes");
        std::mt19937 rng(11);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            for (int round = 0; round < 30; ++round) {
                MinutiaList list;
                std::memset(&list, 0xFF, sizeof list);
                list.count = c.count;
                const unsigned cells = static_cast<unsigned>((c.high - c.low) / c.step);
                for (int k = 0; k < c.count; ++k) {
                    list.m[k].x = c.low + c.step * static_cast<int>(rng() % cells);
                    list.m[k].y = c.low + c.step * static_cast<int>(rng() % cells);
                    list.m[k].direction = static_cast<std::uint8_t>(2 * (rng() % 64));
                }
                // BuildWithNeighbourhoods requires the list sorted by x, largest first.
                // stable_sort keeps equal x values in draw order, so both builds see the same
                // order.
                std::stable_sort(list.m, list.m + c.count,
                                 [](const MatchMinutia& p, const MatchMinutia& q) { return p.x > q.x; });
                // The copy is taken before either build, so both start from the same 0xFF-filled
                // slots and coordinates.
                MinutiaList direct = list;
                std::int16_t index[XIndexSize];
                PairScorer::BuildXIndex(direct, index);
                PairScorer::BuildNeighbourhoods(direct, index);
                auto geometry = std::make_unique<PairGeometry>();
                ASSERT_TRUE(geometry->BuildWithNeighbourhoods(list));
                for (int u = 0; u < c.count; ++u) {
                    for (int s = 0; s < SlotCount; ++s) {
                        const NeighbourSlot& want = direct.m[u].slots[s];
                        const NeighbourSlot& got = list.m[u].slots[s];
                        ASSERT_EQ(got.neighbour, want.neighbour) << u << "/" << s;
                        ASSERT_EQ(got.relativeDirection, want.relativeDirection) << u << "/" << s;
                        ASSERT_EQ(got.distance, want.distance) << u << "/" << s;
                        ASSERT_EQ(got.directionDifference, want.directionDifference) << u << "/" << s;
                    }
                }
            }
        }
    }
    // The wide setting is restored before the unsorted case. Minutia 1 has a larger x than minutia
    // 0, so BuildWithNeighbourhoods reports false and the caller must fall back to BuildXIndex and
    // BuildNeighbourhoods.
    UseWideKernels(true);
    // An unsorted list is left to the direct build.
    MinutiaList unsorted{};
    unsorted.count = 2;
    unsorted.m[0] = MatchMinutia{100, 100, 0, {}};
    unsorted.m[1] = MatchMinutia{120, 100, 0, {}};
    auto geometry = std::make_unique<PairGeometry>();
    EXPECT_FALSE(geometry->BuildWithNeighbourhoods(unsorted));
}

// Minutia 0 of A and of B sit at the same place; their neighbours differ only in direction,
// which gives each matched slot a direction-difference error.
std::vector<int> PartnersWithErrors(const std::vector<int>& errors) {
    const int offsets[][2] = {{20, 2}, {2, 24}, {-22, 2}, {2, -26}};
    std::vector<PlainMinutia> a{{144, 160, 0}};
    std::vector<PlainMinutia> b{{144, 160, 0}};
    for (std::size_t k = 0; k < errors.size(); ++k) {
        a.push_back({144 + offsets[k][0], 160 + offsets[k][1], 40});
        b.push_back({144 + offsets[k][0], 160 + offsets[k][1], 40 - errors[k]});
    }
    // Both lists are sorted by column, largest first, as the matcher expects. The centre's index
    // after sorting is then looked up again, because sorting moves it.
    auto byX = [](const PlainMinutia& p, const PlainMinutia& q) { return p.column > q.column; };
    std::stable_sort(a.begin(), a.end(), byX);
    std::stable_sort(b.begin(), b.end(), byX);
    int centreA = 0;
    int centreB = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].column == 144 && a[k].row == 160)
            centreA = static_cast<int>(k);
        if (b[k].column == 144 && b[k].row == 160)
            centreB = static_cast<int>(k);
    }
    const Template ta = PlainTemplate(a);
    const Template tb = PlainTemplate(b);
    PairScorer scorer;
    std::vector<int> partners =
        PairScorerTestAccess::CandidatePartners(scorer, ta.data(), tb.data(), centreA);
    std::vector<int> centre;
    for (int p : partners) {
        if (p == centreB)
            centre.push_back(p);
    }
    return centre;
}

// With two or three matched slots the direction errors must agree: errors differing by 4 pass and
// errors differing by 12 are rejected. With three slots, one agreeing pair is enough. With four
// slots the agreement test is not applied.
TEST(MatchCandidates, TwoOrThreeMatchedSlotsMustAgree) {
    EXPECT_EQ(PartnersWithErrors({2, -2}).size(), 1U);        // errors differ by 4: agree
    EXPECT_TRUE(PartnersWithErrors({6, -6}).empty());         // differ by 12: rejected
    EXPECT_EQ(PartnersWithErrors({6, -6, 4}).size(), 1U);     // second and third agree
    EXPECT_EQ(PartnersWithErrors({6, -6, 6, -6}).size(), 1U); // four slots: no agreement test
}

TEST(MatchCandidates, FinalFilterKeepsTheStrongerOfTwoClaims) {
    PairScorer scorer;
    // A minutiae 0 and 2 claim partner 5; 1 has a weak pair; 3 has none.
    const auto partners = PairScorerTestAccess::FinalFilter(scorer, {{5, 40}, {7, 15}, {5, 60}, {-1, 0}});
    EXPECT_EQ(partners, (std::vector<int>{-1, -1, 5, -1}));
}

TEST(MatchConsolidation, DenseSupportNeedsThreeConsistentNeighbours) {
    // A group of minutiae close together and B the same: each is supported by the others of its
    // group (weight 30 each), so a pair stands only in a group of four or more.
    const int places[][2] = {{100, 100}, {112, 100}, {100, 112}, {112, 112}, {106, 122}};
    struct Case {
        int group;
        std::int32_t p; // 0 = dropped
    };
    // For a group of 4: 30 x 3 = 90, then 90 x 333 = 29970, then / 4 = 7492, then / 100 = 74. A
    // group of 5 gives 99. Groups of 2 and 3 have fewer than three supporters, so their pairs are
    // dropped with p = 0.
    const Case cases[] = {{2, 0}, {3, 0}, {4, 74}, {5, 99}}; // p = ((30 (group - 1) x 333) / 4) / 100
    for (const auto& c : cases) {
        MinutiaList list{};
        list.count = c.group;
        std::vector<int> partners;
        for (int k = 0; k < c.group; ++k) {
            list.m[k] = MatchMinutia{places[k][0], places[k][1], 20, {}};
            // Each minutia k of A is paired with minutia k of B. A and B are the same list, so
            // every pair is geometrically perfect and only group size decides.
            partners.push_back(k);
        }
        PairScorer scorer;
        const auto pairs = PairScorerTestAccess::DenseSupport(scorer, list, list, partners, 50);
        for (int k = 0; k < c.group; ++k) {
            EXPECT_EQ(pairs[static_cast<std::size_t>(k)].partner, c.p > 0 ? k : -1) << "group " << c.group;
            EXPECT_EQ(pairs[static_cast<std::size_t>(k)].p, c.p) << "group " << c.group;
        }
    }
}

TEST(MatchConsolidation, ConsistencyCleanupLimits) {
    // A: minutia 0 at (100, 100), minutia 1 dA to its right, both direction 0. B: the same at
    // distance dB, turned by turn0 and turn1. The pairs conflict when the turn is beyond the
    // direction tolerance (10 below distance 21, 9 below 31, else 8) seen from both ends, when
    // the direction differences differ by 12 or more, or when the distances differ by more
    // than t(larger + 5). On a conflict the pair with the lower primary score goes.
    struct Case {
        int dA, dB, turn0, turn1;
        std::int32_t primary0, primary1;
        bool keep0, keep1;
    };
    // The tolerance steps show in the pairs of rows. A turn of 10 passes at distance 20 but not at
    // 21, and a turn of 9 passes at 30 but not at 31. Direction differences of 0 and 11 pass,
    // while 0 and 12 do not. Distances of 20 and 33 pass, while 20 and 34 do not. The swapped
    // primaries in row three show that the lower score is the one dropped.
    const Case cases[] = {
        {20, 20, 10, 10, 50, 40, true, true},  {21, 21, 10, 10, 50, 40, true, false},
        {21, 21, 10, 10, 40, 50, false, true}, {30, 30, 9, 9, 50, 40, true, true},
        {31, 31, 9, 9, 50, 40, true, false},   {40, 40, 0, 11, 50, 40, true, true},
        {40, 40, 0, 12, 50, 40, true, false},  {20, 33, 0, 0, 50, 40, true, true},
        {20, 34, 0, 0, 50, 40, true, false},
    };
    for (const auto& c : cases) {
        MinutiaList a{};
        MinutiaList b{};
        a.count = b.count = 2;
        a.m[0] = MatchMinutia{100, 100, 0, {}};
        a.m[1] = MatchMinutia{100 + c.dA, 100, 0, {}};
        b.m[0] = MatchMinutia{100, 100, static_cast<std::uint8_t>(c.turn0), {}};
        b.m[1] = MatchMinutia{100 + c.dB, 100, static_cast<std::uint8_t>(c.turn1), {}};
        PairScorer scorer;
        // The two primary scores decide which pair of a conflict goes. Minutia k of A is always
        // paired with minutia k of B.
        const auto pairs = PairScorerTestAccess::ConsistencyCleanup(scorer, a, b, {c.primary0, c.primary1});
        const auto label = testing::Message()
                           << "dA " << c.dA << " dB " << c.dB << " turns " << c.turn0 << "," << c.turn1;
        EXPECT_EQ(pairs[0].partner, c.keep0 ? 0 : -1) << label;
        EXPECT_EQ(pairs[1].partner, c.keep1 ? 1 : -1) << label;
    }
}

// ---- whole comparisons ----

TEST(MatchTemplates, FewerThanFourMinutiaeScoreZeroBothWays) {
    std::mt19937 rng(3);
    const auto finger = matchtest::MakeSynthFinger(rng, 40);
    const Template three =
        PlainTemplate(std::vector<PlainMinutia>{{200, 100, 10}, {150, 160, 30}, {100, 220, 50}});
    // With three minutiae the comparison scores 0 whichever side they are on, including a template
    // against itself.
    EXPECT_EQ(MatchScore(three.data(), finger.first.data()), 0);
    EXPECT_EQ(MatchScore(finger.first.data(), three.data()), 0);
    EXPECT_EQ(MatchScore(three.data(), three.data()), 0);
}

TEST(MatchTemplates, UndecodableAndForeignTemplatesScoreZero) {
    std::mt19937 rng(5);
    const auto finger = matchtest::MakeSynthFinger(rng, 40);
    // The unspoilt template must score high against itself first, so the zeros that follow can
    // only come from the spoiling.
    ASSERT_GT(MatchScore(finger.first.data(), finger.first.data()), 4500);

    struct Case {
        const char* name;
        void (*spoil)(Template&);
    };
    // Flipping byte 100 breaks the checksum. Byte 15 holds the minutia count, and 78 is over the
    // limit of 77. With bit 0x10 of byte 9 cleared, the count limit becomes 80, so 81 is rejected.
    // Byte 5 of 4 is another format version.
    const Case cases[] = {
        {"checksum", [](Template& t) { t[100] ^= 0x01; }},
        {"count above 77", [](Template& t) { t[15] = 78; }},
        {"old rule count above 80",
         [](Template& t) {
             t[9] &= static_cast<std::uint8_t>(~0x10);
             t[15] = 81;
         }},
        {"other format version", [](Template& t) { t[5] = 4; }},
        {"no minutiae", [](Template& t) { t[15] = 0; }},
    };
    for (const auto& c : cases) {
        Template spoilt = finger.first;
        c.spoil(spoilt);
        EXPECT_EQ(MatchScore(spoilt.data(), finger.first.data()), 0) << c.name;
        EXPECT_EQ(MatchScore(finger.first.data(), spoilt.data()), 0) << c.name;
    }
    // An all-zero template and a null pointer also score 0, not a crash.
    const Template zeros{};
    EXPECT_EQ(MatchScore(zeros.data(), finger.first.data()), 0);
    EXPECT_EQ(MatchScore(nullptr, finger.first.data()), 0);
}

TEST(MatchTemplates, BytesOutsideTheDecodedFieldsDoNotMatter) {
    std::mt19937 rng(6);
    const auto finger = matchtest::MakeSynthFinger(rng, 40);
    const auto other = matchtest::ImpressionOf(finger, ridgelop::synth::TypicalDistortion(rng), rng);
    const std::int32_t score = MatchScore(finger.first.data(), other.data());
    Template changed = finger.first;
    // Bytes 0, 6 and 11 are changed without the score moving. This shows that neither decoding nor
    // the checksum check depends on them.
    changed[0] = 'X';
    changed[6] = 9;
    changed[11] = 0x55;
    EXPECT_EQ(MatchScore(changed.data(), other.data()), score);
}

TEST(MatchTemplates, SortedCutEndsTheSecondTemplate) {
    // B's x increases at position 3: cut to 3 minutiae, so A against B scores 0; as A it is not cut.
    std::mt19937 rng(8);
    const auto finger = matchtest::MakeSynthFinger(rng, 45);
    Template copy = finger.first;
    TemplateHeader header;
    DecodedMinutia decoded[77];
    // DecodeTemplate returns 0 on success and fills header and up to 77 decoded minutiae.
    ASSERT_EQ(DecodeTemplate(copy.data(), header, decoded), 0);
    std::vector<PlainMinutia> whole;
    for (int i = 0; i < header.minutiaCount; ++i)
        whole.push_back({decoded[i].column, decoded[i].row, decoded[i].angle});
    // Minutia 0 must have a larger column than minutia 3. Moving it to place 3 then makes x rise
    // between places 2 and 3, which is where the second template gets cut.
    ASSERT_GT(whole[0].column, whole[3].column);
    std::vector<PlainMinutia> moved = whole; // minutia 0 moved to place 3: x rises from 2 to 3
    moved.erase(moved.begin());
    moved.insert(moved.begin() + 3, whole[0]);
    const Template cut = PlainTemplate(moved);
    const Template sorted = PlainTemplate(whole);
    // As the second template, the cut list keeps only its first three minutiae and scores 0. As
    // the first it is read whole. MatchScore keeps the larger direction, so it still scores above
    // 3000.
    EXPECT_EQ(ScoreTemplatePair(sorted.data(), cut.data()), 0);
    EXPECT_GT(ScoreTemplatePair(cut.data(), sorted.data()), 3000);
    EXPECT_GT(MatchScore(sorted.data(), cut.data()), 3000);
}

TEST(MatchTemplates, IdenticalTemplatesScoreHigh) {
    // Each count gets its own seed, so the result does not depend on the order the counts run in.
    for (int count : {12, 25, 40, 60, 77}) {
        std::mt19937 rng(100 + count);
        const auto finger = matchtest::MakeSynthFinger(rng, count);
        EXPECT_GT(MatchScore(finger.first.data(), finger.first.data()), 4500) << count << " minutiae";
    }
}

TEST(MatchTemplates, RotatedAndShiftedCopiesMatchAtLevel2) {
    struct Case {
        double rotation, shiftX, shiftY;
    };
    const Case cases[] = {{0, 0, 0},      {5, 0, 0},   {-5, 0, 0},   {10, 10, -10},
                          {-10, -20, 15}, {15, 25, 0}, {-15, 0, 25}, {20, -10, -10},
                          {-20, 10, 10},  {0, 40, 0},  {0, 0, -40}};
    // Four fingers of 40 minutiae are each compared with every rotation and shift case, all with a
    // jitter of 1 in position and in angle.
    for (int fingerNo = 0; fingerNo < 4; ++fingerNo) {
        std::mt19937 rng(200 + fingerNo);
        const auto finger = matchtest::MakeSynthFinger(rng, 40);
        for (const auto& c : cases) {
            ridgelop::synth::Distortion d;
            d.rotation = c.rotation;
            d.shiftX = c.shiftX;
            d.shiftY = c.shiftY;
            d.jitter = 1.0;
            d.angleJitter = 1.0;
            const Template copy = matchtest::ImpressionOf(finger, d, rng);
            EXPECT_GT(MatchScore(finger.first.data(), copy.data()), 3000)
                << "finger " << fingerNo << " rotation " << c.rotation << " shift " << c.shiftX << ","
                << c.shiftY;
        }
    }
}

TEST(MatchTemplates, DroppedAndAddedMinutiaeStillMatch) {
    struct Case {
        double dropRate;
        int spurious;
    };
    // Drop rates of up to 30 percent, up to 10 added minutiae, and one mix of both, each with a
    // jitter of 1.5.
    const Case cases[] = {{0.1, 0}, {0.2, 0}, {0.3, 0}, {0.0, 5}, {0.0, 10}, {0.2, 5}};
    for (int fingerNo = 0; fingerNo < 4; ++fingerNo) {
        std::mt19937 rng(300 + fingerNo);
        const auto finger = matchtest::MakeSynthFinger(rng, 45);
        for (const auto& c : cases) {
            ridgelop::synth::Distortion d;
            d.dropRate = c.dropRate;
            d.spurious = c.spurious;
            d.jitter = 1.5;
            d.angleJitter = 1.5;
            const Template copy = matchtest::ImpressionOf(finger, d, rng);
            EXPECT_GT(MatchScore(finger.first.data(), copy.data()), 3000)
                << "finger " << fingerNo << " drop " << c.dropRate << " added " << c.spurious;
        }
    }
}

TEST(MatchTemplates, IndependentRandomTemplatesNeverReachTheLowestThreshold) {
    std::mt19937 rng(17);
    // Coordinates and angles are drawn independently, so no two templates share a finger. The
    // counts span 10 to 77 minutiae.
    std::uniform_real_distribution<double> ux(8, 279);
    std::uniform_real_distribution<double> uy(8, 311);
    std::uniform_real_distribution<double> ua(0, 128);
    std::uniform_int_distribution<int> count(10, 77);
    std::vector<Template> templates;
    for (int k = 0; k < 60; ++k) {
        std::vector<ridgelop::synth::SynthMinutia> list;
        const int n = count(rng);
        for (int i = 0; i < n; ++i)
            list.push_back({ux(rng), uy(rng), ua(rng)});
        templates.push_back(ridgelop::synth::Encode(list));
    }
    int compared = 0;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        for (std::size_t j = i + 1; j < templates.size(); ++j) {
            EXPECT_LE(MatchScore(templates[i].data(), templates[j].data()), 1500) << i << " vs " << j;
            ++compared;
        }
    }
    // 60 x 59 / 2 = 1770, which confirms that every unordered pair was compared exactly once.
    EXPECT_EQ(compared, 60 * 59 / 2);
}

TEST(MatchTemplates, BothDirectionsScoredAndTheLargerKept) {
    std::mt19937 rng(23);
    for (int k = 0; k < 20; ++k) {
        const auto finger = matchtest::MakeSynthFinger(rng, 20 + 2 * k);
        ridgelop::synth::Distortion d = ridgelop::synth::TypicalDistortion(rng);
        d.dropRate = 0.3;
        d.spurious = 8;
        const Template other = matchtest::ImpressionOf(finger, d, rng);
        // ScoreTemplatePair scores one direction only. MatchScore must give the larger of the two,
        // and give the same value whichever argument comes first.
        const std::int32_t forward = ScoreTemplatePair(finger.first.data(), other.data());
        const std::int32_t backward = ScoreTemplatePair(other.data(), finger.first.data());
        EXPECT_EQ(MatchScore(finger.first.data(), other.data()), std::max(forward, backward));
        EXPECT_EQ(MatchScore(other.data(), finger.first.data()), std::max(forward, backward));
    }
}

TEST(MatchTemplates, FewerThanFourStandingPairsScoreZero) {
    // Impressions that keep only a few minutiae of their finger, until some comparisons leave
    // exactly three pairs standing.
    std::mt19937 rng(29);
    PairScorer scorer;
    int seenFew = 0;
    int seenThree = 0;
    // Drop rates of 60 to 80 percent leave few shared minutiae, and the loop runs until three
    // comparisons have left exactly three pairs, or 3000 attempts pass. StandingPairs reports on
    // the most recent Score call of this scorer.
    for (int k = 0; k < 3000 && seenThree < 3; ++k) {
        const auto finger = matchtest::MakeSynthFinger(rng, 12 + k % 30);
        ridgelop::synth::Distortion d = ridgelop::synth::TypicalDistortion(rng);
        d.dropRate = 0.6 + 0.1 * (k % 3);
        d.spurious = 10;
        const Template other = matchtest::ImpressionOf(finger, d, rng);
        const std::int32_t score = scorer.Score(finger.first.data(), other.data());
        if (scorer.StandingPairs() < 4) {
            ++seenFew;
            seenThree += scorer.StandingPairs() == 3;
            EXPECT_EQ(score, 0);
        }
    }
    EXPECT_GT(seenFew, 0);
    EXPECT_EQ(seenThree, 3);
}

TEST(MatchTemplates, ScoreDoesNotDependOnEarlierComparisons) {
    std::mt19937 rng(31);
    const auto a = matchtest::MakeSynthFinger(rng, 40);
    const auto b = matchtest::MakeSynthFinger(rng, 50);
    const Template a2 = matchtest::ImpressionOf(a, ridgelop::synth::TypicalDistortion(rng), rng);
    const std::int32_t first = MatchScore(a.first.data(), a2.data());
    // Comparisons with other templates in between must leave no state behind that changes a later
    // score. Swapping the arguments must give the same score too.
    MatchScore(b.first.data(), a2.data());
    MatchScore(a.first.data(), b.first.data());
    EXPECT_EQ(MatchScore(a.first.data(), a2.data()), first);
    EXPECT_EQ(MatchScore(a2.data(), a.first.data()), first);
}

TEST(MatchTemplates, ComparisonsOnTwoThreadsAtOnceKeepTheirScores) {
    // Each thread has its own work areas: concurrent comparisons cannot disturb each other.
    std::mt19937 rng(37);
    std::vector<std::pair<Template, Template>> pairs;
    std::vector<std::int32_t> alone;
    for (int k = 0; k < 6; ++k) {
        const auto finger = matchtest::MakeSynthFinger(rng, 25 + 8 * k);
        pairs.emplace_back(finger.first,
                           matchtest::ImpressionOf(finger, ridgelop::synth::TypicalDistortion(rng), rng));
        // The scores computed on one thread are the reference values for the concurrent runs.
        alone.push_back(MatchScore(pairs.back().first.data(), pairs.back().second.data()));
    }
    // Both threads increment the counter, so it is atomic.
    std::atomic<int> differing{0};
    auto run = [&](int offset) {
        for (int round = 0; round < 40; ++round) {
            for (std::size_t k = 0; k < pairs.size(); ++k) {
                // The other thread starts three pairs further on, so at any moment the two threads
                // are usually comparing different templates.
                const std::size_t q = (k + static_cast<std::size_t>(offset)) % pairs.size();
                if (MatchScore(pairs[q].first.data(), pairs[q].second.data()) != alone[q])
                    ++differing;
            }
        }
    };
    std::thread other(run, 3);
    run(0);
    other.join();
    EXPECT_EQ(differing.load(), 0);
}

// Six minutiae close to one border of the image: the first lies `fromBorder` pixels inside it,
// the others in the strip between it and the border. B moves four of them one pixel, out of the
// first one's 60 x 60 box, so its box counts 5 minutiae in A and 1 in B.
struct BorderLayout {
    Template a, b;
};

BorderLayout NearBorder(char border, int fromBorder) {
    struct Local {
        // v runs along the border, with the first minutia at vc. The others sit at vc - 30 and vc
        // + 29, the two edges of its 60 x 60 box, and 8 to 22 pixels inside the border.
        int u, v, angle; // u: pixels inside the border; v: along it
    };
    const int vc = 150;
    const Local first{fromBorder, vc, 40};
    const Local inA[] = {
        first, {8, vc - 30, 10}, {22, vc - 30, 70}, {8, vc + 29, 100}, {22, vc + 29, 20}, {15, vc, 90}};
    // Each border maps (u, v) to image coordinates. 'R' mirrors u from x = 288 and 'B' mirrors it
    // from y = 320, while 'T' and the default swap the axes.
    const auto place = [border](const Local& m) {
        switch (border) {
        case 'L':
            return PlainMinutia{m.u, m.v, m.angle};
        case 'R':
            return PlainMinutia{288 - m.u, m.v, m.angle};
        case 'T':
            return PlainMinutia{m.v, m.u, m.angle};
        default:
            return PlainMinutia{m.v, 320 - m.u, m.angle};
        }
    };
    std::vector<PlainMinutia> a;
    std::vector<PlainMinutia> b;
    for (const Local& m : inA) {
        a.push_back(place(m));
        Local moved = m;
        // Only the minutiae on the box edges are moved, outward by one pixel, which takes them out
        // of the first minutia's box. The one at (15, vc) stays, so B's box holds 1 minutiae where
        // A's holds 5.
        moved.v += m.v == vc - 30 ? -1 : m.v == vc + 29 ? 1 : 0;
        b.push_back(place(moved));
    }
    const auto byColumn = [](const PlainMinutia& p, const PlainMinutia& q) { return p.column > q.column; };
    // Both lists are sorted by column, largest first, so neither template is cut short when it is
    // scored as the second one.
    std::stable_sort(a.begin(), a.end(), byColumn);
    std::stable_sort(b.begin(), b.end(), byColumn);
    return {PlainTemplate(a), PlainTemplate(b)};
}

TEST(MatchTemplates, DensityCheckCountsABoxThatReachesTheImageBorder) {
    // 30 pixels from the border the box lies inside the image and the mismatch (5 against 1)
    // refuses the pair of templates; 29 pixels from it the box is left out.
    for (const MatcherForm form : {MatcherForm::Fast, MatcherForm::Plain}) {
        UseMatcherForm(form);
        for (const char border : {'L', 'R', 'T', 'B'}) {
            for (const int fromBorder : {30, 29}) {
                SCOPED_TRACE(testing::Message()
                             << (form == MatcherForm::Fast ? "fast" : "plain") << " border " << border << ", "
                             << fromBorder << " pixels inside");
                const BorderLayout layout = NearBorder(border, fromBorder);
                const std::int32_t score = MatchScore(layout.a.data(), layout.b.data());
                // At 30 pixels the whole box lies inside the image, so the density mismatch sends
                // the score to 0. At 29 pixels the box reaches one pixel past the border and is
                // not counted, so the templates still match.
                if (fromBorder == 30) {
                    EXPECT_EQ(score, 0);
                } else {
                    EXPECT_GT(score, 0);
                }
            }
        }
    }
    // The matcher form is a global setting, and Fast is restored here for the tests that follow.
    UseMatcherForm(MatcherForm::Fast);
}

TEST(MatchTemplates, KnownPairsKeepTheirScores) {
    // These pairs pin the whole pipeline: a change in any stage moves their scores.
    for (const auto& pair : matchtest::ThresholdPairs()) {
        const Template a = matchtest::PlainTemplateOf(pair.first);
        const Template b = matchtest::PlainTemplateOf(pair.second);
        EXPECT_EQ(MatchScore(a.data(), b.data()), pair.score);
        // The traced plain scorer, run in both directions, must reach the same stored score as
        // MatchScore. This ties the stored scores to the rules themselves, not to any one form of
        // the matcher.
        const std::int32_t forward = ridgelop::plain::ScoreTemplatePairTraced(a.data(), b.data()).score;
        const std::int32_t backward = ridgelop::plain::ScoreTemplatePairTraced(b.data(), a.data()).score;
        EXPECT_EQ(std::max(forward, backward), pair.score); // the scores follow from the rules
    }
}

} // namespace
