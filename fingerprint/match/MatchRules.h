#pragma once
// The matcher's rules as tables and constants, one definition each, read by the plain form
// (PlainMatcher.cpp) and the fast form alike. The static_asserts tie together the values the
// fast form relies on, so changing one of them cannot silently change a score.
#include <cstdint>

namespace ridgelop::match {

// The 150 x 150 arc-tangent and distance tables.
constexpr std::int32_t TableSide = 150;

// Distance tolerance t(d): 5 up to 8, then 6 + 2k (+1 for the upper part of each step of 8).
constexpr std::int32_t ToleranceRule(std::int32_t d) {
    if (d <= 8)
        return 5;
    const std::int32_t k = (d - 9) / 8;
    const std::int32_t m = (d - 9) % 8;
    return 6 + 2 * k + (m >= 5 ? 1 : 0);
}

inline constexpr std::int32_t AngleWeights[14] = {10, 9, 7, 5, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1};
inline constexpr std::int32_t DistanceWeights[30] = {10, 10, 10, 9, 9, 9, 8, 8, 8, 7, 7, 7, 6, 6, 6,
                                                     5,  5,  5,  4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1};
// Errors that carry a weight: angle errors below 14, distance errors below 30.
constexpr std::int32_t WeightedAngleErrors = 14;
constexpr std::int32_t WeightedDistanceErrors = 30;

// e: direction-difference error, f: relative-direction error, g: distance error (absolute values).
constexpr bool WeightApplies(std::int32_t e, std::int32_t f, std::int32_t g) {
    return e >= 0 && f >= 0 && g >= 0 && e < WeightedAngleErrors && f < WeightedAngleErrors &&
           g < WeightedDistanceErrors;
}

constexpr std::int32_t Weight(std::int32_t e, std::int32_t f, std::int32_t g) {
    return AngleWeights[f] + DistanceWeights[g] + AngleWeights[e];
}

// Neighbourhoods: the nearest minutia of a sector within this distance.
constexpr std::int32_t NeighbourReach = 100;
// Partner search window: columns, rows and direction steps.
constexpr std::int32_t PartnerColumns = 144;
constexpr std::int32_t PartnerRows = 160;
constexpr std::int32_t PartnerDirections = 16;
// Neighbourhood comparison: the slot distance tolerance's cap.
constexpr std::int32_t SlotDistanceCap = 35;
// Pair support: other minutiae closer than this; tolerance cap; error limits.
constexpr std::int32_t SupportReach = 110;
constexpr std::int32_t SupportToleranceCap = 45;
constexpr std::int32_t SupportDirectionError = 8;
constexpr std::int32_t SupportRelativeError = 9;
// Anchor pruning: the tolerance's distance is held to 720, its cap.
constexpr std::int32_t AnchorDistanceLimit = 720;
constexpr std::int32_t AnchorToleranceCap = 45;
// Dense support: neighbours closer than this; tolerance cap.
constexpr std::int32_t DenseReach = 110;
constexpr std::int32_t DenseToleranceCap = 35;
// Consistency cleanup: pairs of pairs within this many columns and rows; tolerance cap.
constexpr std::int32_t ConsistencyReach = 150;
constexpr std::int32_t ConsistencyToleranceCap = 45;
// Propagation: the tolerance's distance is held to 725, its cap.
constexpr std::int32_t PropagationDistanceLimit = 725;
constexpr std::int32_t PropagationToleranceCap = 35;

// The score from the standing pairs: sumP the sum of their support percentages (each at most
// 100), n their number, overlap the A minutiae inside the shifted frame (at least 1).
constexpr std::int32_t MaxDirectionScore = 9999;

// s2 from s1, held to 0 to 15000.
constexpr std::int32_t ScoreCurve(std::int32_t s1) {
    const std::int32_t s2 = (s1 * 15000) / 100000 - 5000000 / ((s1 * 20000) / 100000 + 470) + 10500;
    return s2 < 0 ? 0 : s2 > 15000 ? 15000 : s2;
}

// s2 after the factor for the number of pairs (not yet held to 9999).
constexpr std::int32_t CountFactor(std::int32_t s2, std::int32_t n, std::int32_t countA,
                                   std::int32_t countB) {
    if (s2 >= 15000 || n >= 30)
        return s2;
    const std::int32_t f = countA < 25 && countB < 25 ? (1660 - 30 * n) * n - 75300 / (n * n + 1) + 75300
                                                      : (5722 - 86 * n) * n - 11800 / (n + 1) + 11155;
    if (f > 100000)
        return s2;
    if (f < 0)
        return 0;
    return (f * s2) / 100000;
}

constexpr std::int32_t FinalScore(std::int32_t sumP, std::int32_t n, std::int32_t overlap,
                                  std::int32_t countA, std::int32_t countB) {
    const std::int32_t k = 1000000 / (countA < 30 ? countA : 30);
    const std::int32_t s1 = (k * sumP) / 10000;
    if (s1 >= 15000)
        return MaxDirectionScore;
    std::int32_t s3 = CountFactor(ScoreCurve(s1), n, countA, countB);
    s3 = s3 < MaxDirectionScore ? s3 : MaxDirectionScore;
    std::int32_t v = (n * 10000) / overlap + 3500;
    v = v < 10000 ? v : 10000;
    std::int32_t score = (v * s3) / 10000;
    // Size balance.
    const std::int32_t small = countA < countB ? countA : countB;
    const std::int32_t big = countA < countB ? countB : countA;
    if (big >= 50) {
        const std::int32_t r = (small * 100) / big;
        if (r <= 40) {
            score = (score * r) / 100;
        } else if (r <= 50) {
            score = (score * 90) / 100;
        }
    }
    return score;
}

// --- what the fast form relies on ---

// Pairs nearer than this are "near" (PairGeometry::near): the support stages look no farther.
constexpr std::int32_t NearLength = 110;
static_assert(NearLength >= SupportReach && NearLength >= DenseReach,
              "the near sets must hold every pair the support stages look at");

// Geometry rows leave out pairs this far apart in x or y (they are computed when needed).
constexpr std::int32_t FarApart = 150;
static_assert(FarApart >= ConsistencyReach && FarApart >= NearLength && FarApart >= NeighbourReach,
              "rows must hold every pair the stages read from them");
static_assert(FarApart <= TableSide, "inside the rows a length is read from the tables unscaled");

// Distance errors weigh only below 30, so tolerance caps above 29 never pass a weighted error:
// the fast form holds every weighted tolerance to 29.
constexpr std::int32_t WeightedDistanceLimit = WeightedDistanceErrors - 1;
static_assert(WeightedDistanceLimit <= SlotDistanceCap && WeightedDistanceLimit <= SupportToleranceCap,
              "the tolerance caps of the weighted stages must not lie below the weighted errors");

// Slot features are packed in signed bytes: distances, their limits and directions mod 256.
static_assert(NeighbourReach <= 127 && WeightedDistanceLimit + 1 <= 127, "slot features fit in a byte");

// The angle errors the support kernels weigh lie inside the weight table.
static_assert(SupportDirectionError < WeightedAngleErrors && SupportRelativeError < WeightedAngleErrors);

// The tolerance table covers every distance the stages ask for.
constexpr int ToleranceTableSize = 1024;
static_assert(ToleranceTableSize > PropagationDistanceLimit && ToleranceTableSize > AnchorDistanceLimit &&
              ToleranceTableSize > 2 * TableSide + 5);

// The lane forms of the weights and the tolerance (MatchLanes.h) compute these tables.
constexpr std::int32_t AngleWeightFormula(std::int32_t y) {
    std::int32_t w = 11 - (y + y);
    w = w < 0 ? 0 : w;
    w = w > 10 ? 10 : w;
    const std::int32_t floor = 2 - (y > 6 ? 1 : 0);
    return w > floor ? w : floor;
}
constexpr std::int32_t DistanceWeightFormula(std::int32_t g) {
    return 10 - (((g << 3) + (g << 1) + g) >> 5);
}
constexpr std::int32_t ToleranceFormula(std::int32_t d) {
    const std::int32_t x = d - 9;
    return x < 0 ? 5 : 6 + ((x >> 3) << 1) + ((x & 7) >= 5 ? 1 : 0);
}
constexpr bool FormulasMatchTables() {
    for (int y = 0; y < WeightedAngleErrors; ++y) {
        if (AngleWeightFormula(y) != AngleWeights[y])
            return false;
    }
    for (int g = 0; g < WeightedDistanceErrors; ++g) {
        if (DistanceWeightFormula(g) != DistanceWeights[g])
            return false;
    }
    for (int d = 0; d < ToleranceTableSize; ++d) {
        if (ToleranceFormula(d) != ToleranceRule(d))
            return false;
    }
    return true;
}
static_assert(FormulasMatchTables(), "the lane formulas must give the tables' values");

} // namespace ridgelop::match
