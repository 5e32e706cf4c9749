/*
 * Takes the inverted sensor frame through the integer steps of a capture. CopyPresenceBlock cuts a
 * 128 x 128 block out of the frame. CountFlatTiles and FingerPresentInBlock use that block to
 * decide whether a finger lies on the sensor. ConvertFrameToImage resamples the frame bilinearly
 * into the image. KeyFromButtonLevel, FormatVersionText and MatchThreshold turn the reader's raw
 * answers and a match level into the values the interface returns. No function keeps state between
 * calls.
 */
#include "FrameProcessing.h"

#include <cstdio>
#include <cstring>

#include "FeatureTypes.h"

namespace ridgelop {

namespace {

constexpr int TileSide = 16;
// 128 / 16 gives 8 tiles per side, so CountFlatTiles visits 64 tiles.
constexpr int TilesPerSide = PresenceBlockSide / TileSide;
constexpr int FlatLimit = 500;

// Sums gradient products over a 7 x 7 grid of points (rows and columns 2, 4, ..., 14) and calls
// the tile flat when a*a + b*b falls below FlatLimit. For one gradient (gx, gy), (2 gx gy)^2 +
// (gx^2 - gy^2)^2 equals (gx^2 + gy^2)^2. So gradients pointing one way add up, while scattered or
// weak ones leave the sum small. With 8-bit pixels |gx| and |gy| stay at most 113, so every sum
// and square fits in 32 bits.
bool TileIsFlat(const std::uint8_t* block, int tileRow, int tileColumn) {
    const std::uint8_t* tile = block + tileRow * TileSide * PresenceBlockSide + tileColumn * TileSide;
    auto p = [tile](int y, int x) { return static_cast<std::int32_t>(tile[y * PresenceBlockSide + x]); };
    std::int32_t sumA = 0;
    std::int32_t sumB = 0;
    for (int y = 2; y <= 14; y += 2) {
        for (int x = 2; x <= 14; x += 2) {
            // gx is the right column minus the left column of the 3 x 3 neighbourhood ending at
            // (y, x), weighted 1, 2, 1 and divided by 9; gy below is the top row minus the bottom
            // row in the same way.
            const std::int32_t gx = (-p(y - 2, x - 2) + p(y - 2, x) - 2 * p(y - 1, x - 2) +
                                     2 * p(y - 1, x) - p(y, x - 2) + p(y, x)) / 9;
            const std::int32_t gy = (p(y - 2, x - 2) + 2 * p(y - 2, x - 1) + p(y - 2, x) -
                                     p(y, x - 2) - 2 * p(y, x - 1) - p(y, x)) / 9;
            sumA += gx * gy;
            sumB += gx * gx - gy * gy;
        }
    }
    // Dividing by the 49 points turns the sums into means; the factor 2 makes a the double-angle
    // term, so a and b are on the same scale.
    const std::int32_t a = (2 * sumA) / 49;
    const std::int32_t b = sumB / 49;
    return a * a + b * b < FlatLimit;
}

} // namespace

int CountFlatTiles(const std::uint8_t* block) {
    int flat = 0;
    for (int row = 0; row < TilesPerSide; ++row) {
        for (int column = 0; column < TilesPerSide; ++column) {
            if (TileIsFlat(block, row, column)) ++flat;
        }
    }
    return flat;
}

// At most `threshold` flat tiles, not fewer: with 7, a block with 7 flat tiles of 64 still holds a
// finger and one with 8 does not.
bool FingerPresentInBlock(const std::uint8_t* block, int threshold) {
    return CountFlatTiles(block) <= threshold;
}

// Copied row by row because the block is 128 bytes out of each 398-byte frame row: frame rows 87
// to 214, columns 135 to 262.
void CopyPresenceBlock(const std::uint8_t* inverted, std::uint8_t* block) {
    for (int row = 0; row < PresenceBlockSide; ++row) {
        std::memcpy(block + row * PresenceBlockSide,
                    inverted + (PresenceBlockTop + row) * FrameColumns + PresenceBlockLeft,
                    PresenceBlockSide);
    }
}

// Scale is 100 x 8192, so ty and tx are frame coordinates in hundredths, split into a whole row or
// column and a fraction 0..99. Example i = 1: ty = 819200 / 8680 = 94, so r = 0 and fy = 94.
void ConvertFrameToImage(const std::uint8_t* inverted, std::uint8_t* image) {
    constexpr std::int32_t Scale = 819200;
    constexpr std::int32_t RowStep = (ImageRows * 8192) / FrameRows;       // 8680
    constexpr std::int32_t ColumnStep = (ImageColumns * 8192) / FrameColumns; // 5927
    auto pixel = [inverted](std::int32_t r, std::int32_t q) {
        return static_cast<std::int32_t>(inverted[r * FrameColumns + q]);
    };
    // Row 319 would give ty = 30106 and r = 301, so it would read frame row 302, past the end.
    // Column 287 gives q = 396, so q + 1 = 397 is still inside the 398 columns.
    for (std::int32_t i = 0; i < ImageRows - 1; ++i) {
        const std::int32_t ty = (i * Scale) / RowStep;
        const std::int32_t r = ty / 100;
        const std::int32_t fy = ty % 100;
        for (std::int32_t j = 0; j < ImageColumns; ++j) {
            const std::int32_t tx = (j * Scale) / ColumnStep;
            const std::int32_t q = tx / 100;
            const std::int32_t fx = tx % 100;
            const std::int32_t p00 = pixel(r, q);
            const std::int32_t p01 = pixel(r, q + 1);
            const std::int32_t p10 = pixel(r + 1, q);
            const std::int32_t p11 = pixel(r + 1, q + 1);
            // Expands to the four pixels weighted by (100 - fx)(100 - fy), fx(100 - fy), (100 -
            // fx)fy and fx fy over 10000. The weights sum to 10000, so the result stays in 0..255
            // and the byte cast keeps it.
            const std::int32_t value =
                (fy * ((p11 - p10 - p01 + p00) * fx + 100 * (p10 - p00)) +
                 100 * ((p01 - p00) * fx + 100 * p00)) / 10000;
            image[i * ImageColumns + j] = static_cast<std::uint8_t>(value);
        }
    }
}

// Only the low 16 bits count; values above 245 match no range and give key 0, as 0..119 do.
// Example: 0x100A0 keeps 160, which lies in 155..177, so the key is 3.
int KeyFromButtonLevel(std::uint32_t level) {
    struct Range {
        std::uint32_t low;
        std::uint32_t high;
        int key;
    };
    static constexpr Range Ranges[] = {
        {0, 119, 0},   {120, 143, 1}, {144, 154, 2}, {155, 177, 3}, {178, 186, 4},
        {187, 196, 5}, {197, 213, 6}, {214, 225, 7}, {226, 234, 8}, {235, 245, 9},
    };
    const std::uint32_t value = level & 0xFFFF;
    for (const Range& range : Ranges) {
        if (value >= range.low && value <= range.high) return range.key;
    }
    return 0;
}

void FormatVersionText(std::uint16_t versionId, char* text) {
    std::snprintf(text, 12, "%d.%d.%d.%d", (versionId >> 12) & 0xF, (versionId >> 8) & 0xF,
                  (versionId >> 4) & 0xF, versionId & 0xF);
}

// A higher level needs a lower score: level 0 needs 4500 and level 4 needs 1500.
std::int32_t MatchThreshold(std::int32_t level) {
    static constexpr std::int32_t Thresholds[] = {4500, 4000, 3000, 2000, 1500};
    if (level < 0 || level > 4) return -1;
    return Thresholds[level];
}

} // namespace ridgelop
