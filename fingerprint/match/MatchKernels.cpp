/*
 * Builds the four-lane kernel set and picks which set the matcher runs. A shared atomic switch
 * starts true only when wide kernels are built and the processor reports AVX2. UseWideKernels can
 * turn it off, and Kernels reads it on each call.
 */
#include "MatchKernels.h"

#include <atomic>
#include <cstring>

#include "LaneKernels.h"
#include "MatchLanes.h"

namespace ridgelop::match {

namespace {

// Four lanes of 32 bits: SSE2 where the processor has it, else any processor's vectors.
struct FourLanes : LaneTypes<16> {
    // Eight bytes, which Widen turns into eight 16-bit lanes filling one 16-byte vector.
    typedef std::uint8_t HalfU8 __attribute__((vector_size(8)));

    [[gnu::always_inline]] static std::uint32_t Mask(I32 v) { return LaneMask(Quad(v)); }
    [[gnu::always_inline]] static std::uint32_t Mask(I8 v) { return LaneMask(Bytes(v)); }
    [[gnu::always_inline]] static I16 Widen(const std::uint8_t* p) {
        return __builtin_convertvector(Load<HalfU8>(p), I16);
    }
    template <typename V> [[gnu::always_inline]] static V AngleWeights(V y) { return AngleWeightLanes(y); }
    [[gnu::always_inline]] static void Polar(I32 cell, I32& length, I32& t) { PolarByLane(cell, length, t); }
};

} // namespace

const KernelSet FourLaneKernels = LaneKernelSet<FourLanes>();

namespace {

bool ProcessorHasWideKernels() {
#if RIDGELOP_WIDE_KERNELS
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

std::atomic<bool>& WideSwitch() {
    // The processor is probed once, at first use.
    static std::atomic<bool> wide{ProcessorHasWideKernels()};
    return wide;
}

} // namespace

bool WideKernels() {
    return WideSwitch().load(std::memory_order_relaxed);
}

void UseWideKernels(bool wide) {
    // Asking for wide kernels without AVX2 leaves them off.
    WideSwitch().store(wide && ProcessorHasWideKernels());
}

const KernelSet& Kernels() {
#if RIDGELOP_WIDE_KERNELS
    if (WideKernels())
        return EightLaneKernels;
#endif
    return FourLaneKernels;
}

} // namespace ridgelop::match
