// libridgelop.so through its exported functions, with the simulator serving the reader.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SimFolder.h"
#include "Simulator.h"
#include "ridgelop.h"

using simtest::Frame;

namespace {

// These are the image dimensions, 320 rows by 288 columns, as QFPGetRows and QFPGetColumns report.
// One image is 92,160 bytes.
constexpr int ImageBytes = 320 * 288;
// Buffers are filled with this byte before each call, so a test can spot any byte the library
// writes.
constexpr std::uint8_t Sentinel = 0xA5;

class LibraryTest : public ::testing::Test {
protected:
    // The simulator is reset before every test, so call counts such as the single _fpUnInitialize
    // in OpenGeometryClose start from this test.
    void SetUp() override { ZEFPUSBiSimReset(); }
    void TearDown() override {
        // This closes every handle Open recorded that the test did not already pass to Closed, so
        // no reader stays open into the next test.
        for (const int handle : open_) QFPCloseDevice(handle);
    }
    int Open(int port = 0) {
        const int handle = QFPInitDevice(port);
        // Only positive results are handles. Error codes are never recorded, so TearDown never
        // closes them.
        if (handle > 0) open_.push_back(handle);
        return handle;
    }
    // The handle is removed from the list so TearDown does not close it a second time.
    void Closed(int handle) { std::erase(open_, handle); }

    simtest::SimFolder folder;
    std::vector<int> open_;
};

struct Capture {
    int result = 0;
    // The image buffer is one byte longer than an image and the template buffer holds 257 bytes. A
    // sentinel still in the last slot proves no write ran past the end.
    Frame image = Frame(ImageBytes + 1, Sentinel);
    Frame templ = Frame(257, Sentinel);
};

Capture Get(int handle) {
    Capture c;
    c.result = QFPGetFinger(handle, c.image.data(), c.templ.data(), 1);
    return c;
}

// Only the first `count` bytes are checked. Callers can pass ImageBytes to leave out the trailing
// sentinel, or size() to include it.
bool AllEqual(const Frame& bytes, std::size_t count, std::uint8_t value) {
    for (std::size_t k = 0; k < count; ++k) {
        if (bytes[k] != value) return false;
    }
    return true;
}

} // namespace

TEST_F(LibraryTest, EveryHandleFunctionRefusesBadHandles) {
    const int live = Open();
    ASSERT_GT(live, 0);
    const int closed = Open();
    ASSERT_GT(closed, 0);
    ASSERT_EQ(0, QFPCloseDevice(closed));
    Closed(closed);

    const struct {
        const char* name;
        std::function<int(int, Frame&, Frame&, char*)> call;
    } functions[] = {
        {"QFPCloseDevice", [](int h, Frame&, Frame&, char*) { return QFPCloseDevice(h); }},
        {"QFPGetRows", [](int h, Frame&, Frame&, char*) { return QFPGetRows(h); }},
        {"QFPGetColumns", [](int h, Frame&, Frame&, char*) { return QFPGetColumns(h); }},
        {"QFPGetFinger", [](int h, Frame& image, Frame& templ, char*) {
             return QFPGetFinger(h, image.data(), templ.data(), 1);
         }},
        {"QFPGetVersionInfo", [](int h, Frame&, Frame&, char* text) { return QFPGetVersionInfo(h, text); }},
        {"ZFPGetKeyButtonState", [](int h, Frame&, Frame&, char*) { return ZFPGetKeyButtonState(h); }},
    };
    // The handles tried are zero, negatives, the bad-handle code itself, both int extremes, a
    // closed handle and one never issued. Every handle-taking export must answer each of them with
    // -202.
    for (const int handle : {0, -1, -202, INT_MIN, closed, live + 1000, INT_MAX}) {
        for (const auto& f : functions) {
            // Fresh sentinel buffers on every call mean an earlier function's write cannot hide a
            // later one's.
            Frame image(ImageBytes + 1, Sentinel), templ(257, Sentinel);
            char text[16];
            std::memset(text, Sentinel, sizeof text);
            // The capture and close driver calls are counted before the call. An unchanged sum
            // afterwards shows the library refused the handle without reaching the driver.
            const int driverCalls = ZEFPUSBiSimCallCount("_fpGetImage") + ZEFPUSBiSimCallCount("_fpUnInitialize");
            EXPECT_EQ(-202, f.call(handle, image, templ, text)) << f.name << " " << handle;
            EXPECT_TRUE(AllEqual(image, image.size(), Sentinel)) << f.name;
            EXPECT_TRUE(AllEqual(templ, templ.size(), Sentinel)) << f.name;
            EXPECT_EQ(static_cast<char>(Sentinel), text[0]) << f.name;
            EXPECT_EQ(driverCalls, ZEFPUSBiSimCallCount("_fpGetImage") + ZEFPUSBiSimCallCount("_fpUnInitialize"));
        }
    }
    // The live reader was not disturbed.
    EXPECT_EQ(320, QFPGetRows(live));
}

