// The matcher in its plain form: one scoring direction written step by step in the order of its
// rules, with no shortcut. The fast form (PairScorer) must give exactly the same results.
#include "PlainMatcher.h"

#include <cstring>
#include <memory>

#include "MatchRules.h"
#include "Tables.h"
#include "Template.h"

namespace ridgelop::plain {

namespace {

using std::int32_t;
using std::uint32_t;
using std::uint8_t;

// Absolute value, used on coordinate differences and on wrapped angle errors throughout.
int32_t Abs(int32_t v) {
    return v < 0 ? -v : v;
}
int32_t Min(int32_t a, int32_t b) {
    return a < b ? a : b;
}
int32_t Max(int32_t a, int32_t b) {
    return a > b ? a : b;
}

using match::PolarOffset;
using match::Wrap;
using Polar = match::Polar;

// Reads DistanceTable at the absolute column and row differences. Every caller first checks both
// differences against a reach limit.
int32_t Dist(int32_t r, int32_t q) {
    return ridgelop::DistanceTable()[r][q];
}

int32_t Tol(int32_t d) {
    return match::ToleranceRule(d);
}

bool Applies(int32_t e, int32_t f, int32_t g) {
    return match::WeightApplies(e, f, g);
}
int32_t W(int32_t e, int32_t f, int32_t g) {
    return match::Weight(e, f, g);
}

// Records the nearest neighbour of a minutia within one sector. It holds the neighbour's index in
// the same list, its direction as seen from the owner, its distance, and the wrapped difference of
// the two minutia directions.
struct NeighbourSlot {
    uint8_t neighbour; // 255: empty
    uint8_t relativeDirection;
    uint32_t distance; // the largest value when empty
    int32_t directionDifference;
};

// x, y and direction come from the decoded template. The slots keep the all-0xFF fill until
// BuildNeighbourhoods replaces them.
struct MatchMinutia {
    int32_t x;
    int32_t y;
    uint8_t direction;
    NeighbourSlot slots[8]; // one per sector of 16 around the direction
};

// An entry of a slot's match list: score (0 = empty), the errors of direction difference (e),
// relative direction (f) and distance (g), and the B neighbour.
struct SlotMatchEntry {
    int32_t score, e, f, g;
    uint8_t neighbour;
};

// Records a B minutia proposed as the partner of one A minutia. primary and secondary change
// meaning from stage to stage (see AnchorPruning and DenseSupport). p is the support percent.
// slotScore and slotPartner hold, per A slot, the weight and B neighbour that matched there.
struct PairCandidate {
    uint8_t partner;
    int32_t primary, secondary, p;
    int32_t slotScore[8];
    uint8_t slotPartner[8];
};

// Holds up to four candidates for one A minutia. origin tracks propagation attempts and is zero
// after the memset in ScoreTemplatePairTraced.
struct CandidateSet {
    int count;
    int origin;
    PairCandidate c[4];
};

// The work areas of one scoring direction: both minutia lists, the x index of the list last
// indexed, the slot match lists of one neighbourhood comparison and A's pair candidates.
struct Work {
    // Each list holds at most 77 entries, matching the decode buffer in ScoreTemplatePairTraced.
    MatchMinutia a[77];
    MatchMinutia b[77];
    int countA = 0;
    int countB = 0;
    // Has one bucket per column from -143 to 143, at index x + 143 with clamping. After
    // BuildXIndex, a bucket holds the last list index whose bucket is at or above it.
    int16_t xindex[287];
    // For each of A's eight slots, keeps up to three B matches in falling score order. It is
    // rebuilt by every CompareNeighbourhoods call.
    SlotMatchEntry lists[8][3];
    CandidateSet cand[77];

    // Assumes the list is in descending x order. Each bucket first takes the last index that falls
    // in it. The downward sweep then gives each empty bucket the value of the nearest filled
    // bucket above, or 0 if there is none. Example: columns 50, 50, 20 at indices 0, 1, 2 fill
    // bucket 193 with 1 and bucket 163 with 2. Buckets 286..194 get 0, buckets 193..164 get 1, and
    // buckets 163 and below get 2.
    void BuildXIndex(const MatchMinutia* list, int n) {
        for (auto& v : xindex)
            v = -1;
        for (int i = 0; i < n; ++i) {
            int q = list[i].x + 143;
            if (q < 0)
                q = 0;
            if (q > 286)
                q = 286;
            xindex[q] = static_cast<int16_t>(i);
        }
        int16_t above = 0;
        for (int q = 286; q >= 0; --q) {
            if (xindex[q] == -1) {
                xindex[q] = above;
            } else {
                above = xindex[q];
            }
        }
    }

