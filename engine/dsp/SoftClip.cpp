/*
 * Computes the clip curve without a division or a square root instruction, four samples at a time
 * and then singly for the remainder.
 */
#include "SoftClip.h"

#include <xmmintrin.h>

void softClipBlock (const float* src, float* dst, int n) noexcept
{
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 three = _mm_set1_ps (3.0f);
    const __m128 half = _mm_set1_ps (0.5f);
    int i = 0;

    // With n = 10 this loop takes 8 samples and leaves 2; with n ≤ 0 neither loop runs.
    for (; i + 4 <= n; i += 4)
    {
        const __m128 x = _mm_loadu_ps (src + i);
        const __m128 u = _mm_add_ps (one, _mm_mul_ps (x, x));
        const __m128 r = _mm_rsqrt_ps (u);
        // (3 − r²·u)·r/2 is Newton's step for 1/√u; for an exact r the bracket is 2, which the
        // half cancels.
        const __m128 newton = _mm_sub_ps (three, _mm_mul_ps (_mm_mul_ps (r, u), r));
        _mm_storeu_ps (dst + i, _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (x, r), newton), half));
    }

    // Same estimate for the tail, so every sample rounds alike.
    for (; i < n; ++i)
    {
        const __m128 x = _mm_set_ss (src[i]);
        const __m128 u = _mm_add_ss (one, _mm_mul_ss (x, x));
        const __m128 r = _mm_rsqrt_ss (u);
        const __m128 newton = _mm_sub_ss (three, _mm_mul_ss (_mm_mul_ss (r, u), r));
        dst[i] = _mm_cvtss_f32 (_mm_mul_ss (_mm_mul_ss (_mm_mul_ss (x, r), newton), half));
    }
}