TEST_F(LibraryTest, OpenGeometryClose) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    EXPECT_EQ(320, QFPGetRows(handle));
    EXPECT_EQ(288, QFPGetColumns(handle));
    EXPECT_EQ(0, QFPCloseDevice(handle));
    Closed(handle);
    // Closing reaches the driver once. The double close and the query on the closed handle are
    // refused before the driver, so the count stays at 1.
    EXPECT_EQ(1, ZEFPUSBiSimCallCount("_fpUnInitialize"));
    EXPECT_EQ(-202, QFPCloseDevice(handle)) << "double close";
    EXPECT_EQ(-202, QFPGetRows(handle));
    EXPECT_EQ(1, ZEFPUSBiSimCallCount("_fpUnInitialize"));
}

TEST_F(LibraryTest, HandlesAreDistinctAndNotReused) {
    const int a = Open();
    const int b = Open();
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    ASSERT_EQ(0, QFPCloseDevice(a));
    Closed(a);
    // Opening after a close must not hand back the closed handle's number, and the other open
    // reader keeps working.
    const int c = Open();
    ASSERT_GT(c, 0);
    EXPECT_NE(a, c);
    EXPECT_EQ(320, QFPGetRows(b));
}

TEST_F(LibraryTest, PortLow16BitsReachTheDriver) {
    // 0x12345 masked to its low 16 bits is 0x2345. That value reaches both driver calls, and
    // _hdSetModeB also receives 5 as its second argument.
    ASSERT_GT(Open(0x12345), 0);
    EXPECT_EQ(0x2345, ZEFPUSBiSimLastArgument("_fpInitialize", 0));
    EXPECT_EQ(0x2345, ZEFPUSBiSimLastArgument("_hdSetModeB", 0));
    EXPECT_EQ(5, ZEFPUSBiSimLastArgument("_hdSetModeB", 1));
}

TEST(LibraryNoReader, NoSimulatorFolderMeansNoReader) {
    ZEFPUSBiSimReset();
    unsetenv("ZEFPUSBI_SIM_DIR");
    // Each case here gives -7: no ZEFPUSBI_SIM_DIR, a path that does not exist, and a path naming
    // a plain file. None of them opens anything, so no close reaches the driver.
    EXPECT_EQ(-7, QFPInitDevice(0));
    setenv("ZEFPUSBI_SIM_DIR", "/nonexistent/zefpusbi", 1);
    EXPECT_EQ(-7, QFPInitDevice(0));
    {
        simtest::SimFolder folder;
        const std::string file = folder.File("not-a-folder");
        simtest::WriteText(file, "x");
        setenv("ZEFPUSBI_SIM_DIR", file.c_str(), 1);
        EXPECT_EQ(-7, QFPInitDevice(0));
    }
    EXPECT_EQ(0, ZEFPUSBiSimCallCount("_fpUnInitialize"));
}