    // Visits each pair once, from the earlier index i, and may fill a slot on both sides. xindex[x
    // + 43] is the last index whose column is at least x - 100, so j runs over the later,
    // lower-column minutiae up to 100 columns away. Example: x = 50 reads xindex[93], the last
    // minutia with column at least -50.
    void BuildNeighbourhoods(MatchMinutia* list, int n) {
        for (int i = 0; i < n; ++i) {
            int last;
            if (list[i].x + 43 < 0) {
                last = n - 1;
            } else if (list[i].x + 43 > 286) {
                last = xindex[286];
            } else {
                last = xindex[list[i].x + 43];
            }
            for (int j = i + 1; j <= last; ++j) {
                const int32_t dx = list[j].x - list[i].x;
                const int32_t dy = list[j].y - list[i].y;
                // The box test rejects distant pairs before the polar conversion. The polar length
                // is then checked separately against the same reach.
                if (!(Abs(dx) < match::NeighbourReach && Abs(dy) < match::NeighbourReach))
                    continue;
                const Polar p = PolarOffset(dx, dy, list[i].direction);
                const int32_t d = p.length;
                if (d > match::NeighbourReach)
                    continue;
                const int32_t rel = p.direction;
                const int s = rel / 16;
                // A neighbour replaces the slot only when it is strictly closer. On equal distance
                // the neighbour met first stays. The 0xFF fill makes any first neighbour win.
                if (static_cast<uint32_t>(d) < list[i].slots[s].distance) {
                    list[i].slots[s] = {static_cast<uint8_t>(j), static_cast<uint8_t>(rel),
                                        static_cast<uint32_t>(d),
                                        Wrap(list[j].direction - list[i].direction)};
                }
                // Computes the sector for i as seen from j. Up to ten subtractions of 128 bring
                // rel2 down. Example: rel 40 with directions 10 for i and 100 for j gives 40 + 192
                // - 90 = 142, reduced to 14, which is sector 0.
                int32_t rel2 = rel + 192 + (list[i].direction - list[j].direction);
                for (int k = 0; k < 10 && rel2 >= 128; ++k)
                    rel2 -= 128;
                const int s2 = rel2 / 16;
                if (static_cast<uint32_t>(d) < list[j].slots[s2].distance) {
                    list[j].slots[s2] = {static_cast<uint8_t>(i), static_cast<uint8_t>(rel2),
                                         static_cast<uint32_t>(d),
                                         Wrap(list[i].direction - list[j].direction)};
                }
            }
        }
    }

    // Inserts the entry before the first entry with a strictly lower score, shifting the rest down
    // and dropping the third. Equal scores therefore stay behind existing ones. An entry scoring
    // no more than all three is discarded, so a score of 0 never enters an empty list.
    void InsertEntry(int s, const SlotMatchEntry& entry) {
        for (int k = 0; k < 3; ++k) {
            if (lists[s][k].score < entry.score) {
                for (int q = 2; q > k; --q)
                    lists[s][q] = lists[s][q - 1];
                lists[s][k] = entry;
                return;
            }
        }
    }

    // The next-best match for slot s moves up, and the freed last place becomes empty.
    void RemoveEntry(int s) {
        lists[s][0] = lists[s][1];
        lists[s][1] = lists[s][2];
        lists[s][2] = SlotMatchEntry{0, 0, 0, 0, 0};
    }

    // Returns the count of matched slots (0 when rejected) and the sum.
    void CompareNeighbourhoods(int i, int j, int32_t& count, int32_t& sum) {
        // Starts every call from empty lists so nothing carries over between candidate pairs.
        for (auto& l : lists) {
            for (auto& e : l)
                e = SlotMatchEntry{0, 0, 0, 0, 0};
        }
        for (int s = 0; s < 8; ++s) {
            const NeighbourSlot& sa = a[i].slots[s];
            // Empty slots hold 255, which fails the bound because there are at most 77 minutiae. A
            // slot pointing back at its owner is skipped as well.
            if (!(sa.neighbour < countA && sa.neighbour != i))
                continue;
            const int32_t dA = static_cast<int32_t>(sa.distance);
            const int32_t rA = sa.relativeDirection;
            const int32_t eA = sa.directionDifference;
            const int32_t dirTol = match::SlotDirectionTolerance(dA);
            const int32_t distTol = Min(Tol(dA), match::SlotDistanceCap);
            // Compares A's slot s with B's slots up to SectorReach sectors either side, wrapping
            // round the eight sectors. A neighbour that falls into an adjacent sector in B can
            // therefore still match.
            for (int du = -match::SectorReach; du <= match::SectorReach; ++du) {
                const int u = (s + du + 8) % 8;
                const NeighbourSlot& sb = b[j].slots[u];
                if (!(sb.neighbour < countB && sb.neighbour != j))
                    continue;
                // E, F and G are signed errors. The tolerance tests use their absolute values, and
                // the signs are kept for the agreement check below.
                const int32_t E = Wrap(eA - sb.directionDifference);
                const int32_t G = dA - static_cast<int32_t>(sb.distance);
                const int32_t F = Wrap(rA - sb.relativeDirection);
                if (Abs(E) <= dirTol && Abs(F) <= dirTol && Abs(G) <= distTol &&
                    Applies(Abs(E), Abs(F), Abs(G))) {
                    InsertEntry(s, SlotMatchEntry{W(Abs(E), Abs(F), Abs(G)), E, F, G, sb.neighbour});
                }
            }
        }
        count = 0;
        sum = 0;
        // Ensures each B neighbour counts for only one A slot. When two slots' top entries name
        // the same B minutia, the lower-scoring slot drops its top entry, and its next-best entry
        // may then take part. Each pass recounts from the start whenever already-summed values
        // change.
        for (int pass = 0; pass < match::SharedNeighbourPasses; ++pass) {
            count = 0;
            sum = 0;
            bool again = false;
            for (int x = 0; x < 8 && !again; ++x) {
                if (lists[x][0].score <= 0)
                    continue;
                ++count;
                sum += lists[x][0].score;
                for (int y = 0; y < 8; ++y) {
                    if (y == x || lists[y][0].score <= 0 || lists[y][0].neighbour != lists[x][0].neighbour)
                        continue;
                    // On equal scores, x keeps its match and y gives up its top entry.
                    if (lists[x][0].score < lists[y][0].score) {
                        RemoveEntry(x);
                        again = true;
                        break;
                    }
                    RemoveEntry(y);
                    // y's old score was already summed when y < x, so the pass restarts. A later y
                    // has not been counted yet, so the scan goes on.
                    if (y < x) {
                        again = true;
                        break;
                    }
                }
            }
            // If the last allowed pass still restarts, count and sum hold only what that pass
            // summed before stopping.
            if (!again)
                break;
        }
        // A pair with at least SlotsWithoutAgreement matched slots is accepted outright. With
        // fewer slots, two of the first three matched slots in sector order must have E, F and G
        // values within the agreement limits of each other.
        if (count >= match::MinMatchedSlots && sum >= match::MinSlotSum) {
            if (count >= match::SlotsWithoutAgreement)
                return;
            int matched[3];
            int found = 0;
            for (int s = 0; s < 8 && found < 3; ++s) {
                if (lists[s][0].score > 0)
                    matched[found++] = s;
            }
            auto agree = [&](int p, int q) {
                const SlotMatchEntry& x = lists[matched[p]][0];
                const SlotMatchEntry& y = lists[matched[q]][0];
                return Abs(x.e - y.e) <= match::AgreementAngleLimit &&
                       Abs(x.f - y.f) <= match::AgreementAngleLimit &&
                       Abs(x.g - y.g) <= match::AgreementDistanceLimit;
            };
            if (found >= 2 && agree(0, 1))
                return;
            if (found == 3 && (agree(0, 2) || agree(1, 2)))
                return;
        }
        // A rejection clears only count. sum keeps its value, but the caller looks at count alone.
        count = 0;
    }

