// The reader object and the capture arithmetic, driven through the simulator.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FrameProcessing.h"
#include "OpticReader.h"
#include "SimFolder.h"
#include "Simulator.h"

using namespace ridgelop;
using simtest::Frame;

namespace {

// Tests the presence detector, the frame-to-image conversion and the lookup helpers as free
// functions first, then OpticReader objects whose driver calls land in the simulator, with
// outcomes steered through files in the temporary folder and the ZEFPUSBiSim control calls. Block
// and StripedBlock build 128 × 128 presence blocks: a uniform one is flat everywhere, the striped
// one nowhere. Each fixture test starts from a reset simulator, so call counts and last arguments
// cover only that test's own calls.
Frame Block(std::uint8_t value) { return Frame(PresenceBlockSide * PresenceBlockSide, value); }

// Vertical stripes, period 4: every tile has a strong gradient.
Frame StripedBlock() {
    Frame block(PresenceBlockSide * PresenceBlockSide);
    for (int r = 0; r < PresenceBlockSide; ++r) {
        // (q / 2) % 2 alternates every two columns, giving 40, 40, 200, 200 and so on along each
        // row.
        for (int q = 0; q < PresenceBlockSide; ++q) block[r * PresenceBlockSide + q] = ((q / 2) % 2) ? 200 : 40;
    }
    return block;
}

// Each test gets its own temporary folder, with ZEFPUSBI_SIM_DIR pointing at it while the test
// runs, and a simulator reset in SetUp, so expected call counts start from zero.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ZEFPUSBiSimReset(); }
    simtest::SimFolder folder;
};

} // namespace

TEST(PresenceTest, UniformBlocksAreAllFlat) {
    for (const std::uint8_t value : {0, 128, 255}) {
        const Frame block = Block(value);
        // A 128 × 128 block holds 8 × 8 = 64 tiles of 16 × 16 pixels; with no gradient at all,
        // every one is flat whatever the grey level.
        EXPECT_EQ(64, CountFlatTiles(block.data())) << int(value);
        EXPECT_FALSE(FingerPresentInBlock(block.data(), PresenceThreshold));
    }
}

TEST(PresenceTest, StripesAreNotFlat) {
    const Frame block = StripedBlock();
    EXPECT_EQ(0, CountFlatTiles(block.data()));
    EXPECT_TRUE(FingerPresentInBlock(block.data(), PresenceThreshold));
}

TEST(PresenceTest, HorizontalAndDiagonalStripesAreNotFlat) {
    Frame horizontal(PresenceBlockSide * PresenceBlockSide);
    Frame diagonal(PresenceBlockSide * PresenceBlockSide);
    for (int r = 0; r < PresenceBlockSide; ++r) {
        for (int q = 0; q < PresenceBlockSide; ++q) {
            horizontal[r * PresenceBlockSide + q] = ((r / 2) % 2) ? 200 : 40;
            // ((r + q) / 3) % 2 makes bands three pixels wide running at 45 degrees, so both the
            // row and the column gradient are strong.
            diagonal[r * PresenceBlockSide + q] = (((r + q) / 3) % 2) ? 200 : 40;
        }
    }
    EXPECT_EQ(0, CountFlatTiles(horizontal.data()));
    EXPECT_EQ(0, CountFlatTiles(diagonal.data()));
}

TEST(PresenceTest, SevenFlatTilesIsAFingerEightIsNot) {
    // Tile k starts at block row 16 × (k / 8) and column 16 × (k % 8); tile 9, for example, starts
    // at (16, 16), so counts up to 10 cover the first tile row and two tiles of the next.
    for (int flat = 0; flat <= 10; ++flat) {
        Frame block = StripedBlock();
        for (int tile = 0; tile < flat; ++tile) {
            const int top = 16 * (tile / 8);
            const int left = 16 * (tile % 8);
            for (int r = top; r < top + 16; ++r) std::memset(&block[r * PresenceBlockSide + left], 77, 16);
        }
        EXPECT_EQ(flat, CountFlatTiles(block.data()));
        // FingerPresentInBlock must answer true for 0–7 flat tiles and false for 8–10.
        EXPECT_EQ(flat <= 7, FingerPresentInBlock(block.data(), PresenceThreshold)) << flat;
    }
}

