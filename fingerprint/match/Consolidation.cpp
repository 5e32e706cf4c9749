// From the candidate pairs to one partner per A minutia, and the score of the direction.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "MatchGeometry.h"
#include "MatchKernels.h"
#include "MatchLanes.h"
#include "MatchWork.h"

namespace ridgelop::match {

namespace {

std::int32_t Larger(std::int32_t a, std::int32_t b) {
    return a > b ? a : b;
}
std::int32_t Smaller(std::int32_t a, std::int32_t b) {
    return a < b ? a : b;
}

} // namespace

void PairScorer::RemoveFirst(int i) {
    CandidateSet& set = cand_[i];
    for (int k = 0; k + 1 < set.count; ++k)
        set.c[k] = set.c[k + 1];
    if (set.count > 0)
        --set.count;
}

// Stage 1: every candidate is supported by the candidates of the A minutiae around it that
// keep the same geometry in B. The best supported one is the anchor.
void PairScorer::PairSupport(int& anchorI, int& anchorK) {
    const int countA = a_->count;
    for (int i = 0; i < countA; ++i) {
        for (int k = 0; k < cand_[i].count; ++k)
            cand_[i].c[k].secondary = 0;
    }
    // Candidates that take part (primary score MinPrimary or more); their primaries do not change here.
    // Four places each, those beyond the candidates at a column that never passes.
    std::int32_t strongCount[MaxMatchMinutiae];
    std::int32_t strong[MaxMatchMinutiae][MaxCandidates];
    alignas(16) std::int32_t strongPartner[MaxMatchMinutiae][MaxCandidates];
    MinutiaSet strongSet{{0, 0}};
    for (int m = 0; m < countA; ++m) {
        strongCount[m] = 0;
        for (int k = 0; k < MaxCandidates; ++k)
            strongPartner[m][k] = MaxMatchMinutiae;
        for (int k = 0; k < cand_[m].count; ++k) {
            if (cand_[m].c[k].primary >= MinPrimary) {
                strongPartner[m][strongCount[m]] = cand_[m].c[k].partner;
                strong[m][strongCount[m]++] = k;
            }
        }
        if (strongCount[m] > 0)
            strongSet.word[m / 64] |= std::uint64_t{1} << (m % 64);
    }
    const Quad one = {1, 1, 1, 1};
    // Support of candidate k of i = sum over the other A minutiae m of the best weight among m's
    // candidates. For each i, the strong candidates of the A minutiae around it are laid out
    // four places an owner with the A geometry of (i, m); each of i's partners j is then tested
    // against them through B's pair geometry (row j; its diagonal never passes, so jc = j is
    // excluded).
    constexpr int MaxPlaces = MaxMatchMinutiae * MaxCandidates + 8;
    alignas(16) std::int32_t comboPartner[MaxPlaces];
    alignas(16) std::int32_t comboDirection[MaxPlaces];
    alignas(16) std::int32_t comboDifference[MaxPlaces];
    alignas(16) std::int32_t comboLength[MaxPlaces];
    alignas(16) std::int32_t comboLimit[MaxPlaces];
    const SupportSums supportOf = Kernels().supportSums;
    for (int i = 0; i < countA; ++i) {
        if (strongCount[i] == 0)
            continue;
        CandidateSet& set = cand_[i];
        // Pair lengths below 110 lie within 110 columns and rows.
        const MinutiaSet& around = geomA_->near[i];
        const MinutiaSet near{{around.word[0] & strongSet.word[0], around.word[1] & strongSet.word[1]}};
        const std::int32_t(&rowA)[GeometryStride] = geomA_->g[i];
        int places = 0;
        auto place = [&](const Quad& partners, const Quad& direction, const Quad& difference,
                         const Quad& length, const Quad& limit) {
            std::memcpy(comboPartner + places, &partners, sizeof partners);
            std::memcpy(comboDirection + places, &direction, sizeof direction);
            std::memcpy(comboDifference + places, &difference, sizeof difference);
            std::memcpy(comboLength + places, &length, sizeof length);
            std::memcpy(comboLimit + places, &limit, sizeof limit);
            places += MaxCandidates;
        };
        ForEachMember(near, [&](int m) {
            const std::int32_t ga = rowA[m];
            const std::int32_t dA = GeometryLength(ga);
            // The weight needs g < 30.
            place(Load<Quad>(strongPartner[m]), one * GeometryDirection(ga), one * GeometryDifference(ga),
                  one * dA, one * ToleranceAtMost(dA, WeightedDistanceLimit));
        });
        if (places == 0)
            continue;
        if (places % 8 != 0) {
            // An owner whose places never pass.
            const Quad zero = {0, 0, 0, 0};
            place(one * MaxMatchMinutiae, zero, zero, zero, zero);
        }
        const SupportCombos combos{comboPartner, comboDirection, comboDifference,
                                   comboLength,  comboLimit,     places};
        const std::int32_t* rows[MaxCandidates];
        for (int q = 0; q < strongCount[i]; ++q)
            rows[q] = geomB_->g[set.c[strong[i][q]].partner];
        std::int32_t sums[MaxCandidates];
        supportOf(combos, rows, strongCount[i], sums);
        for (int q = 0; q < strongCount[i]; ++q)
            set.c[strong[i][q]].secondary = sums[q];
    }
    anchorI = -1;
    anchorK = -1;
    std::int32_t best = 0;
    for (int i = 0; i < countA; ++i) {
        for (int k = 0; k < cand_[i].count; ++k) {
            PairCandidate& c = cand_[i].c[k];
            if (c.secondary > best) {
                best = c.secondary;
                anchorI = i;
                anchorK = k;
            }
            std::swap(c.primary, c.secondary);
        }
    }
}

// Stage 2: candidates that do not sit where the anchor says they should lose their support.
void PairScorer::AnchorPruning(int anchorI, int anchorK) {
    if (anchorI < 0)
        return;
    const int j0 = cand_[anchorI].c[anchorK].partner;
    for (int m = 0; m < a_->count; ++m) {
        if (m == anchorI || cand_[m].count == 0)
            continue;
        const std::int32_t ga = geomA_->Exact(*a_, anchorI, m);
        const Polar pa{GeometryDirection(ga), GeometryLength(ga)};
        const std::int32_t tolerance =
            ToleranceAtMost(Smaller(pa.length, AnchorDistanceLimit), AnchorToleranceCap);
        const std::int32_t eA = GeometryDifference(ga);
        for (int k = 0; k < cand_[m].count; ++k) {
            PairCandidate& c = cand_[m].c[k];
            if (c.primary < MinPrimary || c.partner == j0) {
                c.primary = 0;
                continue;
            }
            const std::int32_t gb = geomB_->Exact(*b_, j0, c.partner);
            const std::int32_t e = std::abs(Wrap(eA - GeometryDifference(gb)));
            if (e > AnchorAngleLimit) {
                c.primary = 0;
                continue;
            }
            const Polar pb{GeometryDirection(gb), GeometryLength(gb)};
            if (std::abs(Wrap(pa.direction - pb.direction)) > AnchorAngleLimit ||
                std::abs(pa.length - pb.length) > tolerance) {
                c.primary = 0;
            }
        }
    }
}

// Stage 3: candidates by primary + secondary, highest first; the weak tail goes.
void PairScorer::Ranking() {
    for (int i = 0; i < a_->count; ++i) {
        CandidateSet& set = cand_[i];
        for (int k = 0; k < set.count; ++k) {
            int best = k;
            for (int q = k + 1; q < set.count; ++q) {
                if (set.c[q].primary + set.c[q].secondary > set.c[best].primary + set.c[best].secondary)
                    best = q;
            }
            if (best != k)
                std::swap(set.c[k], set.c[best]);
        }
        for (int k = 0; k < set.count; ++k) {
            if (set.c[k].primary < MinPrimary) {
                set.count = k;
                break;
            }
        }
    }
}

// Stage 4: two A minutiae with the same partner: the weaker one moves on to its next candidate.
namespace {

// The A minutiae whose pair has each B minutia as partner.
struct Claims {
    MinutiaSet of[MaxMatchMinutiae];

