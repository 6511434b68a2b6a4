/*
 * Computes filter coefficients by plain arithmetic. The allpass and shelf share one bilinear
 * factor k, without frequency prewarping; the peaking and smoothing designs use the angle or
 * exponent directly.
 */
#include "Designs.h"

#include <cmath>

namespace
{
    // Bilinear-transform factor 2·rate/(2π·f); the reciprocal is taken in
    // double and rounded once.
    float bilinearFactor (float f, float rate) noexcept
    {
        const auto reciprocal = static_cast<float> (1.0 / (6.28318 * static_cast<double> (f)));
        return 2.0f * rate * reciprocal;
    }
}

float designOnePole (float (&set)[3], float f, float rate) noexcept
{
    const float k = bilinearFactor (f, rate);
    // Low frequencies make k large and push c towards −1: 1000 Hz at a rate of 48000 gives k ≈
    // 15.28 and c ≈ −0.877.
    const float c = (1.0f - k) / (1.0f + k);
    set[0] = c;
    set[1] = 1.0f;
    set[2] = c;
    return c;
}

void designShelf (float (&set)[3], float f, float lowGain, float highGain, float rate) noexcept
{
    const float k = bilinearFactor (f, rate);
    set[0] = (lowGain + k * highGain) / (1.0f + k);
    set[1] = (lowGain - k * highGain) / (1.0f + k);
    set[2] = (1.0f - k) / (1.0f + k);
}

void designPeaking (float (&set)[5], float f, float q, float gainDb, float rate) noexcept
{
    const float w = 6.28318f * f / rate;
    const float alpha = std::sin (w) / (2.0f * q);
    const float A = std::pow (10.0f, gainDb / 40.0f);
    // The numerator scales alpha by A and the denominator by 1/A, so the centre gain is A²; 0 dB
    // gives A = 1 and a flat response.
    const float a0 = 1.0f + alpha / A;
    const float a1 = -2.0f * std::cos (w) / a0;
    set[0] = a1;
    set[1] = (1.0f - alpha / A) / a0;
    set[2] = (1.0f + A * alpha) / a0;
    set[3] = a1;
    set[4] = (1.0f - A * alpha) / a0;
}

float smoothingCoefficientFromHz (float f, float rate) noexcept
{
    return 1.0f - std::exp (-6.2831855f * f / rate);
}

float smoothingCoefficientFromMs (float ms, float rate) noexcept
{
    return 1.0f - std::exp (-1000.0f / (ms * rate));
}