TEST(PresenceTest, WeakGradientIsFlat) {
    // A ramp of one grey step per column: gx = 4 / 9 = 0 after truncation.
    Frame block(PresenceBlockSide * PresenceBlockSide);
    for (int r = 0; r < PresenceBlockSide; ++r) {
        for (int q = 0; q < PresenceBlockSide; ++q) block[r * PresenceBlockSide + q] = static_cast<std::uint8_t>(q);
    }
    EXPECT_EQ(64, CountFlatTiles(block.data()));
}

TEST(PresenceTest, BlockIsCutAtRow87Column135) {
    Frame inverted(FrameBytes);
    // The 251-value cycle makes neighbouring pixels differ, so a block cut one column or one row
    // off would fail the comparisons.
    for (int k = 0; k < FrameBytes; ++k) inverted[k] = static_cast<std::uint8_t>(k % 251);
    Frame block(PresenceBlockSide * PresenceBlockSide);
    CopyPresenceBlock(inverted.data(), block.data());
    // Block pixel (r, c) must equal frame pixel (87 + r, 135 + c). It is checked at the first
    // corner, at the far corner (214, 262) and at the interior point (92, 144).
    EXPECT_EQ(inverted[87 * FrameColumns + 135], block[0]);
    EXPECT_EQ(inverted[(87 + 127) * FrameColumns + 135 + 127], block[127 * 128 + 127]);
    EXPECT_EQ(inverted[(87 + 5) * FrameColumns + 135 + 9], block[5 * 128 + 9]);
}

TEST(Conversion, LinearRampsComeOutAsSourceIndices) {
    // On a ramp the bilinear value is the source index, truncated.
    Frame columns(FrameBytes), rows(FrameBytes);
    for (int r = 0; r < FrameRows; ++r) {
        for (int q = 0; q < FrameColumns; ++q) {
            columns[r * FrameColumns + q] = static_cast<std::uint8_t>(q / 2);
            rows[r * FrameColumns + q] = static_cast<std::uint8_t>(r / 2);
        }
    }
    // Filling the outputs with 7 shows which pixels the conversion leaves unwritten.
    Frame fromColumns(ImageBytes, 7), fromRows(ImageBytes, 7);
    ConvertFrameToImage(columns.data(), fromColumns.data());
    ConvertFrameToImage(rows.data(), fromRows.data());
    for (int i = 0; i < ImageRows - 1; ++i) {
        for (int j = 0; j < ImageColumns; ++j) {
            // The expected source index is worked out in hundredths of a pixel: image column 287
            // gives 287 × 819200 / 5927 = 39667, so source column 396, and image row 318 gives
            // 30012, so source row 300. The ramps hold index / 2, and a tolerance of 1 allows for
            // interpolation between neighbouring indices.
            const int q = (j * 819200 / 5927) / 100;
            const int r = (i * 819200 / 8680) / 100;
            ASSERT_NEAR(q / 2, fromColumns[i * ImageColumns + j], 1) << i << "," << j;
            ASSERT_NEAR(r / 2, fromRows[i * ImageColumns + j], 1) << i << "," << j;
        }
    }
    // Row 319 is never written; the corner pixel is the frame's corner pixel.
    for (int j = 0; j < ImageColumns; ++j) EXPECT_EQ(7, fromColumns[319 * ImageColumns + j]);
    EXPECT_EQ(columns[0], fromColumns[0]);
}

TEST(Conversion, LastComputedRowAndColumnUseTheFrameEdge) {
    Frame inverted(FrameBytes, 10);
    inverted[301 * FrameColumns + 397] = 250; // the largest source indices used
    Frame image(ImageBytes, 0);
    ConvertFrameToImage(inverted.data(), image.data());
    // By the mapping above, image pixel (318, 287) falls at source row 300.12 and column 396.67,
    // so it takes a small share of frame pixel (301, 397). Any value above the background of 10
    // shows that this edge pixel is read.
    EXPECT_GT(image[318 * ImageColumns + 287], 10);
}

