/*
 * Tests the fingerprint library binding and the reader session built on it. The binding tests load
 * real shared objects by name and expect fixed negative codes instead of a crash. The session
 * tests use a fake whose init result the test sets and whose opened and closed handles it reads
 * back.
 */
#include "FakeFingerprint.h"
#include "FingerprintLibrary.h"

#include <gtest/gtest.h>

using namespace brevola;

namespace {

TEST(RidgelopBinding, MissingLibraryGivesItsCodeWithoutCrashing) {
    auto library = MakeRidgelopLibrary(QStringLiteral("libno-such-ridgelop.so"));
    // A library that cannot be loaded gives -207 from these calls, even with null arguments.
    EXPECT_EQ(library->QFPInitDevice(0), -207);
    EXPECT_EQ(library->QFPMatchFinger(nullptr, nullptr, 0), -207);
}

TEST(RidgelopBinding, MissingFunctionGivesItsCode) {
    // libc is a library that has none of the functions.
    auto library = MakeRidgelopLibrary(QStringLiteral("libc.so.6"));
    // A library that loads but lacks the functions gives -208 instead.
    EXPECT_EQ(library->QFPInitDevice(0), -208);
    EXPECT_EQ(library->ZFPGetKeyButtonState(1), -208);
}

TEST(ReaderSession, OpensOnceAndClosesOnce) {
    test::FakeFingerprint fake;
    fake.initResult = 7;
    EXPECT_EQ(ReaderSession::Open(), 7);
    // The second Open returns the same handle without opening another, so the fake records one
    // handle.
    EXPECT_EQ(ReaderSession::Open(), 7); // already open: no second handle
    EXPECT_EQ(fake.openedHandles.size(), 1u);
    EXPECT_EQ(ReaderSession::VersionText(), QStringLiteral("2.5.2.0"));
    ReaderSession::Close();
    ReaderSession::Close();
    // Closing twice closes handle 7 only once.
    EXPECT_EQ(fake.closedHandles, (std::vector<std::int32_t>{7}));
    // After closing, the handle is 0 and the version text is empty.
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    EXPECT_EQ(ReaderSession::VersionText(), QString());
}

TEST(ReaderSession, FailedOpenLeavesNoHandle) {
    test::FakeFingerprint fake;
    fake.initResult = -7;
    // The negative init result comes back as it is, and no handle is kept, so Close has nothing to
    // close.
    EXPECT_EQ(ReaderSession::Open(), -7);
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    ReaderSession::Close();
    EXPECT_TRUE(fake.closedHandles.empty());
}

} // namespace
