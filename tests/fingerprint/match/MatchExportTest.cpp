// QFPMatchFinger: levels, thresholds (a score equal to the threshold does not match) and the
// score left in errno.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <random>

#include "MatchTestData.h"
#include "ThresholdPairs.h"
#include "ridgelop.h"

namespace {

using matchtest::Template;

// Indexed by level 0 to 4; level 0 is the strictest, and a match needs a score strictly above its
// entry.
constexpr std::int32_t Thresholds[5] = {4500, 4000, 3000, 2000, 1500};

TEST(QFPMatchFinger, EachLevelMatchesAboveItsThresholdOnly) {
    int equalSeen = 0;
    for (const auto& pair : matchtest::ThresholdPairs()) {
        const Template a = matchtest::PlainTemplateOf(pair.first);
        const Template b = matchtest::PlainTemplateOf(pair.second);
        for (int level = 0; level <= 4; ++level) {
            // errno starts at -1 so that the check proves the call wrote the score there.
            errno = -1;
            const int result = QFPMatchFinger(a.data(), b.data(), level);
            EXPECT_EQ(errno, pair.score) << "level " << level;
            EXPECT_EQ(result, pair.score > Thresholds[level] ? 1 : 0)
                << "score " << pair.score << " level " << level;
            // Counts scores equal to a threshold; these pairs must give 0, which exercises the
            // strict comparison.
            equalSeen += pair.score == Thresholds[level];
        }
    }
    // The pinned pairs hit each of the five thresholds exactly once between them.
    EXPECT_EQ(equalSeen, 5); // every threshold met exactly once
}

TEST(QFPMatchFinger, BadLevelsAndAddressesAreRefusedWithoutScoring) {
    std::mt19937 rng(41);
    const auto finger = matchtest::MakeSynthFinger(rng, 40);
    // INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    for (int level : {-1, 5, 100, -2147483647 - 1}) {
        errno = 12345;
        EXPECT_EQ(QFPMatchFinger(finger.first.data(), finger.first.data(), level), -5) << level;
        // An unchanged errno shows a bad level is refused before any scoring.
        EXPECT_EQ(errno, 12345) << level;
    }
    // A null template at either side also gives -5.
    EXPECT_EQ(QFPMatchFinger(nullptr, finger.first.data(), 2), -5);
    EXPECT_EQ(QFPMatchFinger(finger.first.data(), nullptr, 2), -5);
}

TEST(QFPMatchFinger, SameFingerAcceptedOtherFingersRefusedAtLevel2) {
    std::mt19937 rng(43);
    std::vector<matchtest::SynthFinger> fingers;
    for (int k = 0; k < 8; ++k) fingers.push_back(matchtest::MakeSynthFinger(rng, 45));
    for (std::size_t k = 0; k < fingers.size(); ++k) {
        const Template other = matchtest::ImpressionOf(fingers[k], ridgelop::synth::TypicalDistortion(rng), rng);
        EXPECT_EQ(QFPMatchFinger(fingers[k].first.data(), other.data(), 2), 1) << "finger " << k;
        // A genuine impression must score above level 2's threshold of 3000.
        EXPECT_GT(errno, 3000);
    }
    // Independent minutia sets (random directions): never above the lowest threshold.
    std::uniform_real_distribution<double> ux(8, 279), uy(8, 311), ua(0, 128);
    for (int k = 0; k < 30; ++k) {
        std::vector<ridgelop::synth::SynthMinutia> a, b;
        for (int i = 0; i < 45; ++i) a.push_back({ux(rng), uy(rng), ua(rng)});
        for (int i = 0; i < 45; ++i) b.push_back({ux(rng), uy(rng), ua(rng)});
        const Template ta = ridgelop::synth::Encode(a);
        const Template tb = ridgelop::synth::Encode(b);
        // Unrelated random minutiae must stay at or below 1500, the lowest threshold, even at
        // level 4.
        EXPECT_EQ(QFPMatchFinger(ta.data(), tb.data(), 4), 0);
    }
}

TEST(QFPMatchFinger, CallerTemplatesStayUnchanged) {
    std::mt19937 rng(47);
    const auto finger = matchtest::MakeSynthFinger(rng, 40);
    Template a = finger.first;
    Template b = matchtest::ImpressionOf(finger, ridgelop::synth::TypicalDistortion(rng), rng);
    const Template a0 = a;
    const Template b0 = b;
    // The result is ignored; the test checks only that both caller buffers are byte-for-byte
    // unchanged.
    QFPMatchFinger(a.data(), b.data(), 2);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
}

TEST(QFPMatchFinger, ArbitraryInputsGiveAResultAndAScoreInRange) {
    // Two arbitrary 256-byte inputs (exactly 256 heap bytes each) and any level: -5 for a bad
    // level, else 0 or 1 with the score 0 to 9999 in errno. Half of them plain and without a checksum
    // so that they decode and reach the matcher.
    std::mt19937 rng(53);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> level(-2, 6);
    for (int k = 0; k < 2000; ++k) {
        // Heap blocks of exactly 256 bytes, so that a read past either end can be caught by a
        // sanitizer.
        auto a = std::make_unique<std::uint8_t[]>(256);
        auto b = std::make_unique<std::uint8_t[]>(256);
        for (int i = 0; i < 256; ++i) {
            a[i] = static_cast<std::uint8_t>(byte(rng));
            b[i] = static_cast<std::uint8_t>(byte(rng));
        }
        if (k % 2 == 0) {
            // As PlainTemplate does: byte 8 at 0 marks plain, 0x10 in byte 9 means no checksum,
            // and byte 15 mod 78 keeps the count between 0 and 77.
            a[8] = b[8] = 0;
            a[9] = b[9] = 0x10;
            a[15] = static_cast<std::uint8_t>(a[15] % 78);
            b[15] = static_cast<std::uint8_t>(b[15] % 78);
        }
        const int lv = level(rng);
        errno = -1;
        const int result = QFPMatchFinger(a.get(), b.get(), lv);
        if (lv < 0 || lv > 4) {
            EXPECT_EQ(result, -5);
            EXPECT_EQ(errno, -1);
            continue;
        }
        ASSERT_TRUE(result == 0 || result == 1) << result;
        ASSERT_GE(errno, 0);
        ASSERT_LE(errno, 9999);
        // The returned decision must agree with the score left in errno and the level's threshold.
        EXPECT_EQ(result, errno > Thresholds[lv] ? 1 : 0);
    }
}

} // namespace
