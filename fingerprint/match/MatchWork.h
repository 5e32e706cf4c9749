#pragma once
// Work data of one scoring direction: both minutia lists with their neighbourhoods, the x index,
// the slot lists of a neighbourhood comparison and the pair candidates of template A.
#include <cstdint>

#include "FeatureTypes.h"
#include "MatchRules.h"

namespace ridgelop::match {

constexpr int MaxMatchMinutiae = MaxStoredMinutiae; // 77
constexpr int SlotCount = 8;
constexpr int SlotListLength = 3;
constexpr int MaxCandidates = 4;
constexpr int XIndexSize = 287;
constexpr std::uint8_t NoNeighbour = 255;
constexpr int MinutiaLanes = 80; // 77 rounded up to whole groups of four

// A set of minutia indices 0 to 79.
struct MinutiaSet {
    std::uint64_t word[2];
};

struct NeighbourSlot {
    std::uint8_t neighbour;
    std::uint8_t relativeDirection;
    std::uint32_t distance;
    std::int32_t directionDifference;
};

struct MatchMinutia {
    std::int32_t x;
    std::int32_t y;
    std::uint8_t direction;
    NeighbourSlot slots[SlotCount];
};

struct MinutiaList {
    std::int32_t count;
    MatchMinutia m[MaxMatchMinutiae];
};

struct SlotMatchEntry {
    std::int32_t score; // 0 = empty
    std::int32_t directionError;
    std::int32_t relativeError;
    std::int32_t distanceError;
    std::uint8_t neighbour;
};

struct PairCandidate {
    std::uint8_t partner;
    std::int32_t primary;
    std::int32_t secondary;
    std::int32_t p;
    std::int32_t slotScore[SlotCount];
    std::uint8_t slotPartner[SlotCount];
};

struct CandidateSet {
    std::int32_t count;
    std::int32_t origin;
    PairCandidate c[MaxCandidates];
};

// A B minutia's slots as the tolerance tests read them, one byte per slot and feature, for the
// three sector offsets r = -1, 0, +1 (0 to 2) one after the other: entry 8 r + s holds slot
// (s + r - 1) mod 8; entries 24 to 31 are zero (never valid). Directions are kept modulo 256 (the
// tests are modulo 128); distances are at most 100.
constexpr int SlotEntries = 4 * SlotCount;
static_assert(SectorReach == 1 && SlotEntries >= SectorOffsets * SlotCount,
              "the slot lanes hold the sector offsets -1, 0 and +1");
struct SlotLanesB {
    alignas(32) std::int8_t difference[SlotEntries]; // direction differences
    alignas(32) std::int8_t relative[SlotEntries];   // relative directions
    alignas(32) std::int8_t distance[SlotEntries];
    alignas(32) std::int8_t valid[SlotEntries]; // -1 for a valid slot
    alignas(32) std::uint8_t neighbour[SlotEntries];
};

// An A minutia's slots as the comparison reads them when two slots' best entries name one B
// neighbour (an invalid slot's features are 0).
struct SlotLanesA {
    std::int16_t distance[SlotCount];
    std::int16_t relativeDirection[SlotCount];
    std::int16_t directionDifference[SlotCount];
};

// An A minutia's slots for the tolerance tests against SlotLanesB, one byte per slot, the eight
// slots repeated once for each sector offset (entry k: slot k mod 8), with their tolerances. A
// direction error e is within the tolerance T when ((e + T) mod 128) < window = 2T + 1; a
// distance error g when |g| < limit = min(t(d), 29) + 1, 0 for an invalid slot.
struct SlotBytesA {
    alignas(32) std::int8_t difference[SlotEntries];
    alignas(32) std::int8_t relative[SlotEntries];
    alignas(32) std::int8_t tolerance[SlotEntries];
    alignas(32) std::int8_t window[SlotEntries];
    alignas(32) std::int8_t distance[SlotEntries];
    alignas(32) std::int8_t limit[SlotEntries];
};

// Geometry of every ordered pair (u, v) of one template's minutiae, seen from u, packed in 32
// bits: the length and relative direction of PolarOffset(x(u) - x(v), y(u) - y(v), direction(u))
// and wrap(direction(u) - direction(v)), both signed 8 bits (with the decoded directions, 0 to
// 126, the relative direction is 0 to 127). The diagonal and the columns from the count on hold
// a length no tolerance reaches; so may pairs 150 or more apart in x or y, which only a few
// tests need exactly (Exact).
constexpr int GeometryStride = MinutiaLanes;
constexpr std::int32_t NoGeometryLength = 0x7FFF;

inline std::int32_t PackGeometry(std::int32_t length, std::int32_t direction, std::int32_t difference) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(length) |
                                     (static_cast<std::uint32_t>(direction) & 0xFF) << 16 |
                                     static_cast<std::uint32_t>(difference) << 24);
}
inline std::int32_t GeometryLength(std::int32_t g) {
    return g & 0xFFFF;
}
inline std::int32_t GeometryDirection(std::int32_t g) {
    return (((g >> 16) & 0xFF) ^ 0x80) - 0x80;
}
inline std::int32_t GeometryDifference(std::int32_t g) {
    return g >> 24;
}