    // Fills free places first. With four candidates present, the one with the smallest primary is
    // replaced, choosing the lowest index on ties. Replacement happens only when the new sum is
    // strictly larger, so an equal sum is dropped.
    void RecordPair(int i, int j, int32_t sum) {
        CandidateSet& set = cand[i];
        int at;
        if (set.count < 4) {
            at = set.count++;
        } else {
            at = 0;
            for (int k = 1; k < 4; ++k) {
                if (set.c[k].primary < set.c[at].primary)
                    at = k;
            }
            if (!(set.c[at].primary < sum))
                return;
        }
        PairCandidate& c = set.c[at];
        c.partner = static_cast<uint8_t>(j);
        c.primary = sum;
        // secondary starts equal to the neighbourhood sum, and PairSupport overwrites it.
        c.secondary = sum;
        for (int s = 0; s < 8; ++s) {
            c.slotScore[s] = lists[s][0].score;
            // Partner 0 is also a valid B index, so slotScore > 0 is what marks a matched slot.
            c.slotPartner[s] = lists[s][0].score > 0 ? lists[s][0].neighbour : 0;
        }
    }

    // For each A minutia, scans B from index 0 whenever x is at least -1. The scan runs up to
    // xindex[x - 1], the last B index whose column is at least x - 144. Example: x = 100 reads
    // xindex[99], which covers B columns from -44 upward. The column test below then applies the
    // tighter PartnerColumns.
    void CollectCandidatePairs() {
        for (int i = 0; i < countA; ++i) {
            cand[i].count = 0;
            const int32_t x = a[i].x;
            int first;
            if (x + 288 > 286) {
                first = 0;
            } else {
                first = xindex[Max(x + 288, 0)];
            }
            int last;
            if (x - 1 < 0) {
                last = countB - 1;
            } else if (x - 1 > 286) {
                last = xindex[286];
            } else {
                last = xindex[x - 1];
            }
            for (int j = first; j <= last; ++j) {
                // The row, direction and column filters run before the costly neighbourhood
                // comparison.
                if (!(a[i].y - match::PartnerRows <= b[j].y && b[j].y <= a[i].y + match::PartnerRows))
                    continue;
                if (Abs(Wrap(a[i].direction - b[j].direction)) > match::PartnerDirections)
                    continue;
                if (Abs(a[i].x - b[j].x) > match::PartnerColumns)
                    continue;
                int32_t count = 0;
                int32_t sum = 0;
                CompareNeighbourhoods(i, j, count, sum);
                if (count >= match::MinMatchedSlots)
                    RecordPair(i, j, sum);
            }
        }
    }

    // ---- consolidation ----
    bool Has(int i) const { return cand[i].count > 0; }
    // Ranking and Conflicts order the list so that the first candidate is the current match. Has,
    // P and Partner read only that entry.
    PairCandidate& P(int i) { return cand[i].c[0]; }
    int Partner(int i) const { return cand[i].c[0].partner; }
    // Shifts the rest up so the next candidate becomes the match. It is called only on minutiae
    // that have a candidate.
    void RemoveFirst(int i) {
        for (int k = 0; k + 1 < cand[i].count; ++k)
            cand[i].c[k] = cand[i].c[k + 1];
        --cand[i].count;
    }

    // Scores every candidate by how well other A minutiae near i, through their own candidates,
    // keep the same geometry in B. The result goes into secondary. Only candidates with primary of
    // at least MinPrimary take part, either as supported or as supporters.
    void PairSupport() {
        for (int i = 0; i < countA; ++i) {
            for (int k = 0; k < cand[i].count; ++k)
                cand[i].c[k].secondary = 0;
        }
        for (int i = 0; i < countA; ++i) {
            for (int k = 0; k < cand[i].count; ++k) {
                PairCandidate& c = cand[i].c[k];
                if (c.primary < match::MinPrimary)
                    continue;
                const int j = c.partner;
                int32_t support = 0;
                for (int m = 0; m < countA; ++m) {
                    if (m == i)
                        continue;
                    if (!(Abs(a[i].x - a[m].x) <= match::SupportReach &&
                          Abs(a[i].y - a[m].y) <= match::SupportReach))
                        continue;
                    const Polar pa = PolarOffset(a[i].x - a[m].x, a[i].y - a[m].y, a[i].direction);
                    if (!(pa.length < match::SupportReach))
                        continue;
                    // The distance tolerance grows with the A distance through Tol, but never
                    // exceeds SupportToleranceCap.
                    const int32_t tol = Min(Tol(pa.length), match::SupportToleranceCap);
                    const int32_t eA = Wrap(a[i].direction - a[m].direction);
                    int32_t best = 0;
                    for (int kc = 0; kc < cand[m].count; ++kc) {
                        const PairCandidate& cc = cand[m].c[kc];
                        const int jc = cc.partner;
                        // The partner j itself is skipped, so a support relation always involves
                        // two different B minutiae.
                        if (cc.primary < match::MinPrimary || jc == j)
                            continue;
                        // e compares how direction changes from i to m in A with how it changes
                        // from j to jc in B. f compares the bearing of m from i with that of jc
                        // from j.
                        const int32_t e = Abs(Wrap(eA - Wrap(b[j].direction - b[jc].direction)));
                        if (!(e <= match::SupportDirectionError))
                            continue;
                        const Polar pb = PolarOffset(b[j].x - b[jc].x, b[j].y - b[jc].y, b[j].direction);
                        const int32_t f = Abs(Wrap(pa.direction - pb.direction));
                        if (!(f <= match::SupportRelativeError))
                            continue;
                        const int32_t g = Abs(pa.length - pb.length);
                        if (!(g <= tol && Applies(e, f, g)))
                            continue;
                        // Only the best-fitting candidate of each neighbour counts, so each
                        // neighbour adds at most one weight.
                        best = Max(best, W(e, f, g));
                    }
                    if (best > 0)
                        support += best;
                }
                c.secondary = support;
            }
        }
    }