TEST(KeyButtonRanges, EdgesOfEveryRange) {
    // Each pair of entries gives the lowest and highest level for one key, from 120–143 for key 1
    // to 235–245 for key 9; below 120 or from 246 up, the key is 0. The last two cases show that
    // 65535 gives key 0 and that the bit 0x10000 does not change the key of 150.
    const struct {
        std::uint32_t level;
        int key;
    } cases[] = {{0, 0},   {119, 0}, {120, 1}, {143, 1}, {144, 2}, {154, 2}, {155, 3},   {177, 3},
                 {178, 4}, {186, 4}, {187, 5}, {196, 5}, {197, 6}, {213, 6}, {214, 7},   {225, 7},
                 {226, 8}, {234, 8}, {235, 9}, {245, 9}, {246, 0}, {255, 0}, {65535, 0}, {0x10000 + 150, 2}};
    for (const auto& c : cases) EXPECT_EQ(c.key, KeyFromButtonLevel(c.level)) << c.level;
}

TEST(VersionText, FourNibblesMostSignificantFirst) {
    const struct {
        std::uint16_t id;
        const char* text;
    } cases[] = {{0x2520, "2.5.2.0"}, {0xFFFF, "15.15.15.15"}, {0x0000, "0.0.0.0"}, {0x1A0F, "1.10.0.15"}};
    for (const auto& c : cases) {
        char text[16];
        std::memset(text, 'x', sizeof text);
        FormatVersionText(c.id, text);
        EXPECT_STREQ(c.text, text);
        EXPECT_EQ('x', text[12]) << "never more than 12 bytes";
    }
}

TEST(MatchLevels, Thresholds) {
    // Thresholds fall as the level rises, from 4500 at level 0 to 1500 at level 4; any level
    // outside 0–4 yields -1.
    const std::int32_t expected[] = {4500, 4000, 3000, 2000, 1500};
    for (int level = 0; level < 5; ++level) EXPECT_EQ(expected[level], MatchThreshold(level));
    for (const int level : {-1, 5, 100, -100}) EXPECT_EQ(-1, MatchThreshold(level));
}

TEST_F(ReaderTest, FreshReaderState) {
    OpticReader reader;
    EXPECT_EQ(320, reader.Rows());
    EXPECT_EQ(288, reader.Columns());
    EXPECT_FALSE(reader.Opened());
    EXPECT_EQ(0, reader.GetFingerPresent());
    EXPECT_EQ(nullptr, reader.Image());
    EXPECT_STREQ("ZelkoOptic", reader.GetSensorName());
    for (int i = 0; i < TemplateBytes; ++i) ASSERT_EQ(0, reader.Template()[i]);
    // SetFingerPresent answers the value it has just stored.
    EXPECT_EQ(5, reader.SetFingerPresent(5));
    EXPECT_EQ(5, reader.GetFingerPresent());
}

TEST_F(ReaderTest, SetImageCopiesTheImage) {
    OpticReader reader;
    Frame image(ImageBytes);
    for (int k = 0; k < ImageBytes; ++k) image[k] = static_cast<std::uint8_t>(k);
    EXPECT_EQ(0, reader.SetImage(image.data()));
    EXPECT_EQ(0, std::memcmp(image.data(), reader.Image(), ImageBytes));
}

