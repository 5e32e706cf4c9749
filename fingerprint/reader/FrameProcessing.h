#pragma once
// The integer steps of a capture: presence test, frame-to-image conversion, and the small
// mappings of the reader's answers.
#include <cstdint>

namespace ridgelop {

constexpr int FrameRows = 302;
constexpr int FrameColumns = 398;
constexpr int FrameBytes = FrameRows * FrameColumns;  // 120,196
constexpr int FrameBufferBytes = 127100;              // what the driver is given
constexpr int PresenceBlockSide = 128;
constexpr int PresenceBlockTop = 87;
constexpr int PresenceBlockLeft = 135;
constexpr int PresenceThreshold = 7;

// Number of flat 16 x 16 tiles (0 to 64) in a 128 x 128 block.
int CountFlatTiles(const std::uint8_t* block);
// A finger lies on the sensor when at most `threshold` tiles are flat.
bool FingerPresentInBlock(const std::uint8_t* block, int threshold);
// Copies the 128 x 128 presence block out of an inverted 302 x 398 frame.
void CopyPresenceBlock(const std::uint8_t* inverted, std::uint8_t* block);
// Bilinear conversion of the inverted frame into image rows 0 to 318 (row 319 is left alone).
void ConvertFrameToImage(const std::uint8_t* inverted, std::uint8_t* image);

// Key 0 to 9 of a key-button level (its low 16 bits).
int KeyFromButtonLevel(std::uint32_t level);
// "a.b.c.d" of the four 4-bit groups, most significant first; `text` holds at least 12 bytes.
void FormatVersionText(std::uint16_t versionId, char* text);

// Score threshold of a match level 0 to 4; -1 for any other level.
std::int32_t MatchThreshold(std::int32_t level);

} // namespace ridgelop
