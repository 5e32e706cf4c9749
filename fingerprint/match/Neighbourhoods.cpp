// Preparation of both templates, minutia neighbourhoods and the collection of candidate pairs.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "MatchGeometry.h"
#include "MatchKernels.h"
#include "MatchLanes.h"
#include "MatchWork.h"
#include "Template.h"

namespace ridgelop::match {

namespace {

void FillList(MinutiaList& list, const DecodedMinutia* decoded, int count) {
    // Only positions and directions are copied. Slots keep what the caller left there, and Prepare
    // fills both lists with 0xFF bytes first, so an untouched slot's neighbour reads 255
    // (NoNeighbour).
    list.count = count;
    for (int i = 0; i < count; ++i) {
        list.m[i].x = decoded[i].column;
        list.m[i].y = decoded[i].row;
        list.m[i].direction = decoded[i].angle;
    }
}

// Last index of a window ending at an x index position: `below` before the table, its last
// entry beyond it.
int IndexAt(const std::int16_t (&index)[XIndexSize], int position, int below) {
    if (position < 0)
        return below;
    if (position > XIndexSize - 1)
        return index[XIndexSize - 1];
    return index[position];
}

} // namespace

void PairScorer::BuildXIndex(const MinutiaList& list, std::int16_t (&index)[XIndexSize]) {
    // -1 marks a position that no minutia falls on, until the fill below replaces it.
    for (auto& e : index)
        e = -1;
    for (int i = 0; i < list.count; ++i) {
        // The position is x + 143, clamped to 0 to 286. When several minutiae share a position,
        // the last index stays; in a list sorted by non-increasing x that is the last of their
        // run.
        int q = list.m[i].x + 143;
        if (q < 0)
            q = 0;
        if (q > XIndexSize - 1)
            q = XIndexSize - 1;
        index[q] = static_cast<std::int16_t>(i);
    }
    // Filling from the top down gives each empty position the entry of the nearest filled position
    // above it, and 0 above the highest, so for a sorted list index[q] is the last index whose
    // position is q or more. Example: x values 100, 80, 80 and 10 set position 243 to 0, 223 to 2
    // and 153 to 3; after the fill, index[200] is 2, the last minutia with x of 57 or more.
    std::int16_t last = 0;
    for (int q = XIndexSize - 1; q >= 0; --q) {
        if (index[q] < 0) {
            index[q] = last;
        } else {
            last = index[q];
        }
    }
}

// A slot takes the first offered of the nearest, and every minutia is offered its neighbours in
// increasing index order (the lower index's pass offers both ways): the slot's neighbour is the
// least (distance, index) offered, taken when nearer than what the slot held. Kept as the key
// distance << 16 | index << 8 | relative direction. Directions are those decoded (0 to 126).
void PairScorer::BuildNeighbourhoods(MinutiaList& list, const std::int16_t (&index)[XIndexSize]) {
    const int n = list.count;
    std::uint32_t key[MaxMatchMinutiae][SlotCount];
    // An all-ones key stands for an empty slot, because every offer within reach is smaller.
    std::memset(key, 0xFF, sizeof key);
    for (int i = 0; i < n; ++i) {
        const MatchMinutia& mi = list.m[i];
        const std::int32_t di = mi.direction;
        // Position x + 43 is column x - 100, so in a sorted list the inner loop covers the later
        // minutiae no more than 100 columns left of i. Minutiae of larger x come before i and have
        // already offered themselves to i in their own pass.
        const int last = IndexAt(index, mi.x + 43, n - 1);
        for (int j = i + 1; j <= last; ++j) {
            const MatchMinutia& mj = list.m[j];
            const std::int32_t dx = mj.x - mi.x;
            const std::int32_t dy = mj.y - mi.y;
            const std::int32_t ax = std::abs(dx);
            const std::int32_t ay = std::abs(dy);
            // With both components below 100, the reads stay inside the 150-wide tables unscaled.
            // The table length can still exceed 100 on a diagonal, which `far` handles.
            if (ax >= NeighbourReach || ay >= NeighbourReach)
                continue;
            const std::uint32_t d = MatchDistance[ax][ay];
            const std::int32_t t = DirectionInQuadrant<std::int32_t>(MatchArcTangent[ax][ay], dx, dy);
            const std::int32_t dj = mj.direction;
            // This is the direction of the offset seen from i, 0 to 127. Its top three bits (rel
            // >> 4) pick one of eight sectors of 16 steps.
            const std::uint32_t rel = static_cast<std::uint32_t>(t - di) & 127U;
            // rel + 192 + (di - dj) lies in 66..445: less 128 until below 128 is modulo 128.
            const std::uint32_t relBack =
                static_cast<std::uint32_t>(static_cast<std::int32_t>(rel) + 64 + di - dj) & 127U;
            // Beyond the reach the key stays above every slot's.
            const std::uint32_t far = d > static_cast<std::uint32_t>(NeighbourReach) ? 0xFFFFFFFFU : 0U;
            // The offset from j back to i points half a turn (64) away from t, so seen from j it
            // is t + 64 - dj = rel + di + 64 - dj. Its sector chooses j's slot.
            std::uint32_t& ki = key[i][rel >> 4];
            std::uint32_t& kj = key[j][relBack >> 4];
            // The key orders by distance first, then by index, so the least key is the nearest
            // offer and a tie goes to the lower index. Example: offers at distance 30 from
            // minutiae 5 and 3 give 30 << 16 | 5 << 8 | rel and 30 << 16 | 3 << 8 | rel, and
            // minutia 3 keeps the slot.
            const std::uint32_t offerI = (d << 16 | static_cast<std::uint32_t>(j) << 8 | rel) | far;
            const std::uint32_t offerJ = (d << 16 | static_cast<std::uint32_t>(i) << 8 | relBack) | far;
            ki = offerI < ki ? offerI : ki;
            kj = offerJ < kj ? offerJ : kj;
        }
    }
    // Each slot's least key is handed to TakeOffer for that slot. When nothing within reach was
    // offered, the key is still all ones.
    for (int u = 0; u < n; ++u) {
        for (int s = 0; s < SlotCount; ++s)
            TakeOffer(list, list.m[u], s, key[u][s]);
    }
}

std::int32_t PairGeometry::Exact(const MinutiaList& list, int u, int v) const {
    // A stored length other than NoGeometryLength is the geometry itself. Otherwise, which covers
    // pairs left out for lying 150 or more apart, it is computed from the positions; this is why u
    // must differ from v.
    const std::int32_t stored = g[u][v];
    if (GeometryLength(stored) != NoGeometryLength)
        return stored;
    const MatchMinutia& mu = list.m[u];
    const MatchMinutia& mv = list.m[v];
    // Offsets beyond the tables are scaled. Example: dx of 200 and dy of 0 give s = 2, so the
    // length is MatchDistance[100][0] doubled. Wrap keeps the difference within -64 to 64, inside
    // its signed byte.
    const Polar p = PolarOffset(mu.x - mv.x, mu.y - mv.y, mu.direction);
    return PackGeometry(p.length, p.direction, Wrap(mu.direction - mv.direction));
}

bool PairGeometry::BuildWithNeighbourhoods(MinutiaList& list) {
    // A list of zero or one minutia counts as sorted. A single rise in x sends the list to Build
    // alone and leaves the neighbourhoods to the caller.
    bool sorted = true;
    for (int k = 1; k < list.count; ++k)
        sorted = sorted && list.m[k].x <= list.m[k - 1].x;
    if (!sorted) {
        Build(list);
        return false;
    }
    // Build passes null here. Passing the list itself is what has the row kernel fill the
    // neighbourhoods as it builds the rows.
    Kernels().geometryRows(*this, list, &list);
    return true;
}

void PairGeometry::Build(const MinutiaList& list) {
    Kernels().geometryRows(*this, list, nullptr);
}

namespace {

bool BoxInside(const MatchMinutia& m) {
    // The box spans columns x - 30 to x + 29 and rows y - 30 to y + 29. These tests pass for x
    // from 30 to 258 and y from 30 to 290.
    return m.x - 30 >= 0 && m.x + 30 < 289 && m.y - 30 >= 0 && m.y + 30 < 321;
}

// Other minutiae of a sorted list (x never increasing) inside the box around minutia c; -1 when
// the box does not lie inside the image. Only the run of indices whose x lies within the box's
// columns is visited.
std::int32_t CountInBox(const MinutiaList& list, const std::int32_t* laneX, const std::int32_t* laneY,
                        int c) {
    const MatchMinutia& mc = list.m[c];
    if (!BoxInside(mc))
        return -1;
    const std::int32_t* end = laneX + list.count;
    // laneX does not increase over the count, so the box's columns form one run. from is the first
    // index with x at most x + 29; to is the first index after it with x below x - 30.
    const std::int32_t* first =
        std::partition_point(laneX, end, [&mc](std::int32_t x) { return x > mc.x + 29; });
    const int from = static_cast<int>(first - laneX);
    const int to = static_cast<int>(
        std::partition_point(first, end, [&mc](std::int32_t x) { return x >= mc.x - 30; }) - laneX);
    // Four at a time; lanes from the count on are outside every box. c itself is counted.
    const Quad x0 = Quad{1, 1, 1, 1} * (mc.x - 30);
    const Quad x1 = Quad{1, 1, 1, 1} * (mc.x + 29);
    const Quad y0 = Quad{1, 1, 1, 1} * (mc.y - 30);
    const Quad y1 = Quad{1, 1, 1, 1} * (mc.y + 29);
    Quad inside = {0, 0, 0, 0};
    // Groups start at a multiple of four. Lanes of a group before from fail the column test, and
    // lanes at to or beyond fail it or the index test, so only the run is counted.
    for (int k = from & ~3; k < to; k += 4) {
        const Quad x = Load<Quad>(laneX + k);
        const Quad y = Load<Quad>(laneY + k);
        const Quad index = Quad{k, k + 1, k + 2, k + 3};
        inside += (index < list.count) & (x >= x0) & (x <= x1) & (y >= y0) & (y <= y1);
    }
    // Each true comparison is -1 in its lane, so the lanes sum to minus the count, and one more is
    // taken off for c itself. Example: c and two others in the box give -3, and the result is 2.
    return -(inside[0] + inside[1] + inside[2] + inside[3]) - 1;
}

// Minutia i's slots in the role of A, with their tolerances.
void SlotsOfA(const MinutiaList& listA, int i, SlotLanesA& view, SlotBytesA& bytes) {
    const MatchMinutia& mi = listA.m[i];
    for (int s = 0; s < SlotCount; ++s) {
        const NeighbourSlot& sa = mi.slots[s];
        // A slot is valid only when its neighbour is another minutia of this list; 255 (none)
        // fails the first test.
        const bool ok = sa.neighbour < listA.count && sa.neighbour != i;
        const std::int32_t dA = ok ? static_cast<std::int32_t>(sa.distance) : 0;
        // An invalid slot has distance 0 and features 0, and its limit of 0 below makes every
        // distance error fail, so it never passes.
        const std::int32_t tolerance = SlotDirectionTolerance(dA);
        // Distance errors count up to t(d), at most 35, and only below 30.
        const std::int32_t distanceTolerance = ToleranceAtMost(dA, WeightedDistanceLimit);
        view.distance[s] = static_cast<std::int16_t>(dA);
        view.relativeDirection[s] = static_cast<std::int16_t>(ok ? sa.relativeDirection : 0);
        view.directionDifference[s] = static_cast<std::int16_t>(ok ? sa.directionDifference : 0);
        // Slot s goes to entries s, s + 8, s + 16 and s + 24, matching the same entry of each
        // sector-offset block of SlotLanesB. The last copy faces B's all-zero entries.
        for (int at = s; at < SlotEntries; at += SlotCount) {
            bytes.difference[at] = static_cast<std::int8_t>(view.directionDifference[s]);
            bytes.relative[at] = static_cast<std::int8_t>(view.relativeDirection[s]);
            bytes.tolerance[at] = static_cast<std::int8_t>(tolerance);
            // A direction error passes when (e + T) mod 128 is below the window 2T + 1. With T = 8
            // the window is 17: e = -8 gives 0 and passes, e = 9 gives 17 and fails, and e = -9
            // gives 127 and fails.
            bytes.window[at] = static_cast<std::int8_t>(2 * tolerance + 1);
            bytes.distance[at] = static_cast<std::int8_t>(dA);
            // The limit is one above the tolerance, so the test is |g| < limit. At d = 20, t(20) =
            // 8, the limit is 9, and errors up to 8 pass.
            bytes.limit[at] = static_cast<std::int8_t>(ok ? distanceTolerance + 1 : 0);
        }
    }
}

} // namespace

void PreparedTemplate::PrepareSlotsA() const {
    // The slots are laid out once per Prepare, which clears slotsAReady. A template used only as B
    // never builds them.
    if (slotsAReady)
        return;
    for (int i = 0; i < asA.count; ++i)
        SlotsOfA(asA, i, viewsA[i], bytesA[i]);
    slotsAReady = true;
}

std::int32_t PreparedTemplate::BoxCountA(int i) const {
    return boxCountA[i];
}

std::int32_t PreparedTemplate::BoxCountB(int j) const {
    if (asB == &asA)
        return BoxCountA(j);
    // The cut is a prefix of the decoded minutiae, so laneX and laneY already hold its positions,
    // and CountInBox's index test drops the lanes past the cut. The count is stored for later
    // calls.
    if (boxCountB[j] == NotCounted)
        boxCountB[j] = CountInBox(*asB, laneX, laneY, j);
    return boxCountB[j];
}

void PreparedTemplate::Prepare(const std::uint8_t* templ) {
    // The bytes are kept and ready is set before decoding, so FindPrepared also finds a template
    // that fails to decode, with its status.
    std::memcpy(source, templ, TemplateBytes);
    ready = true;
    slotsAReady = false;
    // Lanes start at 1 << 20, so entries from the count on, or all entries after a failed decode,
    // lie outside every window.
    for (int k = 0; k < MinutiaLanes; ++k) {
        laneX[k] = 1 << 20;
        laneY[k] = 1 << 20;
        laneDirection[k] = 0;
    }
    std::uint8_t copy[TemplateBytes];
    std::memcpy(copy, templ, TemplateBytes);
    // The count byte is read as stored, before decoding; Score tests B's count byte before B's
    // status.
    countByte = copy[TemplateLayout::MinutiaCount];
    // After a failed decode asA stays all 0xFF bytes, so its count reads -1.
    std::memset(&asA, 0xFF, sizeof asA);
    asB = &asA;
    DecodedMinutia decoded[MaxMatchMinutiae];
    TemplateHeader header;
    status = DecodeTemplate(copy, header, decoded);
    if (status != TemplateOk)
        return;
    formatVersion = header.formatVersion;
    FillList(asA, decoded, header.minutiaCount);
    for (int k = 0; k < asA.count; ++k) {
        laneX[k] = asA.m[k].x;
        laneY[k] = asA.m[k].y;
        laneDirection[k] = asA.m[k].direction;
    }
    // The x index and neighbourhoods are built first for every decoded minutia, for the role of A.
    // The geometry kernel gives the neighbourhoods when the list is sorted; BuildNeighbourhoods
    // gives them otherwise.
    PairScorer::BuildXIndex(asA, xIndexB);
    if (!geometry.BuildWithNeighbourhoods(asA))
        PairScorer::BuildNeighbourhoods(asA, xIndexB);
    for (int k = 0; k < MaxMatchMinutiae; ++k) {
        // A box count is -1 when the box leaves the image and NotCounted past the count. B's
        // counts are filled lazily by BoxCountB.
        boxCountA[k] = k < asA.count ? (BoxInside(asA.m[k]) ? geometry.box[k] : -1) : NotCounted;
        boxCountB[k] = NotCounted;
    }

    // The sorted cut: B's minutiae end where x first increases.
    int cutCount = asA.count;
    // Example: x values 200, 150, 160 and 90 rise at index 2, so the cut keeps the first two and B
    // sees only those.
    for (int k = 1; k < asA.count; ++k) {
        if (asA.m[k].x > asA.m[k - 1].x) {
            cutCount = k;
            break;
        }
    }
    // A cut gets its own list, x index and neighbourhoods, because neighbours beyond the cut are
    // gone. xIndexB then describes asB, as the candidate search reads it.
    if (cutCount != asA.count) {
        std::memset(&cutList, 0xFF, sizeof cutList);
        FillList(cutList, decoded, cutCount);
        PairScorer::BuildXIndex(cutList, xIndexB);
        PairScorer::BuildNeighbourhoods(cutList, xIndexB);
        asB = &cutList;
    }

    const MinutiaList& b = *asB;
    for (int j = 0; j < b.count; ++j) {
        // Each slot's bytes once, then placed for the three sector offsets.
        std::int8_t difference[SlotCount];
        std::int8_t relative[SlotCount];
        std::int8_t distance[SlotCount];
        std::int8_t valid[SlotCount];
        std::uint8_t neighbour[SlotCount];
        for (int u = 0; u < SlotCount; ++u) {
            const NeighbourSlot& slot = b.m[j].slots[u];
            // Only the neighbourhoods of asB are used here. valid is -1 so that it can serve
            // directly as a byte mask.
            const bool ok = slot.neighbour < b.count && slot.neighbour != j;
            difference[u] = static_cast<std::int8_t>(ok ? slot.directionDifference : 0);
            relative[u] = static_cast<std::int8_t>(ok ? slot.relativeDirection : 0);
            distance[u] = static_cast<std::int8_t>(ok ? slot.distance : 0);
            valid[u] = static_cast<std::int8_t>(ok ? -1 : 0);
            neighbour[u] = ok ? slot.neighbour : 0;
        }
        // Entry s of offset r holds slot (s + r - 1) mod 8: the eight bytes of a feature, read as
        // one little-endian word, turned by a byte one way or the other; zeros after offset 2.
        SlotLanesB& lane = lanes[j];
        // On a little-endian machine byte u of the word is slot u, so shifting left by 8 moves
        // slot u to entry u + 1. Example: entry 0 of offset 0 holds slot 7, entry 7 of offset 2
        // holds slot 0, and the last 8 bytes are zero.
        auto place = [](const void* bytes, void* entries) {
            std::uint64_t word;
            std::memcpy(&word, bytes, sizeof word);
            const std::uint64_t offsets[4] = {word << 8 | word >> 56, word, word >> 8 | word << 56, 0};
            std::memcpy(entries, offsets, sizeof offsets);
        };
        static_assert(sizeof lane.difference == 4 * sizeof(std::uint64_t));
        place(difference, lane.difference);
        place(relative, lane.relative);
        place(distance, lane.distance);
        place(valid, lane.valid);
        place(neighbour, lane.neighbour);
    }
}

// The entry of A slot s (view) and the B slot of j at sector offset r (0 to 2).
[[gnu::always_inline]] inline SlotMatchEntry SlotEntry(const SlotLanesA& view, const MatchMinutia& mj, int s,
                                                       int r) {
    // Adding SlotCount keeps the index non-negative: s = 0 with r = 0 reads slot 7.
    const NeighbourSlot& sb = mj.slots[(s + r - 1 + SlotCount) % SlotCount];
    const std::int32_t e = Wrap(view.directionDifference[s] - sb.directionDifference);
    const std::int32_t f = Wrap(view.relativeDirection[s] - sb.relativeDirection);
    const std::int32_t g = view.distance[s] - static_cast<std::int32_t>(sb.distance);
    // The errors are wrapped to -64 to 64 and kept signed for the agreement test. Weight indexes
    // its tables with their absolute values, so only combinations within the slot tolerances may
    // reach it.
    return {Weight(std::abs(e), std::abs(f), std::abs(g)), e, f, g, sb.neighbour};
}

// Two slots may not claim the same B neighbour: the weaker claim gives way to the slot's next
// entry. Builds the full lists, resolves, and leaves the slots' first entries in `first`, the
// count and sum of the last pass.
void PairScorer::ResolveSharedNeighbours(const SlotLanesA& view, const MatchMinutia& mj,
                                         const std::uint32_t (&pass)[3], std::uint32_t& nonEmpty,
                                         std::int32_t& count, std::int32_t& sum,
                                         SlotMatchEntry (&first)[SlotCount]) {
    SlotMatchEntry lists[SlotCount][SlotListLength];
    std::int32_t listLength[SlotCount] = {};
    // Each slot that passes at some sector offset gets up to three entries, one per offset, with
    // the highest score first. On equal scores the earlier offset stays ahead.
    for (std::uint32_t bits = nonEmpty; bits != 0; bits &= bits - 1) {
        const int s = __builtin_ctz(bits);
        SlotMatchEntry(&list)[SlotListLength] = lists[s];
        std::int32_t& length = listLength[s];
        for (int r = 0; r < SectorOffsets; ++r) {
            if (((pass[r] >> s) & 1U) == 0)
                continue;
            const SlotMatchEntry entry = SlotEntry(view, mj, s, r);
            // Sorted insert, highest score first (three sectors: the list never overflows).
            int k = 0;
            while (k < length && list[k].score >= entry.score)
                ++k;
            for (int q = length; q > k; --q)
                list[q] = list[q - 1];
            list[k] = entry;
            ++length;
        }
    }

    // Dropping a list's head exposes its next entry. An emptied list is removed from nonEmpty, so
    // the slot stops counting.
    auto removeFirst = [&](int s) {
        std::int32_t& length = listLength[s];
        for (int q = 0; q + 1 < length; ++q)
            lists[s][q] = lists[s][q + 1];
        --length;
        if (length == 0)
            nonEmpty &= ~(1U << s);
    };

    // Each pass recounts from scratch. When the heads of slots a and b name one B neighbour, the
    // lower score gives way, and on a tie b does. A restart follows when a gives way, or when b
    // was already counted (b < a); a later b is simply reached with its next entry. Example: slot
    // 2 scores 25 and slot 5 scores 20 for neighbour 7, so slot 5 drops its head and the pass goes
    // on; had slot 5 scored 30, slot 2 would drop and the pass restart.
    for (int pass = 0; pass < SharedNeighbourPasses; ++pass) {
        count = 0;
        sum = 0;
        bool restart = false;
        for (int a = 0; a < SlotCount && !restart; ++a) {
            if (((nonEmpty >> a) & 1U) == 0)
                continue;
            ++count;
            sum += lists[a][0].score;
            for (std::uint32_t others = nonEmpty & ~(1U << a); others != 0; others &= others - 1) {
                const int b = __builtin_ctz(others);
                if (lists[b][0].neighbour != lists[a][0].neighbour)
                    continue;
                if (lists[a][0].score < lists[b][0].score) {
                    removeFirst(a);
                    restart = true;
                    break;
                }
                removeFirst(b);
                if (b < a) {
                    restart = true;
                    break;
                }
            }
        }
        if (!restart)
            break;
    }
    // The count and sum are those of the last pass run. Only slots that still hold entries write
    // to first; the rest of first is left as it was.
    for (std::uint32_t bits = nonEmpty; bits != 0; bits &= bits - 1) {
        const int s = __builtin_ctz(bits);
        first[s] = lists[s][0];
    }
}

namespace {

// The number of slots in a set of eight (without a population count instruction on every
// x86-64 processor, a table).
struct SlotCountTable {
    std::uint8_t n[256];
    // n[k] is n[k >> 1] plus k's low bit. Example: n[6] = n[3] = n[1] + 1 = 2.
    constexpr SlotCountTable() : n{} {
        for (int k = 1; k < 256; ++k)
            n[k] = static_cast<std::uint8_t>(n[k >> 1] + (k & 1));
    }
};
inline constexpr SlotCountTable SlotCounts{};

[[gnu::always_inline]] inline std::int32_t SlotsIn(std::uint32_t slots) {
    return SlotCounts.n[slots & 0xFFU];
}

// The comparison's result from the slots' first entries (count matched slots of sum `sum`):
// each slot's score and B neighbour for RecordPair, and the acceptance (MinMatchedSlots).
[[gnu::always_inline]] inline NeighbourhoodMatch Accept(const SlotFirsts& firsts, std::uint32_t nonEmpty,
                                                        std::int32_t count, std::int32_t sum,
                                                        std::int32_t (&slotScore)[SlotCount],
                                                        std::uint8_t (&slotNeighbour)[SlotCount]) {
    // All eight slots are copied whether or not the comparison is accepted. RecordPair reads them
    // straight after an accepted comparison.
    for (int s = 0; s < SlotCount; ++s) {
        slotScore[s] = firsts.score[s];
        slotNeighbour[s] = static_cast<std::uint8_t>(firsts.neighbour[s]);
    }
    // A rejection reports count 0, so CollectCandidatePairs records nothing.
    if (count < MinMatchedSlots || sum < MinSlotSum)
        return {0, sum};
    if (count >= SlotsWithoutAgreement)
        return {count, sum};
    // These are the lowest matched slots in slot order, at most three and never more than count.
    int matched[3];
    int found = 0;
    for (std::uint32_t bits = nonEmpty; bits != 0 && found < 3; bits &= bits - 1)
        matched[found++] = __builtin_ctz(bits);
    if (found > count)
        found = count;
    // Example: direction errors of 3 and -4 differ by 7 and agree; distance errors of 10 and -6
    // differ by 16 and do not.
    auto agree = [&firsts](int s, int t) {
        return std::abs(firsts.directionError[s] - firsts.directionError[t]) <= AgreementAngleLimit &&
               std::abs(firsts.relativeError[s] - firsts.relativeError[t]) <= AgreementAngleLimit &&
               std::abs(firsts.distanceError[s] - firsts.distanceError[t]) <= AgreementDistanceLimit;
    };
    bool agreed = found >= 2 && agree(matched[0], matched[1]);
    // With three matched slots, any one agreeing pair is enough.
    if (!agreed && found == 3)
        agreed = agree(matched[0], matched[2]) || agree(matched[1], matched[2]);
    return {agreed ? count : 0, sum};
}

} // namespace

NeighbourhoodMatch PairScorer::CompareSlotVectors(const SlotLanesA& view, const SlotBytesA& bytesA, int j,
                                                  const std::uint32_t (&pass)[3]) {
    // A slot counts as matched when it passes at any sector offset. The count is taken before any
    // shared neighbour is resolved.
    const std::uint32_t nonEmpty = pass[0] | pass[1] | pass[2];
    const std::int32_t count = SlotsIn(nonEmpty);
    SlotFirsts firsts;
    // The errors count only where two or three slots are matched.
    firstEntries_(bytesA, bLanes_[j], pass, count < SlotsWithoutAgreement, firsts);
    // When the kernel finds two slots whose best entries name one B neighbour, the full lists are
    // built and resolved instead, and their count and sum replace these.
    if (firsts.shared)
        return CompareNeighbourhoods(view, j, pass);
    return Accept(firsts, nonEmpty, count, firsts.sum, slotScore_, slotNeighbour_);
}

NeighbourhoodMatch PairScorer::CompareNeighbourhoods(const SlotLanesA& view, int j,
                                                     const std::uint32_t (&pass)[3]) {
    std::uint32_t nonEmpty = pass[0] | pass[1] | pass[2];
    std::int32_t count = 0;
    std::int32_t sum = 0;
    SlotMatchEntry first[SlotCount];
    ResolveSharedNeighbours(view, b_->m[j], pass, nonEmpty, count, sum, first);
    // The zeroed firsts leave score 0, meaning none, in every slot that resolution emptied.
    SlotFirsts firsts{};
    for (std::uint32_t bits = nonEmpty; bits != 0; bits &= bits - 1) {
        const int s = __builtin_ctz(bits);
        firsts.score[s] = static_cast<std::int16_t>(first[s].score);
        firsts.neighbour[s] = first[s].neighbour;
        firsts.directionError[s] = static_cast<std::int16_t>(first[s].directionError);
        firsts.relativeError[s] = static_cast<std::int16_t>(first[s].relativeError);
        firsts.distanceError[s] = static_cast<std::int16_t>(first[s].distanceError);
    }
    return Accept(firsts, nonEmpty, count, sum, slotScore_, slotNeighbour_);
}

void PairScorer::RecordPair(int i, int j, std::int32_t sum) {
    CandidateSet& set = cand_[i];
    int target;
    // Up to four candidates are kept per A minutia, in arrival order. When the set is full, the
    // lowest primary (the first of equals) is replaced only by a larger sum. Example: primaries
    // 12, 30, 15 and 18 with a new sum of 14 replace the 12, while a new sum of 12 is dropped.
    if (set.count < MaxCandidates) {
        target = set.count++;
    } else {
        target = 0;
        for (int k = 1; k < MaxCandidates; ++k) {
            if (set.c[k].primary < set.c[target].primary)
                target = k;
        }
        if (set.c[target].primary >= sum)
            return;
    }
    PairCandidate& c = set.c[target];
    c.partner = static_cast<std::uint8_t>(j);
    c.primary = sum;
    // Both scores start at the comparison's sum and p starts at 0. The slot scores and B
    // neighbours are those the last comparison left.
    c.secondary = sum;
    c.p = 0;
    for (int s = 0; s < SlotCount; ++s) {
        c.slotScore[s] = slotScore_[s];
        c.slotPartner[s] = slotNeighbour_[s];
    }
}

void PairScorer::CollectCandidatePairs(const PreparedTemplate& b) {
    bLanes_ = b.lanes;
    const std::int16_t(&xIndex)[XIndexSize] = b.xIndexB;
    const MinutiaList& listA = *a_;
    const MinutiaList& listB = *b_;
    preparedA_->PrepareSlotsA();
    const KernelSet& kernels = Kernels();
    const PartnerSearch findPartners = kernels.findPartners;
    firstEntries_ = kernels.firstEntries;
    for (int i = 0; i < listA.count; ++i) {
        cand_[i].count = 0;
        const MatchMinutia& mi = listA.m[i];
        const SlotLanesA& view = preparedA_->viewsA[i];
        // The window runs from first to last. last is the last B index whose x is at least mi.x -
        // 144 (position mi.x - 1), or the end of the list when mi.x is below 1. first reads
        // position mi.x + 288, which lies past 286 for any mi.x of -1 or more and then gives 0.
        const int first = mi.x + 288 > XIndexSize - 1 ? 0 : xIndex[mi.x + 288 < 0 ? 0 : mi.x + 288];
        const int last = IndexAt(xIndex, mi.x - 1, listB.count - 1);
        if (last < first)
            continue;
        const SlotBytesA& bytesA = preparedA_->bytesA[i];
        PassingPartner passing[MaxMatchMinutiae];
        // found is the number of entries that findPartners writes into passing, each a B index
        // with its pass bits for the three sector offsets.
        const int found = findPartners(bytesA, b, mi.x, mi.y, mi.direction, first, last, passing);
        for (int k = 0; k < found; ++k) {
            const int j = passing[k].j;
            const NeighbourhoodMatch match = CompareSlotVectors(view, bytesA, j, passing[k].pass);
            if (match.count >= MinMatchedSlots)
                RecordPair(i, j, match.sum);
        }
    }
}

std::int32_t PairScorer::Score(const PreparedTemplate& a, const PreparedTemplate& b) {
    // standing_ is cleared first, so StandingPairs reads 0 after any early return.
    standing_ = 0;
    if (a.status != TemplateOk)
        return 0;
    if (a.asA.count < MinMinutiae || b.countByte < MinMinutiae)
        return 0;
    if (b.status != TemplateOk || a.formatVersion != b.formatVersion)
        return 0;
    // asB is the sorted cut when the decoded order rises in x, so a B with enough decoded minutiae
    // can still score 0 here.
    if (b.asB->count < MinMinutiae)
        return 0;
    // CollectCandidatePairs and the consolidation stages read these pointers. A always uses its
    // full decoded list, and B uses its cut when there is one.
    preparedA_ = &a;
    a_ = &a.asA;
    b_ = b.asB;
    geomA_ = &a.geometry;
    geomB_ = &b.geometry;
    preparedB_ = &b;
    for (auto& set : cand_) {
        set.count = 0;
        set.origin = OriginSearch;
    }
    CollectCandidatePairs(b);
    return Consolidate();
}

int PairScorer::FindPrepared(const std::uint8_t* templ) const {
    // All 256 bytes must match. A template whose decode failed is found as well, with its status.
    for (int k = 0; k < 2; ++k) {
        if (prepared_[k].ready && std::memcmp(prepared_[k].source, templ, TemplateBytes) == 0)
            return k;
    }
    return -1;
}

// Prepares both templates, reusing one that is already prepared (the live template of a
// search through many stored ones stays prepared).
void PairScorer::PrepareBoth(const std::uint8_t* first, const std::uint8_t* second, int& a, int& b) {
    a = FindPrepared(first);
    b = FindPrepared(second);
    if (a < 0) {
        // A new first template goes into the slot that does not hold second. Equal bytes share one
        // slot, so a may equal b.
        a = b == 0 ? 1 : 0;
        prepared_[a].Prepare(first);
        if (b < 0 && std::memcmp(first, second, TemplateBytes) == 0)
            b = a;
    }
    // A new second template takes the other slot. Example: scoring a live template L against S1
    // and then S2 prepares L in slot 0 and S1 in slot 1, then finds L again and prepares S2 over
    // S1.
    if (b < 0) {
        b = 1 - a;
        prepared_[b].Prepare(second);
    }
}

std::int32_t PairScorer::Score(const std::uint8_t* templateA, const std::uint8_t* templateB) {
    int a = 0;
    int b = 0;
    PrepareBoth(templateA, templateB, a, b);
    return Score(prepared_[a], prepared_[b]);
}

std::int32_t PairScorer::ScoreBoth(const std::uint8_t* first, const std::uint8_t* second) {
    int a = 0;
    int b = 0;
    PrepareBoth(first, second, a, b);
    const std::int32_t forward = Score(prepared_[a], prepared_[b]);
    // No direction scores above the largest score: then the other one cannot change the result.
    if (forward >= MaxDirectionScore)
        return forward;
    // The roles swap: B's decoded list becomes A, and A's sorted cut, if any, becomes B, so the
    // two directions can differ.
    const std::int32_t backward = Score(prepared_[b], prepared_[a]);
    return forward > backward ? forward : backward;
}

std::int32_t ScoreBothDirections(const std::uint8_t* first, const std::uint8_t* second) {
    // Work areas per thread: a comparison on another thread cannot disturb this one.
    thread_local std::unique_ptr<PairScorer> scorer = std::make_unique<PairScorer>();
    return scorer->ScoreBoth(first, second);
}

std::int32_t ScoreTemplatePair(const std::uint8_t* templateA, const std::uint8_t* templateB) {
    // This scorer is separate from the one in ScoreBothDirections, so the two keep separate
    // prepared templates. Each is made on the heap on the thread's first call.
    thread_local std::unique_ptr<PairScorer> scorer = std::make_unique<PairScorer>();
    return scorer->Score(templateA, templateB);
}

} // namespace ridgelop::match
