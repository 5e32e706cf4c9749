// Arbitrary 256-byte inputs never crash the matcher or read outside them (run-sanitized runs this
// with the address and undefined-behaviour sanitizers): pure noise, and valid templates with bytes
// mutated and the checksum repaired so that the mutations reach the matcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

#include "MatchTestData.h"
#include "Matcher.h"
#include "Template.h"

namespace {

using matchtest::Template;

int Iterations() {
    const char* env = std::getenv("RIDGELOP_FUZZ_ITERATIONS");
    return env ? std::atoi(env) : 3000;
}

// Exactly 256 heap bytes, so that a read past the end is caught.
std::unique_ptr<std::uint8_t[]> Exact(const Template& t) {
    auto bytes = std::make_unique<std::uint8_t[]>(t.size());
    std::copy(t.begin(), t.end(), bytes.get());
    return bytes;
}

void Check(const Template& a, const Template& b) {
    const auto pa = Exact(a);
    const auto pb = Exact(b);
    const std::int32_t score = ridgelop::MatchScore(pa.get(), pb.get());
    ASSERT_GE(score, 0);
    ASSERT_LE(score, 9999);
}

TEST(MatchFuzz, NoiseTemplates) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int k = 0; k < Iterations(); ++k) {
        Template a, b;
        for (auto& v : a) v = static_cast<std::uint8_t>(byte(rng));
        for (auto& v : b) v = static_cast<std::uint8_t>(byte(rng));
        // Half of them plain and without checksum, so that they decode.
        if (k % 2 == 0) {
            a[8] = b[8] = 0;
            a[9] = b[9] = 0x10;
            a[15] = static_cast<std::uint8_t>(a[15] % 78);
            b[15] = static_cast<std::uint8_t>(b[15] % 78);
        }
        Check(a, b);
    }
}

// Plain templates of random records in the order the matcher expects (x non-increasing), with
// positions anywhere the record bytes allow (far outside the image): these reach every stage.
TEST(MatchFuzz, SortedWildTemplates) {
    std::mt19937 rng(999);
    std::uniform_int_distribution<int> coordinate(-255, 255);
    std::uniform_int_distribution<int> angle(0, 127);
    std::uniform_int_distribution<int> count(0, 77);
    std::uniform_int_distribution<int> spread(20, 255);
    auto make = [&] {
        const int n = count(rng);
        const int s = spread(rng);
        std::vector<matchtest::PlainMinutia> list;
        for (int i = 0; i < n; ++i) {
            list.push_back({144 + coordinate(rng) * s / 255, 160 + coordinate(rng) * s / 255, angle(rng)});
        }
        std::stable_sort(list.begin(), list.end(), [](const auto& p, const auto& q) { return p.column > q.column; });
        return matchtest::PlainTemplate(list);
    };
    for (int k = 0; k < Iterations(); ++k) {
        const Template a = make();
        Check(a, make());
        Check(a, a);
    }
}

TEST(MatchFuzz, MutatedTemplates) {
    std::mt19937 rng(4321);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> place(0, 255);
    std::vector<matchtest::SynthFinger> fingers;
    for (int k = 0; k < 6; ++k) fingers.push_back(matchtest::MakeSynthFinger(rng, 20 + 11 * k));
    for (int k = 0; k < Iterations(); ++k) {
        const auto& f = fingers[static_cast<std::size_t>(k) % fingers.size()];
        Template a = f.first;
        Template b = fingers[static_cast<std::size_t>(k / 7) % fingers.size()].first;
        const int flips = 1 + k % 12;
        for (int n = 0; n < flips; ++n) a[static_cast<std::size_t>(place(rng))] = static_cast<std::uint8_t>(byte(rng));
        a[10] = ridgelop::TemplateChecksum(a.data());
        Check(a, b);
        Check(b, a);
        Check(a, a);
    }
}

} // namespace
