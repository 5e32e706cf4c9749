// A short fuzz run of the whole extraction, built with the address and undefined-behaviour
// sanitizers: random inputs through every image mode, and extreme images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "ExtractFuzzTarget.h"

namespace {

int Iterations() {
    const char* env = std::getenv("RIDGELOP_FUZZ_ITERATIONS");
    return env ? std::atoi(env) : 300;
}

TEST(ExtractFuzz, RandomInputsInEveryMode) {
    std::mt19937 rng(2026);
    std::uniform_int_distribution<int> byte(0, 255), length(1, 3000);
    for (int k = 0; k < Iterations(); ++k) {
        std::vector<std::uint8_t> input(static_cast<std::size_t>(length(rng)));
        for (auto& v : input) v = static_cast<std::uint8_t>(byte(rng));
        input[0] = static_cast<std::uint8_t>(k % 4);
        ASSERT_TRUE(extractfuzz::RunOne(input.data(), input.size())) << k;
    }
}

TEST(ExtractFuzz, ExtremeImages) {
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},                     // white
        {0},                    // black
        {0, 0, 255},            // alternate columns
        {0, 0, 0, 255, 255},    // stripes two pixels wide
        {1, 0, 255, 255, 0},    // 8 x 8 blocks
        {2, 0x55, 0xaa},        // checkerboard of 2 x 2 cells
        {2, 0x0f},              // dense black and white bits
        {3, 0, 4, 0},           // vertical stripes, period 4
        {3, 19, 8, 63, 0, 63},  // slanted stripes with noise
        {3, 6, 0},              // vertical stripes, period 10
    };
    for (const auto& input : inputs) ASSERT_TRUE(extractfuzz::RunOne(input.data(), input.size()));
}

} // namespace
