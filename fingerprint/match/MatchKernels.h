#pragma once
// Kernels of the matcher, written once over a lane type (LaneKernels.h) and built in two widths:
// four lanes of 32 bits, which every processor runs, and on x86-64 eight lanes with AVX2. One
// point (Kernels) chooses the width for the processor; tests may force four lanes.
// RIDGELOP_NO_VECTOR_KERNELS builds neither AVX2 nor the SSE2 helpers: the portable forms, as
// other processors build them.
#include <cstdint>

#if defined(__x86_64__) && !defined(RIDGELOP_NO_VECTOR_KERNELS)
#define RIDGELOP_WIDE_KERNELS 1
#else
#define RIDGELOP_WIDE_KERNELS 0
#endif

#include "MatchGeometry.h"
#include "MatchWork.h"

namespace ridgelop::match {

// The A minutiae around one A minutia i (the owners), four places each for their candidate
// partners jc (a column that never passes where an owner has fewer), with the A geometry of the
// pair (i, owner) repeated in its four places: relative direction, direction difference, length
// and distance limit. `places` is a multiple of eight.
struct SupportCombos {
    const std::int32_t* partner;
    const std::int32_t* direction;
    const std::int32_t* difference;
    const std::int32_t* length;
    const std::int32_t* limit;
    int places;
};

// The supports of i's candidate partners j (`count` of them, at most four; B's geometry rows
// `rows`): for each, over the owners, the sum of the best weight of errors (direction
// difference, relative direction, distance) among their places within the tolerances (at most
// 8, 9 and the limit).
using SupportSums = void (*)(const SupportCombos& combos, const std::int32_t* const* rows, int count,
                             std::int32_t* sums);

// A partner j of an A minutia with the (slot, sector offset) combinations within the
// tolerances: bit s of pass[r] for A slot s and B sector s + r - 1.
struct PassingPartner {
    std::int32_t j;
    std::uint32_t pass[3];
};

// The partners of the A minutia at (x, y) with `direction` and slots `a` among B's minutiae
// first to last: within 144 columns, 160 rows and 16 direction steps, and with at least two
// slots within the tolerances. Writes them to `out` in order; returns how many.
using PartnerSearch = int (*)(const SlotBytesA& a, const PreparedTemplate& b, int x, int y, int direction,
                              int first, int last, PassingPartner* out);

// Lanes of the A minutiae for the consistency clean-up: positions, partners (a column without
// geometry for none), -1 for a pair and -1 for a pair settled by an earlier clean-up. Lanes from
// the count on have no pair.
struct ConsistencyLanes {
    alignas(32) std::int32_t x[MinutiaLanes];
    alignas(32) std::int32_t y[MinutiaLanes];
    alignas(32) std::int32_t partner[MinutiaLanes];
    alignas(32) std::int32_t paired[MinutiaLanes];
    alignas(32) std::int32_t settled[MinutiaLanes];
};

// The later A minutiae m whose pairs are to be tested against the pair (i, ji) one by one: with
// a pair, another partner, within 150 columns and rows, not both settled, and not surely
// consistent by the direction difference, direction and length of their geometry (rowA: A's row
// of i, rowB: B's row of ji).
using DoubtfulSearch = MinutiaSet (*)(const ConsistencyLanes& lanes, int count, int i,
                                      const std::int32_t* rowA, const std::int32_t* rowB);

// Positions and directions of a list's minutiae side by side; lanes past the count sit at 0.
struct ListLanes {
    alignas(32) std::int32_t x[MinutiaLanes] = {};
    alignas(32) std::int32_t y[MinutiaLanes] = {};
    alignas(32) std::int32_t direction[MinutiaLanes] = {};

    explicit ListLanes(const MinutiaList& list) {
        for (int k = 0; k < list.count; ++k) {
            x[k] = list.m[k].x;
            y[k] = list.m[k].y;
            direction[k] = list.m[k].direction;
        }
    }
};

// Each slot's best entry over the three sector offsets (the first of equal weights): its weight
// (0 for none), its B neighbour and its offset.
struct SlotFirsts {
    alignas(16) std::int16_t score[SlotCount];
    alignas(16) std::int16_t neighbour[SlotCount];
    alignas(16) std::int16_t offset[SlotCount];
    // The entries' errors (direction difference, relative direction, distance), when asked for.
    alignas(16) std::int16_t directionError[SlotCount];
    alignas(16) std::int16_t relativeError[SlotCount];
    alignas(16) std::int16_t distanceError[SlotCount];
    std::int32_t sum; // of the scores
    bool shared;      // two slots' entries name one B neighbour
};

// Each slot's best entry for A slots `a` against B minutia lanes `b`, given which combinations
// pass the tolerances; the errors only when asked for.
using FirstEntriesSearch = void (*)(const SlotBytesA& a, const SlotLanesB& b, const std::uint32_t (&pass)[3],
                                    bool errors, SlotFirsts& out);

// The geometry rows of a list (PairGeometry::Build), its neighbourhoods filled in as well
// when `slots` is given.
using GeometryRows = void (*)(PairGeometry& geometry, const MinutiaList& list, MinutiaList* slots);

// The kernels of one vector width.
struct KernelSet {
    PartnerSearch findPartners;
    FirstEntriesSearch firstEntries;
    SupportSums supportSums;
    DoubtfulSearch doubtfulPairs;
    GeometryRows geometryRows;
};

extern const KernelSet FourLaneKernels;
#if RIDGELOP_WIDE_KERNELS
extern const KernelSet EightLaneKernels; // AVX2
#endif

// The one dispatch point: the kernels of the processor's vector width, unless switched off.
const KernelSet& Kernels();
// Whether the AVX2 kernels run: built, the processor has AVX2 and they are not switched off.
bool WideKernels();
// Switches the AVX2 kernels off (false) or back on where the processor has them (tests).
void UseWideKernels(bool wide);

// Slot s of mu takes the offer `key` (distance << 16 | index << 8 | relative direction; all
// ones for none) when it is nearer than what the slot holds.
inline void TakeOffer(const MinutiaList& list, MatchMinutia& mu, int s, std::uint32_t key) {
    const std::uint32_t d = key >> 16;
    if (key == 0xFFFFFFFFU || d >= mu.slots[s].distance)
        return;
    NeighbourSlot& slot = mu.slots[s];
    const int v = static_cast<int>((key >> 8) & 255U);
    slot.neighbour = static_cast<std::uint8_t>(v);
    slot.relativeDirection = static_cast<std::uint8_t>(key & 255U);
    slot.distance = d;
    slot.directionDifference = Wrap(list.m[v].direction - mu.direction);
}

// Neighbourhood offers to minutia u's slots (distance << 16 | index << 8 | relative direction,
// for the members of `offered`): each slot takes the least, when nearer than what it holds.
inline void FillSlotsFromOffers(const std::int32_t* offer, const MinutiaSet& offered, const MinutiaList& list,
                                MatchMinutia& mu) {
    std::uint32_t best[SlotCount];
    for (auto& b : best)
        b = 0xFFFFFFFFU;
    for (int w = 0; w < 2; ++w) {
        for (std::uint64_t bits = offered.word[w]; bits != 0; bits &= bits - 1) {
            const auto key = static_cast<std::uint32_t>(offer[w * 64 + __builtin_ctzll(bits)]);
            std::uint32_t& b = best[(key & 127U) >> 4];
            b = key < b ? key : b;
        }
    }
    for (int s = 0; s < SlotCount; ++s)
        TakeOffer(list, mu, s, best[s]);
}

} // namespace ridgelop::match
