#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Extractor.h"
#include "TestSupport.h"

namespace ridgelop {
namespace {

using test::AngleApart;
using test::MinutiaDegrees;

std::string Describe(const ExtractionResult& r) {
    std::string s = "count " + std::to_string(r.count) + ":";
    for (int i = 0; i < std::min(r.count, MaxMinutiae); ++i) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " {%d,%d,%d,%d}", r.minutiae[i].x, r.minutiae[i].y, r.minutiae[i].angle,
                      r.minutiae[i].kind);
        s += buffer;
    }
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, " singular %d [%d %d %d %d] (%d,%d) (%d,%d) (%d,%d) (%d,%d)",
                  r.singular.stageCode, r.singular.found[0], r.singular.found[1], r.singular.found[2],
                  r.singular.found[3], r.singular.column[0], r.singular.row[0], r.singular.column[1],
                  r.singular.row[1], r.singular.column[2], r.singular.row[2], r.singular.column[3],
                  r.singular.row[3]);
    return s + buffer;
}

// FNV-1a over the whole result.
std::uint64_t Fingerprint(const ExtractionResult& r) {
    std::uint64_t h = 1469598103934665603ull;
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
    synthfp::GratingSpec spec;
    spec.ridgeDegrees = GetParam().ridgeDegrees;
    spec.period = GetParam().period;
    spec.endings = {{110, 120}};
    spec.bifurcations = {{180, 210}};
    synthfp::GroundTruth truth;
    const synthfp::Image image = synthfp::MakeGrating(spec, &truth);
    const ExtractionResult r = ExtractTemplate(image.pixels.data());
    for (const synthfp::TrueMinutia& t : truth.minutiae) {
        bool found = false;
        for (int i = 0; i < r.count; ++i) {
            const Minutia& m = r.minutiae[i];
            if (std::hypot(m.x + 144 - t.at.x, m.y + 160 - t.at.y) > 6) continue;
            found = true;
            EXPECT_EQ(m.kind, t.kind == synthfp::MinutiaKind::Ending ? 1 : 0);
            EXPECT_LT(AngleApart(MinutiaDegrees(m), t.directionDegrees), 25)
                << MinutiaDegrees(m) << " vs " << t.directionDegrees;
        }
        EXPECT_TRUE(found) << "planted at " << t.at.x << "," << t.at.y << "; " << Describe(r);
    }
    EXPECT_LE(r.count, 6) << Describe(r);
}

INSTANTIATE_TEST_SUITE_P(Directions, PlantedInGratings,
                         ::testing::Values(GratingCase{0, 9}, GratingCase{22.5, 9}, GratingCase{45, 9},
                                           GratingCase{67.5, 9}, GratingCase{90, 9}, GratingCase{112.5, 9},
                                           GratingCase{135, 9}, GratingCase{157.5, 9}, GratingCase{10, 8},
                                           GratingCase{100, 11}, GratingCase{150, 7}, GratingCase{35, 12}));

TEST(Extractor, PlantedMinutiaeInAPrint) {
    synthfp::FingerSpec spec;
    spec.seed = 21;
    spec.planted = {{{95, 200}, synthfp::MinutiaKind::Ending, false},
                    {{195, 110}, synthfp::MinutiaKind::Bifurcation, false},
                    {{200, 215}, synthfp::MinutiaKind::Ending, true}};
    const synthfp::Finger finger = synthfp::MakeFinger(spec);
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
    synthfp::FingerSpec spec;
    spec.seed = 5;
    const ExtractionResult r = ExtractTemplate(synthfp::RenderImpression(synthfp::MakeFinger(spec), {}).pixels.data());
    ASSERT_GT(r.count, 10);
    const int stored = std::min(r.count, MaxStoredMinutiae);
    for (int i = 1; i < stored; ++i) EXPECT_GE(r.minutiae[i - 1].x, r.minutiae[i].x);
    for (int i = 0; i < r.count; ++i) {
        EXPECT_EQ(r.minutiae[i].x % 2, 0);
        EXPECT_EQ(r.minutiae[i].y % 2, 0);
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
    const std::uint64_t other = Fingerprint(ExtractTemplate(imageB.pixels.data()));
    const std::uint64_t again = Fingerprint(ExtractTemplate(imageA.pixels.data()));
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

// A shifted and slightly turned impression shows most of the same minutiae where the shift puts them.
TEST(Extractor, ImpressionsOfOneFingerShareMinutiae) {
    synthfp::FingerSpec spec;
    spec.seed = 41;
    const synthfp::Finger finger = synthfp::MakeFinger(spec);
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
        if (std::abs(m.x) > 70 || std::abs(m.y) > 80) continue;
        ++central;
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
    ASSERT_GT(central, 8);
    EXPECT_GE(matched * 100 / central, 50) << matched << " of " << central;
}

struct FrozenCase {
    std::uint64_t seed;
    synthfp::Pattern pattern;
    std::int32_t count;
    std::uint64_t fingerprint;
};

// Stored templates depend on every detail of the extraction: these results must not change.
TEST(Extractor, FrozenResults) {
    const FrozenCase cases[] = {
        {101, synthfp::Pattern::RightLoop, 48, 0x8b98d46f17e9b7b0},
        {102, synthfp::Pattern::LeftLoop, 47, 0x4f51c4bb255b91a3},
        {103, synthfp::Pattern::Whorl, 56, 0x26a69d808ad51ab6},
        {104, synthfp::Pattern::Arch, 43, 0x2893851e90e59a0b},
    };
    for (const FrozenCase& k : cases) {
        synthfp::FingerSpec spec;
        spec.seed = k.seed;
        spec.pattern = k.pattern;
        const ExtractionResult r = ExtractTemplate(synthfp::RenderImpression(synthfp::MakeFinger(spec), {}).pixels.data());
        EXPECT_EQ(r.count, k.count) << k.seed;
        EXPECT_EQ(Fingerprint(r), k.fingerprint) << k.seed << " 0x" << std::hex << Fingerprint(r) << std::dec << " "
                                                 << Describe(r);
    }
}

} // namespace
} // namespace ridgelop