TEST_F(ReaderTest, OpenCallsTheDriverInOrder) {
    OpticReader reader;
    // Of 0x7001F only the low 16 bits, 0x001F, reach _fpInitialize and _hdSetModeB, which also
    // gets mode 5 as its second argument.
    ASSERT_EQ(0, reader.Open(0x7001F));
    EXPECT_TRUE(reader.Opened());
    EXPECT_EQ(0x001F, ZEFPUSBiSimLastArgument("_fpInitialize", 0));
    EXPECT_EQ(0x001F, ZEFPUSBiSimLastArgument("_hdSetModeB", 0));
    EXPECT_EQ(5, ZEFPUSBiSimLastArgument("_hdSetModeB", 1));
    EXPECT_EQ(1, ZEFPUSBiSimCallCount("_fpGetVersionIdInfo"));
    EXPECT_EQ(0x2520, reader.VersionId());
    // Open already sets the whole image to 255, white, before any capture.
    ASSERT_NE(nullptr, reader.Image());
    for (int k = 0; k < ImageBytes; ++k) ASSERT_EQ(255, reader.Image()[k]);
    EXPECT_EQ(0, reader.Close());
    EXPECT_EQ(1, ZEFPUSBiSimCallCount("_fpUnInitialize"));
    EXPECT_FALSE(reader.Opened());
}

TEST_F(ReaderTest, SecondOpenIsRefusedAndChangesNothing) {
    OpticReader reader;
    ASSERT_EQ(0, reader.Open(3));
    // A second Open on an opened reader answers -4, makes no further initialisation call and keeps
    // port 3.
    EXPECT_EQ(-4, reader.Open(9));
    EXPECT_EQ(1, ZEFPUSBiSimCallCount("_fpInitialize"));
    EXPECT_EQ(3, reader.Port());
    EXPECT_TRUE(reader.Opened());
    EXPECT_EQ(0, reader.Close());
}

TEST_F(ReaderTest, FailedOpenLeavesTheReaderClosed) {
    OpticReader reader;
    ZEFPUSBiSimFailNext("_fpInitialize", -31);
    // A failed _fpInitialize shows up as -7, not as the driver's -31. Nothing was initialised, so
    // nothing is uninitialised, and Close on the never-opened reader still answers 0.
    EXPECT_EQ(-7, reader.Open(0));
    EXPECT_FALSE(reader.Opened());
    EXPECT_EQ(0, ZEFPUSBiSimCallCount("_fpUnInitialize")) << "not initialised, so not uninitialised";
    EXPECT_EQ(0, reader.Close());

    ZEFPUSBiSimFailNext("_hdSetModeB", -32);
    // A failure after initialisation passes the driver code -32 through and undoes the
    // initialisation with exactly one _fpUnInitialize.
    EXPECT_EQ(-32, reader.Open(0));
    EXPECT_FALSE(reader.Opened());
    EXPECT_EQ(1, ZEFPUSBiSimCallCount("_fpUnInitialize"));

    // Opening afterwards works.
    EXPECT_EQ(0, reader.Open(0));
}

TEST_F(ReaderTest, NonNegativeDriverErrorIsNeverSuccess) {
    OpticReader reader;
    // Failure codes that are not negative, here 0 and 12, are turned into -7, so a failed step
    // never reads as success.
    ZEFPUSBiSimFailNext("_hdSetModeB", 0);
    EXPECT_EQ(-7, reader.Open(0));
    ZEFPUSBiSimFailNext("_hdSetModeB", 12);
    EXPECT_EQ(-7, reader.Open(0));
    EXPECT_FALSE(reader.Opened());
}

TEST_F(ReaderTest, FailedVersionReadAtOpenIsIgnored) {
    OpticReader reader;
    // A failed version read does not fail Open; VersionId stays 0 until a later ReadVersion
    // succeeds, and a failing ReadVersion answers -213 while keeping the previous value.
    ZEFPUSBiSimFailNext("_fpGetVersionIdInfo", -3);
    EXPECT_EQ(0, reader.Open(0));
    EXPECT_EQ(0, reader.VersionId());
    EXPECT_EQ(0, reader.ReadVersion());
    EXPECT_EQ(0x2520, reader.VersionId());
    ZEFPUSBiSimFailNext("_fpGetVersionIdInfo", -3);
    EXPECT_EQ(-213, reader.ReadVersion());
    EXPECT_EQ(0x2520, reader.VersionId()) << "keeps the last successful read";
}

