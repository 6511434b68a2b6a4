#pragma once

#include <cstdint>

// Table sine oscillator with a 32-bit phase: the top 8 bits index a 256-entry
// cycle, the low 24 bits interpolate linearly to the next entry.
struct SineLfo
{
    std::uint32_t phase = 0;
    std::uint32_t increment = 0;

    // increment = rate·256·(1/controlRate)·2²⁴ in float, truncated; the
    // phase advances once per control period.
    void setRate (float rateHz, float controlRateHz) noexcept;

    // sin and cos at the current phase, then one advance.
    void tick (float& sine, float& cosine) noexcept
    {
        read (phase, sine, cosine);
        phase += increment;
    }

    static void read (std::uint32_t p, float& sine, float& cosine) noexcept;

    // 257 entries sin(2π·i/256); the last closes the cycle.
    static const float* table() noexcept;
};
