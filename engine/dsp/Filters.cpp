/*
 * Runs each recursion sample by sample and stores the state back after the loop, so consecutive
 * blocks continue seamlessly and n = 0 leaves the state unchanged.
 */
#include "Filters.h"

void FirstOrderFilter::processBlock (const float* src, float* dst, int n) noexcept
{
    const float fa1 = a1, fb0 = b0, fb1 = b1;
    float state = z;

    for (int i = 0; i < n; ++i)
    {
        const float x = src[i];
        const float y = fb0 * x + state;
        state = fb1 * x - fa1 * y;
        dst[i] = y;
    }

    z = state;
}

void OnePoleLowpass::processBlock (const float* src, float* dst, float c, int n) noexcept
{
    const float keep = 1.0f - c;
    float state = y;

    for (int i = 0; i < n; ++i)
    {
        state = keep * state + c * src[i];
        dst[i] = state;
    }

    y = state;
}

void OnePoleLowpass::processSplitBlock (float* x, float c, float highGain, float lowGain, int n) noexcept
{
    const float keep = 1.0f - c;
    float state = y;

    for (int i = 0; i < n; ++i)
    {
        // The input is saved first because x[i] is overwritten below; equal gains reduce the split
        // to plain scaling, up to rounding.
        const float in = x[i];
        state = keep * state + c * in;
        x[i] = (in - state) * highGain + state * lowGain;
    }

    y = state;
}

void BlockBiquad::processBlock (const float* src, float* dst, int n) noexcept
{
    const float fa1 = a1, fa2 = a2, fb0 = b0, fb1 = b1, fb2 = b2;
    float s1 = w1, s2 = w2;

    for (int i = 0; i < n; ++i)
    {
        const float w = src[i] - fa1 * s1 - fa2 * s2;
        dst[i] = fb0 * w + fb1 * s1 + fb2 * s2;
        // s2 must take the old s1 before w replaces it; both hold past values of w, not past
        // outputs.
        s2 = s1;
        s1 = w;
    }

    w1 = s1;
    w2 = s2;
}