    // The candidate with the highest support becomes the anchor. Candidates of other minutiae that
    // do not sit in the same geometric relation to the anchor's B partner lose their primary.
    // Because of the swap, primary is the PairSupport value from here on.
    void AnchorPruning() {
        int i0 = -1;
        int k0 = -1;
        int32_t best = 0;
        for (int i = 0; i < countA; ++i) {
            for (int k = 0; k < cand[i].count; ++k) {
                // The comparison is strict, so the first candidate reached with the top support
                // wins. If all support is zero, no anchor is chosen.
                if (cand[i].c[k].secondary > best) {
                    best = cand[i].c[k].secondary;
                    i0 = i;
                    k0 = k;
                }
            }
        }
        // After the swap, primary is the support and secondary the neighbourhood sum. The swap
        // happens even when no anchor exists.
        for (int i = 0; i < countA; ++i) {
            for (int k = 0; k < cand[i].count; ++k) {
                PairCandidate& c = cand[i].c[k];
                const int32_t t = c.primary;
                c.primary = c.secondary;
                c.secondary = t;
            }
        }
        if (i0 < 0)
            return;
        const int j0 = cand[i0].c[k0].partner;
        // Only other minutiae are tested against the anchor pair. The anchor minutia's own
        // candidates keep their values.
        for (int m = 0; m < countA; ++m) {
            if (m == i0 || cand[m].count == 0)
                continue;
            const Polar pa = PolarOffset(a[i0].x - a[m].x, a[i0].y - a[m].y, a[i0].direction);
            // The A distance is clamped at AnchorDistanceLimit before Tol is applied, and the
            // tolerance is then capped at AnchorToleranceCap.
            const int32_t tol =
                Min(Tol(Min(pa.length, match::AnchorDistanceLimit)), match::AnchorToleranceCap);
            const int32_t eA = Wrap(a[i0].direction - a[m].direction);
            for (int k = 0; k < cand[m].count; ++k) {
                PairCandidate& c = cand[m].c[k];
                const int jc = c.partner;
                bool zero = c.primary < match::MinPrimary || jc == j0;
                if (!zero)
                    zero = Abs(Wrap(eA - Wrap(b[j0].direction - b[jc].direction))) > match::AnchorAngleLimit;
                if (!zero) {
                    const Polar pb = PolarOffset(b[j0].x - b[jc].x, b[j0].y - b[jc].y, b[j0].direction);
                    zero = Abs(Wrap(pa.direction - pb.direction)) > match::AnchorAngleLimit ||
                           Abs(pa.length - pb.length) > tol;
                }
                // Zeroed candidates stay in the list. Ranking may then cut them.
                if (zero)
                    c.primary = 0;
            }
        }
    }

    // Selection-sorts each list by primary + secondary, highest first. It then cuts the list at
    // the first candidate whose primary is below MinPrimary. Because the order is by the sum, any
    // candidate after that point is dropped even if its own primary is high enough.
    void Ranking() {
        for (int i = 0; i < countA; ++i) {
            CandidateSet& set = cand[i];
            for (int k = 0; k < set.count; ++k) {
                int best = k;
                for (int q = k; q < set.count; ++q) {
                    if (set.c[q].primary + set.c[q].secondary > set.c[best].primary + set.c[best].secondary)
                        best = q;
                }
                const PairCandidate t = set.c[k];
                set.c[k] = set.c[best];
                set.c[best] = t;
            }
            for (int k = 0; k < set.count; ++k) {
                if (set.c[k].primary < match::MinPrimary) {
                    set.count = k;
                    break;
                }
            }
        }
    }

    // When the first candidates of two A minutiae name the same B minutia, the one with the lower
    // primary falls back to its next candidate, and x wins ties. Passes repeat while any shared
    // partner is seen, up to ConflictPasses.
    void Conflicts() {
        for (int pass = 0; pass < match::ConflictPasses; ++pass) {
            bool any = false;
            for (int x = 0; x < countA; ++x) {
                if (!Has(x))
                    continue;
                for (int y = 0; y < countA; ++y) {
                    if (y == x || !Has(y) || Partner(y) != Partner(x))
                        continue;
                    any = true;
                    if (P(x).primary < P(y).primary) {
                        RemoveFirst(x);
                        // x's first candidate has changed, so its remaining comparisons wait for
                        // the next pass.
                        break;
                    }
                    RemoveFirst(y);
                }
            }
            if (!any)
                break;
        }
    }

