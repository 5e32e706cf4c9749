// The fast matcher against the plain rule-by-rule scorer, over many kinds of template pairs:
// every score and every count of standing pairs must agree, in both directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "KernelWidths.h"
#include "MatchKernels.h"
#include "MatchTestData.h"
#include "MatchWork.h"
#include "Matcher.h"
#include "PairScorerAccess.h"
#include "PlainMatcher.h"
#include "Template.h"
#include "ThresholdPairs.h"

namespace {

using matchtest::PlainMinutia;
using matchtest::PlainTemplate;
using matchtest::Template;

// Counts over every directed comparison of a test; only the first five mismatches are printed.
struct Tally {
    int compared = 0;
    int scored = 0; // pairs with a score above 0
    int mismatches = 0;
};

void Compare(ridgelop::match::PairScorer& scorer, const Template& a, const Template& b, Tally& tally,
             const char* kind) {
    // Both orders are scored, because the directed score is not symmetric; MatchScore takes the
    // larger, as checked below.
    for (int direction = 0; direction < 2; ++direction) {
        const Template& x = direction == 0 ? a : b;
        const Template& y = direction == 0 ? b : a;
        const auto expected = ridgelop::plain::ScoreTemplatePairTraced(x.data(), y.data());
        const std::int32_t score = scorer.Score(x.data(), y.data());
        ++tally.compared;
        tally.scored += expected.score > 0;
        bool same = score == expected.score;
        // Only when the traced scorer reports a count (zero or more) are the standing-pair count
        // and pair list also compared.
        if (expected.standing >= 0) {
            same = same && scorer.StandingPairs() == expected.standing &&
                   ridgelop::match::PairScorerTestAccess::Pairs(scorer) == expected.pairs;
        }
        // Candidate lists are compared only when the traced scorer recorded some.
        if (!expected.candidates.empty()) {
            same = same && ridgelop::match::PairScorerTestAccess::Candidates(scorer, x.data(), y.data()) ==
                               expected.candidates;
        }
        // The mismatch count keeps growing past five, so the final expectation still sees every
        // one.
        if (!same && ++tally.mismatches <= 5) {
            ADD_FAILURE() << kind << " pair " << tally.compared << ": score " << score << " expected "
                          << expected.score << ", standing " << scorer.StandingPairs() << " expected "
                          << expected.standing;
        }
    }
    const std::int32_t forward = ridgelop::plain::ScoreTemplatePairTraced(a.data(), b.data()).score;
    const std::int32_t backward = ridgelop::plain::ScoreTemplatePairTraced(b.data(), a.data()).score;
    // The public score is the larger of the two directed reference scores, and a template against
    // itself must equal its directed self-score.
    EXPECT_EQ(ridgelop::MatchScore(a.data(), b.data()), std::max(forward, backward)) << kind;
    EXPECT_EQ(ridgelop::MatchScore(a.data(), a.data()),
              ridgelop::plain::ScoreTemplatePairTraced(a.data(), a.data()).score)
        << kind;
}

// Stable descending sort by column gives the non-increasing x order the matcher expects, and keeps
// ties in their given order.
std::vector<PlainMinutia> SortedByX(std::vector<PlainMinutia> list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& p, const auto& q) { return p.column > q.column; });
    return list;
}

// Every case with the four-lane kernels and with the eight-lane ones (where the processor has AVX2).
class MatchAgainstReference : public matchtest::EachKernelWidth {};

// false runs the four-lane kernels and true the eight-lane ones; EachKernelWidth skips the latter
// without AVX2.
INSTANTIATE_TEST_SUITE_P(Kernels, MatchAgainstReference, ::testing::Values(false, true),
                         matchtest::KernelWidthName);

