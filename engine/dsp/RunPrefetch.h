#pragma once

#include <algorithm>

#include "DelayLine.h"

// What ModDelayLine::prefetchNextRun (n, delay, above) asks the cache for,
// for a block length known at compile time: the same cache lines, in
// straight-line code instead of a loop (a fused pass takes several runs per
// line each block). Only a hint: it changes no value.
template <int n, int above = 0>
[[gnu::always_inline]] inline void prefetchNextRunOf (const ModDelayLine& line, int delay) noexcept
{
    constexpr int count = n + above;
    const int length = line.getLength();
    int top = line.getWriteIndex() - n + delay + above;
    if (static_cast<unsigned> (top) >= static_cast<unsigned> (length))
        top = (top % length + length) % length;

    const float* const base = line.getBuffer();
    if (top >= count - 1)
    {
        const float* const run = base + top;
#pragma GCC unroll 16
        for (int offset = 0; offset < count - 1; offset += 16)
            __builtin_prefetch (run - offset);
        __builtin_prefetch (run - (count - 1));
        return;
    }

    // Below index 0 the run wraps; like prefetchNextRun, stop at the bottom of the ring.
#pragma GCC unroll 16
    for (int offset = 0; offset < count - 1; offset += 16)
        __builtin_prefetch (base + std::max (top - offset, 0));
    __builtin_prefetch (base);
}
