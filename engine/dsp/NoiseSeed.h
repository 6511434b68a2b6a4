#pragma once

#include <cstdint>
#include <cstring>

// Linear congruential noise: s = s·214013 + 2531011 (mod 2³²).
struct NoiseSeed
{
    std::uint32_t value = 1235;

    // The seed's bits read as a two's-complement signed integer (a bit copy,
    // so no conversion of an out-of-range value is involved).
    static std::int32_t asSigned (std::uint32_t bits) noexcept
    {
        std::int32_t s;
        std::memcpy (&s, &bits, sizeof s);
        return s;
    }

    // Advances the seed (unsigned arithmetic, which wraps by definition) and
    // returns 2·(s as signed 32-bit)·2⁻³¹ − 1, a value in [−3, 1).
    float next() noexcept
    {
        value = value * 214013u + 2531011u;
        return 2.0f * static_cast<float> (asSigned (value)) * 4.65661287307739257812e-10f - 1.0f;
    }
};
