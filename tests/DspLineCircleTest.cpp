#include <gtest/gtest.h>

#include <vector>

#include "engine/dsp/DelayLine.h"

// A line whose circle is cut to its reach (limitReach, any length) must give
// exactly what the whole line gives for every read that, with the block just
// written, stays inside that reach, while its write position passes the end of the circle many times:
// block reads, the exchange, the allpass (also reading its own block), the
// direct runs, the two-chain allpass and every modulated read.
namespace
{
    constexpr int allocation = 4096;

    struct LinePair
    {
        ModDelayLine fitted, whole;

        explicit LinePair (int reach)
        {
            fitted.resize (allocation);
            whole.resize (allocation);
            fitted.limitReach (reach);
        }

        void advance (int n)
        {
            fitted.advance (n);
            whole.advance (n);
        }
    };

    struct Noise
    {
        unsigned seed = 11;
        float operator()() { seed = seed * 1664525u + 1013904223u; return static_cast<float> (static_cast<int> (seed)) * 4.656613e-10f; }
    };
}

TEST (DspLineCircle, BlockOperationsOnACutCircleMatchTheWholeLine)
{
    for (const int reach : { 150, 201, 1000 })
    for (const int n : { 32, 30 })
    {
        LinePair read (reach), exchange (reach), allpass (reach), ownBlock (reach), runs (reach);
        ASSERT_LT (read.fitted.getLength(), 2 * reach) << "the circle follows the reach, not the next power of two";
        Noise next;
        const auto len = static_cast<size_t> (n);

        for (int round = 0; round < 200; ++round)
        {
            // The block read spans delay − n + 1 … delay, behind a block of n just written.
            const int delay = n + 1 + (round * 37) % (reach - 2 * n - 1);
            std::vector<float> x (len), add (len);
            for (size_t i = 0; i < len; ++i)
            {
                x[i] = next();
                add[i] = next();
            }
            SCOPED_TRACE (testing::Message() << "reach " << reach << " n " << n << " round " << round << " delay " << delay);

            std::vector<float> a (len), b (len);
            read.fitted.writeBlock (x.data(), n, 0);
            read.whole.writeBlock (x.data(), n, 0);
            read.fitted.readBlock (a.data(), n, delay);
            read.whole.readBlock (b.data(), n, delay);
            ASSERT_EQ (a, b) << "readBlock";

            a = x;
            b = x;
            exchange.fitted.exchangeBlock (a.data(), n, delay, add.data());
            exchange.whole.exchangeBlock (b.data(), n, delay, add.data());
            ASSERT_EQ (a, b) << "exchangeBlock";

            allpass.fitted.allpassBlock (x.data(), a.data(), n, delay, 0.6f);
            allpass.whole.allpassBlock (x.data(), b.data(), n, delay, 0.6f);
            ASSERT_EQ (a, b) << "allpassBlock";

            const int shortDelay = n + 1 + round % (n - 1);   // reads samples of its own block
            ownBlock.fitted.allpassBlock (x.data(), a.data(), n, shortDelay, -0.5f);
            ownBlock.whole.allpassBlock (x.data(), b.data(), n, shortDelay, -0.5f);
            ASSERT_EQ (a, b) << "allpassBlock reading its own block";

            std::vector<float> spare (len), readSpare (len);
            float* const top = runs.fitted.writeRun (n, spare.data());
            for (int s = 0; s < n; ++s)
                top[-s] = x[static_cast<size_t> (s)];
            runs.fitted.finishWriteRun (n, spare.data());
            runs.whole.writeBlock (x.data(), n, 0);
            const float* const readTop = runs.fitted.readRun (n, delay, readSpare.data());
            for (int s = 0; s < n; ++s)
                a[static_cast<size_t> (s)] = readTop[-s];
            runs.whole.readBlock (b.data(), n, delay);
            ASSERT_EQ (a, b) << "runs";

            for (auto* p : { &read, &exchange, &allpass, &ownBlock, &runs })
                p->advance (n);
        }
    }
}

TEST (DspLineCircle, AllpassChainPairOnCutCirclesMatchesTheWholeLines)
{
    constexpr int stages = 3, n = 32;
    const int reaches[2 * stages] { 150, 333, 1000, 201, 90, 517 };
    const int delays[2 * stages] { 140, 40, 999, 100, 57, 300 };
    const float gains[stages] { 0.7f, -0.6f, 0.5f };
    ModDelayLine fitted[2 * stages], whole[2 * stages];
    for (int k = 0; k < 2 * stages; ++k)
    {
        fitted[k].resize (allocation);
        whole[k].resize (allocation);
        fitted[k].limitReach (reaches[k]);
    }

    Noise next;
    std::vector<float> src (2 * n), a (2 * stages * n), b (2 * stages * n);
    float* dstA[2 * stages];
    float* dstB[2 * stages];
    for (int k = 0; k < 2 * stages; ++k)
    {
        dstA[k] = a.data() + k * n;
        dstB[k] = b.data() + k * n;
    }

    for (int round = 0; round < 120; ++round)
    {
        for (auto& v : src)
            v = next();
        ModDelayLine::allpassChainPair (fitted, stages, src.data(), src.data() + n, dstA, n, delays, gains);
        ModDelayLine::allpassChainPair (whole, stages, src.data(), src.data() + n, dstB, n, delays, gains);
        ASSERT_EQ (a, b) << "round " << round;
        for (int k = 0; k < 2 * stages; ++k)
        {
            fitted[k].advance (n);
            whole[k].advance (n);
        }
    }
}

