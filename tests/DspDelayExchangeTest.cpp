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

// The two-chain allpass must equal allpassBlock stage after stage, both when
// every line takes the fused pass and when one line forces the per-stage
// path: a short circle whose runs wrap, a delay that reads its own block, or
// a delay past the length; for the block lengths with their own unrolled
// loop (32, 64), another multiple of eight and one that is not, eight samples
// a step where the processor has the lanes and four.
TEST (DspDelayExchange, AllpassChainPairMatchesStageAfterStage)
{
    constexpr int stages = 4;
    struct Case { int lengths[2 * stages]; int delays[2 * stages]; };
    const Case cases[] {
        { { 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096 }, { 100, 33, 250, 1000, 141, 32, 777, 3500 } },
        { { 4096, 4096, 64, 4096, 4096, 4096, 4096, 4096 }, { 100, 33, 50, 1000, 141, 32, 777, 3500 } },
        { { 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096 }, { 100, 33, 250, 1000, 141, 20, 777, 3500 } },
        { { 4096, 128, 4096, 4096, 4096, 4096, 4096, 4096 }, { 100, 300, 250, 1000, 141, 32, 777, 3500 } },
        // Reads that trail the write inside the block by more or less than a vector.
        { { 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096 }, { 57, 40, 45, 60, 66, 39, 47, 70 } },
    };
    const float gains[stages] { 0.7f, 0.6f, -0.5f, 0.45f };

    for (const bool wide : { true, false })
    for (const int n : { 32, 64, 48, 30 })
    for (const auto& c : cases)
    {
        ModDelayLine chain[2 * stages], single[2 * stages];
        for (int k = 0; k < 2 * stages; ++k)
        {
            chain[k].resize (c.lengths[k]);
            single[k].resize (c.lengths[k]);
        }

        unsigned seed = 7;
        auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float> (static_cast<int> (seed)) * 4.656613e-10f; };
        const auto length = static_cast<size_t> (n);
        std::vector<float> src (2 * length), out (2 * stages * length), expected (2 * stages * length);
        float* dst[2 * stages];
        for (int k = 0; k < 2 * stages; ++k)
            dst[k] = out.data() + k * n;

        // Long enough for every 4096 circle to wrap.
        for (int b = 0; b < 300; ++b)
        {
            for (auto& v : src)
                v = next();
            ModDelayLine::allpassChainPair (chain, stages, src.data(), src.data() + n, dst, n, c.delays, gains, wide);

            for (int side = 0; side < 2; ++side)
                for (int m = 0; m < stages; ++m)
                {
                    const int k = side * stages + m;
                    const float* in = m == 0 ? src.data() + side * n : expected.data() + (k - 1) * n;
                    single[k].allpassBlock (in, expected.data() + k * n, n, c.delays[k], gains[m]);
                }

            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ (out[i], expected[i]) << (wide ? "eight" : "four") << " samples a step, n " << n << " block " << b << " index " << i;
            for (int k = 0; k < 2 * stages; ++k)
            {
                chain[k].advance (n);
                single[k].advance (n);
            }
        }
    }
}

// The direct runs must store and fetch exactly what writeBlock and readBlock
// do, including where the ring wraps inside the block and the run lies in the
// caller's spare.
TEST (DspDelayExchange, RunsMatchBlockWriteAndRead)
{
    unsigned seed = 7;
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float> (static_cast<int> (seed)) * 4.656613e-10f; };

    for (int delay : { 16, 17, 30, 48 })
    {
        ModDelayLine runs, steps;
        runs.resize (64);
        steps.resize (64);
        ASSERT_FALSE (runs.readMeetsWrite (16, delay));

        for (int round = 0; round < 9; ++round)   // both runs walk across the end of the buffer
        {
            std::vector<float> x (16), spareWrite (16), spareRead (16), fetched (16), expected (16);
            for (auto& v : x)
                v = next();

            float* const writeTop = runs.writeRun (16, spareWrite.data());
            for (int s = 0; s < 16; ++s)
                writeTop[-s] = x[static_cast<size_t> (s)];
            runs.finishWriteRun (16, spareWrite.data());
            const float* const readTop = runs.readRun (16, delay, spareRead.data());
            for (int s = 0; s < 16; ++s)
                fetched[static_cast<size_t> (s)] = readTop[-s];

            steps.writeBlock (x.data(), 16, 0);
            steps.readBlock (expected.data(), 16, delay);

            ASSERT_EQ (fetched, expected) << "delay " << delay << " round " << round;
            ASSERT_EQ (std::vector<float> (runs.getBuffer(), runs.getBuffer() + 64),
                       std::vector<float> (steps.getBuffer(), steps.getBuffer() + 64)) << "delay " << delay << " round " << round;
            runs.advance (16 - round);
            steps.advance (16 - round);
        }
    }
    EXPECT_TRUE (ModDelayLine().readMeetsWrite (16, 15));
}
