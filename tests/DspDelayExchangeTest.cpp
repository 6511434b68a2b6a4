#include <gtest/gtest.h>

#include <vector>

#include "engine/dsp/DelayLine.h"

// exchangeBlock is a write, a read and an optional add in one call; it must
// equal the three separate steps for taps that meet the block just written,
// taps past the length, and positions where either run wraps.
TEST (DspDelayExchange, MatchesWriteThenReadThenAdd)
{
    const int delays[] { 32, 33, 100, 0, 5, 31, 64 - 32, 64 - 31, 200 };
    unsigned seed = 3;
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float> (static_cast<int> (seed)) * 4.656613e-10f; };

    for (int delay : delays)
        for (bool withAdd : { false, true })
        {
            ModDelayLine fused, steps;
            fused.resize (64);
            steps.resize (64);
            std::vector<float> add (32);

            for (int round = 0; round < 7; ++round)   // the write position walks across the end of the buffer
            {
                std::vector<float> x (32);
                for (size_t i = 0; i < 32; ++i)
                {
                    x[i] = next();
                    add[i] = next();
                }
                std::vector<float> y = x;

                fused.exchangeBlock (x.data(), 32, delay, withAdd ? add.data() : nullptr);
                steps.writeBlock (y.data(), 32, 0);
                steps.readBlock (y.data(), 32, delay);
                if (withAdd)
                    for (size_t i = 0; i < 32; ++i)
                        y[i] += add[i];

                ASSERT_EQ (x, y) << "delay " << delay << " round " << round << (withAdd ? " with add" : "");
                fused.advance (32 - round);
                steps.advance (32 - round);
            }
        }
}
