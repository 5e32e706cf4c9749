/*
 * Tests each support combination against B's packed geometry: the partner index picks a word from
 * rowB, and the difference, direction and length errors are written to at while a bit is set in
 * passing for each combination within tolerance. A four-lane baseline and an AVX2 form that
 * gathers eight at a time give the same results, and SupportComboKernel picks one per process.
 * Bits are only ORed in, so passing must start cleared. The arrays are read in whole steps, so
 * they must hold count rounded up to a multiple of 4, or 8 for the wide form.
 */
#include "SupportCombos.h"

#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "MatchLanes.h"

namespace ridgelop::match {

void TestSupportCombosBaseline(const SupportCombos& combos, const std::int32_t* rowB, std::int32_t* at,
                               std::uint64_t* passing) {
    for (int c = 0; c < combos.count; c += 4) {
        const std::int32_t* partner = combos.partner + c;
        // Each rowB word holds the difference in its top byte, the direction in the next byte and
        // the length in the low 16 bits.
        const Quad gb = {rowB[partner[0]], rowB[partner[1]], rowB[partner[2]], rowB[partner[3]]};
        // The errors shifted into 0..16 and 0..18 when within the tolerances (the direction
        // byte is the direction modulo 256: the tests are modulo 128).
        const Quad e = (Load<Quad>(combos.difference + c) - (gb >> 24) + 8) & 127;
        // The direction tolerance is ±9: A's 40 against B's 35 gives 40-35+9 = 14, which is within
        // 0..18.
        const Quad f = (Load<Quad>(combos.direction + c) - ((gb >> 16) & 0xFF) + 9) & 127;
        Quad g = Load<Quad>(combos.length + c) - (gb & 0xFFFF);
        // Length errors are compared against the combination's own limit, not a fixed tolerance.
        g = g < 0 ? -g : g;
        const Quad pass = (e <= 16) & (f <= 18) & (g <= Load<Quad>(combos.limit + c));
        // Packs the three errors for later use. For example, e=8, f=9, g=3 gives 8192+288+3 =
        // 8483.
        const Quad position = (e << 10) | (f << 5) | g;
        std::memcpy(at + c, &position, sizeof position);
        // c is a multiple of 4: the four bits stay within one word.
        passing[c / 64] |= static_cast<std::uint64_t>(LaneMask(pass)) << (c % 64);
    }
}

#if defined(__x86_64__)

// Eight combinations at a time, B's geometry gathered.
__attribute__((target("avx2"))) void TestSupportCombosWide(const SupportCombos& combos, const std::int32_t* rowB,
                                                           std::int32_t* at, std::uint64_t* passing) {
    const __m256i eight = _mm256_set1_epi32(8);
    const __m256i nine = _mm256_set1_epi32(9);
    const __m256i low7 = _mm256_set1_epi32(127);
    const __m256i low8 = _mm256_set1_epi32(0xFF);
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    const __m256i seventeen = _mm256_set1_epi32(17);
    const __m256i nineteen = _mm256_set1_epi32(19);
    for (int c = 0; c < combos.count; c += 8) {
#define load(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>((p) + c))
        // A scale of 4 turns each partner index into a byte offset into rowB's 32-bit words.
        const __m256i gb = _mm256_i32gather_epi32(rowB, load(combos.partner), 4);
        const __m256i e = _mm256_and_si256(
            _mm256_add_epi32(_mm256_sub_epi32(load(combos.difference), _mm256_srai_epi32(gb, 24)), eight), low7);
        const __m256i f = _mm256_and_si256(
            _mm256_add_epi32(
                _mm256_sub_epi32(load(combos.direction), _mm256_and_si256(_mm256_srli_epi32(gb, 16), low8)), nine),
            low7);
        const __m256i g = _mm256_abs_epi32(_mm256_sub_epi32(load(combos.length), _mm256_and_si256(gb, low16)));
        // e <= 16, f <= 18 and g <= limit.
        const __m256i pass = _mm256_andnot_si256(
            _mm256_cmpgt_epi32(g, load(combos.limit)),
            _mm256_and_si256(_mm256_cmpgt_epi32(seventeen, e), _mm256_cmpgt_epi32(nineteen, f)));
        // Same packing as the baseline, with one position stored per lane.
        const __m256i position = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(e, 10), _mm256_slli_epi32(f, 5)), g);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + c), position);
        // Each lane's sign bit becomes one bit, and a lane that passed is all ones.
        const auto bits = static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(pass)));
        // c is a multiple of 8: the eight bits stay within one word.
        passing[c / 64] |= static_cast<std::uint64_t>(bits) << (c % 64);
#undef load
    }
}

// The CPU feature data is initialised first, so the check also works during static initialisation.
bool WideSupportCombos() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

#else

// Lets callers name the wide form on every platform.
void TestSupportCombosWide(const SupportCombos& combos, const std::int32_t* rowB, std::int32_t* at,
                           std::uint64_t* passing) {
    TestSupportCombosBaseline(combos, rowB, at, passing);
}

bool WideSupportCombos() {
    return false;
}

#endif

SupportComboTest SupportComboKernel() {
    // The static is initialised once, so the CPU check runs only on the first call.
    static const SupportComboTest kernel = WideSupportCombos() ? TestSupportCombosWide : TestSupportCombosBaseline;
    return kernel;
}

} // namespace ridgelop::match
