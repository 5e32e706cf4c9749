/*
 * Routes MatchScore to the plain or the fast matcher. The choice is one process-wide atomic, set
 * on first use from the RIDGELOP_MATCHER environment variable (only the exact value "plain" picks
 * the plain form) and changed at any time by UseMatcherForm; relaxed loads and stores order
 * nothing else. Null template pointers score 0 before either form runs.
 */
#include "Matcher.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "MatchWork.h"
#include "PlainMatcher.h"

namespace ridgelop {

namespace {

std::atomic<MatcherForm>& FormSwitch() {
    static std::atomic<MatcherForm> form{[] {
        const char* chosen = std::getenv("RIDGELOP_MATCHER");
        return chosen != nullptr && std::strcmp(chosen, "plain") == 0 ? MatcherForm::Plain
                                                                      : MatcherForm::Fast;
    }()};
    return form;
}

} // namespace

MatcherForm CurrentMatcherForm() {
    return FormSwitch().load(std::memory_order_relaxed);
}

void UseMatcherForm(MatcherForm form) {
    FormSwitch().store(form, std::memory_order_relaxed);
}

std::int32_t MatchScore(const std::uint8_t* first, const std::uint8_t* second) {
    if (first == nullptr || second == nullptr)
        return 0;
    if (CurrentMatcherForm() == MatcherForm::Plain)
        return plain::ScoreBothDirections(first, second);
    return match::ScoreBothDirections(first, second);
}

} // namespace ridgelop
