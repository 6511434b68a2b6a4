/*
 * Wraps AVX2 intrinsics in a stateless set of static functions, so that a kernel can take the lane
 * type as a parameter and stay free of intrinsics. Eight lanes are treated as two quads, lanes 0
 * to 3 and lanes 4 to 7, and many operations work inside each quad without crossing between them.
 * Functions that take a callable ask it for one address per quad, at (0) for the lower and at (1)
 * for the upper, so the two quads can live in unrelated places in memory.
 */
#pragma once

#include <cstddef>
#include <immintrin.h>

// Lanes4's operations for eight lanes (two quads). Include it only between
// QUILLMOR_BEGIN_WIDE_VECTORS and QUILLMOR_END_WIDE_VECTORS, and call what
// uses it only where the processor has the instructions.
namespace
{
    struct Lanes8
    {
        using Float = __m256;
        using Int = __m256i;
        static constexpr int width = 8;
        static constexpr int quads = 2;
        static constexpr std::size_t lanes = 8;

        [[gnu::always_inline]] static Float set1 (float v) noexcept { return _mm256_set1_ps (v); }
        [[gnu::always_inline]] static Float zero() noexcept { return _mm256_setzero_ps(); }
        // load and store need a 32-byte aligned address and may fault on any other; loadu and
        // storeu take any address.
        [[gnu::always_inline]] static Float load (const float* p) noexcept { return _mm256_load_ps (p); }
        [[gnu::always_inline]] static Float loadu (const float* p) noexcept { return _mm256_loadu_ps (p); }
        [[gnu::always_inline]] static void store (float* p, Float v) noexcept { _mm256_store_ps (p, v); }
        [[gnu::always_inline]] static void storeu (float* p, Float v) noexcept { _mm256_storeu_ps (p, v); }

        [[gnu::always_inline]] static Float add (Float a, Float b) noexcept { return _mm256_add_ps (a, b); }
        [[gnu::always_inline]] static Float sub (Float a, Float b) noexcept { return _mm256_sub_ps (a, b); }
        [[gnu::always_inline]] static Float mul (Float a, Float b) noexcept { return _mm256_mul_ps (a, b); }
        [[gnu::always_inline]] static Float div (Float a, Float b) noexcept { return _mm256_div_ps (a, b); }
        // Operand order matters for NaN: if either lane is NaN, the result is b's lane.
        [[gnu::always_inline]] static Float min (Float a, Float b) noexcept { return _mm256_min_ps (a, b); }

        // Only the sign bit of each mask lane counts: set takes a, clear takes b. A comparison
        // result works as a mask, and so does a plain float, where −0.0 also selects a.
        [[gnu::always_inline]] static Float select (Float mask, Float a, Float b) noexcept { return _mm256_blendv_ps (b, a, mask); }

