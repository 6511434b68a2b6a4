#pragma once

#include <cstddef>
#include <emmintrin.h>

// The vector a kernel is written for, as a small type of static operations so
// that one kernel serves every width. A vector of `width` lanes is width / 4
// quads of four lanes; every operation that moves floats between lanes
// (reversal, transpose, shifts, shuffles) stays inside each quad, so quad h
// of a wide vector steps exactly as a four-lane vector does and every width
// gives the same values lane for lane. Lanes8 (WideLanes.h) is the same type
// for eight lanes; it is only compiled inside the wider-instruction region.
//
// It lives in an unnamed namespace because kernels for different vector
// widths include it, each compiled for its own instruction set.
namespace
{
    struct Lanes4
    {
        using Float = __m128;
        using Int = __m128i;
        static constexpr int width = 4;
        static constexpr int quads = 1;
        static constexpr std::size_t lanes = 4;   // width, to size arrays

        [[gnu::always_inline]] static Float set1 (float v) noexcept { return _mm_set1_ps (v); }
        [[gnu::always_inline]] static Float zero() noexcept { return _mm_setzero_ps(); }
        [[gnu::always_inline]] static Float load (const float* p) noexcept { return _mm_load_ps (p); }     // aligned to the vector
        [[gnu::always_inline]] static Float loadu (const float* p) noexcept { return _mm_loadu_ps (p); }
        [[gnu::always_inline]] static void store (float* p, Float v) noexcept { _mm_store_ps (p, v); }    // aligned to the vector
        [[gnu::always_inline]] static void storeu (float* p, Float v) noexcept { _mm_storeu_ps (p, v); }

        [[gnu::always_inline]] static Float add (Float a, Float b) noexcept { return _mm_add_ps (a, b); }
        [[gnu::always_inline]] static Float sub (Float a, Float b) noexcept { return _mm_sub_ps (a, b); }
        [[gnu::always_inline]] static Float mul (Float a, Float b) noexcept { return _mm_mul_ps (a, b); }
        [[gnu::always_inline]] static Float div (Float a, Float b) noexcept { return _mm_div_ps (a, b); }
        [[gnu::always_inline]] static Float min (Float a, Float b) noexcept { return _mm_min_ps (a, b); }

        // mask ? a : b, lane by lane, for masks of all ones or all zeros.
        [[gnu::always_inline]] static Float select (Float mask, Float a, Float b) noexcept
        {
            return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
        }

        // Quad h from at (h) (four floats each, unaligned).
        template <typename At>
        [[gnu::always_inline]] static Float loadQuads (At&& at) noexcept { return _mm_loadu_ps (at (0)); }
        template <typename At>
        [[gnu::always_inline]] static void storeQuads (At&& at, Float v) noexcept { _mm_storeu_ps (at (0), v); }

        // Lane 3 of quad h to at (h).
        template <typename At>
        [[gnu::always_inline]] static void storeTopLanes (At&& at, Float v) noexcept
        {
            if (float* p = at (0))
                _mm_store_ss (p, _mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 3, 3)));
        }

        // Lane 3 of quad h to p.
        [[gnu::always_inline]] static void storeTopLane (int, float* p, Float v) noexcept
        {
            _mm_store_ss (p, _mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 3, 3)));
        }

        // Every quad's lanes moved up by one, lane 0 of quad h taken from *at (h).
        template <typename At>
        [[gnu::always_inline]] static Float shiftInQuads (Float v, At&& at) noexcept
        {
            const Float shifted = _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (v), 4));
            return _mm_move_ss (shifted, _mm_load_ss (at (0)));
        }

        template <int imm>
        [[gnu::always_inline]] static Float shuffle (Float a, Float b) noexcept { return _mm_shuffle_ps (a, b, imm); }

        // Per quad (lower₃, own₀, own₁, own₂): the lanes moved up by one, lane 0 from the top of lower.
        [[gnu::always_inline]] static Float shiftUpFrom (Float lower, Float own) noexcept
        {
            const Float t = _mm_shuffle_ps (lower, own, _MM_SHUFFLE (0, 0, 3, 3));   // lower3, lower3, own0, own0
            return _mm_shuffle_ps (t, own, _MM_SHUFFLE (2, 1, 2, 0));
        }

        [[gnu::always_inline]] static Float reversedQuads (Float v) noexcept { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3)); }

        // The whole vector's lanes in reverse order (across quads: for
        // kernels that run samples, not lines, in lanes).
        [[gnu::always_inline]] static Float reversed (Float v) noexcept { return reversedQuads (v); }

        // The 4 × 4 transpose of every quad, as _MM_TRANSPOSE4_PS does it.
        [[gnu::always_inline]] static void transposeQuads (Float& r0, Float& r1, Float& r2, Float& r3) noexcept
        {
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
        }

        // Integers
        [[gnu::always_inline]] static Int loadInts (const int* p) noexcept { return _mm_load_si128 (reinterpret_cast<const __m128i*> (p)); }
        [[gnu::always_inline]] static void storeInts (int* p, Int v) noexcept { _mm_store_si128 (reinterpret_cast<__m128i*> (p), v); }
        [[gnu::always_inline]] static Int set1Int (int v) noexcept { return _mm_set1_epi32 (v); }
        [[gnu::always_inline]] static Int addInts (Int a, Int b) noexcept { return _mm_add_epi32 (a, b); }
        [[gnu::always_inline]] static Int subInts (Int a, Int b) noexcept { return _mm_sub_epi32 (a, b); }
        [[gnu::always_inline]] static Int orInts (Int a, Int b) noexcept { return _mm_or_si128 (a, b); }
        [[gnu::always_inline]] static Int andInts (Int a, Int b) noexcept { return _mm_and_si128 (a, b); }
        [[gnu::always_inline]] static Int greaterInts (Int a, Int b) noexcept { return _mm_cmpgt_epi32 (a, b); }   // all ones where a > b
        [[gnu::always_inline]] static Int truncate (Float v) noexcept { return _mm_cvttps_epi32 (v); }
        [[gnu::always_inline]] static Float toFloat (Int v) noexcept { return _mm_cvtepi32_ps (v); }
        [[gnu::always_inline]] static Int zeroIfNegative (Int v) noexcept { return _mm_andnot_si128 (_mm_srai_epi32 (v, 31), v); }
        [[gnu::always_inline]] static bool anyNegative (Int v) noexcept { return _mm_movemask_ps (_mm_castsi128_ps (v)) != 0; }

        // Lane l: a = p[l][0], b = p[l][1].
        [[gnu::always_inline]] static void loadPairs (const float* const* p, Float& a, Float& b) noexcept
        {
            const __m128 p01 = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (p[0])),
                                             reinterpret_cast<const __m64*> (p[1]));   // a0 b0 a1 b1
            const __m128 p23 = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (p[2])),
                                             reinterpret_cast<const __m64*> (p[3]));   // a2 b2 a3 b3
            a = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (2, 0, 2, 0));
            b = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (3, 1, 3, 1));
        }
    };
}
