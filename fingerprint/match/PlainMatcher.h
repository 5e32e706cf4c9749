#pragma once
// The matcher in its plain form: one scoring direction written step by step, in the order of its
// rules and with their names. It is the canonical statement of the algorithm; the fast form
// (PairScorer) must give exactly its results. Slow: for diagnosis (RIDGELOP_MATCHER=plain, see
// Matcher.h) and as the tests' oracle. Each thread has its own work areas.
#include <cstdint>
#include <vector>

namespace ridgelop::plain {

// A pair candidate: partner, primary score, and per slot the matched B neighbour's score and index.
struct CandidateView {
    int partner;
    std::int32_t primary;
    std::int32_t slotScore[8];
    int slotPartner[8];
    bool operator==(const CandidateView&) const = default;
};

// A pair standing at the end: partner (-1 = none) and support percentage.
struct FinalPair {
    int partner;
    std::int32_t p;
    bool operator==(const FinalPair&) const = default;
};

// A direction's score with what it was made from.
struct Trace {
    std::int32_t score;    // 0 to 9999
    std::int32_t standing; // pairs standing after the connection filter; -1 when not reached
    std::vector<std::vector<CandidateView>>
        candidates;               // per A minutia after the search; empty when not reached
    std::vector<FinalPair> pairs; // per A minutia after the connection filter
};

// Score 0 to 9999 of A against B (0 for every failure).
std::int32_t ScoreTemplatePair(const std::uint8_t* templateA, const std::uint8_t* templateB);
Trace ScoreTemplatePairTraced(const std::uint8_t* templateA, const std::uint8_t* templateB);
// Both directions, the larger kept.
std::int32_t ScoreBothDirections(const std::uint8_t* first, const std::uint8_t* second);

} // namespace ridgelop::plain
