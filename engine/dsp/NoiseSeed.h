#pragma once

#include <cstdint>

// Linear congruential noise: s = s·214013 + 2531011 (mod 2³²).
struct NoiseSeed
{
    std::uint32_t value = 1235;

    // Advances the seed and returns 2·(s as signed 32-bit)·2⁻³¹ − 1, a value
    // in [−3, 1).
    float next() noexcept
    {
        value = value * 214013u + 2531011u;
        return 2.0f * static_cast<float> (static_cast<std::int32_t> (value)) * 4.65661287307739257812e-10f - 1.0f;
    }
};