        template <typename At>
        [[gnu::always_inline]] static Float loadQuads (At&& at) noexcept
        {
            // The cast leaves the upper half undefined; the insert then fills it, so no undefined
            // lane reaches the caller.
            return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (at (0))), _mm_loadu_ps (at (1)), 1);
        }

        template <typename At>
        [[gnu::always_inline]] static void storeQuads (At&& at, Float v) noexcept
        {
            // The lower quad is written first, so where the two destinations overlap the upper
            // quad's values remain.
            _mm_storeu_ps (at (0), _mm256_castps256_ps128 (v));
            _mm_storeu_ps (at (1), _mm256_extractf128_ps (v, 1));
        }

        // Writes lane 3 to at (0) and lane 7 to at (1). A null address skips that quad's store, so
        // a caller can want the top lane of just one quad.
        template <typename At>
        [[gnu::always_inline]] static void storeTopLanes (At&& at, Float v) noexcept
        {
            const __m128 lower = _mm256_castps256_ps128 (v), upper = _mm256_extractf128_ps (v, 1);
            if (float* p = at (0)) _mm_store_ss (p, _mm_shuffle_ps (lower, lower, _MM_SHUFFLE (3, 3, 3, 3)));
            if (float* p = at (1)) _mm_store_ss (p, _mm_shuffle_ps (upper, upper, _MM_SHUFFLE (3, 3, 3, 3)));
        }

        // Writes the top lane of one quad: h = 0 gives lane 3, and any other h gives lane 7.
        // Unlike storeTopLanes, it does not test p for null.
        [[gnu::always_inline]] static void storeTopLane (int h, float* p, Float v) noexcept
        {
            const __m128 q = h == 0 ? _mm256_castps256_ps128 (v) : _mm256_extractf128_ps (v, 1);
            _mm_store_ss (p, _mm_shuffle_ps (q, q, _MM_SHUFFLE (3, 3, 3, 3)));
        }

        // Moves each quad up one lane and puts a new sample in its lowest lane, dropping lanes 3
        // and 7. With v = 0 1 2 3 | 4 5 6 7 and new samples x and y, the result is x 0 1 2 | y 4 5
        // 6.
        template <typename At>
        [[gnu::always_inline]] static Float shiftInQuads (Float v, At&& at) noexcept
        {
            // The byte shift works on each 128-bit half separately, so lane 3 does not carry into
            // lane 4.
            const __m256 shifted = _mm256_castsi256_ps (_mm256_slli_si256 (_mm256_castps_si256 (v), 4));
            const __m256 fresh = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_load_ss (at (0))), _mm_load_ss (at (1)), 1);
            // 0x11 sets bits 0 and 4, the two lanes that the shift left at zero.
            return _mm256_blend_ps (shifted, fresh, 0x11);
        }

        // The same imm applies to both quads: the lower two result lanes of each come from a, the
        // upper two from b.
        template <int imm>
        [[gnu::always_inline]] static Float shuffle (Float a, Float b) noexcept { return _mm256_shuffle_ps (a, b, imm); }

        // In each quad, gives lower's top lane followed by own's first three. For lower = 0 1 2 3
        // and own = 4 5 6 7 in one quad, that quad becomes 3 4 5 6.
        [[gnu::always_inline]] static Float shiftUpFrom (Float lower, Float own) noexcept
        {
            return _mm256_castsi256_ps (_mm256_alignr_epi8 (_mm256_castps_si256 (own), _mm256_castps_si256 (lower), 12));
        }

        // Reverses inside each quad, 3 2 1 0 | 7 6 5 4, whereas reversed crosses the quads and
        // gives 7 6 5 4 | 3 2 1 0.
        [[gnu::always_inline]] static Float reversedQuads (Float v) noexcept { return _mm256_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3)); }
        [[gnu::always_inline]] static Float reversed (Float v) noexcept
        {
            return _mm256_permutevar8x32_ps (v, _mm256_setr_epi32 (7, 6, 5, 4, 3, 2, 1, 0));
        }

        // Transposes two separate 4×4 blocks in place, one per quad. Afterwards r0 holds lane 0 of
        // the old r0, r1, r2 and r3 in its lower quad and their lane 4 in its upper quad.
        [[gnu::always_inline]] static void transposeQuads (Float& r0, Float& r1, Float& r2, Float& r3) noexcept
        {
            const __m256 t0 = _mm256_unpacklo_ps (r0, r1), t1 = _mm256_unpacklo_ps (r2, r3);
            const __m256 t2 = _mm256_unpackhi_ps (r0, r1), t3 = _mm256_unpackhi_ps (r2, r3);
            r0 = _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (1, 0, 1, 0));
            r1 = _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (3, 2, 3, 2));
            r2 = _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (1, 0, 1, 0));
            r3 = _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (3, 2, 3, 2));
        }

        [[gnu::always_inline]] static Int loadInts (const int* p) noexcept { return _mm256_load_si256 (reinterpret_cast<const __m256i*> (p)); }
        [[gnu::always_inline]] static void storeInts (int* p, Int v) noexcept { _mm256_store_si256 (reinterpret_cast<__m256i*> (p), v); }
        [[gnu::always_inline]] static Int set1Int (int v) noexcept { return _mm256_set1_epi32 (v); }
        [[gnu::always_inline]] static Int addInts (Int a, Int b) noexcept { return _mm256_add_epi32 (a, b); }
        [[gnu::always_inline]] static Int subInts (Int a, Int b) noexcept { return _mm256_sub_epi32 (a, b); }
        [[gnu::always_inline]] static Int orInts (Int a, Int b) noexcept { return _mm256_or_si256 (a, b); }
        [[gnu::always_inline]] static Int andInts (Int a, Int b) noexcept { return _mm256_and_si256 (a, b); }
        // Signed comparison; a true lane has all bits set, so it can serve as a mask for andInts.
        [[gnu::always_inline]] static Int greaterInts (Int a, Int b) noexcept { return _mm256_cmpgt_epi32 (a, b); }
        // Rounds toward zero, so −1.5 becomes −1; a NaN or a value outside the int range becomes
        // the lowest int.
        [[gnu::always_inline]] static Int truncate (Float v) noexcept { return _mm256_cvttps_epi32 (v); }
        [[gnu::always_inline]] static Float toFloat (Int v) noexcept { return _mm256_cvtepi32_ps (v); }
        // The arithmetic shift spreads the sign over the lane, so −5 yields all ones and is
        // cleared, while 5 yields zero and passes through.
        [[gnu::always_inline]] static Int zeroIfNegative (Int v) noexcept { return _mm256_andnot_si256 (_mm256_srai_epi32 (v, 31), v); }
        [[gnu::always_inline]] static bool anyNegative (Int v) noexcept { return _mm256_movemask_ps (_mm256_castsi256_ps (v)) != 0; }

        // Reads two adjacent floats from each of eight pointers and separates them: a gets the
        // first float of every pair and b the second, both in pointer order.
        [[gnu::always_inline]] static void loadPairs (const float* const* p, Float& a, Float& b) noexcept
        {
            auto pairOf = [p] (int l) noexcept
            {
                return _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (p[l])),
                                     reinterpret_cast<const __m64*> (p[l + 1]));   // a_l b_l a_l+1 b_l+1
            };
            // Pairs 0, 1, 4, 5 go together here and 2, 3, 6, 7 below, because the shuffles work
            // within quads; this order leaves the lanes as 0 to 7 without a further permute.
            const __m256 p0 = _mm256_insertf128_ps (_mm256_castps128_ps256 (pairOf (0)), pairOf (4), 1);
            const __m256 p1 = _mm256_insertf128_ps (_mm256_castps128_ps256 (pairOf (2)), pairOf (6), 1);
            a = _mm256_shuffle_ps (p0, p1, _MM_SHUFFLE (2, 0, 2, 0));
            b = _mm256_shuffle_ps (p0, p1, _MM_SHUFFLE (3, 1, 3, 1));
        }
    };
}
