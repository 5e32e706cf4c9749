// The matcher's AVX2 kernels; each is run only where the processor has AVX2 (WideKernels).
#include "MatchKernels.h"
#include "MatchLanes.h"
#include <cstring>

#if RIDGELOP_WIDE_KERNELS
#include <immintrin.h>
#endif

namespace ridgelop::match {

#if RIDGELOP_WIDE_KERNELS

// Two owners at a time (B's geometry read lane by lane: gathers are slow on many processors);
// the angle weights looked up by byte.
__attribute__((target("avx2"))) void
SupportSumsWide(const SupportCombos& combos, const std::int32_t* const* rows, int count, std::int32_t* sums) {
    const __m256i eight = _mm256_set1_epi32(8);
    const __m256i nine = _mm256_set1_epi32(9);
    const __m256i low7 = _mm256_set1_epi32(127);
    const __m256i low8 = _mm256_set1_epi32(0xFF);
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    const __m256i seventeen = _mm256_set1_epi32(17);
    const __m256i nineteen = _mm256_set1_epi32(19);
    const __m256i ten = _mm256_set1_epi32(10);
    const __m256i eleven = _mm256_set1_epi32(11);
    // Angle weights of errors 0 to 13; the index's upper bytes select zero.
    const __m256i angleWeights = _mm256_setr_epi8(10, 9, 7, 5, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 0, 0, 10, 9, 7,
                                                  5, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 0, 0);
    const __m256i upperBytes = _mm256_set1_epi32(static_cast<int>(0x80808000U));
    __m256i support[MaxCandidates];
    for (auto& s : support)
        s = _mm256_setzero_si256();
    for (int c = 0; c < combos.places; c += 8) {
#define load(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>((p) + c))
        const std::int32_t* partner = combos.partner + c;
        const int p0 = partner[0];
        const int p1 = partner[1];
        const int p2 = partner[2];
        const int p3 = partner[3];
        const int p4 = partner[4];
        const int p5 = partner[5];
        const int p6 = partner[6];
        const int p7 = partner[7];
        const __m256i difference = load(combos.difference);
        const __m256i direction = load(combos.direction);
        const __m256i length = load(combos.length);
        const __m256i limit = load(combos.limit);
#undef load
        for (int r = 0; r < count; ++r) {
            const std::int32_t* rowB = rows[r];
            const __m256i gb = _mm256_setr_epi32(rowB[p0], rowB[p1], rowB[p2], rowB[p3], rowB[p4], rowB[p5],
                                                 rowB[p6], rowB[p7]);
            const __m256i e = _mm256_and_si256(
                _mm256_add_epi32(_mm256_sub_epi32(difference, _mm256_srai_epi32(gb, 24)), eight), low7);
            const __m256i f = _mm256_and_si256(
                _mm256_add_epi32(
                    _mm256_sub_epi32(direction, _mm256_and_si256(_mm256_srli_epi32(gb, 16), low8)), nine),
                low7);
            const __m256i g = _mm256_abs_epi32(_mm256_sub_epi32(length, _mm256_and_si256(gb, low16)));
            // e <= 16, f <= 18 and g <= limit.
            const __m256i pass = _mm256_andnot_si256(
                _mm256_cmpgt_epi32(g, limit),
                _mm256_and_si256(_mm256_cmpgt_epi32(seventeen, e), _mm256_cmpgt_epi32(nineteen, f)));
            const __m256i ae = _mm256_abs_epi32(_mm256_sub_epi32(e, eight));
            const __m256i af = _mm256_abs_epi32(_mm256_sub_epi32(f, nine));
            __m256i w = _mm256_add_epi32(
                _mm256_add_epi32(_mm256_shuffle_epi8(angleWeights, _mm256_or_si256(ae, upperBytes)),
                                 _mm256_shuffle_epi8(angleWeights, _mm256_or_si256(af, upperBytes))),
                _mm256_sub_epi32(ten, _mm256_srli_epi32(_mm256_mullo_epi16(g, eleven), 5)));
            w = _mm256_and_si256(w, pass);
            // Each owner's best of its four places (one owner a half).
            w = _mm256_max_epi32(w, _mm256_shuffle_epi32(w, 0x4E));
            w = _mm256_max_epi32(w, _mm256_shuffle_epi32(w, 0xB1));
            support[r] = _mm256_add_epi32(support[r], w);
        }
    }
    for (int r = 0; r < count; ++r)
        sums[r] = _mm256_extract_epi32(support[r], 0) + _mm256_extract_epi32(support[r], 4);
}

// Offsets 0 and 1 in the two halves of 256-bit vectors of sixteen 16-bit lanes, offset 2 in a
// 128-bit one; angle weights looked up by byte.
__attribute__((target("avx2"))) void FirstEntriesWide(const SlotLanesA& view, const SlotBytesA& bytesA,
                                                      const SlotLanesB& b, const std::uint32_t (&pass)[3],
                                                      bool errors, SlotFirsts& out) {
    const __m128i tolerance = _mm_load_si128(reinterpret_cast<const __m128i*>(view.directionTolerance));
    const __m128i distanceA = _mm_load_si128(reinterpret_cast<const __m128i*>(view.distance));
    const __m128i anglesA = _mm_load_si128(reinterpret_cast<const __m128i*>(bytesA.angles));
    const __m128i toleranceA = _mm_load_si128(reinterpret_cast<const __m128i*>(bytesA.tolerance));
    const __m128i low7 = _mm_set1_epi8(127);
    const __m128i zero = _mm_setzero_si128();
    const __m128i angleWeights = _mm_setr_epi8(10, 9, 7, 5, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 0, 0);
    const __m128i upperByte = _mm_set1_epi16(static_cast<short>(0x8000));
    // Errors shifted by the tolerance, as PassingSlots tests them; within the tolerance the shift
    // taken off gives the wrapped error.
    const __m256i shifted01 = _mm256_and_si256(
        _mm256_add_epi8(_mm256_sub_epi8(_mm256_broadcastsi128_si256(anglesA),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.angles[0]))),
                        _mm256_broadcastsi128_si256(toleranceA)),
        _mm256_broadcastsi128_si256(low7));
    const __m256i tolerance01 = _mm256_broadcastsi128_si256(tolerance);
    const __m256i signedE01 =
        _mm256_sub_epi16(_mm256_unpacklo_epi8(shifted01, _mm256_setzero_si256()), tolerance01);
    const __m256i signedF01 =
        _mm256_sub_epi16(_mm256_unpackhi_epi8(shifted01, _mm256_setzero_si256()), tolerance01);
    const __m256i signedG01 = _mm256_sub_epi16(
        _mm256_broadcastsi128_si256(distanceA),
        _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(b.distance[0]))));
    const __m256i weights = _mm256_broadcastsi128_si256(angleWeights);
    const __m256i upper = _mm256_broadcastsi128_si256(upperByte);
    const __m256i g01 = _mm256_abs_epi16(signedG01);
    __m256i w01 = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_shuffle_epi8(weights, _mm256_or_si256(_mm256_abs_epi16(signedE01), upper)),
                         _mm256_shuffle_epi8(weights, _mm256_or_si256(_mm256_abs_epi16(signedF01), upper))),
        _mm256_sub_epi16(_mm256_set1_epi16(10),
                         _mm256_srli_epi16(_mm256_mullo_epi16(g01, _mm256_set1_epi16(11)), 5)));
    const __m256i bits16 = _mm256_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192,
                                             16384, static_cast<short>(0x8000));
    const __m256i passing01 = _mm256_cmpeq_epi16(
        _mm256_and_si256(_mm256_set1_epi16(static_cast<short>(pass[0] | pass[1] << 8)), bits16), bits16);
    w01 = _mm256_and_si256(w01, passing01);
    const __m256i neighbour01 =
        _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(b.neighbour[0])));
    // Offset 2.
    const __m128i shifted2 = _mm_and_si128(
        _mm_add_epi8(_mm_sub_epi8(anglesA, _mm_load_si128(reinterpret_cast<const __m128i*>(b.angles[2]))),
                     toleranceA),
        low7);
    const __m128i signedE2 = _mm_sub_epi16(_mm_unpacklo_epi8(shifted2, zero), tolerance);
    const __m128i signedF2 = _mm_sub_epi16(_mm_unpackhi_epi8(shifted2, zero), tolerance);
    const __m128i signedG2 = _mm_sub_epi16(
        distanceA, _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b.distance[1]))));
    const __m128i g2 = _mm_abs_epi16(signedG2);
    __m128i w2 = _mm_add_epi16(
        _mm_add_epi16(_mm_shuffle_epi8(angleWeights, _mm_or_si128(_mm_abs_epi16(signedE2), upperByte)),
                      _mm_shuffle_epi8(angleWeights, _mm_or_si128(_mm_abs_epi16(signedF2), upperByte))),
        _mm_sub_epi16(_mm_set1_epi16(10), _mm_srli_epi16(_mm_mullo_epi16(g2, _mm_set1_epi16(11)), 5)));
    const __m128i bits8 = _mm256_castsi256_si128(bits16);
    w2 = _mm_and_si128(
        w2, _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(static_cast<short>(pass[2])), bits8), bits8));
    const __m128i neighbour2 =
        _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b.neighbour[1])));
    // The best of the three, the first of equal ones.
    const __m128i w0 = _mm256_castsi256_si128(w01);
    const __m128i w1 = _mm256_extracti128_si256(w01, 1);
    const __m128i best = _mm_max_epi16(_mm_max_epi16(w0, w1), w2);
    const __m128i first = _mm_cmpeq_epi16(w0, best);
    const __m128i second = _mm_andnot_si128(first, _mm_cmpeq_epi16(w1, best));
    const __m128i third = _mm_andnot_si128(_mm_or_si128(first, second), _mm_set1_epi16(-1));
    auto pick = [&](__m128i v0, __m128i v1, __m128i v2) __attribute__((target("avx2"))) {
        return _mm_or_si128(_mm_or_si128(_mm_and_si128(v0, first), _mm_and_si128(v1, second)),
                            _mm_and_si128(v2, third));
    };
    // An empty slot records neighbour 0.
    const __m128i chosen = _mm_and_si128(
        pick(_mm256_castsi256_si128(neighbour01), _mm256_extracti128_si256(neighbour01, 1), neighbour2),
        _mm_cmpgt_epi16(best, zero));
    const __m128i offset =
        _mm_or_si128(_mm_and_si128(second, _mm_set1_epi16(1)), _mm_and_si128(third, _mm_set1_epi16(2)));
    _mm_store_si128(reinterpret_cast<__m128i*>(out.score), best);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.neighbour), chosen);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.offset), offset);
    out.sum = LaneSum(Octet(best));
    if (errors) {
        _mm_store_si128(
            reinterpret_cast<__m128i*>(out.directionError),
            pick(_mm256_castsi256_si128(signedE01), _mm256_extracti128_si256(signedE01, 1), signedE2));
        _mm_store_si128(
            reinterpret_cast<__m128i*>(out.relativeError),
            pick(_mm256_castsi256_si128(signedF01), _mm256_extracti128_si256(signedF01, 1), signedF2));
        _mm_store_si128(
            reinterpret_cast<__m128i*>(out.distanceError),
            pick(_mm256_castsi256_si128(signedG01), _mm256_extracti128_si256(signedG01, 1), signedG2));
    }
    // Empty slots take values no neighbour has (256 + slot).
    const __m128i keyed = _mm_blendv_epi8(_mm_setr_epi16(256, 257, 258, 259, 260, 261, 262, 263), chosen,
                                          _mm_cmpgt_epi16(best, zero));
    out.shared = AnyTwoEqual(Octet(keyed));
}