    void Add(int partner, int a) { of[partner].word[a / 64] |= std::uint64_t{1} << (a % 64); }
    void Remove(int partner, int a) { of[partner].word[a / 64] &= ~(std::uint64_t{1} << (a % 64)); }
    // The others claiming a's partner.
    MinutiaSet Others(int partner, int a) const {
        MinutiaSet set = of[partner];
        set.word[a / 64] &= ~(std::uint64_t{1} << (a % 64));
        return set;
    }
};

// Calls f(b) for each member in increasing order until f returns false.
template <typename F> [[gnu::always_inline]] inline void ForEachMemberWhile(const MinutiaSet& set, F f) {
    for (int w = 0; w < 2; ++w) {
        for (std::uint64_t bits = set.word[w]; bits != 0; bits &= bits - 1) {
            if (!f(w * 64 + __builtin_ctzll(bits)))
                return;
        }
    }
}

} // namespace

// Stage 4. The claims change only for the minutia whose candidate is removed, so the others
// claiming a's partner may be taken when a's visit starts.
void PairScorer::Conflicts() {
    const int countA = a_->count;
    Claims claims{};
    for (int k = 0; k < countA; ++k) {
        if (HasPair(k))
            claims.Add(Partner(k), k);
    }
    auto removeFirst = [&](int k) {
        claims.Remove(Partner(k), k);
        RemoveFirst(k);
        if (HasPair(k))
            claims.Add(Partner(k), k);
    };
    for (int pass = 0; pass < ConflictPasses; ++pass) {
        bool conflict = false;
        for (int a = 0; a < countA; ++a) {
            if (!HasPair(a))
                continue;
            ForEachMemberWhile(claims.Others(Partner(a), a), [&](int b) {
                conflict = true;
                if (Pair(a).primary < Pair(b).primary) {
                    removeFirst(a);
                    return false;
                }
                removeFirst(b);
                return true;
            });
        }
        if (!conflict)
            break;
    }
}

MinutiaSet PairScorer::StrongPairs() const {
    MinutiaSet set{{0, 0}};
    for (int m = 0; m < a_->count; ++m) {
        if (HasPair(m) && Pair(m).primary >= MinPrimary)
            set.word[m / 64] |= std::uint64_t{1} << (m % 64);
    }
    return set;
}

int PairScorer::NearestNeighbours(int i, const MinutiaSet& members, int (&kept)[4],
                                  std::int32_t (&distance)[4]) const {
    const std::int32_t(&rowA)[GeometryStride] = geomA_->g[i];
    int n = 0;
    int far = 0; // the farthest kept (the first of equal ones) once four are kept
    ForEachMember(members, [&](int m) {
        // Within the square the pair length is the table distance.
        const std::int32_t d = GeometryLength(rowA[m]);
        if (n < 4) {
            kept[n] = m;
            distance[n] = d;
            ++n;
        } else if (d < distance[far]) {
            kept[far] = m;
            distance[far] = d;
        } else {
            return;
        }
        if (n == 4) {
            far = 0;
            for (int k = 1; k < 4; ++k) {
                if (distance[k] > distance[far])
                    far = k;
            }
        }
    });
    if (n > 0) {
        int near = 0;
        for (int k = 1; k < n; ++k) {
            if (distance[k] < distance[near])
                near = k;
        }
        std::swap(kept[0], kept[near]);
        std::swap(distance[0], distance[near]);
    }
    return n;
}

// Stage 6: support from the four nearest paired neighbours, given and received.
void PairScorer::DenseSupport() {
    const int countA = a_->count;
    for (int i = 0; i < countA; ++i) {
        receivedSupport_[i] = 0;
        receivedCount_[i] = 0;
        ownCount_[i] = 0;
        for (int k = 0; k < cand_[i].count; ++k) {
            cand_[i].c[k].secondary = 0;
            cand_[i].c[k].p = 0;
        }
    }
    // The pairs do not change until the counts are taken.
    const MinutiaSet strong = StrongPairs();
    // The A minutiae holding each B minutia as partner.
    MinutiaSet claimants[MaxMatchMinutiae] = {};
    ForEachMember(strong, [&](int m) { claimants[Partner(m)].word[m / 64] |= std::uint64_t{1} << (m % 64); });
    for (int i = 0; i < countA; ++i) {
        if (!HasPair(i))
            continue;
        const int j = Partner(i);
        const std::int32_t(&rowA)[GeometryStride] = geomA_->g[i];
        const std::int32_t(&rowB)[GeometryStride] = geomB_->g[j];
        int kept[4];
        std::int32_t distance[4];
        // The strong pairs near i with another partner.
        const MinutiaSet& near = geomA_->near[i];
        const MinutiaSet members{{near.word[0] & strong.word[0] & ~claimants[j].word[0],
                                  near.word[1] & strong.word[1] & ~claimants[j].word[1]}};
        const int n = NearestNeighbours(i, members, kept, distance);
        // The kept neighbours side by side (places beyond them read a column without geometry
        // and do not count).
        alignas(16)
            std::int32_t place[4] = {MaxMatchMinutiae, MaxMatchMinutiae, MaxMatchMinutiae, MaxMatchMinutiae};
        alignas(16) std::int32_t partner[4] = {MaxMatchMinutiae, MaxMatchMinutiae, MaxMatchMinutiae,
                                               MaxMatchMinutiae};
        for (int q = 0; q < n; ++q) {
            place[q] = kept[q];
            partner[q] = Partner(kept[q]);
        }
        const Quad ga = {rowA[place[0]], rowA[place[1]], rowA[place[2]], rowA[place[3]]};
        const Quad gb = {rowB[partner[0]], rowB[partner[1]], rowB[partner[2]], rowB[partner[3]]};
        const Quad e = AbsoluteLanes(Wrap((ga >> 24) - (gb >> 24)));
        const Quad dA = ga & 0xFFFF;
        const Quad g = AbsoluteLanes(dA - (gb & 0xFFFF));
        // Relative directions as signed bytes.
        const Quad f = AbsoluteLanes(Wrap((((ga >> 16) & 0xFF) ^ 0x80) - (((gb >> 16) & 0xFF) ^ 0x80)));
        Quad limit = ToleranceLanes(dA + DenseToleranceMargin);
        limit = limit > DenseToleranceCap ? Quad{} + DenseToleranceCap : limit;
        const Quad directionLimit = DenseDirectionTolerance(dA);
        // The weight needs g below 30 (e and f stay below 14 here).
        const Quad present = Quad{0, 1, 2, 3} < n;
        const Quad ok = present & (e < DenseDifferenceLimit) & (g <= limit) & (f <= directionLimit) &
                        (g < WeightedDistanceErrors);
        const Quad w = AngleWeightLanes(e) + AngleWeightLanes(f) + DistanceWeightLanes(g);
        std::int32_t count = 0;
        std::int32_t sum = 0;
        for (std::uint32_t bits = LaneMask(ok); bits != 0; bits &= bits - 1) {
            const int q = __builtin_ctz(bits);
            const int m = place[q];
            ++count;
            sum += w[q];
            receivedSupport_[m] += w[q];
            ++receivedCount_[m];
        }
        Pair(i).secondary = sum;
        ownCount_[i] = count;
    }
    for (int i = 0; i < countA; ++i) {
        if (!HasPair(i))
            continue;
        const std::int32_t s = Larger(receivedSupport_[i], Pair(i).secondary);
        const std::int32_t h = Larger(receivedCount_[i], ownCount_[i]);
        if (h < DenseMinNeighbours || s < DenseMinSupport) {
            Drop(i);
            continue;
        }
        Pair(i).secondary = s;
        const std::int32_t p = SupportPercent(s);
        if (p < MinSupportPercent) {
            Drop(i);
            continue;
        }
        Pair(i).p = Smaller(p, MaxSupportPercent);
    }
    for (int i = 0; i < countA; ++i) {
        if (HasPair(i))
            std::swap(Pair(i).primary, Pair(i).secondary);
    }
}

// |wrap(d)| <= limit for a difference d of -128 to 128 (wrap keeps d modulo 128), limit below 64.
[[gnu::always_inline]] inline bool WrapsWithin(std::int32_t d, std::int32_t limit) {
    return ((d + limit) & 127) <= 2 * limit;
}

[[gnu::always_inline]] inline bool PairScorer::ConsistentPairs(int i, int m, int ji, int jm) const {
    const std::int32_t ga = geomA_->g[i][m]; // within 150 columns and rows
    const std::int32_t gb = geomB_->Exact(*b_, ji, jm);
    if (!WrapsWithin(GeometryDifference(ga) - GeometryDifference(gb), ConsistencyDifferenceLimit - 1))
        return false;
    // Inside the tables' range (|dx|, |dy| < 150) the length is the distance.
    const std::int32_t dA = GeometryLength(ga);
    const std::int32_t dB = GeometryLength(gb);
    const std::int32_t tolerance = ConsistencyDirectionTolerance(dA);
    if (!WrapsWithin(GeometryDirection(ga) - GeometryDirection(gb), tolerance)) {
        // Seen from m as well.
        return WrapsWithin(GeometryDirection(geomA_->g[m][i]) - GeometryDirection(geomB_->Exact(*b_, jm, ji)),
                           tolerance);
    }
    return std::abs(dA - dB) <=
           ToleranceAtMost(Larger(dA, dB) + ConsistencyToleranceMargin, ConsistencyToleranceCap);
}

// Stage 7: pairs whose relative geometry differs between A and B cannot both stand.
void PairScorer::ConsistencyCleanup(const std::int32_t* settled) {
    const int countA = a_->count;
    // Kept up to date as pairs are dropped. A pair dropped while i's row is tested was tested
    // already; i's row ends when i's own pair is dropped.
    ConsistencyLanes lanes;
    for (int k = 0; k < MinutiaLanes; ++k) {
        const bool paired = k < countA && HasPair(k);
        lanes.x[k] = k < countA ? a_->m[k].x : 1 << 20;
        lanes.y[k] = k < countA ? a_->m[k].y : 1 << 20;
        lanes.partner[k] = paired ? Partner(k) : MaxMatchMinutiae; // a column that holds no geometry
        lanes.paired[k] = paired ? -1 : 0;
        lanes.settled[k] = paired && settled != nullptr && settled[k] == Partner(k) ? -1 : 0;
    }
    const DoubtfulSearch doubtfulPairs = Kernels().doubtfulPairs;
    for (int i = 0; i < countA; ++i) {
        if (!HasPair(i))
            continue;
        const int ji = Partner(i);
        const MinutiaSet doubtful = doubtfulPairs(lanes, countA, i, geomA_->g[i], geomB_->g[ji]);
        for (int w = 0; w < 2 && HasPair(i); ++w) {
            for (std::uint64_t bits = doubtful.word[w]; bits != 0; bits &= bits - 1) {
                const int m = w * 64 + __builtin_ctzll(bits);
                if (ConsistentPairs(i, m, ji, Partner(m)))
                    continue;
                if (Pair(i).primary < Pair(m).primary) {
                    Drop(i);
                    lanes.paired[i] = 0;
                    break;
                }
                Drop(m);
                lanes.paired[m] = 0;
            }
        }
    }
}

// Evaluation of a proposed pair (m, bj) during propagation: r > 0 when at least three of m's
// nearest paired neighbours agree.
std::int32_t PairScorer::EvaluatePropagated(int m, int bj, const MinutiaSet& strong) {
    int kept[4];
    std::int32_t distance[4];
    const MinutiaSet& near = geomA_->near[m];
    MinutiaSet members{{near.word[0] & strong.word[0], near.word[1] & strong.word[1]}};
    ForEachMember(members, [&](int k) {
        if (Partner(k) == bj)
            members.word[k / 64] &= ~(std::uint64_t{1} << (k % 64));
    });
    const int n = NearestNeighbours(m, members, kept, distance);
    if (n == 0 || distance[0] > PropagationNearest)
        return 0;
    const std::int32_t(&rowA)[GeometryStride] = geomA_->g[m];
    const std::int32_t(&rowB)[GeometryStride] = geomB_->g[bj];
    std::int32_t count = 0;
    std::int32_t sum = 0;
    for (int q = 0; q < n; ++q) {
        const std::int32_t ga = rowA[kept[q]];
        const std::int32_t gb = rowB[Partner(kept[q])];
        bool agrees = false;
        const std::int32_t e = std::abs(Wrap(GeometryDifference(ga) - GeometryDifference(gb)));
        if (e < PropagationDifferenceLimit) {
            const Polar pa{GeometryDirection(ga), GeometryLength(ga)};
            const Polar pb{GeometryDirection(gb), GeometryLength(gb)};
            const std::int32_t g = std::abs(pa.length - pb.length);
            const std::int32_t f = std::abs(Wrap(pa.direction - pb.direction));
            if (g <= ToleranceAtMost(Smaller(pa.length, PropagationDistanceLimit), PropagationToleranceCap) &&
                f <= PropagationDirectionTolerance(pa.length)) {
                agrees = true;
                if (WeightApplies(e, f, g)) {
                    ++count;
                    sum += Weight(e, f, g);
                }
            }
        }
        if (!agrees && q == 0)
            return 0;
    }
    if (count < PropagationMinAgreeing)
        return 0;
    const std::int32_t p = RoundedSupportPercent(sum);
    if (p < MinSupportPercent)
        return 0;
    Pair(m).secondary = sum;
    Pair(m).p = Smaller(p, MaxSupportPercent);
    return sum;
}

// Stage 8: the matched neighbours recorded in each pair propose pairs for unpaired A minutiae.
void PairScorer::Propagation() {
    const int countA = a_->count;
    const int countB = b_->count;
    // Every pair has a primary score of 20 or more here (dense support), and so has every pair
    // added: the pairs are the strong pairs. Kept up to date with the partner lanes.
    MinutiaSet paired = StrongPairs();
    Claims claims{};
    ForEachMember(paired, [&](int k) { claims.Add(Partner(k), k); });
    auto drop = [&](int k) {
        claims.Remove(Partner(k), k);
        Drop(k);
        paired.word[k / 64] &= ~(std::uint64_t{1} << (k % 64));
    };
    for (int pass = 0; pass < PropagationPasses; ++pass) {
        bool added = false;
        for (int i = 0; i < countA; ++i) {
            if (!HasPair(i))
                continue;
            // The slots with a score; only the slot at hand changes its score below (to 1).
            PairCandidate& pi = Pair(i);
            const std::uint32_t scored =
                LaneMask(Load<Quad>(pi.slotScore) > 0) | LaneMask(Load<Quad>(pi.slotScore + 4) > 0) << 4;
            for (std::uint32_t slots = scored; slots != 0; slots &= slots - 1) {
                const int s = __builtin_ctz(slots);
                const int m = a_->m[i].slots[s].neighbour;
                if (m >= countA)
                    continue;
                const int bj = pi.slotPartner[s];
                if (bj >= countB)
                    continue;
                if (HasPair(m)) {
                    if (Partner(m) == bj) {
                        Pair(m).primary = Larger(Pair(m).primary, pi.slotScore[s]);
                    } else {
                        pi.slotScore[s] = 1;
                    }
                    continue;
                }
                if (cand_[m].origin == OriginPropagationFailed)
                    continue;
                bool taken = false;
                ForEachMemberWhile(claims.Others(bj, i), [&](int k) {
                    if (cand_[k].origin != OriginPropagated || Pair(k).primary > pi.slotScore[s]) {
                        taken = true;
                        return false;
                    }
                    drop(k);
                    cand_[k].origin = OriginSearch;
                    return true;
                });
                if (taken)
                    continue;
                Pair(m) = PairCandidate{};
                const std::int32_t r = EvaluatePropagated(m, bj, paired);
                if (r <= 0) {
                    cand_[m].origin =
                        cand_[m].origin == OriginPropagated ? OriginPropagationFailed : OriginPropagated;
                    continue;
                }
                PairCandidate& pm = Pair(m);
                pm.partner = static_cast<std::uint8_t>(bj);
                pm.primary = r;
                cand_[m].count = 1;
                cand_[m].origin = OriginPropagated;
                claims.Add(bj, m);
                paired.word[m / 64] |= std::uint64_t{1} << (m % 64);
                const MatchMinutia& mb = b_->m[bj];
                for (int t = 0; t < SlotCount; ++t) {
                    pm.slotScore[t] = 0;
                    pm.slotPartner[t] = 0;
                    const int mm = a_->m[m].slots[t].neighbour;
                    if (mm >= countA || !HasPair(mm))
                        continue;
                    const int pj = Partner(mm);
                    for (int du = -SectorReach; du <= SectorReach; ++du) {
                        const int u = (t + du + SlotCount) % SlotCount;
                        if (mb.slots[u].neighbour == pj) {
                            pm.slotPartner[t] = static_cast<std::uint8_t>(pj);
                            pm.slotScore[t] = Pair(mm).primary;
                            break;
                        }
                    }
                }
                added = true;
            }
        }
        if (!added)
            break;
    }
}

// Stage 9: weak pairs go; of two A minutiae with one partner the stronger keeps it.
void PairScorer::FinalFilter() {
    const int countA = a_->count;
    Claims claims{};
    for (int k = 0; k < countA; ++k) {
        if (HasPair(k))
            claims.Add(Partner(k), k);
    }
    for (int pass = 0; pass < FinalFilterPasses; ++pass) {
        bool marked = false;
        for (int a = 0; a < countA; ++a) {
            if (!HasPair(a))
                continue;
            if (Pair(a).primary < MinFinalPrimary) {
                claims.Remove(Partner(a), a);
                Drop(a);
                continue;
            }
            ForEachMemberWhile(claims.Others(Partner(a), a), [&](int b) {
                if (Pair(a).primary < Pair(b).primary) {
                    Pair(a).primary = 1;
                    marked = true;
                    return false;
                }
                Pair(b).primary = 1;
                return true;
            });
        }
        if (!marked)
            break;
    }
}

// Stage 10: a pair stands when it is connected to at least two other pairs through the
// neighbourhoods (directly, or through its first paired neighbour).
std::int32_t PairScorer::ConnectionFilter() {
    const int countA = a_->count;
    std::int32_t n = 0;
    for (int i = 0; i < countA; ++i) {
        if (!HasPair(i))
            continue;
        int count = 0;
        bool first = true;
        for (int s = 0; s < SlotCount && count < 2; ++s) {
            const int u = a_->m[i].slots[s].neighbour;
            if (u >= countA || u == i || !HasPair(u))
                continue;
            ++count;
            if (!first)
                continue;
            first = false;
            for (int t = 0; t < SlotCount && count < 2; ++t) {
                const int v = a_->m[u].slots[t].neighbour;
                if (v < countA && v != i && v != u && HasPair(v))
                    ++count;
            }
        }
        if (count >= 2) {
            ++n;
        } else {
            Drop(i);
        }
    }
    return n;
}

// Stage 11: A minutiae that fall inside B's image after the mean shift of the pairs.
std::int32_t PairScorer::Overlap(std::int32_t n) const {
    std::int32_t sumX = 0;
    std::int32_t sumY = 0;
    for (int i = 0; i < a_->count; ++i) {
        if (!HasPair(i))
            continue;
        sumX += a_->m[i].x - b_->m[Partner(i)].x;
        sumY += a_->m[i].y - b_->m[Partner(i)].y;
    }
    const std::int32_t dxm = ((sumX * 10) / n + 5) / 10;
    const std::int32_t dym = ((sumY * 10) / n + 5) / 10;
    std::int32_t overlap = 0;
    for (int i = 0; i < a_->count; ++i) {
        const std::int32_t x = a_->m[i].x - dxm;
        const std::int32_t y = a_->m[i].y - dym;
        if (x >= 0 && x <= 287 && y >= 0 && y <= 319)
            ++overlap;
    }
    return overlap == 0 ? 1 : overlap;
}

// Stage 12: paired regions must hold about as many minutiae in A as in B.
bool PairScorer::DensityMismatch() const {
    std::int32_t k = 0;
    std::int32_t sum = 0;
    for (int i = 0; i < a_->count; ++i) {
        if (!HasPair(i))
            continue;
        // Counts of -1: the box does not lie inside the image.
        const std::int32_t ca = preparedA_->BoxCountA(i);
        const std::int32_t cb = preparedB_->BoxCountB(Partner(i));
        if (ca <= 0 || cb <= 0)
            continue;
        ++k;
        sum += (ca - cb) * (ca - cb);
    }
    return k > 0 && sum / k > DensityMismatchLimit;
}

int PairScorer::PairedCount() const {
    int paired = 0;
    for (int i = 0; i < a_->count; ++i)
        paired += HasPair(i) ? 1 : 0;
    return paired;
}

std::int32_t PairScorer::Consolidate() {
    // No pair is added before the propagation, and the dense support keeps a pair only when
    // three other A minutiae with pairs stand by it: with fewer than four A minutiae holding
    // candidates every pair is dropped there, and nothing can be propagated from none.
    if (PairedCount() < DenseMinNeighbours + 1) {
        for (int i = 0; i < a_->count; ++i)
            Drop(i);
        return 0;
    }
    int anchorI = -1;
    int anchorK = -1;
    PairSupport(anchorI, anchorK);
    AnchorPruning(anchorI, anchorK);
    Ranking();
    Conflicts();
    for (int i = 0; i < a_->count; ++i) {
        if (cand_[i].count > 1)
            cand_[i].count = 1;
    }
    DenseSupport();
    if (PairedCount() == 0)
        return 0;
    ConsistencyCleanup();
    std::int32_t settled[MaxMatchMinutiae];
    for (int k = 0; k < a_->count; ++k)
        settled[k] = HasPair(k) ? Partner(k) : -1;
    Propagation();
    ConsistencyCleanup(settled);
    FinalFilter();
    const std::int32_t n = ConnectionFilter();
    standing_ = n;
    if (n < MinStandingPairs)
        return 0;
    const std::int32_t overlap = Overlap(n);
    if (DensityMismatch())
        return 0;
    std::int32_t sumP = 0;
    for (int i = 0; i < a_->count; ++i) {
        if (HasPair(i))
            sumP += Pair(i).p;
    }
    return FinalScore(sumP, n, overlap, a_->count, b_->count);
}

} // namespace ridgelop::match
