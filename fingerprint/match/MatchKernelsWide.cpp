// The matcher's kernels in eight lanes with AVX2 (LaneKernels.h); each is run only where the
// processor has AVX2 (WideKernels).

// The rules' lane forms (MatchRules.h) are defined before AVX2 is switched on and instantiated
// here with AVX2 vectors; they are always inlined, so no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <cstdint>
#include <cstring>
#include <utility>

#include "MatchGeometry.h"
#include "MatchKernels.h"
#include "MatchWork.h"

#if RIDGELOP_WIDE_KERNELS
#include <immintrin.h>

// Everything below is compiled for AVX2. The shared headers above stay as every processor runs
// them; those below define only always-inlined functions and this unit's own kernels.
#pragma GCC target("avx2")

#include "LaneKernels.h"
#include "MatchLanes.h"

namespace ridgelop::match {

namespace {

// Both tables in one, entry 150 r + q holding the distance in its low byte and the angle in its
// high byte, so one gather reads both; one entry of padding for the four-byte reads.
struct PolarPairs {
    std::uint16_t at[TableSide * TableSide + 1];
    PolarPairs() : at{} {
        for (int r = 0; r < TableSide; ++r) {
            for (int q = 0; q < TableSide; ++q)
                at[TableSide * r + q] =
                    static_cast<std::uint16_t>(MatchDistance[r][q] | MatchArcTangent[r][q] << 8);
        }
    }
};

// The angle weights (AngleWeights) as bytes for a lookup by byte, once in each 16-byte half;
// entries 14 and 15 are 0 (errors above 13 fail the tolerances and are masked).
struct AngleWeightBytes {
    alignas(32) std::int8_t at[32];
    constexpr AngleWeightBytes() : at{} {
        for (int k = 0; k < 32; ++k)
            at[k] = static_cast<std::int8_t>(k % 16 < WeightedAngleErrors ? AngleWeights[k % 16] : 0);
    }
};
static_assert(WeightedAngleErrors <= 16, "each half of the lookup holds every weighted angle error");
inline constexpr AngleWeightBytes AngleWeightLookup{};

struct EightLanes : LaneTypes<32> {
    [[gnu::always_inline]] static std::uint32_t Mask(I32 v) {
        return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(__m256i(v))));
    }
    [[gnu::always_inline]] static std::uint32_t Mask(I8 v) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(__m256i(v)));
    }
    [[gnu::always_inline]] static I16 Widen(const std::uint8_t* p) {
        return I16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    }
    // Angle weights looked up by byte (lanes above 13 give 0 or, past 15, any weight: they fail
    // the tolerances and are masked).
    [[gnu::always_inline]] static __m256i AngleWeightTable() {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(AngleWeightLookup.at));
    }
    [[gnu::always_inline]] static I32 AngleWeights(I32 y) {
        const __m256i upper = _mm256_set1_epi32(static_cast<int>(0x80808000U));
        return I32(_mm256_shuffle_epi8(AngleWeightTable(), _mm256_or_si256(__m256i(y), upper)));
    }
    [[gnu::always_inline]] static I16 AngleWeights(I16 y) {
        const __m256i upper = _mm256_set1_epi16(static_cast<short>(0x8000));
        return I16(_mm256_shuffle_epi8(AngleWeightTable(), _mm256_or_si256(__m256i(y), upper)));
    }
    // One gather reads both tables.
    [[gnu::always_inline]] static void Polar(I32 cell, I32& length, I32& t) {
        static const PolarPairs polar;
        const I32 both =
            I32(_mm256_i32gather_epi32(reinterpret_cast<const int*>(polar.at), __m256i(cell), 2));
        length = both & 0xFF;
        t = (both >> 8) & 0xFF;
    }
};

} // namespace

const KernelSet EightLaneKernels = LaneKernelSet<EightLanes>();

} // namespace ridgelop::match

#endif