    // Collects up to four other matched A minutiae close to i, by table distance below DenseReach.
    // It skips any whose primary is below MinPrimary and any whose partner is j. Once four are
    // held, a new one replaces the farthest only when it is strictly closer.
    int NearestNeighbours(int i, int j, int (&kept)[4], int32_t (&dist)[4]) {
        int n = 0;
        for (int m = 0; m < countA; ++m) {
            if (m == i || !Has(m) || P(m).primary < match::MinPrimary || Partner(m) == j)
                continue;
            const int32_t ax = Abs(a[i].x - a[m].x);
            const int32_t ay = Abs(a[i].y - a[m].y);
            if (!(ax < match::DenseReach && ay < match::DenseReach))
                continue;
            const int32_t d = Dist(ax, ay);
            if (!(d < match::DenseReach))
                continue;
            if (n < 4) {
                kept[n] = m;
                dist[n] = d;
                ++n;
            } else {
                int far = 0;
                for (int q = 1; q < 4; ++q) {
                    if (dist[q] > dist[far])
                        far = q;
                }
                if (d < dist[far]) {
                    kept[far] = m;
                    dist[far] = d;
                }
            }
        }
        // Moves the nearest to the front, because EvaluatePropagated tests dist[0] and treats
        // kept[0] specially. The other entries keep no particular order.
        if (n > 0) {
            int near = 0;
            for (int q = 1; q < n; ++q) {
                if (dist[q] < dist[near])
                    near = q;
            }
            const int tk = kept[0];
            kept[0] = kept[near];
            kept[near] = tk;
            const int32_t td = dist[0];
            dist[0] = dist[near];
            dist[near] = td;
        }
        return n;
    }

    // Checks each current match against its nearby matched minutiae, comparing direction change,
    // bearing and distance in A and in B. Agreements are credited both to i and to the neighbour,
    // so S, C and own hold the received and found weights and counts. Each minutia is judged by
    // the larger of the two.
    void DenseSupport() {
        int32_t S[77] = {};
        int32_t C[77] = {};
        int32_t own[77] = {};
        for (int i = 0; i < countA; ++i) {
            for (int k = 0; k < cand[i].count; ++k) {
                cand[i].c[k].secondary = 0;
                cand[i].c[k].p = 0;
            }
        }
        // This loop only reads primary and partners. All drops wait for the next loop, so the
        // order of minutiae does not change S, C or own.
        for (int i = 0; i < countA; ++i) {
            if (!Has(i))
                continue;
            const int j = Partner(i);
            int kept[4];
            int32_t dist[4];
            const int n = NearestNeighbours(i, j, kept, dist);
            int32_t count = 0;
            int32_t sum = 0;
            for (int q = 0; q < n; ++q) {
                const int m = kept[q];
                const int jm = Partner(m);
                const int32_t e =
                    Abs(Wrap(Wrap(a[i].direction - a[m].direction) - Wrap(b[j].direction - b[jm].direction)));
                if (!(e < match::DenseDifferenceLimit))
                    continue;
                const Polar pa = PolarOffset(a[i].x - a[m].x, a[i].y - a[m].y, a[i].direction);
                const Polar pb = PolarOffset(b[j].x - b[jm].x, b[j].y - b[jm].y, b[j].direction);
                const int32_t g = Abs(pa.length - pb.length);
                // The distance tolerance is taken at the A distance plus DenseToleranceMargin and
                // capped at DenseToleranceCap.
                if (!(g <= Min(Tol(pa.length + match::DenseToleranceMargin), match::DenseToleranceCap)))
                    continue;
                const int32_t f = Abs(Wrap(pa.direction - pb.direction));
                const int32_t fTol = match::DenseDirectionTolerance(pa.length);
                if (!(f <= fTol))
                    continue;
                if (!Applies(e, f, g))
                    continue;
                const int32_t w = W(e, f, g);
                ++count;
                sum += w;
                S[m] += w;
                C[m] += 1;
            }
            P(i).secondary = sum;
            own[i] = count;
        }
        for (int i = 0; i < countA; ++i) {
            if (!Has(i))
                continue;
            const int32_t s = Max(S[i], P(i).secondary);
            const int32_t h = Max(C[i], own[i]);
            // A match needs enough agreeing neighbours and enough weight, from either side, to
            // survive.
            if (h < match::DenseMinNeighbours || s < match::DenseMinSupport) {
                cand[i].count = 0;
                continue;
            }
            P(i).secondary = s;
            // p is the support percent that later feeds the final score. It is capped at
            // MaxSupportPercent when stored.
            const int32_t p = match::SupportPercent(s);
            if (p < match::MinSupportPercent) {
                cand[i].count = 0;
                continue;
            }
            P(i).p = Min(p, match::MaxSupportPercent);
        }
        // After the swap, primary is the dense support and secondary the earlier anchored support.
        for (int i = 0; i < countA; ++i) {
            if (!Has(i))
                continue;
            const int32_t t = P(i).primary;
            P(i).primary = P(i).secondary;
            P(i).secondary = t;
        }
    }

