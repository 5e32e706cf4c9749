// Synthetic prints served by the reader simulator, captured through the exported interface: the
// stored templates hold the planted minutiae and singular points, and impressions of one finger match.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SimFolder.h"
#include "Simulator.h"
#include "SynthFp.h"
#include "Template.h"
#include "TestSupport.h"
#include "ridgelop.h"

namespace {

using ridgelop::test::AngleApart;

struct Stored {
    int result = 0;
    std::vector<ridgelop::DecodedMinutia> minutiae;
    std::uint8_t flags = 0;
    std::uint8_t plain[ridgelop::TemplateBytes] = {};
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(257, 0);
};

class CaptureToTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        ZEFPUSBiSimReset();
        handle_ = QFPInitDevice(0);
        ASSERT_GT(handle_, 0);
    }
    void TearDown() override {
        if (handle_ > 0) QFPCloseDevice(handle_);
    }

    Stored Capture(const synthfp::Image& image) {
        EXPECT_TRUE(synthfp::WritePgm(folder_.File("current.pgm"), image));
        Stored s;
        std::vector<std::uint8_t> shown(320 * 288 + 1);
        s.result = QFPGetFinger(handle_, shown.data(), s.bytes.data(), 1);
        std::copy(s.bytes.begin(), s.bytes.begin() + ridgelop::TemplateBytes, s.plain);
        ridgelop::TemplateHeader header;
        s.minutiae.resize(ridgelop::MaxStoredMinutiae);
        EXPECT_EQ(0, ridgelop::DecodeTemplate(s.plain, header, s.minutiae.data()));
        s.minutiae.resize(header.minutiaCount);
        s.flags = s.plain[9];
        return s;
    }

    simtest::SimFolder folder_;
    int handle_ = 0;
};

// The singular point of a slot (0 to 3), in image pixels, from the descrambled bytes.
synthfp::Point SlotPoint(const Stored& s, int slot) {
    const std::uint8_t signs = s.plain[247];
    double x = s.plain[248 + 2 * slot], y = s.plain[249 + 2 * slot];
    if (signs & (0x80 >> (2 * slot))) x = -x;
    if (signs & (0x40 >> (2 * slot))) y = -y;
    return {x + 144, y + 160};
}

TEST_F(CaptureToTemplate, PlantedMinutiaeAndSingularPointsAreStored) {
    const synthfp::Finger finger = synthfp::MakeFinger(ridgelop::test::PlantedFingerSpec());
    const Stored s = Capture(synthfp::RenderImpression(finger, {}));
    ASSERT_EQ(1, s.result) << "finger present";
    ASSERT_GE(s.minutiae.size(), 4u);
    for (const synthfp::TrueMinutia& t : finger.truth.minutiae) {
        bool found = false;
        for (const ridgelop::DecodedMinutia& m : s.minutiae)
            if (std::hypot(m.column - t.at.x, m.row - t.at.y) <= 8 &&
                AngleApart(m.angle * 360.0 / 128.0, t.directionDegrees) < 30)
                found = true;
        EXPECT_TRUE(found) << "planted at " << t.at.x << "," << t.at.y;
    }
    // The stored minutiae are in non-increasing x.
    for (std::size_t i = 1; i < s.minutiae.size(); ++i) EXPECT_GE(s.minutiae[i - 1].column, s.minutiae[i].column);
    // Every filled singular-point slot lies near a core (slots 1, 2) or delta (slots 3, 4) of the model.
    int slots = 0;
    for (int slot = 0; slot < 4; ++slot) {
        if (!(s.flags & (0x08 >> slot))) continue;
        ++slots;
        const synthfp::Point p = SlotPoint(s, slot);
        const auto& truth = slot < 2 ? finger.truth.cores : finger.truth.deltas;
        double best = 1e9;
        for (const synthfp::Point& q : truth) best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
        EXPECT_LT(best, 24) << "slot " << slot;
    }
    EXPECT_GT(slots, 0) << "a loop's core is stored";
}

TEST_F(CaptureToTemplate, EmptySensorGivesNoFingerAndNoMinutiae) {
    const Stored s = Capture(synthfp::WhiteImage());
    EXPECT_EQ(0, s.result);
    EXPECT_TRUE(s.minutiae.empty());
}

// Another impression of the same finger (shifted, slightly turned, distorted, noisy, cropped)
// matches the first; an impression of another finger does not.
TEST_F(CaptureToTemplate, ImpressionsOfOneFingerMatch) {
    synthfp::FingerSpec recipe;
    recipe.seed = 41;
    const synthfp::Finger finger = synthfp::MakeFinger(recipe);
    synthfp::FingerSpec otherSpec;
    otherSpec.seed = 42;
    otherSpec.pattern = synthfp::Pattern::LeftLoop;

    const Stored first = Capture(synthfp::RenderImpression(finger, {}));
    const synthfp::ImpressionSpec moved{
        .seed = 3, .shiftX = 12, .shiftY = -10, .rotationDegrees = 5, .distortion = 2, .noise = 6, .cropY1 = 290};
    const Stored second = Capture(synthfp::RenderImpression(finger, moved));
    const Stored stranger = Capture(synthfp::RenderImpression(synthfp::MakeFinger(otherSpec), {}));
    ASSERT_EQ(1, first.result);
    ASSERT_EQ(1, second.result);
    EXPECT_EQ(1, QFPMatchFinger(first.bytes.data(), second.bytes.data(), 2));
    EXPECT_EQ(0, QFPMatchFinger(first.bytes.data(), stranger.bytes.data(), 2));
}

// The same image captured again gives the same template, whatever was captured in between.
TEST_F(CaptureToTemplate, TemplatesAreDeterministic) {
    synthfp::FingerSpec a, b;
    a.seed = 31;
    b.seed = 32;
    b.pattern = synthfp::Pattern::Whorl;
    const synthfp::Image imageA = synthfp::RenderImpression(synthfp::MakeFinger(a), {});
    const Stored first = Capture(imageA);
    const Stored other = Capture(synthfp::RenderImpression(synthfp::MakeFinger(b), {}));
    const Stored again = Capture(imageA);
    EXPECT_EQ(first.bytes, again.bytes);
    EXPECT_NE(first.bytes, other.bytes);
}

} // namespace
