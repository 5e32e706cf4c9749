/*
 * Checks the template codec. EncodeTemplate packs minutiae and singular points into a fixed byte
 * array: a 16-byte header, 3-byte minutia records, a checksum in byte 10 and scrambling applied to
 * the bytes after the header. DecodeTemplate reverses this, following the header's flag and count
 * bytes. The helpers build reproducible minutia lists, encode and decode through std::array
 * copies, and write plain templates by hand so decoder rules can be tested without the encoder.
 * Decoded coordinates come back offset by 144 columns and 160 rows, and angles lose their lowest
 * bit.
 */
#include "Template.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace ridgelop;

namespace {

using Bytes = std::array<std::uint8_t, TemplateBytes>;

// The fixed seed gives the same list on every run, and lists of different lengths share their
// leading entries.
std::vector<Minutia> SampleMinutiae(int count) {
    std::vector<Minutia> list;
    std::mt19937 random(1234);
    for (int i = 0; i < count; ++i) {
        Minutia m;
        m.x = 2 * static_cast<int>(random() % 120) - 120; // even, -120..118
        m.y = 2 * static_cast<int>(random() % 136) - 136; // even, -136..134
        m.angle = static_cast<std::uint8_t>(random() % 128);
        list.push_back(m);
    }
    return list;
}

// Encodes into a zero-filled array; the default SingularPoints leads to the 0x30 flag byte checked
// below.
Bytes Encode(const std::vector<Minutia>& list, SingularPoints singular = {}) {
    Bytes t{};
    EncodeTemplate(static_cast<std::int32_t>(list.size()), t.data(), list.data(), singular);
    return t;
}

struct Decoded {
    std::int32_t result = 0;
    TemplateHeader header;
    std::array<DecodedMinutia, MaxStoredMinutiae> minutiae{};
};

// Takes the bytes by value, so the caller's array is unaffected whatever DecodeTemplate does to
// its input.
Decoded Decode(Bytes t) {
    Decoded d;
    d.result = DecodeTemplate(t.data(), d.header, d.minutiae.data());
    return d;
}

// Compares only the result, the header fields and the first minutiaCount records; reserved bytes
// and slots past the count are ignored.
bool SameDecoding(const Decoded& a, const Decoded& b) {
    if (a.result != b.result || a.header.formatVersion != b.header.formatVersion ||
        a.header.minutiaCount != b.header.minutiaCount) {
        return false;
    }
    for (int i = 0; i < a.header.minutiaCount; ++i) {
        if (a.minutiae[i].column != b.minutiae[i].column || a.minutiae[i].row != b.minutiae[i].row ||
            a.minutiae[i].angle != b.minutiae[i].angle) {
            return false;
        }
    }
    return true;
}

// A plain (unscrambled, unchecked) template with the given flags and count.
Bytes PlainTemplate(std::uint8_t flags, std::uint8_t count) {
    // Byte 5 is the format version, byte 9 the flags and byte 15 the count. Record i, starting at
    // byte 16, holds magnitudes i and i + 1 and angle code i % 64, so decoded minutia 2 is column
    // 146, row 163, angle 4. The break keeps every write inside TemplateBytes.
    Bytes t{};
    t[5] = 3;
    t[9] = flags;
    t[15] = count;
    for (int i = 0; i < 80; ++i) {
        if (16 + 3 * i + 2 >= TemplateBytes) break;
        t[16 + 3 * i] = static_cast<std::uint8_t>(i);
        t[16 + 3 * i + 1] = static_cast<std::uint8_t>(i + 1);
        t[16 + 3 * i + 2] = static_cast<std::uint8_t>(i % 64);
    }
    return t;
}

} // namespace

TEST(Template, HeaderOfEncodedTemplate) {
    const Bytes t = Encode(SampleMinutiae(20));
    EXPECT_EQ(0, std::memcmp(t.data(), "ZELKO", 5));
    EXPECT_EQ(3, t[5]);
    EXPECT_EQ(1, t[6]);
    EXPECT_EQ(1, t[7]);
    EXPECT_EQ(1, t[8]);
    EXPECT_EQ(0x30, t[9]);
    // Byte 10 carries the checksum, and bytes 11–14 stay zero.
    EXPECT_EQ(TemplateChecksum(t.data()), t[10]);
    for (int i = 11; i <= 14; ++i) EXPECT_EQ(0, t[i]) << i;
    EXPECT_EQ(20, t[15]);
}

