// Templates extracted from synthetic prints, as the reader gives them: the fast and the plain
// matcher agree on every ordered pair, and the scores stay those recorded below.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

#include "Extractor.h"
#include "KernelWidths.h"
#include "MatchWork.h"
#include "Matcher.h"
#include "PlainMatcher.h"
#include "SynthPrints.h"
#include "Template.h"

namespace {

using Template = std::array<std::uint8_t, 256>;

// Print index p is impression p % 3 of finger p / 3, so 6 fingers of 3 impressions give an 18 by
// 18 table, and p / Impressions is what the genuine count compares.
constexpr int Fingers = 6;
constexpr int Impressions = 3;
constexpr int Prints = Fingers * Impressions;

// Per finger (seed 701 on, the four patterns in turn) three impressions: as laid first, and moved
// and turned either way.
std::vector<Template> PrintTemplates() {
    struct Laying {
        std::uint64_t seed;
        double shift, rotation;
    };
    // Each finger gets the same three layings: impression 0 uses seed 1 with no shift or turn,
    // while impressions 1 and 2 are shifted and turned in opposite directions.
    const Laying layings[Impressions] = {{1, 0, 0}, {2, 30, 14}, {3, -26, -18}};
    std::vector<Template> templates;
    for (int f = 0; f < Fingers; ++f) {
        // Finger f uses seed 701 + f and pattern f % 4, so fingers 4 and 5 reuse patterns 0 and 1
        // with different seeds.
        const synthfp::Finger finger = brevola::test::MakeFinger(701 + static_cast<std::uint64_t>(f),
                                                                 static_cast<synthfp::Pattern>(f % 4));
        for (const Laying& l : layings) {
            const synthfp::Image image = brevola::test::Impression(finger, l.seed, l.shift, l.rotation);
            ridgelop::ExtractionResult r = ridgelop::ExtractTemplate(image.pixels.data());
            // The template starts value-initialised to zeros, so any byte that EncodeTemplate does
            // not write is zero and never indeterminate.
            Template t{};
            ridgelop::EncodeTemplate(r, t.data());
            templates.push_back(t);
        }
    }
    return templates;
}

const std::vector<Template>& PrintTemplatesCached() {
    // A function-local static is built once, on the first call, and is then shared by both
    // kernel-width instantiations, so the 18 extractions run once per test process.
    static const std::vector<Template> templates = PrintTemplates();
    return templates;
}

// One scoring direction, row A against column B (fingers in order, three impressions each). They
// rest on the extractor as well; on a failure the test prints the scores it got in this form.
constexpr std::int32_t RecordedScores[Prints][Prints] = {
    {9999, 9999, 9761, 0, 0, 547, 0, 0, 0, 0, 0, 0, 0, 0, 0, 333, 501, 0},
    {9999, 9999, 9279, 0, 0, 0, 487, 0, 0, 0, 0, 377, 701, 853, 623, 373, 0, 340},
    {9718, 9334, 9999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 567, 0, 823, 0, 0, 0},
    {0, 0, 0, 9999, 9962, 9779, 708, 0, 1458, 586, 1490, 0, 0, 0, 0, 3202, 1432, 1055},
    {0, 0, 322, 9943, 9999, 9355, 401, 358, 1089, 886, 0, 0, 0, 0, 0, 999, 610, 1827},
    {537, 0, 0, 9719, 9381, 9999, 759, 2286, 525, 0, 1137, 356, 633, 0, 651, 809, 1932, 660},
    {0, 327, 0, 0, 0, 1823, 9999, 9999, 9803, 0, 1467, 1168, 0, 0, 0, 1730, 909, 503},
    {0, 0, 0, 0, 962, 2328, 9999, 9999, 9537, 0, 754, 1254, 0, 0, 0, 1612, 704, 290},
    {0, 0, 0, 603, 708, 1163, 9696, 9551, 9999, 995, 663, 675, 0, 0, 0, 1538, 347, 0},
    {0, 0, 0, 0, 498, 0, 832, 0, 1362, 9999, 9999, 9999, 0, 0, 0, 1249, 840, 0},
    {0, 541, 0, 1127, 0, 336, 1691, 1012, 577, 9999, 9999, 9999, 0, 0, 0, 0, 570, 346},
    {0, 339, 0, 0, 0, 358, 0, 745, 526, 9999, 9999, 9999, 0, 284, 0, 760, 394, 0},
    {0, 781, 609, 0, 0, 726, 0, 0, 0, 0, 0, 0, 9999, 9435, 9480, 699, 0, 0},
    {2074, 1135, 1310, 0, 0, 0, 0, 0, 0, 0, 0, 313, 9437, 9999, 9248, 613, 0, 0},
    {909, 991, 0, 506, 0, 750, 0, 0, 0, 0, 0, 0, 9438, 9211, 9999, 0, 0, 0},
    {740, 0, 0, 2226, 517, 1430, 1117, 0, 985, 894, 589, 805, 622, 598, 494, 9999, 9999, 9999},
    {0, 0, 0, 2615, 597, 1424, 365, 677, 523, 818, 0, 837, 0, 0, 684, 9999, 9999, 9999},
    {0, 445, 0, 673, 1535, 322, 1301, 1503, 671, 910, 331, 718, 0, 0, 0, 9999, 9999, 9999},
};

// Prints the rows in the same initializer shape as RecordedScores, so the scores from a failing
// run can be pasted over the table.
std::string AsTable(const std::int32_t (&scores)[Prints][Prints]) {
    std::ostringstream out;
    for (const auto& row : scores) {
        out << "    {";
        for (int b = 0; b < Prints; ++b)
            out << (b ? ", " : "") << row[b];
        out << "},\n";
    }
    return out.str();
}

class SynthPrintScores : public matchtest::EachKernelWidth {};

// The bool parameter runs the whole test once per kernel width, with each run named by
// KernelWidthName.
INSTANTIATE_TEST_SUITE_P(Kernels, SynthPrintScores, ::testing::Values(false, true),
                         matchtest::KernelWidthName);

TEST_P(SynthPrintScores, FastAndPlainFormsGiveTheRecordedScores) {
    const std::vector<Template>& prints = PrintTemplatesCached();
    ASSERT_EQ(prints.size(), static_cast<std::size_t>(Prints));
    std::int32_t fast[Prints][Prints];
    std::int32_t plain[Prints][Prints];
    // One scorer is reused for all 324 ordered pairs, so state left over from one Score call must
    // not change the next; the plain form's per-pair agreement checks this.
    ridgelop::match::PairScorer scorer;
    for (int a = 0; a < Prints; ++a) {
        for (int b = 0; b < Prints; ++b) {
            fast[a][b] = scorer.Score(prints[a].data(), prints[b].data());
            plain[a][b] = ridgelop::plain::ScoreTemplatePair(prints[a].data(), prints[b].data());
            EXPECT_EQ(fast[a][b], plain[a][b]) << "print " << a << " against " << b;
            EXPECT_EQ(fast[a][b], RecordedScores[a][b]) << "print " << a << " against " << b;
        }
    }
    for (int a = 0; a < Prints; ++a) {
        for (int b = 0; b < Prints; ++b) {
            // The symmetric score is expected to be the larger of the two directions: for example,
            // print 0 against 5 scores 547 and 5 against 0 scores 537, so both orders must give
            // 547.
            const std::int32_t larger = std::max(fast[a][b], fast[b][a]);
            EXPECT_EQ(ridgelop::MatchScore(prints[a].data(), prints[b].data()), larger) << a << ", " << b;
        }
    }
    // Same finger scores high, other fingers low: the set holds both kinds of comparison.
    int genuine = 0;
    int impostor = 0;
    for (int a = 0; a < Prints; ++a) {
        for (int b = 0; b < Prints; ++b) {
            // Same finger includes a == b, so the 54 genuine comparisons include the 18 self
            // comparisons.
            if (a / Impressions == b / Impressions)
                genuine += fast[a][b] > 3000;
            else
                impostor += fast[a][b] > 0 && fast[a][b] < 3000;
        }
    }
    // More than half of the 6 × 3 × 3 = 54 same-finger comparisons, that is at least 28, must
    // score above 3000.
    EXPECT_GT(genuine, Fingers * Impressions * Impressions / 2);
    // Only cross-finger scores strictly between 0 and 3000 count, so this requires at least one
    // non-zero impostor score rather than only zeros.
    EXPECT_GT(impostor, 0);
    // The table is dumped only after some expectation has already failed, so a passing run prints
    // nothing.
    if (HasFailure())
        ADD_FAILURE() << "scores of the fast form:\n" << AsTable(fast);
}

} // namespace