// Eight B minutiae at a time for the window; each partner's three sector offsets tested in one
// 256-bit and one 128-bit step.
__attribute__((target("avx2"))) int FindPartnersWide(const SlotBytesA& a, const PreparedTemplate& b, int x,
                                                     int y, int direction, int first, int last,
                                                     PassingPartner* out) {
    const __m256i xi = _mm256_set1_epi32(x);
    const __m256i yi = _mm256_set1_epi32(y);
    const __m256i di = _mm256_set1_epi32(direction);
    const __m256i c145 = _mm256_set1_epi32(145);
    const __m256i c161 = _mm256_set1_epi32(161);
    const __m256i c17 = _mm256_set1_epi32(17);
    const __m256i c64 = _mm256_set1_epi32(64);
    const __m256i c128 = _mm256_set1_epi32(128);
    const __m256i minus64 = _mm256_set1_epi32(-64);
    MinutiaSet partners{{0, 0}};
    const int groups = (last + 8) / 8;
    for (int q = 0; q < groups; ++q) {
        const __m256i dx = _mm256_abs_epi32(
            _mm256_sub_epi32(xi, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.laneX + 8 * q))));
        const __m256i dy = _mm256_abs_epi32(
            _mm256_sub_epi32(yi, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.laneY + 8 * q))));
        __m256i dd = _mm256_sub_epi32(
            di, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.laneDirection + 8 * q)));
        dd = _mm256_sub_epi32(_mm256_add_epi32(dd, _mm256_and_si256(_mm256_cmpgt_epi32(minus64, dd), c128)),
                              _mm256_and_si256(_mm256_cmpgt_epi32(dd, c64), c128));
        dd = _mm256_abs_epi32(dd);
        const __m256i ok =
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(c145, dx), _mm256_cmpgt_epi32(c161, dy)),
                             _mm256_cmpgt_epi32(c17, dd));
        const auto bits = static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(ok)));
        partners.word[q / 8] |= static_cast<std::uint64_t>(bits) << (8 * (q % 8));
    }
    const __m256i angles =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(a.angles)));
    const __m256i tolerance =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(a.tolerance)));
    const __m256i window =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(a.window)));
    const __m256i distance =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(a.distance)));
    const __m256i limit =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(a.limit)));
    const __m256i negativeLimit = _mm256_sub_epi8(_mm256_setzero_si256(), limit);
    const __m256i low7 = _mm256_set1_epi8(127);
    int found = 0;
    const MinutiaSet inWindow = Between(partners, first, last);
    for (int w = 0; w < 2; ++w) {
        for (std::uint64_t bits = inWindow.word[w]; bits != 0; bits &= bits - 1) {
            const int j = w * 64 + __builtin_ctzll(bits);
            const SlotLanesB& lanes = b.lanes[j];
            // Offsets 0 and 1 in the two halves, then offset 2 (directions modulo 256, tested
            // modulo 128: the shifted error 0 to 127 compares with sign).
            const __m256i first01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.angles[0]));
            const __m256i shifted01 =
                _mm256_and_si256(_mm256_add_epi8(_mm256_sub_epi8(angles, first01), tolerance), low7);
            const auto angles01 =
                static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(window, shifted01)));
            const __m128i shifted2 = _mm_and_si128(
                _mm_add_epi8(_mm_sub_epi8(_mm256_castsi256_si128(angles),
                                          _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.angles[2]))),
                             _mm256_castsi256_si128(tolerance)),
                _mm256_castsi256_si128(low7));
            const auto angles2 = static_cast<std::uint32_t>(
                _mm_movemask_epi8(_mm_cmpgt_epi8(_mm256_castsi256_si128(window), shifted2)));
            const __m256i g = _mm256_sub_epi8(
                distance, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.distance[0])));
            const __m256i valid = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.valid[0]));
            const auto distances = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(
                valid, _mm256_and_si256(_mm256_cmpgt_epi8(limit, g), _mm256_cmpgt_epi8(g, negativeLimit)))));
            PassingPartner& p = out[found];
            // Each offset's direction-difference bits (low byte) and relative-direction bits.
            p.pass[0] = angles01 & (angles01 >> 8) & distances & 0xFFU;
            p.pass[1] = (angles01 >> 16) & (angles01 >> 24) & (distances >> 8) & 0xFFU;
            p.pass[2] = angles2 & (angles2 >> 8) & (distances >> 16) & 0xFFU;
            const std::uint32_t slots = p.pass[0] | p.pass[1] | p.pass[2];
            p.j = j;
            found += (slots & (slots - 1)) != 0 ? 1 : 0; // two slots or more
        }
    }
    return found;
}