    // Looks at every pair of matched A minutiae that are close together and mapped to different B
    // minutiae. If the pair's direction change, bearings or distance disagree between A and B, the
    // weaker match is removed. Matches removed earlier are no longer checked against later ones.
    void ConsistencyCleanup() {
        for (int i = 0; i < countA; ++i) {
            if (!Has(i))
                continue;
            for (int m = i + 1; m < countA; ++m) {
                if (!Has(m))
                    continue;
                const int ji = Partner(i);
                const int jm = Partner(m);
                if (jm == ji)
                    continue;
                const int32_t dx = a[i].x - a[m].x;
                const int32_t dy = a[i].y - a[m].y;
                if (!(Abs(dx) < match::ConsistencyReach && Abs(dy) < match::ConsistencyReach))
                    continue;
                const int32_t d = Dist(Abs(dx), Abs(dy));
                const int32_t tol = match::ConsistencyDirectionTolerance(d);
                const int32_t e = Abs(
                    Wrap(Wrap(a[i].direction - a[m].direction) - Wrap(b[ji].direction - b[jm].direction)));
                const Polar pa = PolarOffset(dx, dy, a[i].direction);
                const Polar pb = PolarOffset(b[ji].x - b[jm].x, b[ji].y - b[jm].y, b[ji].direction);
                const Polar pa2 = PolarOffset(a[m].x - a[i].x, a[m].y - a[i].y, a[m].direction);
                const Polar pb2 = PolarOffset(b[jm].x - b[ji].x, b[jm].y - b[ji].y, b[jm].direction);
                // A bearing mismatch seen from i counts as a conflict only if it is also seen from
                // m. When the bearing from i agrees, the distances must agree within the capped
                // tolerance instead.
                const bool relOff = Abs(Wrap(pa.direction - pb.direction)) > tol;
                const bool conflict =
                    e >= match::ConsistencyDifferenceLimit ||
                    (relOff && Abs(Wrap(pa2.direction - pb2.direction)) > tol) ||
                    (!relOff && Abs(pa.length - pb.length) >
                                    Min(Tol(Max(pa.length, pb.length) + match::ConsistencyToleranceMargin),
                                        match::ConsistencyToleranceCap));
                if (!conflict)
                    continue;
                // The match with the lower primary is removed, and m loses ties. Once i is gone,
                // its remaining comparisons stop.
                if (P(i).primary < P(m).primary) {
                    cand[i].count = 0;
                    break;
                }
                cand[m].count = 0;
            }
        }
    }

    // Tests the proposed pair (m, bj) against m's nearest matched neighbours. It returns 0 when
    // there are none or when the nearest is farther than PropagationNearest. On success it stores
    // secondary and p in m's first candidate entry and returns the weight sum.
    int32_t EvaluatePropagated(int m, int bj) {
        int kept[4];
        int32_t dist[4];
        const int n = NearestNeighbours(m, bj, kept, dist);
        if (n == 0 || dist[0] > match::PropagationNearest)
            return 0;
        int32_t count = 0;
        int32_t sum = 0;
        for (int q = 0; q < n; ++q) {
            const int k = kept[q];
            const int jk = Partner(k);
            bool agrees = false;
            const int32_t e =
                Abs(Wrap(Wrap(a[m].direction - a[k].direction) - Wrap(b[bj].direction - b[jk].direction)));
            if (e < match::PropagationDifferenceLimit) {
                const Polar pa = PolarOffset(a[m].x - a[k].x, a[m].y - a[k].y, a[m].direction);
                const Polar pb = PolarOffset(b[bj].x - b[jk].x, b[bj].y - b[jk].y, b[bj].direction);
                const int32_t g = Abs(pa.length - pb.length);
                const int32_t f = Abs(Wrap(pa.direction - pb.direction));
                if (g <= Min(Tol(Min(pa.length, match::PropagationDistanceLimit)),
                             match::PropagationToleranceCap) &&
                    f <= match::PropagationDirectionTolerance(pa.length)) {
                    agrees = true;
                    if (Applies(e, f, g)) {
                        ++count;
                        sum += W(e, f, g);
                    }
                }
            }
            // If the nearest neighbour does not agree, the whole proposal is rejected, whatever
            // the farther ones say.
            if (!agrees && q == 0)
                return 0;
        }
        // Only agreements that also pass Applies add weight and count toward
        // PropagationMinAgreeing.
        const int32_t p = match::RoundedSupportPercent(sum);
        if (count >= match::PropagationMinAgreeing && p >= match::MinSupportPercent) {
            P(m).secondary = sum;
            P(m).p = Min(p, match::MaxSupportPercent);
            return sum;
        }
        return 0;
    }

    // Grows the set of matches from existing ones. Each matched slot of i proposes its A neighbour
    // m with the B neighbour bj that matched in that slot. Passes repeat while new pairs are
    // added, up to PropagationPasses.
    void Propagation() {
        for (int pass = 0; pass < match::PropagationPasses; ++pass) {
            bool added = false;
            for (int i = 0; i < countA; ++i) {
                if (!Has(i))
                    continue;
                for (int s = 0; s < 8; ++s) {
                    if (!(P(i).slotScore[s] > 0))
                        continue;
                    const int m = a[i].slots[s].neighbour;
                    if (!(m < countA))
                        continue;
                    const int bj = P(i).slotPartner[s];
                    if (!(bj < countB))
                        continue;
                    if (!Has(m)) {
                        // An unmatched minutia gets two failed attempts. The first failure moves
                        // its origin to OriginPropagated, and the second to
                        // OriginPropagationFailed, after which it is skipped.
                        if (cand[m].origin == match::OriginPropagationFailed)
                            continue;
                        bool taken = false;
                        for (int k = 0; k < countA; ++k) {
                            if (k == i || !Has(k) || Partner(k) != bj)
                                continue;
                            // bj stays with its holder when that holder was not propagated or its
                            // primary exceeds the slot score. Weaker propagated holders met before
                            // such a blocker are cleared as the loop goes.
                            if (cand[k].origin != match::OriginPropagated ||
                                P(k).primary > P(i).slotScore[s]) {
                                taken = true;
                                break;
                            }
                            cand[k].count = 0;
                            cand[k].origin = match::OriginSearch;
                        }
                        if (taken)
                            continue;
                        // The entry is cleared before evaluation because EvaluatePropagated writes
                        // into it while count is still 0.
                        std::memset(&cand[m].c[0], 0, sizeof(PairCandidate));
                        const int32_t r = EvaluatePropagated(m, bj);
                        if (r > 0) {
                            PairCandidate& c = cand[m].c[0];
                            c.partner = static_cast<uint8_t>(bj);
                            c.primary = r;
                            cand[m].count = 1;
                            cand[m].origin = match::OriginPropagated;
                            // Rebuilds the new match's slots from matched A neighbours whose
                            // partner sits in one of bj's nearby B slots. Each such slot takes
                            // that neighbour's primary as its score.
                            for (int t = 0; t < 8; ++t) {
                                c.slotScore[t] = 0;
                                c.slotPartner[t] = 0;
                                const int mm = a[m].slots[t].neighbour;
                                if (!(mm < countA) || !Has(mm))
                                    continue;
                                for (int du = -match::SectorReach; du <= match::SectorReach; ++du) {
                                    const int u = (t + du + 8) % 8;
                                    if (b[bj].slots[u].neighbour == Partner(mm)) {
                                        c.slotPartner[t] = static_cast<uint8_t>(Partner(mm));
                                        c.slotScore[t] = P(mm).primary;
                                        break;
                                    }
                                }
                            }
                            added = true;
                        } else {
                            cand[m].origin = cand[m].origin == match::OriginPropagated
                                                 ? match::OriginPropagationFailed
                                                 : match::OriginPropagated;
                        }
                    } else if (Partner(m) == bj) {
                        // A confirming proposal raises m's primary to at least the slot score.
                        P(m).primary = Max(P(m).primary, P(i).slotScore[s]);
                    } else {
                        // A contradicting proposal lowers the slot score to 1. The slot stays
                        // visited but carries the least weight into the comparisons and Max above.
                        P(i).slotScore[s] = 1;
                    }
                }
            }
            if (!added)
                break;
        }
    }

