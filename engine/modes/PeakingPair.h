#pragma once

#include <emmintrin.h>

#include "../PlateEngine.h"

// Both sides' peaking biquads (direct form II) side by side, left in lane 0
// and right in lane 1 (the upper lanes idle with zero coefficients), each
// with BlockBiquad's own operations in its order. finish() keeps the states.
// In an unnamed namespace because kernels for different instruction sets
// include it, each compiled for its own.
namespace
{
    struct PeakingPair
    {
        BlockBiquad& left;
        BlockBiquad& right;
        const __m128 a1 = pair (left.a1, right.a1), a2 = pair (left.a2, right.a2);
        const __m128 b0 = pair (left.b0, right.b0), b1 = pair (left.b1, right.b1), b2 = pair (left.b2, right.b2);
        __m128 s1 = pair (left.w1, right.w1), s2 = pair (left.w2, right.w2);

        static __m128 pair (float l, float r) noexcept { return _mm_setr_ps (l, r, 0.0f, 0.0f); }

        [[gnu::always_inline]] __m128 step (__m128 x) noexcept
        {
            const __m128 w = _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (a1, s1)), _mm_mul_ps (a2, s2));
            const __m128 y = _mm_add_ps (_mm_add_ps (_mm_mul_ps (b0, w), _mm_mul_ps (b1, s1)), _mm_mul_ps (b2, s2));
            s2 = s1;
            s1 = w;
            return y;
        }

        void finish() noexcept
        {
            alignas (16) float state[2][4];
            _mm_store_ps (state[0], s1);
            _mm_store_ps (state[1], s2);
            left.w1 = state[0][0];
            right.w1 = state[0][1];
            left.w2 = state[1][0];
            right.w2 = state[1][1];
        }
    };
}