// Eight lanes at a time.
__attribute__((target("avx2"))) MinutiaSet DoubtfulPairsWide(const ConsistencyLanes& lanes, int count, int i,
                                                             const std::int32_t* rowA,
                                                             const std::int32_t* rowB) {
    const __m256i xi = _mm256_set1_epi32(lanes.x[i]);
    const __m256i yi = _mm256_set1_epi32(lanes.y[i]);
    const __m256i ji = _mm256_set1_epi32(lanes.partner[i]);
    const __m256i self = _mm256_set1_epi32(i);
    const __m256i settledI = _mm256_set1_epi32(lanes.settled[i]);
    const __m256i ramp = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i c150 = _mm256_set1_epi32(150);
    const __m256i low8 = _mm256_set1_epi32(0xFF);
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    const __m256i low7 = _mm256_set1_epi32(127);
    const __m256i c31 = _mm256_set1_epi32(31);
    const __m256i c21 = _mm256_set1_epi32(21);
    const __m256i c23 = _mm256_set1_epi32(23);
    const __m256i c11 = _mm256_set1_epi32(11);
    const __m256i c8 = _mm256_set1_epi32(8);
    const __m256i c4 = _mm256_set1_epi32(4);
    const __m256i c5 = _mm256_set1_epi32(5);
    const __m256i c6 = _mm256_set1_epi32(6);
    const __m256i c7 = _mm256_set1_epi32(7);
    const __m256i c45 = _mm256_set1_epi32(45);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i zero = _mm256_setzero_si256();
    MinutiaSet doubtful{{0, 0}};
#define LANES(p) _mm256_load_si256(reinterpret_cast<const __m256i*>(p))
    for (int at = (i + 1) & ~7; at < count; at += 8) {
        const __m256i dx = _mm256_abs_epi32(_mm256_sub_epi32(xi, LANES(lanes.x + at)));
        const __m256i dy = _mm256_abs_epi32(_mm256_sub_epi32(yi, LANES(lanes.y + at)));
        const __m256i jm = LANES(lanes.partner + at);
        const __m256i index = _mm256_add_epi32(_mm256_set1_epi32(at), ramp);
        __m256i visit = _mm256_and_si256(_mm256_cmpgt_epi32(index, self), LANES(lanes.paired + at));
        visit = _mm256_andnot_si256(_mm256_cmpeq_epi32(jm, ji), visit);
        visit = _mm256_and_si256(
            visit, _mm256_and_si256(_mm256_cmpgt_epi32(c150, dx), _mm256_cmpgt_epi32(c150, dy)));
        visit = _mm256_andnot_si256(_mm256_and_si256(settledI, LANES(lanes.settled + at)), visit);
        if (_mm256_movemask_ps(_mm256_castsi256_ps(visit)) == 0)
            continue;
        const __m256i ga = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowA + at));
        const std::int32_t* partner = lanes.partner + at;
        const __m256i gb =
            _mm256_setr_epi32(rowB[partner[0]], rowB[partner[1]], rowB[partner[2]], rowB[partner[3]],
                              rowB[partner[4]], rowB[partner[5]], rowB[partner[6]], rowB[partner[7]]);
        const __m256i dA = _mm256_and_si256(ga, low16);
        const __m256i dB = _mm256_and_si256(gb, low16);
        // Direction tolerance 10 below 21, 9 below 31, else 8.
        const __m256i tolerance = _mm256_add_epi32(
            c8, _mm256_sub_epi32(_mm256_setzero_si256(),
                                 _mm256_add_epi32(_mm256_cmpgt_epi32(c31, dA), _mm256_cmpgt_epi32(c21, dA))));
        const __m256i difference = _mm256_and_si256(
            _mm256_add_epi32(_mm256_sub_epi32(_mm256_srai_epi32(ga, 24), _mm256_srai_epi32(gb, 24)), c11),
            low7);
        const __m256i differenceOk = _mm256_cmpgt_epi32(c23, difference);
        const __m256i direction = _mm256_and_si256(
            _mm256_add_epi32(_mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(ga, 16), low8),
                                              _mm256_and_si256(_mm256_srli_epi32(gb, 16), low8)),
                             tolerance),
            low7);
        const __m256i directionOk =
            _mm256_cmpgt_epi32(_mm256_add_epi32(_mm256_add_epi32(tolerance, tolerance), one), direction);
        // t(larger length + 5), at most 45.
        const __m256i x = _mm256_sub_epi32(_mm256_max_epi32(dA, dB), c4);
        // 6 + 2k, plus 1 for the upper part of each step of 8 (the mask is -1).
        const __m256i stepped =
            _mm256_sub_epi32(_mm256_add_epi32(c6, _mm256_slli_epi32(_mm256_srai_epi32(x, 3), 1)),
                             _mm256_cmpgt_epi32(_mm256_and_si256(x, c7), c4));
        const __m256i limit =
            _mm256_min_epi32(_mm256_blendv_epi8(stepped, c5, _mm256_cmpgt_epi32(zero, x)), c45);
        const __m256i g = _mm256_abs_epi32(_mm256_sub_epi32(dA, dB));
        const __m256i sure =
            _mm256_andnot_si256(_mm256_cmpgt_epi32(g, limit), _mm256_and_si256(differenceOk, directionOk));
        const auto bits = static_cast<std::uint32_t>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(sure, visit))));
        doubtful.word[at / 64] |= static_cast<std::uint64_t>(bits) << (at % 64);
    }
