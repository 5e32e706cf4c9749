// The exports when memory runs out: every allocation of the process fails while a test asks for
// it, and each export must return its error code instead of letting an exception out.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>
#include <vector>

#include "SimFolder.h"
#include "Simulator.h"
#include "ridgelop.h"

namespace {

std::atomic<bool> failAllocations{false};

// Runs `call` on a new thread (fresh per-thread work areas) with every allocation failing.
std::int32_t WithoutMemory(const std::function<std::int32_t()>& call) {
    std::int32_t result = 0;
    bool threw = false;
    std::thread worker([&] {
        failAllocations = true;
        try {
            result = call();
        } catch (...) {
            threw = true;
        }
        failAllocations = false;
    });
    worker.join();
    EXPECT_FALSE(threw) << "an exception left the export";
    return result;
}

} // namespace

// Under AddressSanitizer: memory its own operator new gave out (before this program's one took
// over) may reach this program's operator delete, which frees with free().
extern "C" const char* __asan_default_options() {
    return "alloc_dealloc_mismatch=0";
}

void* operator new(std::size_t size) {
    if (failAllocations.load(std::memory_order_relaxed))
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

// Types aligned beyond the default (the matcher's work areas) come through these.
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (failAllocations.load(std::memory_order_relaxed))
        throw std::bad_alloc();
    const auto a = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a + (size == 0 ? a : 0)))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

TEST(ExportsWithoutMemory, ReturnTheNoMemoryCodeInsteadOfThrowing) {
    simtest::SimFolder folder;
    ZEFPUSBiSimReset();
    std::uint8_t a[256] = {};
    std::vector<std::uint8_t> image(320 * 288), templ(256);
    folder.PutRaw(simtest::StripedRaw());
    const std::int32_t open = QFPInitDevice(0);
    ASSERT_GT(open, 0);
    const struct {
        const char* name;
        std::function<std::int32_t()> call;
        std::vector<std::int32_t> allowed;
    } cases[] = {
        {"QFPMatchFinger", [&] { return QFPMatchFinger(a, a, 2); }, {RIDGELOP_ERR_NO_MEMORY}},
        {"QFPInitDevice", [] { return QFPInitDevice(0); }, {RIDGELOP_ERR_NO_MEMORY}},
        // The capture's own buffers give a white image without a finger; what the extraction
        // cannot get is reported as no memory (which one comes first depends on the build).
        {"QFPGetFinger",
         [&] { return QFPGetFinger(open, image.data(), templ.data(), 0); },
         {0, RIDGELOP_ERR_NO_MEMORY}},
    };
    for (const auto& c : cases) {
        const std::int32_t result = WithoutMemory(c.call);
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), result), c.allowed.end())
            << c.name << " " << result;
    }
    // With memory again the same calls work.
    errno = -1;
    EXPECT_EQ(0, QFPMatchFinger(a, a, 2));
    EXPECT_EQ(0, errno);
    const std::int32_t handle = QFPInitDevice(0);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(0, QFPCloseDevice(handle));
    EXPECT_EQ(1, QFPGetFinger(open, image.data(), templ.data(), 0));
    EXPECT_EQ(0, QFPCloseDevice(open));
}