// Glides that sweep most of each circle, with fractional and whole delays;
// eight lines of different circle lengths read side by side (in vectors of
// eight lanes where the processor has them, and in two groups of four), four,
// and one.
TEST (DspLineCircle, ModulatedReadsOnCutCirclesMatchTheWholeLines)
{
    constexpr int n = 32;
    const int reaches[8] { 150, 201, 1000, 333, 90, 517, 150, 700 };
    ModDelayLine fitted[8], groups[8], whole[8], single[8];
    for (int l = 0; l < 8; ++l)
    {
        fitted[l].resize (allocation);
        groups[l].resize (allocation);
        whole[l].resize (allocation);
        single[l].resize (allocation);
        fitted[l].limitReach (reaches[l]);
        groups[l].limitReach (reaches[l]);
        single[l].limitReach (reaches[l]);
    }

    ModDelayLine* const eight[8] { &fitted[0], &fitted[1], &fitted[2], &fitted[3], &fitted[4], &fitted[5], &fitted[6], &fitted[7] };
    ModDelayLine* const eightInGroups[8] { &groups[0], &groups[1], &groups[2], &groups[3], &groups[4], &groups[5], &groups[6], &groups[7] };
    ModDelayLine* const four[4] { &whole[0], &whole[1], &whole[2], &whole[3] };
    ModDelayLine* const otherFour[4] { &whole[4], &whole[5], &whole[6], &whole[7] };

    Noise next;
    std::vector<float> block (n);
    for (int round = 0; round < 150; ++round)
    {
        float targets[8];
        for (int l = 0; l < 8; ++l)
        {
            for (auto& v : block)
                v = next();
            fitted[l].writeBlock (block.data(), n, 0);
            groups[l].writeBlock (block.data(), n, 0);
            whole[l].writeBlock (block.data(), n, 0);
            single[l].writeBlock (block.data(), n, 0);
            const float span = static_cast<float> (reaches[l] - 2 * n - 4);   // the glide and its block stay in reach
            targets[l] = static_cast<float> (n + 2) + span * (0.5f + 0.5f * next()) + (round % 3 == 0 ? 0.0f : 0.37f);
        }

        float outEight[8][n], outGroups[8][n], outFour[8][n], outSingle[8][n];
        float* const dstEight[8] { outEight[0], outEight[1], outEight[2], outEight[3], outEight[4], outEight[5], outEight[6], outEight[7] };
        float* const dstGroups[8] { outGroups[0], outGroups[1], outGroups[2], outGroups[3], outGroups[4], outGroups[5], outGroups[6], outGroups[7] };
        float* const dstFour[4] { outFour[0], outFour[1], outFour[2], outFour[3] };
        float* const dstOtherFour[4] { outFour[4], outFour[5], outFour[6], outFour[7] };
        ModDelayLine::readModulatedBlocks (eight, dstEight, n, targets, 1.0f / n);
        ModDelayLine::readModulatedBlocks (eightInGroups, dstGroups, n, targets, 1.0f / n, false);
        ModDelayLine::readModulatedBlocks (four, dstFour, n, { targets[0], targets[1], targets[2], targets[3] }, 1.0f / n);
        ModDelayLine::readModulatedBlocks (otherFour, dstOtherFour, n, { targets[4], targets[5], targets[6], targets[7] }, 1.0f / n);

        for (int l = 0; l < 8; ++l)
        {
            single[l].readModulatedBlock (outSingle[l], n, targets[l], 1.0f / n);
            for (int s = 0; s < n; ++s)
            {
                ASSERT_EQ (outEight[l][s], outFour[l][s]) << "round " << round << " line " << l << " sample " << s;
                ASSERT_EQ (outGroups[l][s], outFour[l][s]) << "round " << round << " line " << l << " sample " << s;
                ASSERT_EQ (outSingle[l][s], outFour[l][s]) << "round " << round << " line " << l << " sample " << s;
            }
            for (auto* set : { fitted, groups, whole, single })
                set[l].advance (n);
        }
    }
}

// A tap at or past the line's length (or below zero) is taken modulo the
// length, as the masked read takes it: whether its block meets the one being
// written depends on that remainder, and where it does not, the direct runs
// read exactly what writing the block and then reading it gives.
TEST (DspLineCircle, WrappedTapsMeetTheWriteByTheirRemainder)
{
    constexpr int n = 32, length = 256;
    struct Case { int delay; bool meets; };
    const Case cases[] {
        { 40, false }, { length + 40, false }, { 2 * length + 100, false }, { 40 - length, false },
        { length + 10, true }, { length + 240, true }, { -10, true }, { length - 1, true }, { length - n, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "delay " << c.delay);
        ModDelayLine direct, blocks;
        direct.resize (length);
        blocks.resize (length);
        EXPECT_EQ (direct.readMeetsWrite (n, c.delay), c.meets);
        if (c.meets)
            continue;

        Noise next;
        std::vector<float> x (n), a (n), b (n), spare (n), readSpare (n);
        for (int round = 0; round < 40; ++round)
        {
            for (auto& v : x)
                v = next();
            const float* const readTop = direct.readRun (n, c.delay, readSpare.data());
            for (int s = 0; s < n; ++s)
                a[static_cast<size_t> (s)] = readTop[-s];
            float* const top = direct.writeRun (n, spare.data());
            for (int s = 0; s < n; ++s)
                top[-s] = x[static_cast<size_t> (s)];
            direct.finishWriteRun (n, spare.data());

            blocks.writeBlock (x.data(), n, 0);
            blocks.readBlock (b.data(), n, c.delay);
            ASSERT_EQ (a, b) << "round " << round;
            direct.advance (n);
            blocks.advance (n);
        }
    }
}