TEST_F(ReaderTest, CaptureCallsAndResult) {
    OpticReader reader;
    // Port 0x10002 reaches the driver as 2, the first argument of both the integration-time call
    // and the window call; the window 0, 0, 302, 398 spans the whole raw frame.
    ASSERT_EQ(0, reader.Open(0x10002));
    folder.PutRaw(simtest::StripedRaw());
    EXPECT_EQ(0, reader.Capture());
    EXPECT_EQ(1, reader.GetFingerPresent());
    EXPECT_EQ(2, ZEFPUSBiSimLastArgument("_hdSetIntegrationTime", 0));
    EXPECT_EQ(0, ZEFPUSBiSimLastArgument("_hdSetIntegrationTime", 1));
    EXPECT_EQ(12800, ZEFPUSBiSimLastArgument("_hdSetIntegrationTime", 2));
    const int window[] = {2, 0, 0, 302, 398};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(window[k], ZEFPUSBiSimLastArgument("_hdSetWindowRect", k));
    EXPECT_EQ(127100, ZEFPUSBiSimLastArgument("_fpGetImage", 1));
    EXPECT_EQ(1, ZEFPUSBiSimLastArgument("_fpLedFlagCtrl", 1)) << "light switched on";
    EXPECT_EQ(255, reader.Image()[319 * 288 + 100]);
    // The raw stripes start with 20 at column 0 and the image is the inverted frame, so the corner
    // reads 255 - 20 = 235; row 319 is never computed and stays white.
    EXPECT_EQ(255 - 20, reader.Image()[0]);
}

TEST_F(ReaderTest, FailedFrameReadGivesDriverCodeAndWhiteImage) {
    OpticReader reader;
    ASSERT_EQ(0, reader.Open(0));
    folder.PutRaw(simtest::StripedRaw());
    ASSERT_EQ(0, reader.Capture());
    ASSERT_EQ(1, reader.GetFingerPresent());
    // A failed frame read returns the driver code -45, resets the image to white and leaves the
    // finger flag at its previous value of 1.
    ZEFPUSBiSimFailNext("_fpGetImage", -45);
    EXPECT_EQ(-45, reader.Capture());
    for (int k = 0; k < ImageBytes; ++k) ASSERT_EQ(255, reader.Image()[k]);
    EXPECT_EQ(1, reader.GetFingerPresent()) << "flag unchanged";
}

TEST_F(ReaderTest, LowVersionNibbleZeroNeverSwitchesTheLightOff) {
    OpticReader reader;
    ASSERT_EQ(0, reader.Open(0));
    // The default version 0x2520 has low nibble 0. Here the pre-capture check answers 0 without
    // switching the light off, so the only light call is the capture's light-on.
    ASSERT_EQ(0, reader.PreCaptureCheck());
    ASSERT_EQ(0, reader.Capture());
    EXPECT_EQ(1, ZEFPUSBiSimCallCount("_fpLedFlagCtrl")) << "only the light-on of the capture";
    EXPECT_EQ(1, ZEFPUSBiSimLastArgument("_fpLedFlagCtrl", 1));
}

TEST_F(ReaderTest, PreCaptureCheckReadsTheDarkenedWindow) {
    // With version 2521, low nibble 1, the pre-capture check switches the light off and reads a
    // small window.
    folder.PutVersion("2521");
    folder.PutRaw(simtest::StripedRaw());
    OpticReader reader;
    ASSERT_EQ(0, reader.Open(0));
    ASSERT_EQ(0x2521, reader.VersionId());

    // Unlit sensor is dark: inverted mean 255 > 245, take the frame.
    EXPECT_EQ(0, reader.PreCaptureCheck());
    EXPECT_EQ(0, ZEFPUSBiSimLastArgument("_fpLedFlagCtrl", 1)) << "light switched off";
    // The darkened window is (95, 75, 199, 151), checked as arguments 1–4; argument 0 is the port.
    const int window[] = {95, 75, 199, 151};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(window[k], ZEFPUSBiSimLastArgument("_hdSetWindowRect", k + 1));

    // Inverted mean exactly 245 (raw 10): skip; 246 (raw 9): take.
    ZEFPUSBiSimSetUnlitLevel(10);
    EXPECT_EQ(1, reader.PreCaptureCheck());
    ZEFPUSBiSimSetUnlitLevel(9);
    EXPECT_EQ(0, reader.PreCaptureCheck());

    // A window read that fails means skip.
    ZEFPUSBiSimFailNext("_fpGetImage", -9);
    EXPECT_EQ(1, reader.PreCaptureCheck());
}