TEST_P(MatchAgainstReference, GenuineAndImpostorImpressions) {
    std::mt19937 rng(501);
    ridgelop::match::PairScorer scorer;
    Tally tally;
    for (int k = 0; k < 120; ++k) {
        // (k * 7) % 72 ranges over 0 to 71, so counts run from 6 to 77, the record limit.
        const int count = 6 + (k * 7) % 72;
        const auto finger = matchtest::MakeSynthFinger(rng, count);
        ridgelop::synth::Distortion d = ridgelop::synth::TypicalDistortion(rng);
        // Drop rate 0 to 0.4, 0 to 8 spurious minutiae, position jitter 1 to 4 and angle jitter 1,
        // 3 or 5, cycling with k.
        d.dropRate = (k % 5) * 0.1;
        d.spurious = k % 9;
        d.jitter = 1.0 + (k % 4);
        d.angleJitter = 1.0 + (k % 3) * 2;
        const Template other = matchtest::ImpressionOf(finger, d, rng);
        Compare(scorer, finger.first, other, tally, "genuine");
        // Impostor counts run from 10 to 77 by the same wrap-around.
        const auto stranger = matchtest::MakeSynthFinger(rng, 10 + (k * 13) % 68);
        Compare(scorer, finger.first, stranger.first, tally, "impostor");
    }
    EXPECT_EQ(tally.mismatches, 0) << "of " << tally.compared;
    // More than 100 of the 480 directed comparisons must score above 0, so agreement is not only
    // on zeros.
    EXPECT_GT(tally.scored, 100);
}

// Minutiae packed on a few rows with few directions: equal distances, full slot lists,
// shared neighbours and many candidates per minutia.
TEST_P(MatchAgainstReference, CrowdedTemplatesWithTies) {
    std::mt19937 rng(502);
    ridgelop::match::PairScorer scorer;
    Tally tally;
    for (int k = 0; k < 150; ++k) {
        // Grid spacing 6, 8, ..., 16 pixels; narrow steps give many equal distances.
        const int step = 6 + 2 * (k % 6);
        // One of -4, -2, 0, 2 or 4, applied to the column and, with its sign turned, to the row.
        const int shift = 2 * static_cast<int>(rng() % 5) - 4;
        std::vector<PlainMinutia> a, b;
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c) {
                if (rng() % 4 == 0)
                    continue;
                // Angles are multiples of 8 drawn from three neighbouring directions, so many
                // minutiae share a direction.
                const int angle = static_cast<int>((rng() % 3) * 8 + (k % 16) * 8) % 128;
                const int column = 100 + c * step;
                const int row = 100 + r * step;
                a.push_back({column, row, angle});
                if (rng() % 5 != 0)
                    b.push_back(
                        {column + shift, row - shift, (angle + 2 * static_cast<int>(rng() % 3)) % 128});
            }
        }
        // Up to 81 cells survive, but a template holds at most 77 records.
        if (a.size() > 77)
            a.resize(77);
        if (b.size() > 77)
            b.resize(77);
        Compare(scorer, PlainTemplate(SortedByX(a)), PlainTemplate(SortedByX(b)), tally, "crowded");
    }
    EXPECT_EQ(tally.mismatches, 0) << "of " << tally.compared;
    EXPECT_GT(tally.scored, 20);
}

// B is A with some minutiae turned by 6 to 13 steps: direction and relative-direction errors
// right at the limits of every stage.
TEST_P(MatchAgainstReference, DirectionErrorsAtTheLimits) {
    std::mt19937 rng(505);
    ridgelop::match::PairScorer scorer;
    Tally tally;
    for (int k = 0; k < 240; ++k) {
        const auto finger = matchtest::MakeSynthFinger(rng, 15 + (k * 11) % 60);
        ridgelop::TemplateHeader header;
        ridgelop::DecodedMinutia decoded[77];
        Template copy = finger.first;
        ASSERT_EQ(ridgelop::DecodeTemplate(copy.data(), header, decoded), 0);
        // Turns of 6 to 13 steps, to sit on both sides of each stage's direction limits.
        const int turn = 6 + k % 8;
        const unsigned share = 2 + static_cast<unsigned>(k % 3); // one in 2, 3 or 4 turned
        std::vector<PlainMinutia> a, b;
        for (int i = 0; i < header.minutiaCount; ++i) {
            a.push_back({decoded[i].column, decoded[i].row, decoded[i].angle});
            const int sign = rng() % 2 == 0 ? 1 : -1;
            // Adding 128 keeps the modulo non-negative: angle 3 turned by -10 gives (3 + 128 - 10)
            // % 128 = 121.
            const int angle =
                rng() % share == 0 ? (decoded[i].angle + 128 + sign * turn) % 128 : decoded[i].angle;
            // Column jitter of -1, 0 or 1 can break the x order, hence the sort of b below.
            b.push_back({decoded[i].column + static_cast<int>(rng() % 3) - 1, decoded[i].row, angle});
        }
        Compare(scorer, PlainTemplate(a), PlainTemplate(SortedByX(b)), tally, "turned");
    }
    EXPECT_EQ(tally.mismatches, 0) << "of " << tally.compared;
    EXPECT_GT(tally.scored, 100);
}

