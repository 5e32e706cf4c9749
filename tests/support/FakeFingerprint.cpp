/*
 * Answers each library call from the public script fields and records the calls in the public
 * vectors and counters, while the Template helpers build byte arrays that tests queue in captures
 * or compare. Every call that takes a handle refuses a handle of zero or below. QFPGetFinger uses
 * up one queued capture per call that gets past its checks. QFPMatchFinger compares first bytes
 * unless a matches callback is set.
 */
#include "FakeFingerprint.h"

#include <cstring>

namespace brevola::test {

QByteArray FakeFingerprint::Template(std::uint8_t seed) {
    return QByteArray(FingerTemplateBufferBytes, static_cast<char>(seed));
}

QByteArray FakeFingerprint::Template(std::uint8_t seed, std::uint8_t variant) {
    // Every byte is variant except the first, so Template(3, 7) and Template(3) match by first
    // byte yet differ as arrays.
    QByteArray bytes(FingerTemplateBufferBytes, static_cast<char>(variant));
    bytes[0] = static_cast<char>(seed);
    return bytes;
}

QByteArray FakeFingerprint::DamagedTemplate(std::uint8_t seed) {
    QByteArray bytes = Template(seed);
    bytes[9] = 0x20;
    return bytes;
}

std::int32_t FakeFingerprint::QFPInitDevice(std::int32_t) {
    // Only positive results count as opened, so a scripted error leaves OpenCount unchanged.
    if (initResult > 0) {
        openedHandles.push_back(initResult);
    }
    return initResult;
}

std::int32_t FakeFingerprint::QFPCloseDevice(std::int32_t handle) {
    if (handle <= 0) {
        return -202;
    }
    closedHandles.push_back(handle);
    return 0;
}

std::int32_t FakeFingerprint::QFPGetFinger(std::int32_t handle, std::uint8_t* image,
                                           std::uint8_t* fingerTemplate, std::int32_t) {
    // Counted before any check, so refused captures also show in captureCalls.
    ++captureCalls;
    if (handle <= 0) {
        return -202;
    }
    // Returned before the queue is touched, so a scripted error leaves the captures for later
    // calls.
    if (captureError != 0) {
        return captureError;
    }
    QByteArray next;
    if (!captures.empty()) {
        next = captures.front();
        captures.pop_front();
    }
    if (image) {
        std::memset(image, next.isEmpty() ? 255 : 80, 92160);
    }
    if (fingerTemplate) {
        std::memset(fingerTemplate, 0, 256);
        if (!next.isEmpty()) {
            // At most 256 bytes are copied; a shorter template leaves the rest of the buffer zero.
            std::memcpy(fingerTemplate, next.constData(), std::min<qsizetype>(256, next.size()));
        }
    }
    return next.isEmpty() ? 0 : 1;
}

std::int32_t FakeFingerprint::QFPDrawRawImage(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                              std::int32_t, const std::uint8_t* image) {
    ++drawCalls;
    return image ? 0 : -5;
}

std::int32_t FakeFingerprint::QFPMatchFinger(const std::uint8_t* first, const std::uint8_t* second,
                                             std::int32_t level) {
    // Refused calls return before their level is recorded in matchLevels.
    if (level < 0 || level > 4 || !first || !second) {
        return -5;
    }
    matchLevels.push_back(level);
    if (matches) {
        return matches(first, second, level) ? 1 : 0;
    }
    // By the default rule Template(0) matches nothing, since a zero first byte never matches.
    return (first[0] != 0 && first[0] == second[0]) ? 1 : 0;
}

std::int32_t FakeFingerprint::QFPGetVersionInfo(std::int32_t handle, std::uint8_t* text) {
    if (handle <= 0) {
        return -202;
    }
    if (versionResult != 0) {
        return versionResult;
    }
    if (text) {
        std::memset(text, 0, VersionTextBufferBytes);
        std::memcpy(text, version.constData(), std::min<qsizetype>(11, version.size()));
    }
    return 0;
}

std::int32_t FakeFingerprint::ZFPGetKeyButtonState(std::int32_t handle) {
    return handle <= 0 ? -202 : keyState;
}

} // namespace brevola::test
