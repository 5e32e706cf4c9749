#include "Matcher.h"

#include "MatchWork.h"

namespace ridgelop {

std::int32_t MatchScore(const std::uint8_t* first, const std::uint8_t* second) {
    if (first == nullptr || second == nullptr)
        return 0;
    return match::ScoreBothDirections(first, second);
}

} // namespace ridgelop