TEST(Template, EncoderReturnsChecksum) {
    const auto list = SampleMinutiae(10);
    SingularPoints singular;
    Bytes t{};
    const std::uint8_t sum = EncodeTemplate(10, t.data(), list.data(), singular);
    EXPECT_EQ(t[10], sum);
}

TEST(Template, RoundTripKeepsPositionsAndEvenAngle) {
    auto list = SampleMinutiae(50);
    // Odd angles lose their lowest bit: 37 decodes as 36 and 127 as 126, while 0 stays 0.
    list[0].angle = 37;
    list[1].angle = 127;
    list[2].angle = 0;
    const Decoded d = Decode(Encode(list));
    ASSERT_EQ(0, d.result);
    EXPECT_EQ(3, d.header.formatVersion);
    ASSERT_EQ(50, d.header.minutiaCount);
    for (int i = 0; i < 50; ++i) {
        // Encoded x and y are offsets from the image centre, so decoding adds 144 to x and 160 to
        // y.
        EXPECT_EQ(list[i].x + 144, d.minutiae[i].column) << i;
        EXPECT_EQ(list[i].y + 160, d.minutiae[i].row) << i;
        EXPECT_EQ(list[i].angle & 0x7E, d.minutiae[i].angle) << i;
        EXPECT_EQ(0, d.minutiae[i].reserved[0] | d.minutiae[i].reserved[1] | d.minutiae[i].reserved[2]);
    }
    EXPECT_EQ(36, d.minutiae[0].angle);
    EXPECT_EQ(126, d.minutiae[1].angle);
    EXPECT_EQ(0, d.minutiae[2].angle);
}

TEST(Template, MoreThan77MinutiaeKeepsTheFirst77) {
    const auto list = SampleMinutiae(120);
    const Bytes t = Encode(list);
    // Only the first 77 minutiae are stored, in list order.
    EXPECT_EQ(77, t[15]);
    const Decoded d = Decode(t);
    ASSERT_EQ(0, d.result);
    ASSERT_EQ(77, d.header.minutiaCount);
    for (int i = 0; i < 77; ++i) {
        EXPECT_EQ(list[i].x + 144, d.minutiae[i].column) << i;
        EXPECT_EQ(list[i].y + 160, d.minutiae[i].row) << i;
    }
}

TEST(Template, ZeroAndNegativeCountsGiveAnEmptyValidTemplate) {
    // A count of zero or less stores no minutiae, even with a null list. Despite the 0xAA fill,
    // the encoder still writes a header that decodes to zero minutiae.
    for (const std::int32_t count : {0, -1, INT_MIN}) {
        SingularPoints singular;
        Bytes t{};
        t.fill(0xAA);
        EncodeTemplate(count, t.data(), nullptr, singular);
        EXPECT_EQ(0, t[15]) << count;
        const Decoded d = Decode(t);
        EXPECT_EQ(0, d.result) << count;
        EXPECT_EQ(0, d.header.minutiaCount) << count;
    }
}

TEST(Template, MagnitudesAreClippedTo255) {
    std::vector<Minutia> list(3);
    // Each magnitude is clipped to 255 before its sign is applied: x = 300 gives column 144 + 255
    // = 399 and y = -1000 gives row 160 - 255 = -95. INT_MIN and INT_MAX clip the same way.
    list[0].x = 300;
    list[0].y = -1000;
    list[1].x = INT_MIN;
    list[1].y = INT_MAX;
    list[2].x = -255;
    list[2].y = 255;
    const Decoded d = Decode(Encode(list));
    ASSERT_EQ(0, d.result);
    EXPECT_EQ(144 + 255, d.minutiae[0].column);
    EXPECT_EQ(160 - 255, d.minutiae[0].row);
    EXPECT_EQ(144 - 255, d.minutiae[1].column);
    EXPECT_EQ(160 + 255, d.minutiae[1].row);
    EXPECT_EQ(144 - 255, d.minutiae[2].column);
    EXPECT_EQ(160 + 255, d.minutiae[2].row);
}

