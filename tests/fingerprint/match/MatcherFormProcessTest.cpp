// RIDGELOP_MATCHER chooses the matcher's form in a real process: this program runs itself again
// with the variable set, and the child reports the form it runs and its scores, which must equal
// the fast form's.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "MatchTestData.h"
#include "MatchWork.h"
#include "Matcher.h"
#include "ThresholdPairs.h"

namespace {

using matchtest::Template;

// The compared pairs: the pinned threshold pairs, and genuine and impostor impressions.
std::vector<std::pair<Template, Template>> ComparedPairs() {
    std::vector<std::pair<Template, Template>> pairs;
    for (const auto& pair : matchtest::ThresholdPairs())
        pairs.emplace_back(matchtest::PlainTemplateOf(pair.first), matchtest::PlainTemplateOf(pair.second));
    std::mt19937 rng(611);
    std::vector<matchtest::SynthFinger> fingers;
    for (int k = 0; k < 4; ++k)
        fingers.push_back(matchtest::MakeSynthFinger(rng, 30 + 15 * k));
    for (std::size_t k = 0; k < fingers.size(); ++k) {
        pairs.emplace_back(fingers[k].first,
                           matchtest::ImpressionOf(fingers[k], ridgelop::synth::TypicalDistortion(rng), rng));
        pairs.emplace_back(fingers[k].first, fingers[(k + 1) % fingers.size()].first);
    }
    return pairs;
}

// Run by the parent only (disabled otherwise): the form this process chose at start, then one
// score a line, each through MatchScore as the library's export scores.
TEST(MatcherFormChild, DISABLED_ReportFormAndScores) {
    std::printf("form %s\n",
                ridgelop::CurrentMatcherForm() == ridgelop::MatcherForm::Plain ? "plain" : "fast");
    for (const auto& [a, b] : ComparedPairs())
        std::printf("score %d\n", ridgelop::MatchScore(a.data(), b.data()));
    std::fflush(stdout);
}

std::string ThisProgram() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// The child's report and its exit status; `setting` null leaves the variable out.
struct ChildReport {
    std::string form;
    std::vector<int> scores;
    int status = -1;
};

ChildReport RunChild(const char* setting) {
    std::string command = "env -u RIDGELOP_MATCHER ";
    if (setting != nullptr)
        command += std::string("RIDGELOP_MATCHER='") + setting + "' ";
    command +=
        "'" + ThisProgram() + "' --gtest_also_run_disabled_tests --gtest_filter=MatcherFormChild.* 2>&1";
    ChildReport report;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return report;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "form") {
            in >> report.form;
        } else if (key == "score") {
            int score = -1;
            in >> score;
            report.scores.push_back(score);
        }
    }
    report.status = pclose(pipe);
    return report;
}

struct FormCase {
    const char* setting;
    const char* form;
};

TEST(MatcherFormProcess, EnvironmentChoosesTheFormAndScoresStayEqual) {
    std::vector<int> fast;
    for (const auto& [a, b] : ComparedPairs())
        fast.push_back(ridgelop::match::ScoreBothDirections(a.data(), b.data()));
    const FormCase cases[] = {
        {"plain", "plain"},                                       // the plain form
        {nullptr, "fast"},                                        // not set
        {"", "fast"},        {"fast", "fast"}, {"PLAIN", "fast"}, // only the exact word
        {"plainly", "fast"},
    };
    for (const FormCase& c : cases) {
        const ChildReport report = RunChild(c.setting);
        const std::string label = c.setting == nullptr ? "(not set)" : c.setting;
        EXPECT_EQ(report.status, 0) << label;
        EXPECT_EQ(report.form, c.form) << label;
        EXPECT_EQ(report.scores, fast) << label;
    }
}

} // namespace