struct PairGeometry {
    alignas(16) std::int32_t g[MaxMatchMinutiae][GeometryStride];
    // For each minutia the others whose pair length is below NearLength (a length never lies
    // below the larger of |dx| and |dy|, so they lie within the square of that size as well).
    MinutiaSet near[MaxMatchMinutiae];
    // For each minutia the others inside the box of columns x - 30 to x + 29 and rows y - 30 to
    // y + 29 around it.
    std::int32_t box[MaxMatchMinutiae];

    // Row by row, pairs 150 or more apart left out, for directions as decoded (0 to 126).
    void Build(const MinutiaList& list);
    // The geometry of (u, v), u != v, both below the count of `list` (the list built from).
    std::int32_t Exact(const MinutiaList& list, int u, int v) const;
    // The same, and for a list sorted by non-increasing x the neighbourhoods as well (what
    // BuildNeighbourhoods gives with the list's x index); false when they were not built.
    bool BuildWithNeighbourhoods(MinutiaList& list);
};

// One template made ready for both roles: decoded, and its lists with neighbourhoods built.
struct PreparedTemplate {
    std::int32_t status; // 0 ready, else the decoder's code
    std::int32_t formatVersion;
    std::int32_t countByte; // byte 15 as stored
    MinutiaList asA;        // every decoded minutia
    MinutiaList cutList;    // the sorted cut, when it drops minutiae
    const MinutiaList* asB; // &asA or &cutList
    std::int16_t xIndexB[XIndexSize];
    SlotLanesB lanes[MaxMatchMinutiae];
    // Positions and directions of the decoded minutiae side by side for the filters; entries
    // from the count on lie far outside every window.
    alignas(16) std::int32_t laneX[MinutiaLanes];
    alignas(16) std::int32_t laneY[MinutiaLanes];
    alignas(16) std::int32_t laneDirection[MinutiaLanes];
    // Each decoded minutia's slots as the neighbourhood comparison reads them in the role of A;
    // laid out when first needed (PrepareSlotsA).
    mutable bool slotsAReady = false;
    mutable SlotLanesA viewsA[MaxMatchMinutiae];
    mutable SlotBytesA bytesA[MaxMatchMinutiae];
    // Pair geometry of the decoded minutiae (the sorted cut keeps the same first ones).
    PairGeometry geometry;
    // Other minutiae inside the 60 x 60 box around each one (of asA, and of asB); -1 when the
    // box does not lie inside the image. Those of asA come with the geometry; those of a sorted
    // cut are counted when first needed (BoxCountB), NotCounted until then.
    static constexpr std::int32_t NotCounted = -2;
    std::int32_t boxCountA[MaxMatchMinutiae];
    mutable std::int32_t boxCountB[MaxMatchMinutiae];
    // The bytes this was prepared from.
    bool ready = false;
    std::uint8_t source[TemplateBytes];

    void Prepare(const std::uint8_t* templ);
    void PrepareSlotsA() const;
    std::int32_t BoxCountA(int i) const;
    std::int32_t BoxCountB(int j) const;
};

struct SlotFirsts;

struct NeighbourhoodMatch {
    std::int32_t count;
    std::int32_t sum;
};

// Scores one direction of a comparison. Holds all work areas; reused from call to call,
// nothing of one comparison carries into the next. Layout (a free choice): each template is
// prepared once for both roles and kept while the same 256 bytes come again.
class PairScorer {
public:
    // Score 0 to 9999 of A against B; 0 for every failure.
    std::int32_t Score(const std::uint8_t* templateA, const std::uint8_t* templateB);
    // The same on templates already prepared.
    std::int32_t Score(const PreparedTemplate& a, const PreparedTemplate& b);

    static void BuildXIndex(const MinutiaList& list, std::int16_t (&index)[XIndexSize]);
    // Each minutia's nearest neighbour per sector, for directions as decoded (0 to 126).
    static void BuildNeighbourhoods(MinutiaList& list, const std::int16_t (&index)[XIndexSize]);
    // Number of pairs standing after the connection filter of the last Score call.
    std::int32_t StandingPairs() const { return standing_; }
    // Both directions, the larger kept (the second is not scored when the first reaches 9999).
    // A template equal to one prepared before is reused.
    std::int32_t ScoreBoth(const std::uint8_t* first, const std::uint8_t* second);

private:
    friend struct PairScorerTestAccess;

