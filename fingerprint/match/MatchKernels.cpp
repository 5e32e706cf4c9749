#include "MatchKernels.h"

#include <atomic>
#include <cstring>

#include "MatchLanes.h"

namespace ridgelop::match {

void TestSupportCombosBaseline(const SupportCombos& combos, const std::int32_t* rowB, std::int32_t* at,
                               std::uint64_t* passing) {
    for (int c = 0; c < combos.count; c += 4) {
        const std::int32_t* partner = combos.partner + c;
        const Quad gb = {rowB[partner[0]], rowB[partner[1]], rowB[partner[2]], rowB[partner[3]]};
        // The errors shifted into 0..16 and 0..18 when within the tolerances (the direction
        // byte is the direction modulo 256: the tests are modulo 128).
        const Quad e = (Load<Quad>(combos.difference + c) - (gb >> 24) + 8) & 127;
        const Quad f = (Load<Quad>(combos.direction + c) - ((gb >> 16) & 0xFF) + 9) & 127;
        Quad g = Load<Quad>(combos.length + c) - (gb & 0xFFFF);
        g = g < 0 ? -g : g;
        const Quad pass = (e <= 16) & (f <= 18) & (g <= Load<Quad>(combos.limit + c));
        const Quad position = (e << 10) | (f << 5) | g;
        std::memcpy(at + c, &position, sizeof position);
        // c is a multiple of 4: the four bits stay within one word.
        passing[c / 64] |= static_cast<std::uint64_t>(LaneMask(pass)) << (c % 64);
    }
}

namespace {

bool ProcessorHasWideKernels() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

std::atomic<bool>& WideSwitch() {
    static std::atomic<bool> wide{ProcessorHasWideKernels()};
    return wide;
}

} // namespace

bool WideKernels() {
    return WideSwitch().load(std::memory_order_relaxed);
}

void UseWideKernels(bool wide) {
    WideSwitch().store(wide && ProcessorHasWideKernels());
}

SupportComboTest SupportComboKernel() {
    return WideKernels() ? TestSupportCombosWide : TestSupportCombosBaseline;
}

} // namespace ridgelop::match
