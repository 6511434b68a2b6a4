/*
 * Rotates two blocks with coefficients that setAngle caches, so processBlock does no trigonometry.
 * The first output waits in a work buffer until both inputs have been read, which is what permits
 * in-place use.
 */
#include "PairRotation.h"

#include <cmath>
#include <xmmintrin.h>

PairRotation::PairRotation()
    : scratchA (2 * blockLength), scratchB (2 * blockLength)
{
}

void PairRotation::setAngle (float theta) noexcept
{
    sine = std::sin (theta);
    cosine = std::cos (theta);
    negSine = -sine;
}

void PairRotation::processBlock (const float* a, const float* b, float* outA, float* outB) noexcept
{
    float* const sa = scratchA;
    float* const sb = scratchB;
    const __m128 c = _mm_set1_ps (cosine), s = _mm_set1_ps (sine), ns = _mm_set1_ps (negSine);

    // Four samples at a time, each step over the whole block before the next.
    for (int i = 0; i < blockLength; i += 4)
        _mm_store_ps (sa + i, _mm_mul_ps (_mm_load_ps (a + i), c));
    for (int i = 0; i < blockLength; i += 4)   // a·cos θ − b·sin θ
        _mm_store_ps (sb + i, _mm_add_ps (_mm_mul_ps (_mm_load_ps (b + i), ns), _mm_load_ps (sa + i)));
    // The a·cos θ products are already summed into sb, so sa is free to take a·sin θ.
    for (int i = 0; i < blockLength; i += 4)
        _mm_store_ps (sa + i, _mm_mul_ps (_mm_load_ps (a + i), s));
    for (int i = 0; i < blockLength; i += 4)   // a·sin θ + b·cos θ
        _mm_store_ps (outB + i, _mm_add_ps (_mm_mul_ps (_mm_load_ps (b + i), c), _mm_load_ps (sa + i)));
    // outA is written last because it may be a, which the sine step above still had to read.
    for (int i = 0; i < blockLength; i += 4)
        _mm_store_ps (outA + i, _mm_load_ps (sb + i));
}
