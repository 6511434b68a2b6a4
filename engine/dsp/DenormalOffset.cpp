/*
 * Adds one constant to a block, four unaligned samples at a time; for n = 10 the last two go
 * singly.
 */
#include "DenormalOffset.h"

#include <xmmintrin.h>

void addDenormalOffset (DenormalOffset& offset, const float* src, float* dst, int n) noexcept
{
    const float v = offset.value;
    const __m128 vv = _mm_set1_ps (v);
    int i = 0;

    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (dst + i, _mm_add_ps (_mm_loadu_ps (src + i), vv));
    for (; i < n; ++i)
        dst[i] = src[i] + v;

    offset.value = -v;
}