TEST(Template, AnyChangedStoredByteBreaksTheChecksum) {
    const Bytes original = Encode(SampleMinutiae(30));
    // Every byte from 16 on is covered by the checksum. Adding 1, 0x10 or 0x80 to any one of them,
    // or flipping a bit of byte 10 itself, must give TemplateChecksumMismatch.
    for (int i = 16; i < TemplateBytes; ++i) {
        for (const std::uint8_t delta : {1, 0x10, 0x80}) {
            Bytes t = original;
            t[i] = static_cast<std::uint8_t>(t[i] + delta);
            EXPECT_EQ(TemplateChecksumMismatch, Decode(t).result) << "byte " << i;
        }
    }
    Bytes t = original;
    t[10] ^= 0x01;
    EXPECT_EQ(TemplateChecksumMismatch, Decode(t).result);
}

TEST(Template, UncheckedHeaderBytesChangeNothing) {
    const Bytes original = Encode(SampleMinutiae(30));
    const Decoded expected = Decode(original);
    ASSERT_EQ(0, expected.result);
    // Altering any of these header bytes must leave the decoding exactly as before.
    for (const int i : {0, 1, 2, 3, 4, 6, 7, 11, 12, 13, 14}) {
        Bytes t = original;
        t[i] ^= 0x5A;
        EXPECT_TRUE(SameDecoding(expected, Decode(t))) << "byte " << i;
    }
}

TEST(Template, AllZeroBytesDecodeToNoMinutiae) {
    // With flag byte 0 no checksum is required, so an all-zero array decodes as version 0 with no
    // minutiae.
    const Decoded d = Decode(Bytes{});
    EXPECT_EQ(0, d.result);
    EXPECT_EQ(0, d.header.formatVersion);
    EXPECT_EQ(0, d.header.minutiaCount);
}

TEST(Template, PlainTemplateIsReadWithoutChecksumOrDescrambling) {
    Bytes t = PlainTemplate(0x10, 3);
    t[10] = 0x77; // no checksum flag: ignored
    const Decoded d = Decode(t);
    ASSERT_EQ(0, d.result);
    ASSERT_EQ(3, d.header.minutiaCount);
    EXPECT_EQ(144 + 2, d.minutiae[2].column);
    EXPECT_EQ(160 + 3, d.minutiae[2].row);
    EXPECT_EQ(4, d.minutiae[2].angle);
}

TEST(Template, SignBitsOfRecords) {
    Bytes t = PlainTemplate(0x10, 1);
    // Magnitudes are 10 for x and 20 for y; bits 0x80 and 0x40 mark x and y as negative, and 5 is
    // half the angle. This gives column 144 - 10 = 134, row 160 - 20 = 140 and angle 10.
    t[16] = 10;
    t[17] = 20;
    t[18] = 0x80 | 0x40 | 5;
    const Decoded d = Decode(t);
    ASSERT_EQ(0, d.result);
    EXPECT_EQ(134, d.minutiae[0].column);
    EXPECT_EQ(140, d.minutiae[0].row);
    EXPECT_EQ(10, d.minutiae[0].angle);
}

TEST(Template, CountRules) {
    struct Case {
        std::uint8_t flags;
        std::uint8_t count;
        std::int32_t result;
        int decodedCount;
    };
    // With flag 0x10, a count above 77 is refused with -2. Without that flag, counts 78–80 are
    // clipped to 77 and 81 or more give -3. Whenever decoding succeeds, record 76 is read as
    // column 144 + 76.
    const Case cases[] = {
        {0x10, 77, 0, 77},  {0x10, 78, -2, -1}, {0x10, 255, -2, -1}, {0x00, 77, 0, 77},
        {0x00, 78, 0, 77},  {0x00, 79, 0, 77},  {0x00, 80, 0, 77},   {0x00, 81, -3, -1},
        {0x00, 255, -3, -1},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(PlainTemplate(c.flags, c.count));
        EXPECT_EQ(c.result, d.result) << int(c.flags) << "/" << int(c.count);
        if (c.result == 0) {
            EXPECT_EQ(c.decodedCount, d.header.minutiaCount);
            EXPECT_EQ(144 + 76, d.minutiae[76].column);
        }
    }
}