TEST_F(LibraryTest, DriverFailuresAtOpen) {
    // A failure in _fpInitialize gives -7 whatever the driver's code. A negative code from
    // _hdSetModeB passes through unchanged, while 0 or 77 becomes -7.
    ZEFPUSBiSimFailNext("_fpInitialize", -50);
    EXPECT_EQ(-7, Open());
    ZEFPUSBiSimFailNext("_hdSetModeB", -51);
    EXPECT_EQ(-51, Open());
    ZEFPUSBiSimFailNext("_hdSetModeB", 0);
    EXPECT_EQ(-7, Open()) << "a driver code that is not negative is no handle";
    ZEFPUSBiSimFailNext("_hdSetModeB", 77);
    EXPECT_EQ(-7, Open());
    // No call returned a positive value, so nothing was recorded for TearDown.
    EXPECT_TRUE(open_.empty());
}

TEST_F(LibraryTest, EmptySensorGivesNoFingerAndWhiteImage) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    // With no frame in the folder, the capture reports no finger. All 92,160 bytes come back 255
    // and the sentinel after them is untouched.
    const Capture c = Get(handle);
    EXPECT_EQ(0, c.result);
    EXPECT_TRUE(AllEqual(c.image, ImageBytes, 255));
    EXPECT_EQ(Sentinel, c.image[ImageBytes]) << "exactly 92,160 bytes written";
    // The 256-byte template begins with the bytes "ZELKO" followed by 3, and it stops before the
    // sentinel at index 256.
    EXPECT_EQ(0, std::memcmp("ZELKO", c.templ.data(), 5));
    EXPECT_EQ(3, c.templ[5]);
    EXPECT_EQ(Sentinel, c.templ[256]) << "exactly 256 bytes written";

    // The template of a white image matches nothing, not even itself.
    errno = 12345;
    EXPECT_EQ(0, QFPMatchFinger(c.templ.data(), c.templ.data(), 4));
    EXPECT_EQ(0, errno);
}

TEST_F(LibraryTest, UniformFramesAreNoFinger) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    // Frames of the raw size holding a single value each read as no finger and give an all-white
    // image. The same holds for an image-size frame put directly.
    for (const std::uint8_t value : {0, 100, 255}) {
        folder.PutRaw(simtest::UniformFrame(302, 398, value));
        const Capture c = Get(handle);
        EXPECT_EQ(0, c.result) << int(value);
        EXPECT_TRUE(AllEqual(c.image, ImageBytes, 255));
    }
    folder.PutImage(simtest::UniformFrame(320, 288, 255));
    EXPECT_EQ(0, Get(handle).result);
}

TEST_F(LibraryTest, RawFrameWithFinger) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    Frame raw = simtest::StripedRaw();
    // Pixel 0 of the raw frame becomes 255 − 33 = 222 in the image, so the raw frame is inverted.
    raw[0] = 33;
    folder.PutRaw(raw);
    const Capture c = Get(handle);
    EXPECT_EQ(1, c.result);
    EXPECT_EQ(255 - 33, c.image[0]) << "pixel (0, 0) is the inverted frame's pixel (0, 0)";
    // 319 × 288 is the first byte of the last row. That row must be white while the rows above it
    // carry the finger.
    for (int j = 0; j < 288; ++j) ASSERT_EQ(255, c.image[319 * 288 + j]) << "last row white";
    EXPECT_FALSE(AllEqual(c.image, 319 * 288, 255));
}

TEST_F(LibraryTest, SevenFlatTilesIsAFingerEightIsNot) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    folder.PutRaw(simtest::RawWithFlatTiles(7));
    // Null buffers are accepted, and seven flat tiles still count as a finger. Eight flat tiles
    // gives no finger and a white image.
    EXPECT_EQ(1, QFPGetFinger(handle, nullptr, nullptr, 1));
    folder.PutRaw(simtest::RawWithFlatTiles(8));
    const Capture c = Get(handle);
    EXPECT_EQ(0, c.result);
    EXPECT_TRUE(AllEqual(c.image, ImageBytes, 255));
}