TEST_F(ReaderTest, SkippedCaptureReportsNoFinger) {
    folder.PutVersion("2521");
    folder.PutRaw(simtest::StripedRaw());
    OpticReader reader;
    ASSERT_EQ(0, reader.Open(0));
    ASSERT_EQ(0, reader.Capture());
    ASSERT_EQ(1, reader.GetFingerPresent()) << "dark unlit sensor: frame taken with the light on";

    // An unlit level of 200 inverts to 55, well under the 245 limit. Capture therefore skips: it
    // returns 0, reads only the window, reports no finger and leaves a white image.
    ZEFPUSBiSimSetUnlitLevel(200);
    const int framesBefore = ZEFPUSBiSimCallCount("_fpGetImage");
    EXPECT_EQ(0, reader.Capture());
    EXPECT_EQ(framesBefore + 1, ZEFPUSBiSimCallCount("_fpGetImage")) << "only the window read";
    EXPECT_EQ(0, reader.GetFingerPresent());
    for (int k = 0; k < ImageBytes; ++k) ASSERT_EQ(255, reader.Image()[k]);
}

TEST_F(ReaderTest, KeyRead) {
    OpticReader reader;
    ASSERT_EQ(0, reader.Open(0));
    // Without a key file the answer is 0. A level of 230 falls in 226–234, which is key 8. A
    // driver error passes through as -66, and the non-negative failure code 3 becomes -7.
    EXPECT_EQ(0, reader.ReadKey());
    folder.PutKey("230\n");
    EXPECT_EQ(8, reader.ReadKey());
    ZEFPUSBiSimFailNext("_fpGetShortCutKeyInfo", -66);
    EXPECT_EQ(-66, reader.ReadKey());
    ZEFPUSBiSimFailNext("_fpGetShortCutKeyInfo", 3);
    EXPECT_EQ(-7, reader.ReadKey());
}

TEST_F(ReaderTest, ExtractFeaturesGivesATemplate) {
    OpticReader reader;
    ASSERT_EQ(0, reader.Open(0));
    ASSERT_EQ(0, reader.Capture());
    // Feature extraction uses the image from the preceding Capture, and the template must start
    // with the encoder's header bytes.
    EXPECT_EQ(0, reader.ExtractFeatures());
    EXPECT_EQ(0, std::memcmp("ZELKO", reader.Template(), 5));
}

TEST_F(ReaderTest, TwoReadersShareTheDriver) {
    OpticReader first, second;
    ASSERT_EQ(0, first.Open(1));
    ASSERT_EQ(0, second.Open(2));
    // Closing the second reader must not shut the shared driver down for the first. The first
    // reader's capture still makes one light call, with its own port 1 as argument 0.
    EXPECT_EQ(0, second.Close());
    // The first reader still captures, light switch included, after the second closed.
    folder.PutRaw(simtest::StripedRaw());
    const int lightCalls = ZEFPUSBiSimCallCount("_fpLedFlagCtrl");
    EXPECT_EQ(0, first.Capture());
    EXPECT_EQ(1, first.GetFingerPresent());
    EXPECT_EQ(lightCalls + 1, ZEFPUSBiSimCallCount("_fpLedFlagCtrl"));
    EXPECT_EQ(1, ZEFPUSBiSimLastArgument("_fpLedFlagCtrl", 0));
    EXPECT_EQ(0, first.Close());
}
