#pragma once
#include <cstdint>

namespace ridgelop {

// Score 0 to 9999 of two 256-byte templates: both directions scored, the larger kept.
// A template that cannot be decoded, or with fewer than 4 minutiae, scores 0.
std::int32_t MatchScore(const std::uint8_t* first, const std::uint8_t* second);

} // namespace ridgelop