TEST_F(LibraryTest, FinishedImageComesBackUpToInterpolation) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    // Dark ridges, smooth enough to survive the resampling: a slow sine-like triangle wave.
    Frame image(ImageBytes);
    for (int i = 0; i < 320; ++i) {
        for (int j = 0; j < 288; ++j) {
            // Phase steps along i + 2j with period 24, and tri rises from 0 to 12 and falls back.
            // For example, i = 0, j = 5 gives phase 10, tri 10 and pixel 255 − 160 = 95. At tri 12
            // the pixel is 63.
            const int phase = (i + 2 * j) % 24;
            const int tri = phase < 12 ? phase : 24 - phase; // 0..12
            image[i * 288 + j] = static_cast<std::uint8_t>(255 - tri * 16);
        }
    }
    folder.PutImage(image);
    const Capture c = Get(handle);
    ASSERT_EQ(1, c.result);
    long totalDifference = 0;
    for (int k = 0; k < 319 * 288; ++k) totalDifference += std::abs(int(c.image[k]) - int(image[k]));
    // The mean absolute difference over rows 0 to 318 must be below 12. Row 319 is skipped here
    // and checked separately as white.
    EXPECT_LT(totalDifference / (319 * 288), 12) << "mean difference";
    for (int j = 0; j < 288; ++j) ASSERT_EQ(255, c.image[319 * 288 + j]);
}

TEST_F(LibraryTest, CaptureWithoutBuffersStillCaptures) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    folder.PutRaw(simtest::StripedRaw());
    const int frames = ZEFPUSBiSimCallCount("_fpGetImage");
    // Null buffers with 0 as the last argument still read one frame from the driver, and the count
    // rises by exactly one. With no frame the result is 0.
    EXPECT_EQ(1, QFPGetFinger(handle, nullptr, nullptr, 0));
    EXPECT_EQ(frames + 1, ZEFPUSBiSimCallCount("_fpGetImage"));
    folder.RemoveFrame();
    EXPECT_EQ(0, QFPGetFinger(handle, nullptr, nullptr, 0));
}

TEST_F(LibraryTest, EachCaptureReadsTheFrameAfresh) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    // The results go 0, 1, 0 as the frame is absent, put and removed. Each capture therefore reads
    // the folder again rather than reusing an earlier frame.
    EXPECT_EQ(0, Get(handle).result);
    folder.PutRaw(simtest::StripedRaw());
    EXPECT_EQ(1, Get(handle).result);
    folder.RemoveFrame();
    EXPECT_EQ(0, Get(handle).result);
}

TEST_F(LibraryTest, BadFrameFilesFailTheCaptureAndTouchNoBuffer) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    const std::string bad[] = {
        std::string("P5\n100 100\n255\n") + std::string(100 * 100, '\0'), // other size
        "P2\n398 302\n255\n0 0 0",                                           // not binary
        "P5\n398 302\n65535\n",                                              // other maxval
        std::string("P5\n398 302\n255\n") + std::string(1000, '\0'),          // truncated
        "",                                                                   // empty file
        "garbage",
    };
    // Each malformed current.pgm must give ZEFPUSBI_SIM_BAD_FRAME with every byte of both buffers,
    // sentinels included, unchanged. The cases are another size, ASCII P2, maxval 65535, truncated
    // data, an empty file and text.
    for (const std::string& content : bad) {
        simtest::WriteText(folder.File("current.pgm"), content);
        const Capture c = Get(handle);
        EXPECT_EQ(ZEFPUSBI_SIM_BAD_FRAME, c.result) << content.substr(0, 12);
        EXPECT_TRUE(AllEqual(c.image, c.image.size(), Sentinel));
        EXPECT_TRUE(AllEqual(c.templ, c.templ.size(), Sentinel));
    }
}