TEST(Template, DecoderStaysInsideItsBuffers) {
    // Exactly-sized heap buffers: a read or write past them shows under AddressSanitizer.
    for (const std::uint8_t count : {77, 80, 255}) {
        for (const std::uint8_t flags : {0x00, 0x10, 0x30}) {
            auto t = std::make_unique<std::uint8_t[]>(TemplateBytes);
            const Bytes plain = PlainTemplate(flags, count);
            std::memcpy(t.get(), plain.data(), TemplateBytes);
            auto minutiae = std::make_unique<DecodedMinutia[]>(MaxStoredMinutiae);
            TemplateHeader header;
            DecodeTemplate(t.get(), header, minutiae.get());
        }
    }
}

TEST(Template, ScrambleThenDescrambleGivesBytesBack) {
    std::mt19937 random(99);
    for (int round = 0; round < 20; ++round) {
        Bytes t;
        for (auto& b : t) b = static_cast<std::uint8_t>(random());
        const Bytes original = t;
        // The contents are random, header included, and must come back byte for byte: scrambling
        // is reversible and leaves bytes 0–15 as they were.
        ScrambleTemplate(t.data());
        EXPECT_EQ(0, std::memcmp(t.data(), original.data(), 16)) << "header is never scrambled";
        EXPECT_NE(original, t);
        DescrambleTemplate(t.data());
        EXPECT_EQ(original, t);
    }
}

TEST(Template, ScramblingIsNibbleWise) {
    // Whatever the key: a low nibble never carries into the high one, and each nibble moves alone.
    Bytes zero{}, lowFull{}, highStep{};
    lowFull[16] = 0x0F;
    highStep[16] = 0x1F;
    ScrambleTemplate(zero.data());
    ScrambleTemplate(lowFull.data());
    ScrambleTemplate(highStep.data());
    // Byte 16 gets inputs 0x00, 0x0F and 0x1F. The first two share a high nibble and the last two
    // share a low nibble, while the third's high nibble is one more than the second's. Each output
    // nibble must therefore depend only on its own input nibble, and a step of one in the high
    // nibble must give a step of one in the output.
    EXPECT_EQ(zero[16] >> 4, lowFull[16] >> 4);
    EXPECT_EQ(lowFull[16] & 0x0F, highStep[16] & 0x0F);
    EXPECT_EQ(((lowFull[16] >> 4) + 1) & 0x0F, highStep[16] >> 4);
}

TEST(Template, OneChangedMinutiaChangesOnlyItsRecordAndChecksum) {
    auto list = SampleMinutiae(40);
    const Bytes a = Encode(list);
    list[7].x += 2;
    list[7].angle = static_cast<std::uint8_t>((list[7].angle + 10) % 128);
    const Bytes b = Encode(list);
    for (int i = 0; i < TemplateBytes; ++i) {
        // Record 7 occupies bytes 37–39. Every byte outside it, apart from the checksum, must
        // match, so scrambling one byte does not depend on the other bytes.
        const bool inRecord = i >= 16 + 3 * 7 && i < 16 + 3 * 8;
        if (!inRecord && i != 10) {
            EXPECT_EQ(a[i], b[i]) << i;
        }
    }
}

