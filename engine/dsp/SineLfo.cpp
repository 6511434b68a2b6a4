/*
 * Fills one shared sine cycle and reads sine and cosine from it by linear interpolation; setRate
 * turns a frequency into the phase step.
 */
#include "SineLfo.h"

#include <cmath>

namespace
{
    struct SineTable
    {
        float values[257];

        SineTable() noexcept
        {
            for (int i = 0; i <= 256; ++i)
                values[i] = static_cast<float> (std::sin (2.0 * 3.14159265358979323846 * i / 256.0));
        }
    };

    const SineTable sineTable;
}

const float* SineLfo::table() noexcept { return sineTable.values; }

void SineLfo::setRate (float rateHz, float controlRateHz) noexcept
{
    // A full cycle is 2³²: 1 Hz at a 256 Hz control rate gives 2²⁴, one table entry per tick.
    increment = static_cast<std::uint32_t> (rateHz * 256.0f * (1.0f / controlRateHz) * 16777216.0f);
}

void SineLfo::read (std::uint32_t p, float& sine, float& cosine) noexcept
{
    const float* t = sineTable.values;
    const auto index = p >> 24;
    const float frac = static_cast<float> (p & 0xffffffu) * (1.0f / 16777216.0f);
    // A quarter cycle is 64 entries; the mask wraps the sum, so cosIndex + 1 never passes 256.
    const auto cosIndex = (index + 64u) & 255u;
    sine = (1.0f - frac) * t[index] + frac * t[index + 1];
    cosine = (1.0f - frac) * t[cosIndex] + frac * t[cosIndex + 1];
}
