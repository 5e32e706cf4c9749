#pragma once
// The 256-byte fingerprint template: layout, encoder (with scrambling and checksum) and decoder.
#include <cstdint>

#include "FeatureTypes.h"

namespace ridgelop {

// Byte offsets and flag bits of the stored template.
namespace TemplateLayout {
constexpr int Magic = 0; // "ZELKO", no terminator
constexpr int FormatVersion = 5;
constexpr int Scrambled = 8;
constexpr int TemplateFlags = 9;
constexpr int Checksum = 10;
constexpr int MinutiaCount = 15;
constexpr int Minutiae = 16;      // 77 records of 3 bytes
constexpr int SingularSigns = 247;
constexpr int SingularPointSlots = 248; // 4 slots of (|x|, |y|)
constexpr int ScrambledFirst = 16;      // bytes 16-255 are scrambled and summed

constexpr std::uint8_t FlagChecksum = 0x20;
constexpr std::uint8_t FlagCountRule = 0x10;
constexpr std::uint8_t FlagSlot[4] = {0x08, 0x04, 0x02, 0x01};
} // namespace TemplateLayout

constexpr std::uint8_t CurrentFormatVersion = 3;

struct TemplateHeader {
    std::int32_t formatVersion = 0;
    std::uint8_t minutiaCount = 0;
};

// One minutia as the decoder gives it: image column and row, even angle 0 to 126 (128ths of a turn).
struct DecodedMinutia {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::uint8_t angle = 0;
    std::uint8_t reserved[3] = {0, 0, 0};
};

// Decoder results.
constexpr std::int32_t TemplateOk = 0;
constexpr std::int32_t TemplateCountTooLarge = -2;      // count rule flag set, count above 77
constexpr std::int32_t TemplateOldCountTooLarge = -3;   // count rule flag clear, count above 80
constexpr std::int32_t TemplateChecksumMismatch = -4;

// Moves the singular points that have both coordinates non-zero to centre-relative values.
void CentreSingularPoints(SingularPoints& points);

// Fills all 256 bytes of `templ` from the first min(count, 77) entries of `list`
// (x and y centre-relative). Centres `singular` in place when its stage succeeded.
// Returns the checksum byte.
std::uint8_t EncodeTemplate(std::int32_t count, std::uint8_t* templ, const Minutia* list,
                            SingularPoints& singular);

// Convenience form for the extractor's hand-over record (its singular points are centred in place).
std::uint8_t EncodeTemplate(ExtractionResult& result, std::uint8_t* templ);

void ScrambleTemplate(std::uint8_t* templ);
void DescrambleTemplate(std::uint8_t* templ);
// Sum of bytes 16 to 255 modulo 256.
std::uint8_t TemplateChecksum(const std::uint8_t* templ);

// Decodes 256 bytes in place (they are descrambled); `minutiae` holds at least 77 entries.
// Returns TemplateOk or a negative code; never touches memory beyond the 256 bytes and 77 entries.
std::int32_t DecodeTemplate(std::uint8_t* templ, TemplateHeader& header, DecodedMinutia* minutiae);

} // namespace ridgelop
