#pragma once
// The matcher's kernels written once over a lane type L, instantiated for four lanes
// (MatchKernels.cpp) and for eight lanes with AVX2 (MatchKernelsWide.cpp, which includes this
// after switching AVX2 on). Each translation unit keeps its own copy (unnamed namespace).
//
// L provides (LaneTypes):
//   Count                 32-bit lanes a vector (4 or 8); bytes a vector: Width = 4 Count
//   I32, U32, I16, I8, U8 vectors of Width bytes: Count, Count, 2 Count, 4 Count lanes
// and:
//   Mask(I32), Mask(I8)   bit k set for each true lane k
//   Widen(p)              2 Count bytes without sign at p as I16
//   Polar(cell, l, t)     distance l and arc tangent t of the table cells 150 |dx| + |dy|
//   AngleWeights(y)       the angle weight of errors y (I32 or I16) where they pass
#include <cstdint>
#include <cstring>
#include <utility>

#include "MatchGeometry.h"
#include "MatchKernels.h"
#include "MatchLanes.h"
#include "MatchWork.h"

namespace ridgelop::match {
namespace {

template <typename V> [[gnu::always_inline]] inline V Splat(std::int32_t value) {
    return V{} + value;
}

// {at, at + 1, ...}.
template <typename V, std::size_t... K>
[[gnu::always_inline]] inline V Ramp(std::int32_t at, std::index_sequence<K...>) {
    return V{static_cast<std::int32_t>(K)...} + at;
}
template <typename L> [[gnu::always_inline]] inline typename L::I32 Ramp(std::int32_t at) {
    return Ramp<typename L::I32>(at, std::make_index_sequence<L::Count>{});
}

// Lane k takes lane k ^ Flip.
template <int Flip, typename V, std::size_t... K>
[[gnu::always_inline]] inline V Swapped(V v, std::index_sequence<K...>) {
    return __builtin_shufflevector(v, v, (static_cast<int>(K) ^ Flip)...);
}

// Lanes First to First + 7 of v.
template <int First, typename V, std::size_t... K>
[[gnu::always_inline]] inline Octet EightFrom(V v, std::index_sequence<K...>) {
    return __builtin_shufflevector(v, v, (First + static_cast<int>(K))...);
}

// The 16-bit lanes of vectors v as Octets, eight lanes each.
template <typename I16> [[gnu::always_inline]] inline void ToOctets(const I16* v, int vectors, Octet* out) {
    constexpr int Groups = sizeof(I16) / sizeof(Octet);
    for (int k = 0; k < vectors; ++k) {
        out[Groups * k] = EightFrom<0>(v[k], std::make_index_sequence<8>{});
        if constexpr (Groups == 2)
            out[Groups * k + 1] = EightFrom<8>(v[k], std::make_index_sequence<8>{});
    }
}

// Gathers row[index[k]] into lane k.
template <typename L>
[[gnu::always_inline]] inline typename L::I32 Gather(const std::int32_t* row, const std::int32_t* index) {
    typename L::I32 v;
    for (int k = 0; k < L::Count; ++k)
        v[k] = row[index[k]];
    return v;
}

[[gnu::always_inline]] inline void AddToSet(MinutiaSet& set, int at, std::uint32_t bits) {
    set.word[at / 64] |= static_cast<std::uint64_t>(bits) << (at % 64);
}

// Which (A slot, B sector) combinations are within the tolerances: bit 8 r + s for A slot s and
// B sector s + r - 1. Byte arithmetic keeps directions modulo 256, so the window tests modulo 128
// stay exact (the shifted error 0 to 127 compares with sign); distances (0 to 100) differ by at
// most 100.
template <typename L>
[[gnu::always_inline]] inline std::uint32_t PassingEntries(const SlotBytesA& a, const SlotLanesB& b) {
    using I8 = typename L::I8;
    using U8 = typename L::U8;
    constexpr int Width = 4 * L::Count;
    const U8 tolerance = Load<U8>(a.tolerance);
    const I8 window = Load<I8>(a.window);
    const I8 distance = Load<I8>(a.distance);
    const I8 limit = Load<I8>(a.limit);
    std::uint32_t passing = 0;
    for (int at = 0; at < SectorOffsets * SlotCount; at += Width) {
        const U8 e = (Load<U8>(a.difference) - Load<U8>(b.difference + at) + tolerance) & 127;
        const U8 f = (Load<U8>(a.relative) - Load<U8>(b.relative + at) + tolerance) & 127;
        const I8 g = distance - Load<I8>(b.distance + at);
        const I8 ok =
            (I8(e) < window) & (I8(f) < window) & Load<I8>(b.valid + at) & (g < limit) & (g > -limit);
        passing |= L::Mask(ok) << at;
    }
    return passing;
}

// Partners: within 144 columns, 160 rows and 16 direction steps, L::Count B minutiae at a time;
// then each one's slot combinations.
template <typename L>
int FindPartners(const SlotBytesA& a, const PreparedTemplate& b, int x, int y, int direction, int first,
                 int last, PassingPartner* out) {
    using I32 = typename L::I32;
    const I32 xi = Splat<I32>(x);
    const I32 yi = Splat<I32>(y);
    const I32 di = Splat<I32>(direction);
    MinutiaSet partners{{0, 0}};
    for (int at = 0; at <= last; at += L::Count) {
        const I32 dx = AbsoluteLanes(xi - Load<I32>(b.laneX + at));
        const I32 dy = AbsoluteLanes(yi - Load<I32>(b.laneY + at));
        const I32 dd = AbsoluteLanes(Wrap(di - Load<I32>(b.laneDirection + at)));
        AddToSet(partners, at,
                 L::Mask((dx <= PartnerColumns) & (dy <= PartnerRows) & (dd <= PartnerDirections)));
    }
    int found = 0;
    ForEachMember(Between(partners, first, last), [&](int j) {
        const std::uint32_t passing = PassingEntries<L>(a, b.lanes[j]);
        PassingPartner& p = out[found];
        p.j = j;
        p.pass[0] = passing & 0xFFU;
        p.pass[1] = (passing >> SlotCount) & 0xFFU;
        p.pass[2] = (passing >> (2 * SlotCount)) & 0xFFU;
        const std::uint32_t slots = p.pass[0] | p.pass[1] | p.pass[2];
        found += (slots & (slots - 1)) != 0 ? 1 : 0; // two slots or more
    });
    return found;
}

// Each slot's best entry over the three sector offsets: the entries in 16-bit lanes (entry
// 8 r + s), then the choice per slot over the offsets' Octets.
template <typename L>
void FirstEntries(const SlotBytesA& a, const SlotLanesB& b, const std::uint32_t (&pass)[3], bool errors,
                  SlotFirsts& out) {
    using I16 = typename L::I16;
    using U8 = typename L::U8;
    constexpr int Width = 4 * L::Count;
    constexpr int Lanes16 = Width / 2;
    constexpr int Vectors = (SectorOffsets * SlotCount + Lanes16 - 1) / Lanes16;
    constexpr int Octets = Vectors * Lanes16 / SlotCount;
    // Errors shifted by the tolerance, as PassingEntries tests them; within the tolerance the
    // shift taken off gives the wrapped error.
    alignas(32) std::uint8_t shiftedE[SlotEntries];
    alignas(32) std::uint8_t shiftedF[SlotEntries];
    const U8 toleranceBytes = Load<U8>(a.tolerance);
    for (int at = 0; at < SectorOffsets * SlotCount; at += Width) {
        const U8 e = (Load<U8>(a.difference) - Load<U8>(b.difference + at) + toleranceBytes) & 127;
        const U8 f = (Load<U8>(a.relative) - Load<U8>(b.relative + at) + toleranceBytes) & 127;
        std::memcpy(shiftedE + at, &e, sizeof e);
        std::memcpy(shiftedF + at, &f, sizeof f);
    }
    const I16 tolerance = L::Widen(reinterpret_cast<const std::uint8_t*>(a.tolerance));
    const I16 distanceA = L::Widen(reinterpret_cast<const std::uint8_t*>(a.distance));
    I16 bits;
    for (int k = 0; k < Lanes16; ++k)
        bits[k] = static_cast<std::int16_t>(static_cast<std::uint16_t>(1U << k));
    const std::uint32_t passing = pass[0] | pass[1] << SlotCount | pass[2] << (2 * SlotCount);
    I16 weight[Vectors];
    I16 neighbour[Vectors];
    I16 signedE[Vectors];
    I16 signedF[Vectors];
    I16 signedG[Vectors];
    for (int v = 0; v < Vectors; ++v) {
        const int at = v * Lanes16;
        signedE[v] = L::Widen(shiftedE + at) - tolerance;
        signedF[v] = L::Widen(shiftedF + at) - tolerance;
        signedG[v] = distanceA - L::Widen(reinterpret_cast<const std::uint8_t*>(b.distance) + at);
        const auto word = static_cast<std::int16_t>(static_cast<std::uint16_t>(passing >> at));
        const I16 lanePasses = ((I16{} + word) & bits) != 0;
        weight[v] =
            (AngleWeightLanes(AbsoluteLanes(signedE[v])) + AngleWeightLanes(AbsoluteLanes(signedF[v])) +
             DistanceWeightLanes(AbsoluteLanes(signedG[v]))) &
            lanePasses;
        neighbour[v] = L::Widen(b.neighbour + at);
    }
    Octet w[Octets];
    Octet n[Octets];
    ToOctets(weight, Vectors, w);
    ToOctets(neighbour, Vectors, n);
    Octet best = w[0] > w[1] ? w[0] : w[1];
    best = best > w[2] ? best : w[2];
    const Octet first = w[0] == best;
    const Octet second = ~first & (w[1] == best);
    const Octet third = ~first & ~second;
    // An empty slot records neighbour 0.
    const Octet chosen = ((n[0] & first) | (n[1] & second) | (n[2] & third)) & (best > 0);
    const Octet offset = (second & 1) | (third & 2);
    std::memcpy(out.score, &best, sizeof best);
    std::memcpy(out.neighbour, &chosen, sizeof chosen);
    std::memcpy(out.offset, &offset, sizeof offset);
    out.sum = LaneSum(best);
    if (errors) {
        auto pick = [&](const I16* v) {
            Octet o[Octets];
            ToOctets(v, Vectors, o);
            return (o[0] & first) | (o[1] & second) | (o[2] & third);
        };
        const Octet e = pick(signedE);
        const Octet f = pick(signedF);
        const Octet g = pick(signedG);
        std::memcpy(out.directionError, &e, sizeof e);
        std::memcpy(out.relativeError, &f, sizeof f);
        std::memcpy(out.distanceError, &g, sizeof g);
    }
    // Empty slots take values no neighbour has (256 + slot).
    const Octet keyed = best > 0 ? chosen : Octet{256, 257, 258, 259, 260, 261, 262, 263};
    out.shared = AnyTwoEqual(keyed);
}

// L::Count / 4 owners at a time, four places each (B's geometry read lane by lane: gathers are
// slow on many processors).
template <typename L>
void SupportSums(const SupportCombos& combos, const std::int32_t* const* rows, int count,
                 std::int32_t* sums) {
    using I32 = typename L::I32;
    I32 support[MaxCandidates] = {};
    for (int c = 0; c < combos.places; c += L::Count) {
        const I32 difference = Load<I32>(combos.difference + c);
        const I32 direction = Load<I32>(combos.direction + c);
        const I32 length = Load<I32>(combos.length + c);
        const I32 limit = Load<I32>(combos.limit + c);
        for (int r = 0; r < count; ++r) {
            const I32 gb = Gather<L>(rows[r], combos.partner + c);
            // The errors shifted into 0..16 and 0..18 when within the tolerances (the direction
            // byte is the direction modulo 256: the tests are modulo 128).
            const I32 e = (difference - (gb >> 24) + SupportDirectionError) & 127;
            const I32 f = (direction - ((gb >> 16) & 0xFF) + SupportRelativeError) & 127;
            const I32 g = AbsoluteLanes(length - (gb & 0xFFFF));
            const I32 pass =
                (e <= 2 * SupportDirectionError) & (f <= 2 * SupportRelativeError) & (g <= limit);
            I32 w = (L::AngleWeights(AbsoluteLanes(e - SupportDirectionError)) +
                     L::AngleWeights(AbsoluteLanes(f - SupportRelativeError)) + DistanceWeightLanes(g)) &
                    pass;
            // Each owner's best of its four places.
            const I32 swapped = Swapped<2>(w, std::make_index_sequence<L::Count>{});
            w = w > swapped ? w : swapped;
            const I32 turned = Swapped<1>(w, std::make_index_sequence<L::Count>{});
            w = w > turned ? w : turned;
            support[r] += w;
        }
    }
    for (int r = 0; r < count; ++r) {
        sums[r] = 0;
        for (int k = 0; k < L::Count; k += 4)
            sums[r] += support[r][k];
    }
}

template <typename L>
MinutiaSet DoubtfulPairs(const ConsistencyLanes& lanes, int count, int i, const std::int32_t* rowA,
                         const std::int32_t* rowB) {
    using I32 = typename L::I32;
    const I32 xi = Splat<I32>(lanes.x[i]);
    const I32 yi = Splat<I32>(lanes.y[i]);
    const I32 ji = Splat<I32>(lanes.partner[i]);
    const I32 settledI = Splat<I32>(lanes.settled[i]);
    MinutiaSet doubtful{{0, 0}};
    for (int at = (i + 1) & -L::Count; at < count; at += L::Count) {
        const I32 dx = AbsoluteLanes(xi - Load<I32>(lanes.x + at));
        const I32 dy = AbsoluteLanes(yi - Load<I32>(lanes.y + at));
        const I32 jm = Load<I32>(lanes.partner + at);
        const I32 visit = (Ramp<L>(at) > i) & Load<I32>(lanes.paired + at) & (jm != ji) &
                          (dx < ConsistencyReach) & (dy < ConsistencyReach) &
                          ~(settledI & Load<I32>(lanes.settled + at));
        if (L::Mask(visit) == 0)
            continue;
        // The lanes surely consistent: direction difference, direction and length within the
        // tolerances.
        const I32 ga = Load<I32>(rowA + at);
        const I32 gb = Gather<L>(rowB, lanes.partner + at);
        const I32 dA = ga & 0xFFFF;
        const I32 dB = gb & 0xFFFF;
        const I32 tolerance = ConsistencyDirectionTolerance(dA);
        constexpr std::int32_t differenceTolerance = ConsistencyDifferenceLimit - 1;
        const I32 differenceOk =
            (((ga >> 24) - (gb >> 24) + differenceTolerance) & 127) <= 2 * differenceTolerance;
        const I32 directionOk =
            ((((ga >> 16) & 0xFF) - ((gb >> 16) & 0xFF) + tolerance) & 127) <= 2 * tolerance;
        I32 limit = ToleranceLanes((dA > dB ? dA : dB) + ConsistencyToleranceMargin);
        limit = limit > ConsistencyToleranceCap ? Splat<I32>(ConsistencyToleranceCap) : limit;
        const I32 g = AbsoluteLanes(dA - dB);
        AddToSet(doubtful, at, L::Mask(visit & ~(differenceOk & directionOk & (g <= limit))));
    }
    return doubtful;
}

// PairGeometry::Build: row by row, L::Count pairs at a time.
template <typename L> void GeometryRows(PairGeometry& geometry, const MinutiaList& list, MinutiaList* slots) {
    using I32 = typename L::I32;
    using U32 = typename L::U32;
    const int n = list.count;
    const int width = (n + L::Count - 1) & -L::Count;
    const ListLanes lanes(list);
    const std::int32_t none = PackGeometry(NoGeometryLength, 0, 0);
    const I32 noneLanes = Splat<I32>(none);
    for (int u = 0; u < n; ++u) {
        const I32 xu = Splat<I32>(lanes.x[u]);
        const I32 yu = Splat<I32>(lanes.y[u]);
        const I32 du = Splat<I32>(lanes.direction[u]);
        // Neighbourhood offers to u's slots: distance << 16 | index << 8 | relative direction.
        alignas(32) std::int32_t offer[MinutiaLanes];
        MinutiaSet offered{{0, 0}};
        MinutiaSet nearU{{0, 0}};
        I32 boxLanes = {};
        for (int at = 0; at < width; at += L::Count) {
            const I32 v = Ramp<L>(at);
            const I32 dx = xu - Load<I32>(lanes.x + at);
            const I32 dy = yu - Load<I32>(lanes.y + at);
            const I32 ax = AbsoluteLanes(dx);
            const I32 ay = AbsoluteLanes(dy);
            // Pairs this far apart in x or y are left out (Exact gives them).
            const I32 far = (ax >= FarApart) | (ay >= FarApart);
            if (L::Mask(far) == (1U << L::Count) - 1) {
                // All far apart: nothing near, in the box or offered.
                std::memcpy(&geometry.g[u][at], &noneLanes, sizeof noneLanes);
                continue;
            }
            I32 length;
            I32 t;
            static_assert(TableSide == 150);
            L::Polar(far ? I32{} : (ax << 7) + (ax << 4) + (ax << 2) + (ax << 1) + ay, length, t);
            // Direction of (dx, dy), the way from v to u.
            const I32 toU = DirectionInQuadrant(t, dx, dy);
            const I32 wrapped = Wrap(du - Load<I32>(lanes.direction + at));
            const I32 present = ~((v == u) | (v >= n));
            const I32 absent = ~present | far;
            boxLanes -= present & (dx >= -29) & (dx <= 30) & (dy >= -29) & (dy <= 30);
            const U32 entry = U32(length) | U32((toU - du) & 127) << 16 | U32(wrapped) << 24;
            const I32 stored = absent ? noneLanes : I32(entry);
            std::memcpy(&geometry.g[u][at], &stored, sizeof stored);
            AddToSet(nearU, at, L::Mask(~absent & (length < NearLength)));
            if (slots == nullptr)
                continue;
            // Neighbours within reach: a later minutia offers the direction from u to it; an
            // earlier one the direction from it to u turned by half a circle.
            const I32 fromU = DirectionInQuadrant(t, -dx, -dy);
            const I32 relative = (v > u ? fromU - du : toU + 64 - du) & 127;
            const I32 key = length << 16 | v << 8 | relative;
            std::memcpy(offer + at, &key, sizeof key);
            AddToSet(offered, at,
                     L::Mask(~absent & (ax < NeighbourReach) & (ay < NeighbourReach) &
                             (length <= NeighbourReach)));
        }
        geometry.near[u] = nearU;
        geometry.box[u] = 0;
        for (int k = 0; k < L::Count; ++k)
            geometry.box[u] += boxLanes[k];
        for (int v = width; v < GeometryStride; ++v)
            geometry.g[u][v] = none;
        if (slots != nullptr)
            FillSlotsFromOffers(offer, offered, list, slots->m[u]);
    }
}

// The table cells' distance and arc tangent, lane by lane.
template <typename I32> [[gnu::always_inline]] inline void PolarByLane(I32 cell, I32& length, I32& t) {
    const std::uint8_t* distance = &MatchDistance[0][0];
    const std::uint8_t* arcTangent = &MatchArcTangent[0][0];
    for (std::size_t k = 0; k < sizeof(I32) / sizeof(std::int32_t); ++k) {
        length[k] = distance[cell[k]];
        t[k] = arcTangent[cell[k]];
    }
}

template <typename L> constexpr KernelSet LaneKernelSet() {
    return {FindPartners<L>, FirstEntries<L>, SupportSums<L>, DoubtfulPairs<L>, GeometryRows<L>};
}

} // namespace
} // namespace ridgelop::match
