// A short fuzz run of the whole extraction (run-sanitized runs it with the address and
// undefined-behaviour sanitizers): random inputs through every image mode, and extreme images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "ExtractFuzzTarget.h"
#include "ExtractionWork.h"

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

// The stages that look around a block or cell, run on random grids right up to the grid's edges
// (the frame included): nothing is read or written outside an array.
TEST(ExtractFuzz, StagesAtTheGridEdges) {
    using namespace ridgelop;
    static ExtractionWork w;
    std::mt19937 rng(77);
    for (int round = 0; round < 20; ++round) {
        ResetWork(w);
        std::uniform_int_distribution<int> angle(-90, 90), code(0, 8), coin(0, 3);
        for (int r = 0; r < FineRows; ++r)
            for (int c = 0; c < FineColumns; ++c) {
                w.fineAngle[r][c] = coin(rng) == 0 ? InvalidAngle : angle(rng);
                w.fineDirection[r][c] = static_cast<std::uint8_t>(code(rng));
            }
        for (int r = 0; r < FineRows; ++r)
            for (int c = 0; c < FineColumns; ++c) {
                ASSERT_GE(ClassifyCore(w, r, c), 0);
                ASSERT_LE(IsDelta(w, r, c), 1);
                PoincareIndex(w, r, c);
            }
        FindSingularPoints(w);
        SmoothOrientationGrid(FineColumns, FineRows, &w.fineAngle[0][0]);
        for (int r = 0; r < CoarseRows; ++r)
            for (int c = 0; c < CoarseColumns; ++c) w.coarseDirection[r][c] = static_cast<std::uint8_t>(code(rng) % 8);
        // A dense random skeleton over the whole grid: ones inside, the frame or ones outside.
        for (int r = 0; r < CellRows; ++r)
            for (int c = 0; c < CellColumns; ++c) {
                const bool inside = r >= 8 && r < 152 && c >= 8 && c < 136;
                w.ridgeCell[r][c] = coin(rng) < 2 ? 0 : 1;
                if (!inside && round % 2 == 0) w.ridgeCell[r][c] = NoRidge;
            }
        RemoveSkeletonCorners(w, 8, 8, 136, 152);
        LabelSkeleton(w, 8, 8, 136, 152);
        for (const int first : {8, 120}) CleanBifurcations(w, first, first, first + 16, first + 16);
        CleanSkeleton(w, 8, 8, 136, 152);
        DetectMinutiae(w, 12, 12, 132, 148);
        ASSERT_LE(w.minutiaCount, MaxMinutiae);
    }
}

} // namespace