    // Removes matches whose primary is below MinFinalPrimary. When two remaining matches share a B
    // minutia, the lower one is set to 1 so that the next pass's first check meets it.
    void FinalFilter() {
        for (int pass = 0; pass < match::FinalFilterPasses; ++pass) {
            bool marked = false;
            for (int x = 0; x < countA; ++x) {
                if (!Has(x))
                    continue;
                if (P(x).primary < match::MinFinalPrimary) {
                    cand[x].count = 0;
                    continue;
                }
                for (int y = 0; y < countA; ++y) {
                    if (y == x || !Has(y) || Partner(y) != Partner(x))
                        continue;
                    // x keeps ties, and y is marked instead. Only a marked x triggers another
                    // pass.
                    if (P(x).primary < P(y).primary) {
                        P(x).primary = 1;
                        marked = true;
                        break;
                    }
                    P(y).primary = 1;
                }
            }
            if (!marked)
                break;
        }
    }

    // Keeps a match only if at least two matched minutiae are reachable through A's slot
    // neighbours. The count runs over i's direct neighbours plus those of the first matched
    // neighbour. Removals happen in place, so later minutiae no longer count earlier removed ones.
    // It returns the number of matches that remain.
    int32_t ConnectionFilter() {
        int32_t n = 0;
        for (int i = 0; i < countA; ++i) {
            if (!Has(i))
                continue;
            int count = 0;
            bool firstSeen = false;
            for (int s = 0; s < 8 && count < 2; ++s) {
                const int u = a[i].slots[s].neighbour;
                if (!(u < countA && u != i && Has(u)))
                    continue;
                ++count;
                if (firstSeen)
                    continue;
                firstSeen = true;
                for (int t = 0; t < 8 && count < 2; ++t) {
                    const int v = a[u].slots[t].neighbour;
                    if (v < countA && v != i && v != u && Has(v))
                        ++count;
                }
            }
            if (count >= 2) {
                ++n;
            } else {
                cand[i].count = 0;
            }
        }
        return n;
    }

