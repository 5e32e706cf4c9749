#pragma once
#include <cstdint>

namespace ridgelop {

// Score 0 to 9999 of two 256-byte templates: both directions scored, the larger kept.
// A template that cannot be decoded, or with fewer than 4 minutiae, scores 0.
std::int32_t MatchScore(const std::uint8_t* first, const std::uint8_t* second);

// Which form of the matcher MatchScore runs: the fast one, or the plain one that states the
// algorithm step by step (same scores, many times slower; for diagnosis). The environment
// variable RIDGELOP_MATCHER=plain chooses the plain form when the library first matches.
enum class MatcherForm { Fast, Plain };
MatcherForm CurrentMatcherForm();
void UseMatcherForm(MatcherForm form);

} // namespace ridgelop
