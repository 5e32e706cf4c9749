#pragma once
// A scripted fingerprint library for tests: it records calls and answers from a script.
#include "FingerprintLibrary.h"

#include <QByteArray>
#include <deque>
#include <functional>
#include <vector>

namespace brevola::test {

class FakeFingerprint final : public FingerprintLibrary {
public:
    FakeFingerprint() { SetFingerprintLibrary(this); }
    ~FakeFingerprint() override { SetFingerprintLibrary(nullptr); }

    // A template whose bytes all equal `seed` (257 bytes); by default two templates match
    // when their first bytes are equal and not 0.
    static QByteArray Template(std::uint8_t seed);
    // A template that matches Template(seed) but differs from it after the first byte: the
    // captures of one pair are told apart, so keeping the wrong one shows.
    static QByteArray Template(std::uint8_t seed, std::uint8_t variant);
    // Template(seed) (seed not 0) whose flags claim a checksum its bytes do not have: well formed,
    // but refused by the library's own check of a template, as a scan damaged where it is stored.
    static QByteArray DamagedTemplate(std::uint8_t seed);

    // Script.
    std::int32_t initResult = 1;    // handle or error of QFPInitDevice
    QByteArray version = "2.5.2.0"; // text QFPGetVersionInfo writes
    std::int32_t versionResult = 0;
    std::int32_t keyState = 0; // ZFPGetKeyButtonState
    // Captures in order: a template (finger present) or an empty array (no finger).
    // When the queue is empty, every capture finds no finger.
    std::deque<QByteArray> captures;
    std::int32_t captureError = 0; // when not 0, QFPGetFinger returns it
    std::function<bool(const std::uint8_t*, const std::uint8_t*, std::int32_t)> matches;

    // Record.
    std::vector<std::int32_t> openedHandles;
    std::vector<std::int32_t> closedHandles;
    std::vector<std::int32_t> matchLevels;
    int captureCalls = 0;
    int drawCalls = 0;
    int OpenCount() const { return static_cast<int>(openedHandles.size() - closedHandles.size()); }

    std::int32_t QFPInitDevice(std::int32_t port) override;
    std::int32_t QFPCloseDevice(std::int32_t handle) override;
    std::int32_t QFPGetFinger(std::int32_t handle, std::uint8_t* image, std::uint8_t* fingerTemplate,
                              std::int32_t reserved) override;
    std::int32_t QFPDrawRawImage(std::int32_t window, std::int32_t left, std::int32_t top, std::int32_t right,
                                 std::int32_t bottom, const std::uint8_t* image) override;
    std::int32_t QFPMatchFinger(const std::uint8_t* first, const std::uint8_t* second,
                                std::int32_t level) override;
    std::int32_t QFPGetVersionInfo(std::int32_t handle, std::uint8_t* text) override;
    std::int32_t ZFPGetKeyButtonState(std::int32_t handle) override;
};

} // namespace brevola::test