#undef LANES
    return doubtful;
}

namespace {

// Both tables in one, entry 150 r + q holding the distance in its low byte and the angle in its
// high byte, so one gather reads both; one entry of padding for the four-byte reads.
struct PolarPairs {
    std::uint16_t at[150 * 150 + 1];
    PolarPairs() : at{} {
        for (int r = 0; r < 150; ++r) {
            for (int q = 0; q < 150; ++q)
                at[150 * r + q] =
                    static_cast<std::uint16_t>(MatchDistance[r][q] | MatchArcTangent[r][q] << 8);
        }
    }
};

} // namespace

// Eight pairs at a time; otherwise as PairGeometry::BuildRows.
__attribute__((target("avx2"))) void BuildGeometryRowsWide(PairGeometry& geometry, const MinutiaList& list,
                                                           MinutiaList* slots) {
    static const PolarPairs polar;
    const int n = list.count;
    const int width = (n + 7) & ~7;
    const ListLanes lanes(list);
    const std::int32_t* laneX = lanes.x;
    const std::int32_t* laneY = lanes.y;
    const std::int32_t* laneDirection = lanes.direction;
    const std::int32_t none = PackGeometry(NoGeometryLength, 0, 0);
    const __m256i noneLanes = _mm256_set1_epi32(none);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i count = _mm256_set1_epi32(n);
    const __m256i ramp = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i c64 = _mm256_set1_epi32(64);
    const __m256i c128 = _mm256_set1_epi32(128);
    const __m256i c127 = _mm256_set1_epi32(127);
    const __m256i low8 = _mm256_set1_epi32(0xFF);
    const __m256i minus64 = _mm256_set1_epi32(-64);
    const __m256i c149 = _mm256_set1_epi32(149);
    const __m256i c150 = _mm256_set1_epi32(150);
    const __m256i c100 = _mm256_set1_epi32(100);
    const __m256i c101 = _mm256_set1_epi32(101);
    const __m256i nearLength = _mm256_set1_epi32(NearLength);
    const __m256i c30neg = _mm256_set1_epi32(-30); // box: -29 <= x(u) - x(v) <= 30
    const __m256i c31 = _mm256_set1_epi32(31);
#define LOAD(p) _mm256_load_si256(reinterpret_cast<const __m256i*>(p))
    for (int u = 0; u < n; ++u) {
        const __m256i xu = _mm256_set1_epi32(laneX[u]);
        const __m256i yu = _mm256_set1_epi32(laneY[u]);
        const __m256i du = _mm256_set1_epi32(laneDirection[u]);
        const __m256i self = _mm256_set1_epi32(u);
        alignas(32) std::int32_t offer[MinutiaLanes];
        MinutiaSet offered{{0, 0}};
        MinutiaSet nearU{{0, 0}};
        __m256i boxLanes = zero;
        for (int at = 0; at < width; at += 8) {
            const __m256i v = _mm256_add_epi32(_mm256_set1_epi32(at), ramp);
            const __m256i dx = _mm256_sub_epi32(xu, LOAD(laneX + at));
            const __m256i dy = _mm256_sub_epi32(yu, LOAD(laneY + at));
            const __m256i ax = _mm256_abs_epi32(dx);
            const __m256i ay = _mm256_abs_epi32(dy);
            // Pairs 150 or more apart in x or y are left out (Exact gives them).
            const __m256i far = _mm256_or_si256(_mm256_cmpgt_epi32(ax, c149), _mm256_cmpgt_epi32(ay, c149));
            if (_mm256_movemask_ps(_mm256_castsi256_ps(far)) == 0xFF) {
                // All eight far apart: nothing near, in the box or offered.
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(&geometry.g[u][at]), noneLanes);
                continue;
            }
            const __m256i cell = _mm256_andnot_si256(far, _mm256_add_epi32(_mm256_mullo_epi32(ax, c150), ay));
            const __m256i both = _mm256_i32gather_epi32(reinterpret_cast<const int*>(polar.at), cell, 2);
            const __m256i length = _mm256_and_si256(both, low8);
            const __m256i t = _mm256_and_si256(_mm256_srli_epi32(both, 8), low8);
            // Direction of (dx, dy), the way from v to u.
            const __m256i xNegative =
                _mm256_blendv_epi8(t, _mm256_sub_epi32(c64, t), _mm256_cmpgt_epi32(zero, dx));
            const __m256i toU = _mm256_blendv_epi8(xNegative, _mm256_sub_epi32(c128, xNegative),
                                                   _mm256_cmpgt_epi32(zero, dy));
            const __m256i difference = _mm256_sub_epi32(du, LOAD(laneDirection + at));
            const __m256i wrapped = _mm256_sub_epi32(
                _mm256_add_epi32(difference, _mm256_and_si256(_mm256_cmpgt_epi32(minus64, difference), c128)),
                _mm256_and_si256(_mm256_cmpgt_epi32(difference, c64), c128));
            const __m256i present =
                _mm256_andnot_si256(_mm256_cmpeq_epi32(v, self), _mm256_cmpgt_epi32(count, v));
            const __m256i inBox = _mm256_and_si256(
                _mm256_and_si256(_mm256_cmpgt_epi32(dx, c30neg), _mm256_cmpgt_epi32(c31, dx)),
                _mm256_and_si256(_mm256_cmpgt_epi32(dy, c30neg), _mm256_cmpgt_epi32(c31, dy)));
            boxLanes = _mm256_sub_epi32(boxLanes, _mm256_and_si256(present, inBox));
            const __m256i absent = _mm256_or_si256(
                _mm256_or_si256(_mm256_cmpeq_epi32(v, self),
                                _mm256_cmpgt_epi32(v, _mm256_sub_epi32(count, _mm256_set1_epi32(1)))),
                far);
            const __m256i entry = _mm256_or_si256(
                _mm256_or_si256(length,
                                _mm256_slli_epi32(_mm256_and_si256(_mm256_sub_epi32(toU, du), c127), 16)),
                _mm256_slli_epi32(wrapped, 24));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&geometry.g[u][at]),
                                _mm256_blendv_epi8(entry, noneLanes, absent));
            const auto nearLanes = static_cast<std::uint32_t>(_mm256_movemask_ps(
                _mm256_castsi256_ps(_mm256_andnot_si256(absent, _mm256_cmpgt_epi32(nearLength, length)))));
            nearU.word[at / 64] |= static_cast<std::uint64_t>(nearLanes) << (at % 64);
            if (slots == nullptr)
                continue;
            const __m256i close =
                _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(c100, ax), _mm256_cmpgt_epi32(c100, ay)),
                                 _mm256_cmpgt_epi32(c101, length));
            const auto within = static_cast<std::uint32_t>(
                _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(absent, close))));
            if (within == 0)
                continue;
            offered.word[at / 64] |= static_cast<std::uint64_t>(within) << (at % 64);
            // Neighbours within 100: a later minutia offers the direction from u to it; an
            // earlier one the direction from it to u turned by half a circle.
            const __m256i xPositive =
                _mm256_blendv_epi8(t, _mm256_sub_epi32(c64, t), _mm256_cmpgt_epi32(dx, zero));
            const __m256i fromU = _mm256_blendv_epi8(xPositive, _mm256_sub_epi32(c128, xPositive),
                                                     _mm256_cmpgt_epi32(dy, zero));
            const __m256i relative =
                _mm256_and_si256(_mm256_blendv_epi8(_mm256_sub_epi32(_mm256_add_epi32(toU, c64), du),
                                                    _mm256_sub_epi32(fromU, du), _mm256_cmpgt_epi32(v, self)),
                                 c127);
            const __m256i key = _mm256_or_si256(
                _mm256_or_si256(_mm256_slli_epi32(length, 16), _mm256_slli_epi32(v, 8)), relative);
            _mm256_store_si256(reinterpret_cast<__m256i*>(offer + at), key);
        }
        geometry.near[u] = nearU;
        alignas(32) std::int32_t boxCounts[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(boxCounts), boxLanes);
        geometry.box[u] = boxCounts[0] + boxCounts[1] + boxCounts[2] + boxCounts[3] + boxCounts[4] +
                          boxCounts[5] + boxCounts[6] + boxCounts[7];
        for (int v = width; v < GeometryStride; ++v)
            geometry.g[u][v] = none;
        if (slots != nullptr)
            FillSlotsFromOffers(offer, offered, list, slots->m[u]);
    }
#undef LOAD
}

const KernelSet WideKernelSet = {FindPartnersWide, FirstEntriesWide, SupportSumsWide, DoubtfulPairsWide,
                                 BuildGeometryRowsWide};

#endif

} // namespace ridgelop::match
