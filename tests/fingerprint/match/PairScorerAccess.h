#pragma once
// Test access to the stages of one scoring direction.
#include <cstdint>
#include <utility>
#include <vector>

#include "MatchWork.h"
#include "PlainMatcher.h"

namespace ridgelop::match {

// Reaches the stages of one scoring direction.
struct PairScorerTestAccess {
    // Hand-made lists as A and B, with their pair geometry.
    static void UseLists(PairScorer& scorer, const MinutiaList& a, const MinutiaList& b) {
        static PairGeometry geometryA;
        static PairGeometry geometryB;
        geometryA.Build(a);
        geometryB.Build(b);
        scorer.a_ = &a;
        scorer.b_ = &b;
        scorer.geomA_ = &geometryA;
        scorer.geomB_ = &geometryB;
    }

    // Runs the candidate search of A against B and returns the partners recorded for A minutia i.
    static std::vector<int> CandidatePartners(PairScorer& scorer, const std::uint8_t* a,
                                              const std::uint8_t* b, int i) {
        int pa = 0;
        int pb = 0;
        scorer.PrepareBoth(a, b, pa, pb);
        scorer.preparedA_ = &scorer.prepared_[pa];
        scorer.a_ = &scorer.prepared_[pa].asA;
        scorer.b_ = scorer.prepared_[pb].asB;
        for (auto& set : scorer.cand_)
            set.count = 0;
        scorer.CollectCandidatePairs(scorer.prepared_[pb]);
        std::vector<int> partners;
        for (int k = 0; k < scorer.cand_[i].count; ++k)
            partners.push_back(scorer.cand_[i].c[k].partner);
        return partners;
    }

    // The final filter over pairs given as (partner, primary) per A minutia; -1 = no pair.
    static std::vector<int> FinalFilter(PairScorer& scorer, const std::vector<std::pair<int, int>>& pairs) {
        static MinutiaList list;
        list.count = static_cast<std::int32_t>(pairs.size());
        scorer.a_ = &list;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            CandidateSet& set = scorer.cand_[i];
            set.count = pairs[i].first < 0 ? 0 : 1;
            set.c[0] = PairCandidate{};
            set.c[0].partner = static_cast<std::uint8_t>(pairs[i].first < 0 ? 0 : pairs[i].first);
            set.c[0].primary = pairs[i].second;
        }
        scorer.FinalFilter();
        std::vector<int> partners;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            partners.push_back(scorer.HasPair(static_cast<int>(i)) ? scorer.Partner(static_cast<int>(i))
                                                                   : -1);
        }
        return partners;
    }

    // The candidates of every A minutia after the candidate search of A against B.
    static std::vector<std::vector<ridgelop::plain::CandidateView>>
    Candidates(PairScorer& scorer, const std::uint8_t* a, const std::uint8_t* b) {
        CandidatePartners(scorer, a, b, 0);
        std::vector<std::vector<ridgelop::plain::CandidateView>> all;
        for (int i = 0; i < scorer.a_->count; ++i) {
            std::vector<ridgelop::plain::CandidateView> list;
            for (int k = 0; k < scorer.cand_[i].count; ++k) {
                const PairCandidate& c = scorer.cand_[i].c[k];
                ridgelop::plain::CandidateView v{c.partner, c.primary, {}, {}};
                for (int s = 0; s < SlotCount; ++s) {
                    v.slotScore[s] = c.slotScore[s];
                    v.slotPartner[s] = c.slotPartner[s];
                }
                list.push_back(v);
            }
            all.push_back(list);
        }
        return all;
    }

    // The pairs left by the last Score call that reached the connection filter.
    static std::vector<ridgelop::plain::FinalPair> Pairs(const PairScorer& scorer) {
        std::vector<ridgelop::plain::FinalPair> pairs;
        for (int i = 0; i < scorer.a_->count; ++i) {
            pairs.push_back(scorer.HasPair(i)
                                ? ridgelop::plain::FinalPair{scorer.Partner(i), scorer.Pair(i).p}
                                : ridgelop::plain::FinalPair{-1, 0});
        }
        return pairs;
    }

    // The dense support over hand-made lists, A minutia i paired with B minutia partners[i]
    // (-1 = no pair) at the given primary score; returns the partner and p of each after it.
    static std::vector<ridgelop::plain::FinalPair> DenseSupport(PairScorer& scorer, const MinutiaList& a,
                                                                const MinutiaList& b,
                                                                const std::vector<int>& partners,
                                                                std::int32_t primary) {
        UseLists(scorer, a, b);
        for (int i = 0; i < a.count; ++i) {
            CandidateSet& set = scorer.cand_[i];
            set.count = partners[static_cast<std::size_t>(i)] < 0 ? 0 : 1;
            set.c[0] = PairCandidate{};
            set.c[0].partner =
                static_cast<std::uint8_t>(set.count ? partners[static_cast<std::size_t>(i)] : 0);
            set.c[0].primary = primary;
        }
        scorer.DenseSupport();
        return Pairs(scorer);
    }

    // The consistency cleanup over hand-made lists, A minutia i paired with B minutia i at the
    // given primary score; returns the pairs after it.
    static std::vector<ridgelop::plain::FinalPair>
    ConsistencyCleanup(PairScorer& scorer, const MinutiaList& a, const MinutiaList& b,
                       const std::vector<std::int32_t>& primaries) {
        UseLists(scorer, a, b);
        for (int i = 0; i < a.count; ++i) {
            CandidateSet& set = scorer.cand_[i];
            set.count = 1;
            set.c[0] = PairCandidate{};
            set.c[0].partner = static_cast<std::uint8_t>(i);
            set.c[0].primary = primaries[static_cast<std::size_t>(i)];
        }
        scorer.ConsistencyCleanup();
        return Pairs(scorer);
    }
};

} // namespace ridgelop::match
