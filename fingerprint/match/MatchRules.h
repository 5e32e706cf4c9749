#pragma once
// The matcher's rules, one definition each, used by the plain form (PlainMatcher.cpp) and the
// fast form (PairScorer and its lane kernels) alike. Where the fast form computes a rule in
// another shape (lane formulas, tables, bytes), a static_assert ties that shape to the rule, so
// changing a rule cannot silently leave one form behind.
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "Tables.h"

namespace ridgelop::match {

// All ones where x < 0, else 0: integers, scalar or vector lanes.
template <typename V> [[gnu::always_inline]] constexpr V NegativeMask(V x) {
    if constexpr (std::is_integral_v<V>) {
        return x >> (8 * sizeof(V) - 1);
    } else {
        return x < 0;
    }
}

// ---- directions and offsets ----

// Directions are 128ths of a full turn. A difference is brought into -64..64 by one step: 128
// added below -64, taken off above 64. 32-bit integers, scalar or vector lanes.
template <typename V> [[gnu::always_inline]] constexpr V Wrap(V d) {
    return d + (NegativeMask(d + 64) & 128) - (NegativeMask(64 - d) & 128);
}
static_assert(Wrap(-65) == 63 && Wrap(-64) == -64 && Wrap(64) == 64 && Wrap(65) == -63 && Wrap(128) == 0 &&
              Wrap(-128) == 0);

// Angle seen from a reference direction, 0 to 127: angle - reference, plus 128 when not
// positive, less 128 while 128 or more. For angle >= 0 and reference 0 to 127 this is the
// difference modulo 128.
constexpr std::int32_t RelativeDirection(std::int32_t angle, std::int32_t reference) {
    if (angle >= 0 && reference >= 0 && reference <= 127)
        return (angle - reference) & 127;
    std::int32_t v = angle > reference ? angle - reference : angle - reference + 128;
    while (v >= 128)
        v -= 128;
    return v;
}

// The 150 x 150 arc-tangent and distance tables, bound once so the hot loops read them directly.
constexpr std::int32_t TableSide = 150;
inline const std::uint8_t (&MatchArcTangent)[TableSide][TableSide] = ArcTangentTable();
inline const std::uint8_t (&MatchDistance)[TableSide][TableSide] = DistanceTable();

struct Polar {
    std::int32_t direction; // relative to the reference, 0 to 127
    std::int32_t length;
};

// Direction and length of the offset (dx, dy) through the tables (DirectionInQuadrant); longer
// offsets are scaled down into the tables by the larger of |dx| / 150 + 1 and |dy| / 150 + 1,
// and the length scaled back up.
inline Polar PolarOffset(std::int32_t dx, std::int32_t dy, std::int32_t reference) {
    const std::int32_t ax = std::abs(dx);
    const std::int32_t ay = std::abs(dy);
    std::int32_t length;
    std::int32_t t;
    if (ax < TableSide && ay < TableSide) {
        length = MatchDistance[ax][ay];
        t = MatchArcTangent[ax][ay];
    } else {
        const std::int32_t sx = ax / TableSide + 1;
        const std::int32_t sy = ay / TableSide + 1;
        const std::int32_t s = sx > sy ? sx : sy;
        length = MatchDistance[ax / s][ay / s] * s;
        t = MatchArcTangent[ax / s][ay / s];
    }
    return {RelativeDirection(DirectionInQuadrant(t, dx, dy), reference), length};
}

// ---- tolerances and weights ----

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

// ---- candidate search ----

// A template with fewer minutiae scores 0 (and so does a B cut below it).
constexpr std::int32_t MinMinutiae = 4;

// Neighbourhoods: the nearest minutia of a sector within this distance.
constexpr std::int32_t NeighbourReach = 100;
// Partner search window: columns, rows and direction steps.
constexpr std::int32_t PartnerColumns = 144;
constexpr std::int32_t PartnerRows = 160;
constexpr std::int32_t PartnerDirections = 16;
// Slot comparison: a slot of A is compared with B's slots of its sector and of the sectors
// either side; the direction tolerance of a slot at distance d, and the distance tolerance's cap.
constexpr int SectorReach = 1;
constexpr int SectorOffsets = 2 * SectorReach + 1;
constexpr std::int32_t SlotDirectionTolerance(std::int32_t d) {
    return d < 25 ? 8 : 7;
}
constexpr std::int32_t SlotDistanceCap = 35;
// Two slots may not claim one B neighbour: passes of giving way.
constexpr int SharedNeighbourPasses = 20;
// A neighbourhood comparison is accepted with two matched slots or more of sum 10 or more; with
// two or three, two of them must agree: errors within 8, 8 and 15.
constexpr std::int32_t MinMatchedSlots = 2;
constexpr std::int32_t MinSlotSum = 10;
constexpr std::int32_t SlotsWithoutAgreement = 4;
constexpr std::int32_t AgreementAngleLimit = 8;
constexpr std::int32_t AgreementDistanceLimit = 15;

// ---- consolidation ----

// Candidates below this primary score take no part in support, anchor and ranking.
constexpr std::int32_t MinPrimary = 10;
// Pair support: other minutiae closer than this; tolerance cap; error limits.
constexpr std::int32_t SupportReach = 110;
constexpr std::int32_t SupportToleranceCap = 45;
constexpr std::int32_t SupportDirectionError = 8;
constexpr std::int32_t SupportRelativeError = 9;
// Anchor pruning: the tolerance's distance is held to 720, its cap; angle errors up to 10.
constexpr std::int32_t AnchorDistanceLimit = 720;
constexpr std::int32_t AnchorToleranceCap = 45;
constexpr std::int32_t AnchorAngleLimit = 10;
// Conflicts: passes of moving on to the next candidate.
constexpr int ConflictPasses = 10;
// Dense support: neighbours closer than this; the tolerance's distance is the length plus 7, its
// cap; direction differences below 12; the direction tolerance 9 below 31, 8 below 51, else 7.
// A pair stands with three neighbours and a support of 20 or more.
constexpr std::int32_t DenseReach = 110;
constexpr std::int32_t DenseToleranceMargin = 7;
constexpr std::int32_t DenseToleranceCap = 35;
constexpr std::int32_t DenseDifferenceLimit = 12;
template <typename V> [[gnu::always_inline]] constexpr V DenseDirectionTolerance(V d) {
    return 7 - NegativeMask(d - 51) - NegativeMask(d - 31);
}
constexpr std::int32_t DenseMinNeighbours = 3;
constexpr std::int32_t DenseMinSupport = 20;
// A support sum s as a percentage p: s * 333 / 4 hundredths, truncated (dense support) or
// rounded (propagation). A pair needs p of 20 or more; p counts at most 100.
constexpr std::int32_t SupportPercent(std::int32_t s) {
    return ((s * 333) / 4) / 100;
}
constexpr std::int32_t RoundedSupportPercent(std::int32_t s) {
    return (((s * 333) / 4) + 50) / 100;
}
constexpr std::int32_t MinSupportPercent = 20;
constexpr std::int32_t MaxSupportPercent = 100;
// Consistency cleanup: pairs of pairs within this many columns and rows; a conflict from a
// direction difference of 12 or more, a direction beyond 10 below distance 21, 9 below 31, else
// 8 (from both ends), or lengths apart by more than t(larger + 5), at most 45.
constexpr std::int32_t ConsistencyReach = 150;
constexpr std::int32_t ConsistencyDifferenceLimit = 12;
template <typename V> [[gnu::always_inline]] constexpr V ConsistencyDirectionTolerance(V d) {
    return 8 - NegativeMask(d - 31) - NegativeMask(d - 21);
}
constexpr std::int32_t ConsistencyToleranceMargin = 5;
constexpr std::int32_t ConsistencyToleranceCap = 45;
// Propagation: passes; the nearest paired neighbour within 50; direction differences below 10;
// the direction tolerance 8 below 31, else 7; the tolerance's distance held to 725, its cap;
// three agreeing neighbours.
constexpr int PropagationPasses = 5;
constexpr std::int32_t PropagationNearest = 50;
constexpr std::int32_t PropagationDifferenceLimit = 10;
constexpr std::int32_t PropagationDirectionTolerance(std::int32_t d) {
    return d < 31 ? 8 : 7;
}
constexpr std::int32_t PropagationDistanceLimit = 725;
constexpr std::int32_t PropagationToleranceCap = 35;
constexpr std::int32_t PropagationMinAgreeing = 3;
// Origin marks of an A minutia's pair.
constexpr std::int32_t OriginSearch = 0;
constexpr std::int32_t OriginPropagated = 4;
constexpr std::int32_t OriginPropagationFailed = 5;
// Final filter: passes; pairs below this primary score go.
constexpr int FinalFilterPasses = 10;
constexpr std::int32_t MinFinalPrimary = 20;
// A direction scores only with this many pairs standing.
constexpr std::int32_t MinStandingPairs = 4;
// Density: the mean square difference of the box counts may not exceed 15.
constexpr std::int32_t DensityMismatchLimit = 15;

static_assert(DenseDirectionTolerance(30) == 9 && DenseDirectionTolerance(31) == 8 &&
              DenseDirectionTolerance(50) == 8 && DenseDirectionTolerance(51) == 7);
static_assert(ConsistencyDirectionTolerance(20) == 10 && ConsistencyDirectionTolerance(21) == 9 &&
              ConsistencyDirectionTolerance(30) == 9 && ConsistencyDirectionTolerance(31) == 8);

// ---- the score ----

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

// ---- lane forms of the rules, for the fast form's kernels ----

// Weight of an absolute angle error 0 to 13 (AngleWeights), four to thirty-two lanes.
template <typename V> [[gnu::always_inline]] constexpr V AngleWeightLanes(V y) {
    V w = 11 - (y + y);
    w = w < 0 ? V{} : w;
    w = w > 10 ? V{} + 10 : w;
    const V floor = 2 + (y > 6); // 1 from 7 on
    return w > floor ? w : floor;
}

// Weight of an absolute distance error 0 to 29 (DistanceWeights): 10 - g / 3, with
// g / 3 = (11 g) >> 5.
template <typename V> [[gnu::always_inline]] constexpr V DistanceWeightLanes(V g) {
    return 10 - (((g << 3) + (g << 1) + g) >> 5);
}

// Distance tolerance t(d) (ToleranceRule) for d of 0 or more.
template <typename V> [[gnu::always_inline]] constexpr V ToleranceLanes(V d) {
    const V x = d - 9;
    const V stepped = 6 + ((x >> 3) << 1) - ((x & 7) >= 5);
    return x < 0 ? V{} + 5 : stepped;
}

namespace rulecheck {
typedef std::int32_t Lanes32 __attribute__((vector_size(16)));
typedef std::int16_t Lanes16 __attribute__((vector_size(16)));

// The lane forms give the rules' values in every lane width they run in.
template <typename V, typename E> constexpr bool LanesFollowRules() {
    for (int y = 0; y < WeightedAngleErrors; ++y) {
        if (AngleWeightLanes(V{} + static_cast<E>(y))[1] != AngleWeights[y])
            return false;
    }
    for (int g = 0; g < WeightedDistanceErrors; ++g) {
        if (DistanceWeightLanes(V{} + static_cast<E>(g))[1] != DistanceWeights[g])
            return false;
    }
    for (int d = 0; d < 1024; ++d) {
        if (ToleranceLanes(V{} + static_cast<E>(d))[1] != ToleranceRule(d))
            return false;
    }
    for (int d = -128; d <= 128; ++d) {
        if (Wrap(V{} + static_cast<E>(d))[1] != Wrap(d))
            return false;
    }
    for (int d = 0; d < 1024; ++d) {
        if (DenseDirectionTolerance(V{} + static_cast<E>(d))[1] != DenseDirectionTolerance(d) ||
            ConsistencyDirectionTolerance(V{} + static_cast<E>(d))[1] != ConsistencyDirectionTolerance(d))
            return false;
    }
    return true;
}
static_assert(LanesFollowRules<Lanes32, std::int32_t>(), "the 32-bit lane forms must give the rules' values");
static_assert(LanesFollowRules<Lanes16, std::int16_t>(), "the 16-bit lane forms must give the rules' values");
} // namespace rulecheck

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

} // namespace ridgelop::match