TEST_F(LibraryTest, PgmWithCommentIsRead) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    const Frame raw = simtest::StripedRaw();
    // A comment line between the magic number and the size is skipped, so the striped raw frame
    // still reads as a finger.
    simtest::WriteText(folder.File("current.pgm"),
                       "P5\n# from a test\n398 302\n255\n" + std::string(raw.begin(), raw.end()));
    EXPECT_EQ(1, Get(handle).result);
}

TEST_F(LibraryTest, FailedFrameReadReturnsDriverCode) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    folder.PutRaw(simtest::StripedRaw());
    // A negative driver code reaches the caller with the image untouched, while a positive 4
    // becomes -7. Each request fails only the next call, so the third capture succeeds.
    ZEFPUSBiSimFailNext("_fpGetImage", -333);
    Capture c = Get(handle);
    EXPECT_EQ(-333, c.result);
    EXPECT_TRUE(AllEqual(c.image, c.image.size(), Sentinel));
    ZEFPUSBiSimFailNext("_fpGetImage", 4);
    EXPECT_EQ(-7, Get(handle).result) << "a driver code that is not negative is no success";
    EXPECT_EQ(1, Get(handle).result);
}

TEST_F(LibraryTest, VersionText) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    const struct {
        const char* file;
        const char* text;
    } cases[] = {{nullptr, "2.5.2.0"}, {"2520", "2.5.2.0"}, {"FFFF\n", "15.15.15.15"},
                 {"0x1234", "1.2.3.4"}, {"0", "0.0.0.0"},   {"a0b", "0.10.0.11"}};
    for (const auto& c : cases) {
        if (c.file) folder.PutVersion(c.file);
        char text[20];
        std::memset(text, Sentinel, sizeof text);
        EXPECT_EQ(0, QFPGetVersionInfo(handle, text)) << (c.file ? c.file : "default");
        EXPECT_STREQ(c.text, text);
        EXPECT_EQ(static_cast<char>(Sentinel), text[12]);
    }
    // A null buffer is allowed and still returns 0.
    EXPECT_EQ(0, QFPGetVersionInfo(handle, nullptr));
}

TEST_F(LibraryTest, VersionQueryFailures) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    // Non-hex text, five digits and an empty file each give -213. The buffer is left untouched,
    // and a null buffer gives the same result.
    for (const char* bad : {"xyz", "10000", ""}) {
        folder.PutVersion(bad);
        char text[16];
        std::memset(text, Sentinel, sizeof text);
        EXPECT_EQ(-213, QFPGetVersionInfo(handle, text)) << bad;
        EXPECT_EQ(static_cast<char>(Sentinel), text[0]);
        EXPECT_EQ(-213, QFPGetVersionInfo(handle, nullptr));
    }
    std::remove(folder.File("version").c_str());
    // With the version file removed, a single driver failure gives -213. The next call falls back
    // to the default text.
    ZEFPUSBiSimFailNext("_fpGetVersionIdInfo", -1);
    EXPECT_EQ(-213, QFPGetVersionInfo(handle, nullptr));
    char text[16];
    EXPECT_EQ(0, QFPGetVersionInfo(handle, text));
    EXPECT_STREQ("2.5.2.0", text);
}

TEST_F(LibraryTest, KeyButtonLevelsFromTheKeyFile) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    // With no key file the key is 0.
    EXPECT_EQ(0, ZFPGetKeyButtonState(handle)) << "no key file";
    const struct {
        const char* level;
        int key;
    } cases[] = {{"0", 0},   {"119", 0}, {"120", 1}, {"143", 1}, {"144", 2}, {"154", 2},   {"155", 3},
                 {"177", 3}, {"178", 4}, {"186", 4}, {"187", 5}, {"196", 5}, {"197", 6},   {"213", 6},
                 {"214", 7}, {"225", 7}, {"226", 8}, {"234", 8}, {"235", 9}, {"245", 9},   {"246", 0},
                 {"65535", 0}, {" 200\n", 6}};
    for (const auto& c : cases) {
        folder.PutKey(c.level);
        EXPECT_EQ(c.key, ZFPGetKeyButtonState(handle)) << c.level;
    }
}

