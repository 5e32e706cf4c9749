/*
 * Tests the synthetic fingerprint generator. Written PGM files must read back unchanged, and
 * malformed ones must be refused. Rendering must depend only on the seed, with dark ridges on
 * white that stays white outside the crop window. Ground-truth minutiae must follow the
 * impression's shift, rotation and crop, and a shifted impression must show the same pixels moved.
 * Fingers come from MakeFinger with a FingerSpec and are then rendered or mapped through an
 * ImpressionSpec.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "SynthFp.h"

namespace synthfp {
namespace {

std::string TempPath(const std::string& name) {
    // The process id in the name keeps test processes running at the same time from sharing one
    // file.
    return (std::filesystem::temp_directory_path() / ("synthfp_test_" + std::to_string(::getpid()) + "_" + name)).string();
}

TEST(SynthFp, PgmRoundTrip) {
    const Image image = NoiseImage(7);
    const std::string path = TempPath("noise.pgm");
    ASSERT_TRUE(WritePgm(path, image));
    const auto back = ReadPgm(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, ImageWidth);
    EXPECT_EQ(back->height, ImageHeight);
    EXPECT_EQ(back->pixels, image.pixels);
    std::filesystem::remove(path);
}

TEST(SynthFp, BadPgmIsRefused) {
    const std::string path = TempPath("bad.pgm");
    // ASCII P2 instead of binary P5, a P5 header promising four pixels with one byte present, a
    // non-numeric width, and an empty file.
    for (const std::string& content : {std::string("P2\n2 2\n255\n0 0 0 0"), std::string("P5\n2 2\n255\n\x01"),
                                      std::string("P5\nx 2\n255\n"), std::string("")}) {
        std::ofstream(path, std::ios::binary) << content;
        EXPECT_FALSE(ReadPgm(path).has_value()) << content;
    }
    std::filesystem::remove(path);
    // The file no longer exists here, and that must also give no value.
    EXPECT_FALSE(ReadPgm(path).has_value());
}

TEST(SynthFp, SameSeedSameImage) {
    FingerSpec recipe;
    recipe.seed = 11;
    const Image a = RenderImpression(MakeFinger(recipe), {});
    recipe.seed = 12;
    const Image b = RenderImpression(MakeFinger(recipe), {});
    // Seed 11 again after 12 must repeat the first image exactly, so no state carries over between
    // MakeFinger or RenderImpression calls.
    recipe.seed = 11;
    const Image c = RenderImpression(MakeFinger(recipe), {});
    EXPECT_EQ(a.pixels, c.pixels);
    EXPECT_NE(a.pixels, b.pixels);
}

TEST(SynthFp, NaturalPolarityAndWhiteOutside) {
    const Finger finger = MakeFinger({});
    ImpressionSpec crop;
    crop.cropX0 = 100;
    const Image image = RenderImpression(finger, crop);
    EXPECT_EQ(image.At(0, 0), 255);
    // Column 50 is left of cropX0 = 100, so it must be paper white.
    EXPECT_EQ(image.At(50, 160), 255); // left of the window
    int dark = 0;
    // Row 160 inside the window: more than 20 of these 100 pixels below 80 shows that ridges are
    // drawn dark.
    for (int x = 100; x < 200; ++x) dark += image.At(x, 160) < 80;
    EXPECT_GT(dark, 20);
}

TEST(SynthFp, ImpressionMovesTheTruth) {
    FingerSpec recipe;
    // A single ending planted at (120, 150); the shift (10, -6) below must move it to (130, 144).
    recipe.planted.push_back({{120, 150}, MinutiaKind::Ending, false});
    const Finger finger = MakeFinger(recipe);
    ASSERT_EQ(finger.truth.minutiae.size(), 1u);
    ImpressionSpec moved;
    moved.shiftX = 10;
    moved.shiftY = -6;
    const GroundTruth truth = ImpressionTruth(finger, moved);
    ASSERT_EQ(truth.minutiae.size(), 1u);
    EXPECT_NEAR(truth.minutiae[0].at.x, 130, 1e-9);
    EXPECT_NEAR(truth.minutiae[0].at.y, 144, 1e-9);
    ImpressionSpec turned;
    turned.rotationDegrees = 90;
    // Consistent with a turn about (144, 160): a point 10 pixels right of it ends 10 pixels below
    // it.
    const Point p = MapToImpression(turned, {154, 160});
    EXPECT_NEAR(p.x, 144, 1e-9);
    EXPECT_NEAR(p.y, 170, 1e-9); // clockwise on the image
    ImpressionSpec cropped;
    cropped.cropX1 = 100;
    // cropX1 = 100 puts the planted minutia at x = 120 outside the window, so it leaves the truth.
    EXPECT_TRUE(ImpressionTruth(finger, cropped).minutiae.empty());
}

TEST(SynthFp, ShiftedImpressionShowsTheSamePixels) {
    const Finger finger = MakeFinger({});
    ImpressionSpec moved;
    moved.shiftX = 12;
    moved.shiftY = 8;
    const Image a = RenderImpression(finger, {});
    const Image b = RenderImpression(finger, moved);
    int differ = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 200; ++x) differ += std::abs(a.At(x, y) - b.At(x + 12, y + 8)) > 2;
    EXPECT_EQ(differ, 0);
}

} // namespace
} // namespace synthfp
