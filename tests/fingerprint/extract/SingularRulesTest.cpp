// The rules of the singular-point stage pinned on hand-built direction codes: each case sits on
// one side of a limit, so moving the limit by one step changes the expected result.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace ridgelop {
namespace {

using test::Degrees;
using test::FreshWork;

constexpr int CentreRow = 20;
constexpr int CentreColumn = 18;
constexpr int Invalid = 8; // a block without direction

// Ray points around a core candidate (column, row offsets); rays 8 to 15 are rays 0 to 7 turned.
constexpr int Rays[8][5][2] = {
    {{0, -2}, {0, -3}, {0, -4}, {0, -5}, {0, -6}}, {{1, -2}, {1, -3}, {2, -4}, {2, -5}, {2, -6}},
    {{1, -1}, {2, -2}, {3, -3}, {4, -4}, {5, -5}}, {{2, -1}, {3, -1}, {4, -2}, {5, -2}, {6, -2}},
    {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},      {{2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}},
    {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},      {{1, 2}, {1, 3}, {2, 4}, {2, 5}, {2, 6}},
};

// Every block of ray j gets code[j] (Invalid: no direction).
ExtractionWork& WorkWithRays(const std::vector<int>& code) {
    ExtractionWork& w = FreshWork();
    for (auto& row : w.fineDirection)
        for (auto& c : row)
            c = Invalid;
    for (int j = 0; j < 16; ++j) {
        const int sign = j < 8 ? 1 : -1;
        for (const auto& point : Rays[j % 8]) {
            w.fineDirection[CentreRow + sign * point[1]][CentreColumn + sign * point[0]] =
                static_cast<std::uint8_t>(code[j]);
        }
    }
    return w;
}

// Sectors around a delta candidate: first and last column offset, first and last row offset.
constexpr int Sectors[8][4] = {{-1, 1, -5, -3}, {2, 4, -4, -2}, {3, 5, -2, 0},   {2, 4, 2, 4},
                               {-1, 1, 3, 5},   {-4, -2, 2, 4}, {-5, -3, -2, 0}, {-4, -2, -4, -2}};

// Every block of sector k gets code[k], sectors written in order (sectors 1 and 2, and 6 and 7,
// share two blocks: the later one keeps them, each sector still holds 7 of its own code).
ExtractionWork& WorkWithSectors(const std::vector<int>& code) {
    ExtractionWork& w = FreshWork();
    for (auto& row : w.fineDirection)
        for (auto& c : row)
            c = Invalid;
    for (int k = 0; k < 8; ++k) {
        for (int dr = Sectors[k][2]; dr <= Sectors[k][3]; ++dr)
            for (int dc = Sectors[k][0]; dc <= Sectors[k][1]; ++dc)
                w.fineDirection[CentreRow + dr][CentreColumn + dc] = static_cast<std::uint8_t>(code[k]);
    }
    return w;
}

TEST(SingularRules, CoreKindFromTheRayCodes) {
    const struct {
        const char* name;
        std::vector<int> rays;
        int kind;
    } cases[] = {
        // Codes turning by a whole circle the core's way (16 steps summing to -8).
        {"turn, ray 0 code 0", {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}, 1},
        {"turn, ray 0 code 1", {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 0, 0}, 1},
        {"turn, ray 0 code 2 after ray 15 code 0", {2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 0, 0, 0, 0, 0}, 1},
        {"turn, ray 0 code 2 after ray 15 code 1", {2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 0, 0, 1, 1}, 0},
        {"turn, ray 8 code 0", {4, 4, 5, 5, 6, 6, 7, 7, 0, 0, 1, 1, 2, 2, 3, 3}, 2},
        {"turn, ray 8 code 2", {6, 6, 7, 7, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}, 2},
        {"turn, ray 8 code 3", {7, 7, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}, 1},
        {"turn, ray 8 code 7", {3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 0, 0, 1, 1, 2, 2}, 2},
        // Turning the other way, or not at all.
        {"turn the delta's way", {0, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0}, 0},
        {"straight flow", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 0},
        // Two turns (sum -16): a core only while fewer than 4 rays have code 0 or 7.
        {"two turns, three rays 0 or 7", {0, 1, 2, 3, 4, 5, 6, 7, 1, 1, 2, 3, 4, 5, 6, 7}, 1},
        {"two turns, four rays 0 or 7", {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7}, 0},
        // Two rays without direction: their four steps count 10 each; six negative steps and no
        // positive one still make a core unless 4 rays have code 0 or 7.
        {"turn with rays 4 and 12 missing, four rays 0 or 7",
         {0, 0, 1, 1, Invalid, 2, 3, 3, 4, 4, 5, 5, Invalid, 6, 7, 7},
         0},
        {"turn with rays 4 and 12 missing, three rays 0 or 7",
         {1, 1, 1, 1, Invalid, 2, 3, 3, 4, 4, 5, 5, Invalid, 6, 7, 0},
         1},
    };
    for (const auto& c : cases) {
        const ExtractionWork& w = WorkWithRays(c.rays);
        EXPECT_EQ(c.kind, ClassifyCore(w, CentreRow, CentreColumn)) << c.name;
    }
}

TEST(SingularRules, DeltaFromTheSectorCodes) {
    const struct {
        const char* name;
        std::vector<int> sectors;
        int delta;
    } cases[] = {
        {"half turn the delta's way", {5, 4, 3, 2, 1, 0, 7, 6}, 1},
        {"sector 0 code 6", {6, 5, 4, 3, 2, 1, 0, 7}, 0},
        {"sector 0 code 2", {2, 1, 0, 7, 6, 5, 4, 3}, 1},
        {"sector 0 code 1", {1, 0, 7, 6, 5, 4, 3, 2}, 0},
        {"sector 4 code 2", {5, 4, 3, 3, 2, 1, 0, 6}, 0},
        {"sector 4 code 7", {5, 4, 2, 1, 7, 7, 6, 6}, 1},
        // One sector without directions: two steps lost; four positive steps make a delta,
        // three do not.
        {"three positive steps, sector 7 missing", {5, 4, 2, 1, 1, 1, 1, Invalid}, 0},
        {"four positive steps, sector 7 missing", {5, 4, 3, 2, 1, 1, 1, Invalid}, 1},
        // Turning the core's way, or straight.
        {"half turn the core's way", {3, 4, 5, 6, 7, 0, 1, 2}, 0},
        {"straight flow", {3, 3, 3, 3, 0, 3, 3, 3}, 0},
    };
    for (const auto& c : cases) {
        const ExtractionWork& w = WorkWithSectors(c.sectors);
        EXPECT_EQ(c.delta, IsDelta(w, CentreRow, CentreColumn)) << c.name;
    }
}

} // namespace
} // namespace ridgelop

