#include <gtest/gtest.h>

#include <vector>

#include "engine/dsp/DelayLine.h"

// The modulated reads side by side (four lines; eight lines in one vector of
// eight lanes and in two groups of four) must give each line exactly what its
// own modulated read gives: across buffer ends, for negative and fractional
// delays, and for lines of different lengths side by side.
TEST (DspModulatedRead, LinesSideBySideMatchOneAtATime)
{
    enum class Reader { fourLines, eightLanes, twoGroupsOfFour };
    const int lengths[8] { 64, 128, 256, 32768, 256, 32768, 64, 128 };

    // Targets per block and line: long glides, whole and fractional values,
    // delays past the line length and below zero.
    const float targets[][8] {
        { 10.0f, 30.5f, 100.25f, 700.0f, 255.75f, 5000.3f, 63.9f, 127.0f },
        { 63.9f, 127.0f, 255.75f, 5000.3f, 1.0f, 12.125f, -3.4f, 200.0f },
        { -3.4f, 200.0f, 1.0f, 12.125f, 300.0f, 33000.0f, 40.0f, 2.5f },
        { 40.0f, 2.5f, 300.0f, 33000.0f, 128.0f, 20.0f, 0.0f, 64.0f },
        { 0.0f, 64.0f, 128.0f, 20.0f, 100.25f, 700.0f, 10.0f, 30.5f },
    };

    for (const Reader reader : { Reader::fourLines, Reader::eightLanes, Reader::twoGroupsOfFour })
    {
        const int count = reader == Reader::fourLines ? 4 : 8;
        ModDelayLine single[8], side[8];
        for (int l = 0; l < count; ++l)
        {
            single[l].resize (lengths[l]);
            side[l].resize (lengths[l]);
        }

        unsigned seed = 99;
        auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float> (static_cast<int> (seed)) * 4.656613e-10f; };

        std::vector<float> block (32), expected (32);
        for (int round = 0; round < 12; ++round)
        {
            for (int l = 0; l < count; ++l)
            {
                for (auto& v : block)
                    v = next();
                single[l].writeBlock (block.data(), 32, 0);
                side[l].writeBlock (block.data(), 32, 0);
            }

            const auto& target = targets[round % 5];
            float out[8][32];
            if (reader == Reader::fourLines)
            {
                ModDelayLine* const lines[4] { &side[0], &side[1], &side[2], &side[3] };
                float* const dst[4] { out[0], out[1], out[2], out[3] };
                ModDelayLine::readModulatedBlocks (lines, dst, 32, { target[0], target[1], target[2], target[3] }, 1.0f / 32.0f);
            }
            else
            {
                ModDelayLine* const lines[8] { &side[0], &side[1], &side[2], &side[3], &side[4], &side[5], &side[6], &side[7] };
                float* const dst[8] { out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7] };
                ModDelayLine::readModulatedBlocks (lines, dst, 32, target, 1.0f / 32.0f, reader == Reader::eightLanes);
            }

            for (int l = 0; l < count; ++l)
            {
                single[l].readModulatedBlock (expected.data(), 32, target[l], 1.0f / 32.0f);
                for (int s = 0; s < 32; ++s)
                    ASSERT_EQ (out[l][s], expected[static_cast<size_t> (s)])
                        << "reader " << static_cast<int> (reader) << " round " << round << " line " << l << " sample " << s;
                EXPECT_EQ (side[l].getLastDelay(), single[l].getLastDelay());
                EXPECT_EQ (side[l].getLastOutput(), single[l].getLastOutput());
                single[l].advance (32);
                side[l].advance (32);
            }
        }
    }
}

// Eight lines of one circle whose reads sit close together, swept across the
// circle's top block by block: the blocks whose pairs all stay inside take
// the side-by-side read without its per-sample test, the others keep it, and
// every sample must match the line's own read either way.
TEST (DspModulatedRead, ReadsSweptAcrossTheCircleTopMatchOneAtATime)
{
    constexpr int length = 256, n = 32;
    for (const bool wide : { true, false })
    {
        ModDelayLine single[8], side[8];
        for (int l = 0; l < 8; ++l)
        {
            single[l].resize (length);
            side[l].resize (length);
        }

        unsigned seed = 5;
        auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float> (static_cast<int> (seed)) * 4.656613e-10f; };

        std::vector<float> block (n), expected (n);
        for (int round = 0; round < 600; ++round)
        {
            for (int l = 0; l < 8; ++l)
            {
                for (auto& v : block)
                    v = next();
                single[l].writeBlock (block.data(), n, 0);
                side[l].writeBlock (block.data(), n, 0);
            }

            // A slow sweep of the delays over the whole circle (past it too),
            // the lines a fraction of a sample to a few samples apart.
            const float centre = 1.0f + static_cast<float> (round % 150) * 1.77f;
            float target[8];
            for (int l = 0; l < 8; ++l)
                target[l] = centre + 0.37f * static_cast<float> (l) + 0.5f * next();

            float out[8][n];
            ModDelayLine* const lines[8] { &side[0], &side[1], &side[2], &side[3], &side[4], &side[5], &side[6], &side[7] };
            float* const dst[8] { out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7] };
            ModDelayLine::readModulatedBlocks (lines, dst, n, target, 1.0f / n, wide);

            for (int l = 0; l < 8; ++l)
            {
                single[l].readModulatedBlock (expected.data(), n, target[l], 1.0f / n);
                for (int s = 0; s < n; ++s)
                    ASSERT_EQ (out[l][s], expected[static_cast<size_t> (s)])
                        << (wide ? "eight lanes" : "two groups of four") << ", round " << round << " line " << l << " sample " << s;
                single[l].advance (n);
                side[l].advance (n);
            }
        }
    }
}
