#pragma once
// Several lanes at once for the matcher's filters: GCC vector types, SSE2 where available. The
// rules' lane forms are in MatchRules.h.
#include <cstdint>
#include <cstring>

#include "MatchKernels.h"
#include "MatchWork.h"

#if defined(__SSE2__) && !defined(RIDGELOP_NO_VECTOR_KERNELS)
#define RIDGELOP_SSE2_LANES 1
#include <emmintrin.h>
#else
#define RIDGELOP_SSE2_LANES 0
#endif

namespace ridgelop::match {

// The vectors of one lane width (bytes a vector): 32-bit, 16-bit and 8-bit lanes.
template <int Bytes> struct LaneTypes {
    static constexpr int Count = Bytes / 4; // 32-bit lanes
    typedef std::int32_t I32 __attribute__((vector_size(Bytes)));
    typedef std::uint32_t U32 __attribute__((vector_size(Bytes)));
    typedef std::int16_t I16 __attribute__((vector_size(Bytes)));
    typedef std::int8_t I8 __attribute__((vector_size(Bytes)));
    typedef std::uint8_t U8 __attribute__((vector_size(Bytes)));
};

// Four minutiae at a time; comparisons give -1 for true.
typedef std::int32_t Quad __attribute__((vector_size(16)));
// Eight slots at a time.
typedef std::int16_t Octet __attribute__((vector_size(16)));
// Sixteen bytes at a time.
typedef std::int8_t Bytes __attribute__((vector_size(16)));

template <typename V, typename T> [[gnu::always_inline]] inline V Load(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Bit k set for each lane k that is true.
[[gnu::always_inline]] inline std::uint32_t LaneMask(Bytes ok) {
#if RIDGELOP_SSE2_LANES
    return static_cast<std::uint32_t>(_mm_movemask_epi8(__m128i(ok)));
#else
    std::uint32_t mask = 0;
    for (int k = 0; k < 16; ++k)
        mask |= (ok[k] != 0 ? 1U : 0U) << k;
    return mask;
#endif
}

[[gnu::always_inline]] inline std::uint32_t LaneMask(Quad ok) {
#if RIDGELOP_SSE2_LANES
    return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(__m128i(ok))));
#else
    const Quad bit = {1, 2, 4, 8};
    const Quad b = ok & bit;
    return static_cast<std::uint32_t>(b[0] | b[1] | b[2] | b[3]);
#endif
}

// Whether two lanes hold the same value; lane k compared with lanes k + 1 to k + 4 (mod 8)
// covers every pair.
[[gnu::always_inline]] inline bool AnyTwoEqual(Octet v) {
#if RIDGELOP_SSE2_LANES
    const __m128i x = __m128i(v);
    __m128i same = _mm_setzero_si128();
    same = _mm_or_si128(same, _mm_cmpeq_epi16(x, _mm_or_si128(_mm_srli_si128(x, 2), _mm_slli_si128(x, 14))));
    same = _mm_or_si128(same, _mm_cmpeq_epi16(x, _mm_or_si128(_mm_srli_si128(x, 4), _mm_slli_si128(x, 12))));
    same = _mm_or_si128(same, _mm_cmpeq_epi16(x, _mm_or_si128(_mm_srli_si128(x, 6), _mm_slli_si128(x, 10))));
    same = _mm_or_si128(same, _mm_cmpeq_epi16(x, _mm_or_si128(_mm_srli_si128(x, 8), _mm_slli_si128(x, 8))));
    return _mm_movemask_epi8(same) != 0;
#else
    for (int a = 0; a < 8; ++a) {
        for (int b = a + 1; b < 8; ++b) {
            if (v[a] == v[b])
                return true;
        }
    }
    return false;
#endif
}

[[gnu::always_inline]] inline std::int32_t LaneSum(Octet v) {
#if RIDGELOP_SSE2_LANES
    __m128i pairs = _mm_madd_epi16(__m128i(v), _mm_set1_epi16(1));
    pairs = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0x4E));
    pairs = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0xB1));
    return _mm_cvtsi128_si32(pairs);
#else
    std::int32_t sum = 0;
    for (int k = 0; k < 8; ++k)
        sum += v[k];
    return sum;
#endif
}

template <typename V> [[gnu::always_inline]] inline V AbsoluteLanes(V v) {
    return v < 0 ? -v : v;
}

// The members from first to last.
[[gnu::always_inline]] inline MinutiaSet Between(const MinutiaSet& set, int first, int last) {
    MinutiaSet kept = set;
    for (int w = 0; w < 2; ++w) {
        const int low = first - 64 * w; // bits below are dropped
        const int high = last - 64 * w; // bits above are dropped
        std::uint64_t mask = low <= 0 ? ~std::uint64_t{0} : low >= 64 ? 0 : ~std::uint64_t{0} << low;
        mask &= high < 0 ? 0 : high >= 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << high) - 1;
        kept.word[w] &= mask;
    }
    return kept;
}

// Calls f(index) for each member in increasing order.
template <typename F> [[gnu::always_inline]] inline void ForEachMember(const MinutiaSet& set, F f) {
    for (int w = 0; w < 2; ++w) {
        for (std::uint64_t bits = set.word[w]; bits != 0; bits &= bits - 1)
            f(w * 64 + __builtin_ctzll(bits));
    }
}

} // namespace ridgelop::match
