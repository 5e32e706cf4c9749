#pragma once
// The distance tolerance of the fast form as a table built from the rule (MatchRules.h).
#include <cstdint>

#include "MatchRules.h"

namespace ridgelop::match {

struct ToleranceTableType {
    std::int32_t t[ToleranceTableSize];
    constexpr ToleranceTableType() : t{} {
        for (int d = 0; d < ToleranceTableSize; ++d)
            t[d] = ToleranceRule(d);
    }
};

inline constexpr ToleranceTableType ToleranceTable{};

inline std::int32_t Tolerance(std::int32_t d) {
    return d < ToleranceTableSize ? ToleranceTable.t[d < 0 ? 0 : d] : ToleranceRule(d);
}

inline std::int32_t ToleranceAtMost(std::int32_t d, std::int32_t limit) {
    const std::int32_t t = Tolerance(d);
    return t < limit ? t : limit;
}

} // namespace ridgelop::match