TEST_F(LibraryTest, KeyReadFailures) {
    const int handle = Open();
    ASSERT_GT(handle, 0);
    // Non-numeric text and 65536, one past the 16-bit range, give ZEFPUSBI_SIM_BAD_KEY. A driver
    // failure passes its code once, after which "120" reads as 1.
    folder.PutKey("abc");
    EXPECT_EQ(ZEFPUSBI_SIM_BAD_KEY, ZFPGetKeyButtonState(handle));
    folder.PutKey("65536");
    EXPECT_EQ(ZEFPUSBI_SIM_BAD_KEY, ZFPGetKeyButtonState(handle));
    folder.PutKey("120");
    ZEFPUSBiSimFailNext("_fpGetShortCutKeyInfo", -88);
    EXPECT_EQ(-88, ZFPGetKeyButtonState(handle));
    EXPECT_EQ(1, ZFPGetKeyButtonState(handle));
}

TEST(LibraryMatch, LevelOutsideZeroToFourIsRefused) {
    const std::uint8_t a[256] = {};
    // Levels outside 0 to 4 give -5 and leave errno alone, showing the call stops before any
    // matching.
    for (const int level : {-1, 5, 6, INT_MIN, INT_MAX}) {
        errno = 4242;
        EXPECT_EQ(-5, QFPMatchFinger(a, a, level)) << level;
        EXPECT_EQ(4242, errno) << "nothing else happens";
    }
}

TEST(LibraryMatch, NullTemplatesAreRefused) {
    const std::uint8_t a[256] = {};
    errno = 4242;
    // A null template on either side gives -5 without touching errno.
    EXPECT_EQ(-5, QFPMatchFinger(nullptr, a, 2));
    EXPECT_EQ(-5, QFPMatchFinger(a, nullptr, 2));
    EXPECT_EQ(4242, errno);
}

TEST(LibraryMatch, ScoreIsLeftInErrnoAndComparedWithTheThreshold) {
    // Any pair: the result must agree with the score left in errno at every level.
    std::uint8_t a[256] = {};
    std::uint8_t garbage[256];
    // k × 7 + 3 wraps modulo 256, giving a fixed non-zero pattern to use as a template.
    for (int k = 0; k < 256; ++k) garbage[k] = static_cast<std::uint8_t>(k * 7 + 3);
    // The threshold for each level 0 to 4 is indexed by level. A match needs a score strictly
    // above it: 4501 at level 0 matches, but 4500 does not.
    const int thresholds[] = {4500, 4000, 3000, 2000, 1500};
    for (const std::uint8_t* other : {static_cast<const std::uint8_t*>(a), static_cast<const std::uint8_t*>(garbage)}) {
        for (int level = 0; level <= 4; ++level) {
            errno = -1;
            const int result = QFPMatchFinger(a, other, level);
            const int score = errno;
            EXPECT_GE(score, 0);
            EXPECT_LE(score, 9999);
            EXPECT_EQ(score > thresholds[level] ? 1 : 0, result);
        }
    }
    // Undecodable templates score 0 and the caller's bytes are not changed.
    std::uint8_t copy[256];
    std::memcpy(copy, garbage, 256);
    errno = -1;
    // Garbage compared with itself scores 0 and reports no match, and the memcmp confirms its
    // bytes were not changed.
    EXPECT_EQ(0, QFPMatchFinger(garbage, garbage, 4));
    EXPECT_EQ(0, errno);
    EXPECT_EQ(0, std::memcmp(copy, garbage, 256));
}

TEST(LibraryMatch, NeedsNoReader) {
    const std::uint8_t a[256] = {};
    // Matching needs neither an open handle nor a simulator folder.
    EXPECT_EQ(0, QFPMatchFinger(a, a, 0));
}
