#include "MatchKernels.h"

#include <atomic>
#include <cstring>

#include "MatchLanes.h"

namespace ridgelop::match {

namespace {

// An A minutia's slots for the tolerance tests (SlotBytesA) loaded once for all its partners.
struct SlotVectorsA {
    Bytes angles, tolerance, window, distance, limit;

    explicit SlotVectorsA(const SlotBytesA& bytes)
        : angles(Load<Bytes>(bytes.angles)), tolerance(Load<Bytes>(bytes.tolerance)),
          window(Load<Bytes>(bytes.window)), distance(Load<Bytes>(bytes.distance)),
          limit(Load<Bytes>(bytes.limit)) {}
};

// Which of the 24 (A slot, B sector) combinations are within the tolerances: bit s of pass[r]
// for A slot s and B sector s + r - 1. Returns the slots with at least one. Byte arithmetic
// keeps directions modulo 256, so the window tests modulo 128 stay exact; distances (0 to 100)
// differ by at most 100.
[[gnu::always_inline]] inline std::uint32_t PassingSlots(const SlotVectorsA& a, const SlotLanesB& lanesB,
                                                         std::uint32_t (&pass)[3]) {
    std::uint32_t angles[3];
    for (int r = 0; r < 3; ++r) {
        // Wrapping arithmetic without sign; the result, 0 to 127, compares with sign.
        const UnsignedBytes shifted =
            (UnsignedBytes(a.angles) - Load<UnsignedBytes>(lanesB.angles[r]) + UnsignedBytes(a.tolerance)) &
            127;
        const std::uint32_t both = LaneMask(Bytes(shifted) < a.window);
        angles[r] = both & (both >> SlotCount);
    }
    std::uint32_t distances[2];
    for (int h = 0; h < 2; ++h) {
        const Bytes g = a.distance - Load<Bytes>(lanesB.distance[h]);
        distances[h] = LaneMask(Load<Bytes>(lanesB.valid[h]) & (g < a.limit) & (g > -a.limit));
    }
    pass[0] = angles[0] & distances[0] & 0xFFU;
    pass[1] = angles[1] & (distances[0] >> SlotCount);
    pass[2] = angles[2] & distances[1] & 0xFFU;
    return pass[0] | pass[1] | pass[2];
}

} // namespace

int FindPartnersBaseline(const SlotBytesA& a, const PreparedTemplate& b, int x, int y, int direction,
                         int first, int last, PassingPartner* out) {
    // Partners: within 160 rows, 144 columns and 16 direction steps.
    const Quad xi = Quad{1, 1, 1, 1} * x;
    const Quad yi = Quad{1, 1, 1, 1} * y;
    const Quad di = Quad{1, 1, 1, 1} * direction;
    MinutiaSet partners{{0, 0}};
    const int groups = (last + 4) / 4;
    for (int q = 0; q < groups; ++q) {
        const Quad dx = xi - Load<Quad>(b.laneX + 4 * q);
        const Quad dy = yi - Load<Quad>(b.laneY + 4 * q);
        const Quad ok = (dy <= PartnerRows) & (dy >= -PartnerRows) & (dx <= PartnerColumns) &
                        (dx >= -PartnerColumns) &
                        WrappedWithin(di, Load<Quad>(b.laneDirection + 4 * q), Quad{} + PartnerDirections);
        partners.word[q / 16] |= static_cast<std::uint64_t>(LaneMask(ok)) << (4 * (q % 16));
    }
    const SlotVectorsA vectors(a);
    int found = 0;
    ForEachMember(Between(partners, first, last), [&](int j) {
        PassingPartner& p = out[found];
        const std::uint32_t slots = PassingSlots(vectors, b.lanes[j], p.pass);
        p.j = j;
        found += (slots & (slots - 1)) != 0 ? 1 : 0; // two slots or more
    });
    return found;
}

void SupportSumsBaseline(const SupportCombos& combos, const std::int32_t* const* rows, int count,
                         std::int32_t* sums) {
    Quad support[MaxCandidates] = {};
    for (int c = 0; c < combos.places; c += 4) {
        const std::int32_t* partner = combos.partner + c;
        const int p0 = partner[0];
        const int p1 = partner[1];
        const int p2 = partner[2];
        const int p3 = partner[3];
        const Quad difference = Load<Quad>(combos.difference + c);
        const Quad direction = Load<Quad>(combos.direction + c);
        const Quad length = Load<Quad>(combos.length + c);
        const Quad limit = Load<Quad>(combos.limit + c);
        for (int r = 0; r < count; ++r) {
            const std::int32_t* rowB = rows[r];
            const Quad gb = {rowB[p0], rowB[p1], rowB[p2], rowB[p3]};
            // The errors shifted into 0..16 and 0..18 when within the tolerances (the direction
            // byte is the direction modulo 256: the tests are modulo 128).
            const Quad e = (difference - (gb >> 24) + SupportDirectionError) & 127;
            const Quad f = (direction - ((gb >> 16) & 0xFF) + SupportRelativeError) & 127;
            const Quad g = AbsoluteLanes(length - (gb & 0xFFFF));
            const Quad pass =
                (e <= 2 * SupportDirectionError) & (f <= 2 * SupportRelativeError) & (g <= limit);
            Quad w = (AngleWeightLanes(AbsoluteLanes(e - SupportDirectionError)) +
                      AngleWeightLanes(AbsoluteLanes(f - SupportRelativeError)) + DistanceWeightLanes(g)) &
                     pass;
            // The owner's best of its four places.
            const Quad swapped = __builtin_shufflevector(w, w, 2, 3, 0, 1);
            w = w > swapped ? w : swapped;
            const Quad turned = __builtin_shufflevector(w, w, 1, 0, 3, 2);
            w = w > turned ? w : turned;
            support[r] += w;
        }
    }
    for (int r = 0; r < count; ++r)
        sums[r] = support[r][0];
}

MinutiaSet DoubtfulPairsBaseline(const ConsistencyLanes& lanes, int count, int i, const std::int32_t* rowA,
                                 const std::int32_t* rowB) {
    const Quad one = {1, 1, 1, 1};
    const Quad xi = one * lanes.x[i];
    const Quad yi = one * lanes.y[i];
    const Quad ji = one * lanes.partner[i];
    const Quad settledI = one * lanes.settled[i];
    MinutiaSet doubtful{{0, 0}};
    for (int at = (i + 1) & ~3; at < count; at += 4) {
        const Quad dx = xi - Load<Quad>(lanes.x + at);
        const Quad dy = yi - Load<Quad>(lanes.y + at);
        const Quad jm = Load<Quad>(lanes.partner + at);
        const Quad index = Quad{at, at + 1, at + 2, at + 3};
        const Quad visit = (index > i) & Load<Quad>(lanes.paired + at) & (jm != ji) & (dx < 150) &
                           (dx > -150) & (dy < 150) & (dy > -150) &
                           ~(settledI & Load<Quad>(lanes.settled + at));
        if (LaneMask(visit) == 0)
            continue;
        // The lanes surely consistent: direction difference, direction and length within the
        // tolerances.
        const Quad ga = Load<Quad>(rowA + at);
        const Quad gb = {rowB[jm[0]], rowB[jm[1]], rowB[jm[2]], rowB[jm[3]]};
        const Quad dA = ga & 0xFFFF;
        const Quad dB = gb & 0xFFFF;
        const Quad tolerance = 8 - (dA < 31) - (dA < 21);
        const Quad differenceOk = (((ga >> 24) - (gb >> 24) + 11) & 127) <= 22;
        const Quad directionOk =
            ((((ga >> 16) & 0xFF) - ((gb >> 16) & 0xFF) + tolerance) & 127) <= 2 * tolerance;
        Quad limit = ToleranceLanes((dA > dB ? dA : dB) + 5);
        limit = limit > ConsistencyToleranceCap ? one * ConsistencyToleranceCap : limit;
        Quad g = dA - dB;
        g = g < 0 ? -g : g;
        const std::uint32_t lanesOut = LaneMask(visit & ~(differenceOk & directionOk & (g <= limit)));
        doubtful.word[at / 64] |= static_cast<std::uint64_t>(lanesOut) << (at % 64);
    }
    return doubtful;
}

const KernelSet BaselineKernels = {FindPartnersBaseline, FirstEntriesBaseline, SupportSumsBaseline,
                                   DoubtfulPairsBaseline, PairGeometry::BuildRowsBaseline};

namespace {

bool ProcessorHasWideKernels() {
#if RIDGELOP_WIDE_KERNELS
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

std::atomic<bool>& WideSwitch() {
    static std::atomic<bool> wide{ProcessorHasWideKernels()};
    return wide;
}

} // namespace

bool WideKernels() {
    return WideSwitch().load(std::memory_order_relaxed);
}

void UseWideKernels(bool wide) {
    WideSwitch().store(wide && ProcessorHasWideKernels());
}

const KernelSet& Kernels() {
#if RIDGELOP_WIDE_KERNELS
    if (WideKernels())
        return WideKernelSet;
#endif
    return BaselineKernels;
}

} // namespace ridgelop::match