    // The comparison of A minutia i's slots (view) with B minutia j's, given which combinations
    // pass the tolerances (at least two slots), when two slots' best entries name one B
    // neighbour.
    NeighbourhoodMatch CompareNeighbourhoods(const SlotLanesA& view, int j, const std::uint32_t (&pass)[3]);
    static void ResolveSharedNeighbours(const SlotLanesA& view, const MatchMinutia& mj,
                                        const std::uint32_t (&pass)[3], std::uint32_t& nonEmpty,
                                        std::int32_t& count, std::int32_t& sum,
                                        SlotMatchEntry (&first)[SlotCount]);
    // The same comparison from each slot's best entry (the kernel); the lists are built only
    // when two slots' best entries name one B neighbour.
    NeighbourhoodMatch CompareSlotVectors(const SlotLanesA& view, const SlotBytesA& bytesA, int j,
                                          const std::uint32_t (&pass)[3]);
    void RecordPair(int i, int j, std::int32_t sum);
    void CollectCandidatePairs(const PreparedTemplate& b);

    std::int32_t Consolidate();
    int PairedCount() const;
    void PairSupport(int& anchorI, int& anchorK);
    void AnchorPruning(int anchorI, int anchorK);
    void Ranking();
    void Conflicts();
    void DenseSupport();
    // With `settled` (the partner of each A minutia after an earlier cleanup, -1 for none): two
    // pairs that both still have those partners passed the same tests then and are not tested.
    void ConsistencyCleanup(const std::int32_t* settled = nullptr);
    // False when the pairs (i, ji) and (m, jm) conflict (stage 7).
    bool ConsistentPairs(int i, int m, int ji, int jm) const;
    void Propagation();
    // `strong`: the A minutiae with a pair of primary score MinPrimary or more.
    std::int32_t EvaluatePropagated(int m, int bj, const MinutiaSet& strong);
    void FinalFilter();
    std::int32_t ConnectionFilter();
    std::int32_t Overlap(std::int32_t n) const;
    bool DensityMismatch() const;
    // The A minutiae with a pair of primary score MinPrimary or more.
    MinutiaSet StrongPairs() const;
    // Up to four of `members` (A minutiae near i, visited in order) nearest to A minutia i, the
    // nearest first; returns how many.
    int NearestNeighbours(int i, const MinutiaSet& members, int (&kept)[4],
                          std::int32_t (&distance)[4]) const;

    bool HasPair(int i) const { return cand_[i].count > 0; }
    PairCandidate& Pair(int i) { return cand_[i].c[0]; }
    const PairCandidate& Pair(int i) const { return cand_[i].c[0]; }
    int Partner(int i) const { return cand_[i].c[0].partner; }
    void Drop(int i) { cand_[i].count = 0; }
    void RemoveFirst(int i);

    int FindPrepared(const std::uint8_t* templ) const;
    void PrepareBoth(const std::uint8_t* first, const std::uint8_t* second, int& a, int& b);

    PreparedTemplate prepared_[2];
    const PreparedTemplate* preparedA_ = nullptr;
    const MinutiaList* a_ = nullptr;
    const MinutiaList* b_ = nullptr;
    const SlotLanesB* bLanes_ = nullptr;
    const PairGeometry* geomA_ = nullptr;
    const PairGeometry* geomB_ = nullptr;
    const PreparedTemplate* preparedB_ = nullptr;
    // Each A slot's first entry after the last neighbourhood comparison (score 0: none).
    std::int32_t slotScore_[SlotCount];
    std::uint8_t slotNeighbour_[SlotCount];
    CandidateSet cand_[MaxMatchMinutiae];
    std::int32_t receivedSupport_[MaxMatchMinutiae];
    std::int32_t receivedCount_[MaxMatchMinutiae];
    std::int32_t ownCount_[MaxMatchMinutiae];
    std::int32_t standing_ = 0;
    // The kernel for each slot's best entry (set by the candidate search).
    void (*firstEntries_)(const SlotBytesA&, const SlotLanesB&, const std::uint32_t (&)[3], bool,
                          SlotFirsts&) = nullptr;
};

// One scoring direction with the calling thread's work areas.
std::int32_t ScoreTemplatePair(const std::uint8_t* templateA, const std::uint8_t* templateB);
// Both directions, the larger kept; each template is prepared once.
std::int32_t ScoreBothDirections(const std::uint8_t* first, const std::uint8_t* second);

} // namespace ridgelop::match