namespace ridgelop {
namespace {

// Fine block angles of ridges running at ridge(column, row) degrees (block angle = ridge - 45,
// kept in -90 to 89) inside the border of two blocks, and their direction codes.
template <typename Ridge> void FillBlocks(ExtractionWork& w, Ridge ridge) {
    for (auto& row : w.fineAngle)
        for (auto& a : row)
            a = InvalidAngle; // the border: no direction
    for (int r = 2; r < FineRows - 2; ++r)
        for (int c = 2; c < FineColumns - 2; ++c) {
            double a = ridge(c, r) - 45;
            a = std::fmod(a + 3600 + 90, 180.0) - 90;
            w.fineAngle[r][c] = static_cast<std::int32_t>(std::lround(a));
            if (w.fineAngle[r][c] == 90)
                w.fineAngle[r][c] = -90;
        }
    QuantiseDirections(FineColumns, FineRows, &w.fineAngle[0][0], &w.fineDirection[0][0]);
}


// Each piece: the blocks from column c0 / row r0 up to (not including) c1 / r1 hold the field of
// one singular point at (row, column): a core (sign 0.5) or a delta (sign -0.5), turned.
struct Piece {
    int r0, r1, c0, c1;
    double row, column, sign, turn;
};

SingularPoints Found(const std::vector<Piece>& pieces, int bandFrom = 99, int step = 0) {
    ExtractionWork& w = FreshWork();
    FillBlocks(w, [&](int c, int r) {
        if (c >= bandFrom)
            return 135.0 + step * (c - bandFrom);
        for (const Piece& p : pieces) {
            if (r >= p.r0 && r < p.r1 && c >= p.c0 && c < p.c1)
                return p.sign * Degrees(r - p.row, c - p.column) + p.turn;
        }
        return 135.0;
    });
    FindSingularPoints(w);
    return w.singular;
}

TEST(SingularRules, WhichPointsTheStageStores) {
    constexpr double Core = 0.5, Delta = -0.5;
    const Piece loop{0, 40, 0, 36, 20, 18, Core, 45};     // a core of kind 1 at block (20, 18)
    const Piece leftLoop{0, 40, 0, 36, 20, 10, Core, 45}; // the same at block (20, 10)
    constexpr int NoBand = 99;
    const struct {
        const char* name;
        std::vector<Piece> pieces;
        int bandFrom, step; // ridges turning by `step` degrees a column from column bandFrom on
        int stageCode;
        bool found[4]; // core kind 1, core kind 2, first delta, second delta
    } cases[] = {
        {"one core of kind 1", {loop}, NoBand, 0, 2, {true, false, false, false}},
        {"one core of kind 2", {{0, 40, 0, 36, 20, 18, Core, 0}}, NoBand, 0, 2, {false, true, false, false}},
        {"one core of each kind",
         {{0, 20, 0, 36, 10, 18, Core, 45}, {20, 40, 0, 36, 30, 18, Core, 0}},
         NoBand,
         0,
         2,
         {true, true, false, false}},
        // Two cores of kind 1: no core is stored; what the seam between them makes of a delta
        // decides the code alone.
        {"two cores of kind 1",
         {{0, 20, 0, 36, 10, 18, Core, 45}, {20, 40, 0, 36, 30, 18, Core, 45}},
         NoBand,
         0,
         2,
         {false, false, true, false}},
        {"one delta", {{0, 40, 0, 36, 20, 18, Delta, 0}}, NoBand, 0, 2, {false, false, true, false}},
        {"two deltas",
         {{0, 40, 0, 18, 20, 9, Delta, 0}, {0, 40, 18, 36, 20, 27, Delta, 0}},
         NoBand,
         0,
         2,
         {false, false, true, true}},
        {"three deltas",
         {{0, 40, 0, 13, 20, 7, Delta, 0},
          {0, 40, 13, 24, 20, 18, Delta, 0},
          {0, 40, 24, 36, 20, 29, Delta, 0}},
         NoBand,
         0,
         0,
         {false, false, false, false}},
        // Curvature: 16 degrees a column stays below 11 (straight), 17 reaches it (curved).
        // Curved share: 11 curved columns keep it below 30 %, 12 reach it and end the stage.
        {"twelve columns turning 16 degrees", {leftLoop}, 22, 16, 2, {true, false, false, false}},
        {"eleven columns turning 17 degrees", {leftLoop}, 23, 17, 2, {true, false, false, false}},
        {"twelve columns turning 17 degrees", {leftLoop}, 22, 17, 0, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        const SingularPoints sp = Found(c.pieces, c.bandFrom, c.step);
        EXPECT_EQ(c.stageCode, sp.stageCode) << c.name;
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(c.found[slot], sp.found[slot]) << c.name << " slot " << slot + 1;
    }
}

// Regions of the Poincare map (blocks whose index is not 1) are kept with 5 blocks or more,
// counted over rows 3 to 36 and columns 3 to 32, and numbered in the order of their first
// label.
TEST(SingularRules, RegionsNeedFiveBlocks) {
    struct Block {
        int row, column;
    };
    const struct {
        const char* name;
        std::vector<Block> blocks;
        int regions;
        std::vector<int> labels; // per block
    } cases[] = {
        {"4 in a row", {{10, 10}, {10, 11}, {10, 12}, {10, 13}}, 0, {0, 0, 0, 0}},
        {"5 in a row", {{10, 10}, {10, 11}, {10, 12}, {10, 13}, {10, 14}}, 1, {1, 1, 1, 1, 1}},
        {"5 joined from two labels", {{10, 10}, {10, 12}, {11, 10}, {11, 11}, {11, 12}}, 1, {1, 1, 1, 1, 1}},
        {"5 with one in row 2", {{2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}}, 0, {-1, 0, 0, 0, 0}},
        {"5 with one in column 33", {{20, 29}, {20, 30}, {20, 31}, {20, 32}, {20, 33}}, 0, {0, 0, 0, 0, -1}},
        {"5 from row 3", {{3, 10}, {4, 10}, {5, 10}, {6, 10}, {7, 10}}, 1, {1, 1, 1, 1, 1}},
        {"5 up to row 36", {{32, 10}, {33, 10}, {34, 10}, {35, 10}, {36, 10}}, 1, {1, 1, 1, 1, 1}},
        {"5 up to column 32", {{20, 28}, {20, 29}, {20, 30}, {20, 31}, {20, 32}}, 1, {1, 1, 1, 1, 1}},
        {"5 from column 3", {{20, 3}, {20, 4}, {20, 5}, {20, 6}, {20, 7}}, 1, {1, 1, 1, 1, 1}},
        {"4 then 5",
         {{5, 5}, {5, 6}, {5, 7}, {5, 8}, {9, 5}, {9, 6}, {9, 7}, {9, 8}, {9, 9}},
         1,
         {0, 0, 0, 0, 1, 1, 1, 1, 1}},
        {"5 then 5",
         {{5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}, {9, 5}, {9, 6}, {9, 7}, {9, 8}, {9, 9}},
         2,
         {1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
    };
    static SingularMaps maps;
    for (const auto& k : cases) {
        for (auto& row : maps.poincare)
            for (auto& p : row)
                p = 1;
        for (const Block& b : k.blocks)
            maps.poincare[b.row][b.column] = 180;
        EXPECT_EQ(LabelRegions(maps), k.regions) << k.name;
        for (std::size_t i = 0; i < k.blocks.size(); ++i) {
            if (k.labels[i] >= 0) {
                EXPECT_EQ(maps.label[k.blocks[i].row][k.blocks[i].column], k.labels[i])
                    << k.name << " block " << i;
            }
        }
    }
}

} // namespace
} // namespace ridgelop