TEST(Template, SingularPointsWhenStageSucceeded) {
    SingularPoints singular;
    // Stage code 2 lets the encoder store singular points, whereas with code 1, tested below,
    // nothing is stored.
    singular.stageCode = 2;
    singular.column = {150, 100, 0, 144};
    singular.row = {170, 120, 50, 400};
    singular.found = {true, true, false, true};
    std::vector<Minutia> list = SampleMinutiae(5);
    Bytes t{};
    EncodeTemplate(5, t.data(), list.data(), singular);

    // Points with both coordinates non-zero are centred in place; slot 3 has a zero column.
    EXPECT_EQ(6, singular.column[0]);
    EXPECT_EQ(10, singular.row[0]);
    EXPECT_EQ(-44, singular.column[1]);
    EXPECT_EQ(-40, singular.row[1]);
    EXPECT_EQ(0, singular.column[2]);
    EXPECT_EQ(50, singular.row[2]);
    EXPECT_EQ(0, singular.column[3]);
    EXPECT_EQ(240, singular.row[3]);

    // The three found slots add their flag bits to the usual 0x30, and the checksum stays valid.
    EXPECT_EQ(0x30 | 0x08 | 0x04 | 0x01, t[9]);
    ASSERT_EQ(t[10], TemplateChecksum(t.data()));
    DescrambleTemplate(t.data());
    // Slot records start at byte 248 with two magnitude bytes each: index 0 holds (6, 10), index 1
    // (44, 40), index 2 nothing and index 3 (0, 240). Byte 247 holds the sign bits.
    EXPECT_EQ(6, t[248]);
    EXPECT_EQ(10, t[249]);
    EXPECT_EQ(44, t[250]);
    EXPECT_EQ(40, t[251]);
    EXPECT_EQ(0, t[252]); // slot 3 not found: stays 0
    EXPECT_EQ(0, t[253]);
    EXPECT_EQ(0, t[254]);
    EXPECT_EQ(240, t[255]);
    EXPECT_EQ(0x20 | 0x10, t[247]); // only slot 2 is negative, in x and y
}

TEST(Template, SingularSlotsStoreLowByteOfMagnitude) {
    SingularPoints singular;
    singular.stageCode = 2;
    // Column 444 centres to 300 and row -100 centres to -260. The stored bytes are 300 & 0xFF = 44
    // and 260 & 0xFF = 4, and the negative row of slot 0 sets 0x40 in byte 247.
    singular.column = {144 + 300, 0, 0, 0};
    singular.row = {160 - 260, 0, 0, 0};
    singular.found = {true, false, false, false};
    Bytes t{};
    EncodeTemplate(0, t.data(), nullptr, singular);
    DescrambleTemplate(t.data());
    EXPECT_EQ(300 & 0xFF, t[248]);
    EXPECT_EQ(260 & 0xFF, t[249]);
    EXPECT_EQ(0x40, t[247]);
}

TEST(Template, NoSingularBitsWhenStageFailed) {
    SingularPoints singular;
    // With stage code 1, the encoder leaves the singular points as they are: no flag bits, no
    // centring, and zeroes in bytes 247–255.
    singular.stageCode = 1;
    singular.column = {150, 100, 120, 130};
    singular.row = {170, 120, 130, 140};
    singular.found = {true, true, true, true};
    Bytes t{};
    EncodeTemplate(0, t.data(), nullptr, singular);
    EXPECT_EQ(0x30, t[9]);
    EXPECT_EQ(150, singular.column[0]); // not centred
    DescrambleTemplate(t.data());
    for (int i = 247; i < 256; ++i) EXPECT_EQ(0, t[i]) << i;
}

TEST(Template, ExtractionResultForm) {
    ExtractionResult result;
    // Of the 150 counted minutiae, the ExtractionResult form keeps the first 77, as the list form
    // does.
    result.count = 150;
    for (int i = 0; i < MaxMinutiae; ++i) {
        result.minutiae[i].x = (i % 50) * 2 - 50;
        result.minutiae[i].y = 10;
        result.minutiae[i].angle = static_cast<std::uint8_t>(i % 128);
    }
    Bytes t{};
    EncodeTemplate(result, t.data());
    const Decoded d = Decode(t);
    ASSERT_EQ(0, d.result);
    ASSERT_EQ(77, d.header.minutiaCount);
    EXPECT_EQ(144 + result.minutiae[76].x, d.minutiae[76].column);
}

TEST(Template, CentreSingularPointsLeavesZeroCoordinates) {
    SingularPoints p;
    // Centring subtracts 144 and 160 only when both coordinates are non-zero: (144, 160) becomes
    // (0, 0), while (0, 5) and (10, 0) are left alone.
    p.column = {144, 0, 10, 0};
    p.row = {160, 5, 0, 0};
    CentreSingularPoints(p);
    EXPECT_EQ(0, p.column[0]);
    EXPECT_EQ(0, p.row[0]);
    EXPECT_EQ(0, p.column[1]);
    EXPECT_EQ(5, p.row[1]);
    EXPECT_EQ(10, p.column[2]);
    EXPECT_EQ(0, p.row[2]);
}
