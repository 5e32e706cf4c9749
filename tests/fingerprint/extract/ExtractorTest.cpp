/*
 * Runs ExtractTemplate on synthetic and extreme images. Blank, null and pathological frames must
 * give bounded minutia counts. Minutiae planted in gratings and printed fingers must be found with
 * their kind and direction. The list must keep its coordinate ranges and x order. Repeated runs
 * must give the same result, two impressions of one finger must share minutiae, and four encoded
 * templates must match stored hex exactly. Describe turns a result into text for failure messages
 * and Fingerprint hashes one for determinism checks. Minutia coordinates are centred, so tests add
 * 144 to x and 160 to y to get image pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Extractor.h"
#include "Template.h"
#include "TestSupport.h"

namespace ridgelop {
namespace {

using test::AngleApart;
using test::MinutiaDegrees;

std::string Describe(const ExtractionResult& r) {
    std::string s = "count " + std::to_string(r.count) + ":";
    // The loop is bounded by MaxMinutiae as well as count, so a wrong count cannot read past the
    // minutia array.
    for (int i = 0; i < std::min(r.count, MaxMinutiae); ++i) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " {%d,%d,%d,%d}", r.minutiae[i].x, r.minutiae[i].y, r.minutiae[i].angle,
                      r.minutiae[i].kind);
        s += buffer;
    }
    char buffer[128];
    // snprintf truncates at 128 bytes rather than overflowing, so even extreme field values only
    // shorten the message.
    std::snprintf(buffer, sizeof buffer, " singular %d [%d %d %d %d] (%d,%d) (%d,%d) (%d,%d) (%d,%d)",
                  r.singular.stageCode, r.singular.found[0], r.singular.found[1], r.singular.found[2],
                  r.singular.found[3], r.singular.column[0], r.singular.row[0], r.singular.column[1],
                  r.singular.row[1], r.singular.column[2], r.singular.row[2], r.singular.column[3],
                  r.singular.row[3]);
    return s + buffer;
}

// FNV-1a over the whole result (determinism checks).
std::uint64_t Fingerprint(const ExtractionResult& r) {
    std::uint64_t h = 1469598103934665603ull;
    // Each value is widened to int64 and folded in as 8 bytes, lowest first, so a negative x such
    // as -2 hashes through its sign-extended bytes.
    auto add = [&](std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<std::uint8_t>(v >> (8 * i));
            h *= 1099511628211ull;
        }
    };
    add(r.count);
    for (int i = 0; i < std::min(r.count, MaxMinutiae); ++i) {
        add(r.minutiae[i].x);
        add(r.minutiae[i].y);
        add(r.minutiae[i].angle);
        add(r.minutiae[i].kind);
    }
    add(r.singular.stageCode);
    // All four singular slots are hashed, including unfilled ones, so a change in any slot's
    // leftover values also changes the hash.
    for (int s = 0; s < 4; ++s) {
        add(r.singular.found[s]);
        add(r.singular.column[s]);
        add(r.singular.row[s]);
    }
    return h;
}

TEST(Extractor, WhiteImageHasNoMinutiae) {
    const synthfp::Image white = synthfp::WhiteImage();
    const ExtractionResult r = ExtractTemplate(white.pixels.data());
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.singular.stageCode, 0);
}

TEST(Extractor, NullImageHasNoMinutiae) { EXPECT_EQ(ExtractTemplate(nullptr).count, 0); }

TEST(Extractor, ExtremeImagesAreHandled) {
    std::vector<std::uint8_t> image(ImageBytes);
    for (int pattern = 0; pattern < 4; ++pattern) {
        for (int i = 0; i < ImageBytes; ++i) {
            const int x = i % ImageColumns, y = i / ImageColumns;
            // The patterns are all black, a one-pixel checkerboard, a checkerboard of 2 x 2 cells,
            // and a texture of x * 7 xor y * 13. Only the count's range is checked.
            image[i] = pattern == 0   ? 0
                       : pattern == 1 ? ((x + y) % 2 ? 255 : 0)
                       : pattern == 2 ? ((x / 2 + y / 2) % 2 ? 255 : 0)
                                      : static_cast<std::uint8_t>((x * 7) ^ (y * 13));
        }
        const ExtractionResult r = ExtractTemplate(image.data());
        EXPECT_GE(r.count, 0) << pattern;
        EXPECT_LE(r.count, MaxMinutiae) << pattern;
    }
}

// A sensor without a finger: white with a little noise.
TEST(Extractor, EmptySensorGivesNoMinutiae) {
    const synthfp::Finger finger = synthfp::MakeFinger({});
    for (double noise : {2.0, 5.0, 8.0}) {
        synthfp::ImpressionSpec empty;
        empty.cropX1 = 0; // nothing of the finger in view
        empty.noise = noise;
        // The seed is taken from the noise level (2, 5, 8), so each run draws different noise.
        empty.seed = static_cast<std::uint64_t>(noise);
        const ExtractionResult r = ExtractTemplate(synthfp::RenderImpression(finger, empty).pixels.data());
        EXPECT_EQ(r.count, 0) << noise << ": " << Describe(r);
        EXPECT_EQ(r.singular.stageCode, 0);
    }
}

// Random grey levels everywhere: the list stays bounded and ordered.
TEST(Extractor, RandomFramesStayWithinBounds) {
    for (std::uint64_t seed : {1, 2, 3}) {
        const ExtractionResult r = ExtractTemplate(synthfp::NoiseImage(seed).pixels.data());
        EXPECT_LE(r.count, MaxMinutiae);
        // Order is checked only over the first MaxStoredMinutiae entries, the ones a template
        // keeps.
        for (int i = 1; i < std::min(r.count, MaxStoredMinutiae); ++i) EXPECT_GE(r.minutiae[i - 1].x, r.minutiae[i].x);
    }
}

struct GratingCase {
    double ridgeDegrees;
    double period;
};

class PlantedInGratings : public ::testing::TestWithParam<GratingCase> {};

// Endings and bifurcations planted in a grating of any direction are found within a few pixels,
// with their kind and direction.
TEST_P(PlantedInGratings, FoundWithKindAndDirection) {
    synthfp::GratingSpec recipe;
    recipe.ridgeDegrees = GetParam().ridgeDegrees;
    recipe.period = GetParam().period;
    recipe.endings = {{110, 120}};
    recipe.bifurcations = {{180, 210}};
    synthfp::GroundTruth truth;
    const synthfp::Image image = synthfp::MakeGrating(recipe, &truth);
    const ExtractionResult r = ExtractTemplate(image.pixels.data());
    for (const synthfp::TrueMinutia& t : truth.minutiae) {
        bool found = false;
        for (int i = 0; i < r.count; ++i) {
            const Minutia& m = r.minutiae[i];
            // Converts from centred coordinates to image pixels and skips minutiae more than 6
            // pixels from the planted one.
            if (std::hypot(m.x + 144 - t.at.x, m.y + 160 - t.at.y) > 6) continue;
            found = true;
            // The kind is 1 for an ending and 0 for a bifurcation.
            EXPECT_EQ(m.kind, t.kind == synthfp::MinutiaKind::Ending ? 1 : 0);
            EXPECT_LT(AngleApart(MinutiaDegrees(m), t.directionDegrees), 25)
                << MinutiaDegrees(m) << " vs " << t.directionDegrees;
        }
        EXPECT_TRUE(found) << "planted at " << t.at.x << "," << t.at.y << "; " << Describe(r);
    }
    // Two minutiae are planted, so at most 6 allows a few spurious ones along the grating.
    EXPECT_LE(r.count, 6) << Describe(r);
}

// Eight directions 22.5 degrees apart at period 9, plus four more directions with periods from 7
// to 12.
INSTANTIATE_TEST_SUITE_P(Directions, PlantedInGratings,
                         ::testing::Values(GratingCase{0, 9}, GratingCase{22.5, 9}, GratingCase{45, 9},
                                           GratingCase{67.5, 9}, GratingCase{90, 9}, GratingCase{112.5, 9},
                                           GratingCase{135, 9}, GratingCase{157.5, 9}, GratingCase{10, 8},
                                           GratingCase{100, 11}, GratingCase{150, 7}, GratingCase{35, 12}));

TEST(Extractor, PlantedMinutiaeInAPrint) {
    const synthfp::Finger finger = synthfp::MakeFinger(test::PlantedFingerSpec());
    const ExtractionResult r = ExtractTemplate(synthfp::RenderImpression(finger, {}).pixels.data());
    for (const synthfp::TrueMinutia& t : finger.truth.minutiae) {
        bool found = false;
        for (int i = 0; i < r.count; ++i) {
            const Minutia& m = r.minutiae[i];
            if (std::hypot(m.x + 144 - t.at.x, m.y + 160 - t.at.y) <= 8 &&
                m.kind == (t.kind == synthfp::MinutiaKind::Ending ? 1 : 0) &&
                AngleApart(MinutiaDegrees(m), t.directionDegrees) < 30)
                found = true;
        }
        EXPECT_TRUE(found) << "planted at " << t.at.x << "," << t.at.y << "; " << Describe(r);
    }
}

TEST(Extractor, OrderIsNearestFirstThenByX) {
    synthfp::FingerSpec recipe;
    recipe.seed = 5;
    const ExtractionResult r = ExtractTemplate(synthfp::RenderImpression(synthfp::MakeFinger(recipe), {}).pixels.data());
    ASSERT_GT(r.count, 10);
    // Beyond the stored prefix the list is not required to be in x order.
    const int stored = std::min(r.count, MaxStoredMinutiae);
    for (int i = 1; i < stored; ++i) EXPECT_GE(r.minutiae[i - 1].x, r.minutiae[i].x);
    for (int i = 0; i < r.count; ++i) {
        EXPECT_EQ(r.minutiae[i].x % 2, 0);
        EXPECT_EQ(r.minutiae[i].y % 2, 0);
        // The ranges in image pixels are x 24 to 262 (-120 + 144, 118 + 144) and y 24 to 294 (-136
        // + 160, 134 + 160), all on even pixels.
        EXPECT_GE(r.minutiae[i].x, -120);
        EXPECT_LE(r.minutiae[i].x, 118);
        EXPECT_GE(r.minutiae[i].y, -136);
        EXPECT_LE(r.minutiae[i].y, 134);
        EXPECT_LT(r.minutiae[i].angle, 128);
    }
}

TEST(Extractor, SameImageSameResultWhateverCameBefore) {
    synthfp::FingerSpec a, b;
    a.seed = 31;
    b.seed = 32;
    b.pattern = synthfp::Pattern::Whorl;
    const synthfp::Image imageA = synthfp::RenderImpression(synthfp::MakeFinger(a), {});
    const synthfp::Image imageB = synthfp::RenderImpression(synthfp::MakeFinger(b), {});
    const std::uint64_t first = Fingerprint(ExtractTemplate(imageA.pixels.data()));
    // Extracting a different image between the two runs of imageA would expose any state left over
    // from one call to the next.
    const std::uint64_t other = Fingerprint(ExtractTemplate(imageB.pixels.data()));
    const std::uint64_t again = Fingerprint(ExtractTemplate(imageA.pixels.data()));
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

// A shifted and slightly turned impression shows most of the same minutiae where the shift puts them.
TEST(Extractor, ImpressionsOfOneFingerShareMinutiae) {
    synthfp::FingerSpec recipe;
    recipe.seed = 41;
    const synthfp::Finger finger = synthfp::MakeFinger(recipe);
    const ExtractionResult base = ExtractTemplate(synthfp::RenderImpression(finger, {}).pixels.data());
    synthfp::ImpressionSpec moved;
    moved.seed = 2;
    moved.shiftX = 10;
    moved.shiftY = -8;
    moved.rotationDegrees = 4;
    moved.noise = 6;
    moved.distortion = 2;
    const ExtractionResult other = ExtractTemplate(synthfp::RenderImpression(finger, moved).pixels.data());
    int central = 0, matched = 0;
    for (int i = 0; i < base.count; ++i) {
        const Minutia& m = base.minutiae[i];
        // Only central minutiae are counted, because the shifted, cropped impression may lose
        // those near the edges.
        if (std::abs(m.x) > 70 || std::abs(m.y) > 80) continue;
        ++central;
        // MapToImpression places the base minutia where the shift, turn and distortion move it.
        // The direction is compared after adding the same rotation.
        const synthfp::Point p = synthfp::MapToImpression(moved, {m.x + 144.0, m.y + 160.0});
        for (int j = 0; j < other.count; ++j) {
            const Minutia& o = other.minutiae[j];
            if (std::hypot(o.x + 144 - p.x, o.y + 160 - p.y) <= 8 &&
                AngleApart(MinutiaDegrees(o), MinutiaDegrees(m) + moved.rotationDegrees) < 30) {
                ++matched;
                break;
            }
        }
    }
    // More than 8 central minutiae are required so the percentage rests on enough points.
    ASSERT_GT(central, 8);
    // Integer percentage: for example 5 of 9 gives 500 / 9 = 55, which passes, while 4 of 9 gives
    // 44, which fails.
    EXPECT_GE(matched * 100 / central, 50) << matched << " of " << central;
}

struct FrozenCase {
    std::uint64_t seed;
    synthfp::Pattern pattern;
    const char* templateHex; // the 256 stored bytes
};

std::string TemplateHex(ExtractionResult r) {
    std::uint8_t bytes[TemplateBytes];
    // r is taken by value and encoded into the TemplateBytes buffer. Each byte becomes two
    // lowercase hex digits, so 256 bytes give 512 characters.
    EncodeTemplate(r, bytes);
    std::string hex;
    for (std::uint8_t b : bytes) {
        char two[3];
        // two holds two digits and the terminator, and %02x pads single-digit bytes such as 0x0b.
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

// Stored templates depend on every detail of the extraction: these templates must not change.
TEST(Extractor, FrozenTemplates) {
    const FrozenCase cases[] = {
        {101, synthfp::Pattern::RightLoop,
         "5a454c4b4f030101013a90000000002f86b696650b978cdca5f4d76132779054a39346ed54fd82113a3d2860e530a9bef16c0cff5d507910f3844143f21e394e"
         "403407839ab6ade1bb8c3e7022f7281bd842583699ed3cea62270e2b445aeb7117949f7232a857012fd74c13390de2c40419f74fc92c5a90f814f9c8027aeb09"
         "f7e8340ab88210e47db94dfe1010f85ec4f7de72a36236c4a4254417c3c1df83e38c3bffe8354e17176c58544bfcc5b386574a8f41927b4b754cd772ab391d1e"
         "f1a65a1e4aa0a476161e42300a8df483151a2b4e185e8bb423f6afa11e45f736f2b1a1ddb96b3fb63f1fc09b20efbb920934d9a8b902250ffddb11e48fd2359b"},
        {102, synthfp::Pattern::LeftLoop,
         "5a454c4b4f0301010138a6000000002f86d2d777037c9a02a902ff2748c3706aa5975ccd1b0d6e18409d1c78b916c3a4148630c473e45b3cbbc76d73cd223d09"
         "4e20fe8188a1bb1b769a5c87360bfa2fb68166626de7483f54e57b1d56c6d7356a8c49b8267cefe52f1c2a1f28ffc611e605f823912b3252ff0021edfe3c15f7"
         "c1d7260abb8a042c67fd58e43adfe04886ff1475a7425ad67c063a2bc7c1df83e38c3bffe8354e17176c58544bfcc5b386574a8f41927b4b754cd772ab391d1e"
         "f1a65a1e4aa0a476161e42300a8df483151a2b4e185e8bb423f6afa11e45f736f2b1a1ddb96b3fb63f1fc09b20efbb920934d9a8b9022587fddb11e44f8a359b"},
        {103, synthfp::Pattern::Whorl,
         "5a454c4b4f030101013c13000000003794b6da83fb3f92ec8f04bf275ca96e7ebdd456c95a0d8a7e4495277cd120c7c2308af09379408e32f9b4618d2930dbde"
         "5e2c1d9fb8cccbd353a87cba48e51129b644624843f7742d581769114ce0db1b378a57e526881de51dc1281734fffe06e43bc52fa9d93ca456f41115e43e1fed"
         "051b201c607000da6fbb47ec30c8ec62c4ebf668af283fceac452c19ce09f7132fc0b53d3a20924feeb268e4ab1a55159cedae8bf6927b4b754cd772ab391d1e"
         "f1a65a1e4aa0a476161e42300a8df483151a2b4e185e8bb423f6afa11e45f736f2b1a1ddb96b3fb63f1fc09b20efbb920934d9a8b9022587f5d325ec4f8a359b"},
        {104, synthfp::Pattern::Arch,
         "5a454c4b4f03010101302d000000002b92a0ba792f7b9eea8904dd414491706887f358d3581f4e1e5683067cd170c7ac107e30c26f2a542825e0539bdd22d7f3"
         "5042bc877cbfab318f8a5ab526e1f313c09458862aef2a4e5ecd5717a428d7f5ca845d8522b25cf943113ae78cfdeaf3f27ddf35b32c54a6351cf3e004323313"
         "adf94c06d8a4300985f54202e6fe1250a5bdc6ec6920af86507be407f9c1df83e38c3bffe8354e17176c58544bfcc5b386574a8f41927b4b754cd772ab391d1e"
         "f1a65a1e4aa0a476161e42300a8df483151a2b4e185e8bb423f6afa11e45f736f2b1a1ddb96b3fb63f1fc09b20efbb920934d9a8b90225c7f9c311e44f8a359b"},
    };
    for (const FrozenCase& k : cases) {
        synthfp::FingerSpec recipe;
        recipe.seed = k.seed;
        recipe.pattern = k.pattern;
        synthfp::ImpressionSpec impression;
        impression.seed = k.seed;
        impression.noise = 4;
        // The impression seed equals the finger seed and the noise is 4. The hex strings are exact
        // outputs, so any change in rendering, extraction or encoding makes this test fail.
        const synthfp::Image image = synthfp::RenderImpression(synthfp::MakeFinger(recipe), impression);
        const ExtractionResult r = ExtractTemplate(image.pixels.data());
        EXPECT_EQ(TemplateHex(r), k.templateHex) << k.seed << " " << Describe(r);
    }
}

} // namespace
} // namespace ridgelop