    int32_t ScoreFromPairs(int32_t n) {
        int32_t sx = 0;
        int32_t sy = 0;
        for (int i = 0; i < countA; ++i) {
            if (!Has(i))
                continue;
            sx += a[i].x - b[Partner(i)].x;
            sy += a[i].y - b[Partner(i)].y;
        }
        // Takes the mean offset, rounded through tenths. Example: sx = 47 with n = 4 gives 470 / 4
        // = 117, then 122, then 12. With sx = -47 it gives -117, then -112, then -11.
        const int32_t dxm = ((sx * 10) / n + 5) / 10;
        const int32_t dym = ((sy * 10) / n + 5) / 10;
        int32_t overlap = 0;
        // Counts every A minutia, matched or not, that lands inside the image bounds after the
        // mean shift. The count is kept at least 1.
        for (int i = 0; i < countA; ++i) {
            const int32_t x = a[i].x - dxm;
            const int32_t y = a[i].y - dym;
            if (0 <= x && x <= 287 && 0 <= y && y <= 319)
                ++overlap;
        }
        if (overlap == 0)
            overlap = 1;

        int32_t k = 0;
        int32_t D = 0;
        // Requires the point to lie at least 30 from every edge, that is, x from 30 to 258 and y
        // from 30 to 290.
        auto inside = [](const MatchMinutia& m) {
            return m.x - 30 >= 0 && m.x + 30 < 289 && m.y - 30 >= 0 && m.y + 30 < 321;
        };
        // Counts the other minutiae of the same list within the 60 by 60 box from c - 30 to c + 29
        // on each axis.
        auto inBox = [](const MatchMinutia* list, int n2, int c) {
            int32_t count = 0;
            for (int q = 0; q < n2; ++q) {
                if (q == c)
                    continue;
                if (list[q].x >= list[c].x - 30 && list[q].x <= list[c].x + 29 &&
                    list[q].y >= list[c].y - 30 && list[q].y <= list[c].y + 29)
                    ++count;
            }
            return count;
        };
        for (int i = 0; i < countA; ++i) {
            if (!Has(i))
                continue;
            const int j = Partner(i);
            if (!inside(a[i]) || !inside(b[j]))
                continue;
            const int32_t ca = inBox(a, countA, i);
            const int32_t cb = inBox(b, countB, j);
            if (ca > 0 && cb > 0) {
                ++k;
                D += (ca - cb) * (ca - cb);
            }
        }
        // If the mean squared difference of local minutia counts over the usable pairs exceeds
        // DensityMismatchLimit, the score is 0.
        if (k > 0 && D / k > match::DensityMismatchLimit)
            return 0;

        int32_t sumP = 0;
        for (int i = 0; i < countA; ++i) {
            if (Has(i))
                sumP += Min(P(i).p, match::MaxSupportPercent);
        }
        return match::FinalScore(sumP, n, overlap, countA, countB);
    }
};

// Only position and direction are copied. The slots keep the caller's 0xFF fill.
void Fill(MatchMinutia* list, const ridgelop::DecodedMinutia* decoded, int count) {
    for (int i = 0; i < count; ++i) {
        list[i].x = decoded[i].column;
        list[i].y = decoded[i].row;
        list[i].direction = decoded[i].angle;
    }
}

} // namespace

// Scores A against B in one direction. It returns the final score, the number of standing pairs,
// the candidates as first collected, and each A minutia's final partner and support percent.
// Returns taken before the pipeline finishes give the result as initialised here.
Trace ScoreTemplatePairTraced(const std::uint8_t* templateA, const std::uint8_t* templateB) {
    // Each thread reuses one heap-allocated work area. The large arrays stay off the stack, and
    // calls on different threads do not share it.
    thread_local std::unique_ptr<Work> work = std::make_unique<Work>();
    Work& w = *work;
    Trace result{0, -1, {}, {}};
    // 1. Copy both templates. 2. Every slot empty.
    std::uint8_t copyA[256];
    std::uint8_t copyB[256];
    // Both inputs must provide at least 256 readable bytes. Decoding works on these copies.
    std::memcpy(copyA, templateA, 256);
    std::memcpy(copyB, templateB, 256);
    // The 0xFF fill empties every slot (neighbour 255, largest distance). The zero fill clears
    // candidate counts and origins.
    std::memset(w.a, 0xFF, sizeof w.a);
    std::memset(w.b, 0xFF, sizeof w.b);
    std::memset(w.cand, 0, sizeof w.cand);

    ridgelop::TemplateHeader headerA;
    ridgelop::DecodedMinutia decoded[77];
    if (ridgelop::DecodeTemplate(copyA, headerA, decoded) != 0)
        return result;
    w.countA = headerA.minutiaCount;
    Fill(w.a, decoded, w.countA);
    w.BuildXIndex(w.a, w.countA);
    w.BuildNeighbourhoods(w.a, w.countA);
    if (w.countA < match::MinMinutiae || copyB[15] < match::MinMinutiae)
        return result;
    ridgelop::TemplateHeader headerB;
    if (ridgelop::DecodeTemplate(copyB, headerB, decoded) != 0)
        return result;
    if (headerA.formatVersion != headerB.formatVersion)
        return result;
    w.countB = headerB.minutiaCount;
    Fill(w.b, decoded, w.countB);
    // B is cut at the first rise in column, so the windows from BuildXIndex see B in descending x
    // order. A list cut below MinMinutiae ends the match.
    for (int k = 1; k < w.countB; ++k) {
        if (w.b[k].x > w.b[k - 1].x) {
            w.countB = k;
            if (k < match::MinMinutiae)
                return result;
            break;
        }
    }
    w.BuildXIndex(w.b, w.countB);
    w.BuildNeighbourhoods(w.b, w.countB);
    for (int i = 0; i < w.countA; ++i)
        w.cand[i].count = 0;
    w.CollectCandidatePairs();
    // What the search found, for diagnosis and the comparison with the fast form.
    for (int i = 0; i < w.countA; ++i) {
        std::vector<CandidateView> list;
        for (int k = 0; k < w.cand[i].count; ++k) {
            const PairCandidate& c = w.cand[i].c[k];
            CandidateView v{c.partner, c.primary, {}, {}};
            for (int s = 0; s < 8; ++s) {
                v.slotScore[s] = c.slotScore[s];
                v.slotPartner[s] = c.slotPartner[s];
            }
            list.push_back(v);
        }
        result.candidates.push_back(list);
    }

    // Stage order matters. Each stage reads the primary and secondary meaning left by the one
    // before.
    w.PairSupport();
    w.AnchorPruning();
    w.Ranking();
    w.Conflicts();
    // From here on each A minutia keeps at most its best candidate.
    for (int i = 0; i < w.countA; ++i) {
        if (w.cand[i].count > 1)
            w.cand[i].count = 1;
    }
    w.DenseSupport();
    w.ConsistencyCleanup();
    w.Propagation();
    // Runs a second time so that matches added by Propagation face the same geometric check.
    w.ConsistencyCleanup();
    w.FinalFilter();
    const int32_t n = w.ConnectionFilter();
    result.standing = n;
    for (int i = 0; i < w.countA; ++i) {
        // Unmatched minutiae are reported with partner -1 and support 0.
        result.pairs.push_back(w.Has(i) ? FinalPair{w.Partner(i), w.P(i).p} : FinalPair{-1, 0});
    }
    // Too few standing pairs leaves the score at its initial value. standing is still reported.
    if (n < match::MinStandingPairs)
        return result;
    result.score = w.ScoreFromPairs(n);
    return result;
}

std::int32_t ScoreTemplatePair(const std::uint8_t* templateA, const std::uint8_t* templateB) {
    return ScoreTemplatePairTraced(templateA, templateB).score;
}

// The two directions can differ because only A's minutiae collect candidates and only B is cut at
// a rise in column. The higher of the two scores is returned.
std::int32_t ScoreBothDirections(const std::uint8_t* first, const std::uint8_t* second) {
    const std::int32_t forward = ScoreTemplatePair(first, second);
    const std::int32_t backward = ScoreTemplatePair(second, first);
    return forward > backward ? forward : backward;
}

} // namespace ridgelop::plain
