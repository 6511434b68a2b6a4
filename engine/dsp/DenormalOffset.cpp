#include "DenormalOffset.h"

void addDenormalOffset (DenormalOffset& offset, const float* src, float* dst, int n) noexcept
{
    const float v = offset.value;

    for (int i = 0; i < n; ++i)
        dst[i] = src[i] + v;

    offset.value = -v;
}