// Positions anywhere the records allow (also far outside the image), sorted or not.
TEST_P(MatchAgainstReference, WildAndUnsortedTemplates) {
    std::mt19937 rng(503);
    std::uniform_int_distribution<int> coordinate(-255, 255);
    std::uniform_int_distribution<int> angle(0, 127);
    ridgelop::match::PairScorer scorer;
    Tally tally;
    for (int k = 0; k < 300; ++k) {
        // 4 to 77 minutiae; spread scales each offset of up to 255 to at most the spread's size
        // around (144, 160).
        const int n = 4 + static_cast<int>(rng() % 74);
        const int spread = 20 + static_cast<int>(rng() % 236);
        std::vector<PlainMinutia> a;
        for (int i = 0; i < n; ++i) {
            a.push_back(
                {144 + coordinate(rng) * spread / 255, 160 + coordinate(rng) * spread / 255, angle(rng)});
        }
        // One case in three keeps a in random order.
        if (k % 3 != 0)
            a = SortedByX(a);
        // The second one: the first with its minutiae moved a little and some swapped in order.
        std::vector<PlainMinutia> b = a;
        for (auto& m : b) {
            m.column += static_cast<int>(rng() % 5) - 2;
            m.row += static_cast<int>(rng() % 5) - 2;
        }
        if (k % 4 == 0 && b.size() > 6)
            std::swap(b[2 + rng() % 4], b[b.size() - 1]);
        Compare(scorer, PlainTemplate(a), PlainTemplate(b), tally, "wild");
    }
    EXPECT_EQ(tally.mismatches, 0) << "of " << tally.compared;
    EXPECT_GT(tally.scored, 20);
}

TEST_P(MatchAgainstReference, MutatedStoredTemplates) {
    std::mt19937 rng(504);
    ridgelop::match::PairScorer scorer;
    Tally tally;
    std::vector<matchtest::SynthFinger> fingers;
    for (int k = 0; k < 5; ++k)
        fingers.push_back(matchtest::MakeSynthFinger(rng, 25 + 12 * k));
    for (int k = 0; k < 200; ++k) {
        const auto& f = fingers[static_cast<std::size_t>(k) % fingers.size()];
        Template a = f.first;
        const Template b = matchtest::ImpressionOf(f, ridgelop::synth::TypicalDistortion(rng), rng);
        for (int n = 0; n < 1 + k % 6; ++n)
            a[16 + rng() % 231] = static_cast<std::uint8_t>(rng());
        a[10] = ridgelop::TemplateChecksum(a.data());
        Compare(scorer, a, b, tally, "mutated");
    }
    // No scored minimum here, since mutations can leave nothing to score.
    EXPECT_EQ(tally.mismatches, 0) << "of " << tally.compared;
}

// The form chosen at run time scores through MatchScore; both give the pinned threshold scores.
TEST_P(MatchAgainstReference, EitherFormThroughMatchScoreGivesThePinnedScores) {
    for (const auto form : {ridgelop::MatcherForm::Plain, ridgelop::MatcherForm::Fast}) {
        // The form is a process-wide setting, so each iteration switches it before scoring.
        ridgelop::UseMatcherForm(form);
        for (const auto& pair : matchtest::ThresholdPairs()) {
            const Template a = matchtest::PlainTemplateOf(pair.first);
            const Template b = matchtest::PlainTemplateOf(pair.second);
            EXPECT_EQ(pair.score, ridgelop::MatchScore(a.data(), b.data()))
                << (form == ridgelop::MatcherForm::Plain ? "plain" : "fast");
        }
    }
    // After the loop the last form set, Fast, must be the one reported, which leaves the fast form
    // in place for later tests.
    EXPECT_EQ(ridgelop::MatcherForm::Fast, ridgelop::CurrentMatcherForm());
}

} // namespace
