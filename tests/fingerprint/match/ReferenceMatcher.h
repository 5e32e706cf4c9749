#pragma once
// A slow scorer of one direction written rule by rule, to compare the fast matcher with.
#include <cstdint>
#include <vector>

namespace matchtest {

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

struct ReferenceResult {
    std::int32_t score;    // 0 to 9999
    std::int32_t standing; // pairs standing after the connection filter; -1 when not reached
    std::vector<std::vector<CandidateView>>
        candidates;               // per A minutia after the search; empty when not reached
    std::vector<FinalPair> pairs; // per A minutia after the connection filter
};

ReferenceResult ReferenceScore(const std::uint8_t* templateA, const std::uint8_t* templateB);

} // namespace matchtest
