#include "Matcher.h"

namespace ridgelop {

std::int32_t MatchScore(const std::uint8_t* /*first*/, const std::uint8_t* /*second*/) { return 0; }

} // namespace ridgelop
