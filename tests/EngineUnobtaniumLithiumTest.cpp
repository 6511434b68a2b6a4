#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "EngineTestSupport.h"
#include "engine/modes/ModeDescriptions.h"

using namespace enginetest;

namespace
{
    struct ModeCase { int mode; const char* name; };
    const ModeCase bothModes[] { { unobtaniumMode, "Unobtanium" }, { lithiumMode, "Lithium" } };
}

TEST (EngineUnobtaniumLithium, GeometryAtFullSizeAndFortyEightKilohertz)
{
    struct Expected
    {
        int mode;
        int delaysL[9], delaysR[9];   // d_1 … d_9 of each chain
        int segmentATaps[7];          // lines 4, 8, … 28
    };
    const Expected cases[] {
        { unobtaniumMode,
          { 78, 145, 270, 504, 938, 1748, 3255, 6061, 11286 },
          { 91, 169, 316, 589, 1096, 2042, 3802, 7080, 13184 },
          { 534, 1038, 1976, 3724, 6979, 13040, 24326 } },
        { lithiumMode,
          { 57, 78, 106, 145, 198, 270, 369, 504, 688 },
          { 66, 91, 124, 169, 231, 316, 431, 589, 803 },
          { 282, 427, 625, 895, 1264, 1768, 2456 } },
    };

    for (const auto& c : cases)
    {
        auto e = makeEngine (48000, c.mode);
        SCOPED_TRACE (plateModeName (c.mode));

        EXPECT_FLOAT_EQ (e->lineLength[31], 44350.5f);
        EXPECT_NEAR (e->lineLength[0], 358.5f, 0.05f);
        EXPECT_NEAR (e->lineLength[0], e->lineLength[31] / 123.711296f, 0.01f);
        EXPECT_NEAR (e->outputNormaliser, 1.463f, 5.0e-4f);

        for (int j = 1; j < 10; ++j)
        {
            EXPECT_EQ (e->diffuserDelayL[j], c.delaysL[j - 1]) << "left d_" << j;
            EXPECT_EQ (e->diffuserDelayR[j], c.delaysR[j - 1]) << "right d_" << j;
        }
        for (int j = 1; j < 8; ++j)
            EXPECT_EQ (e->segmentATap[4 * j], c.segmentATaps[j - 1]) << "line " << 4 * j;

        // The four-line rule: segment-A offsets 0, 1, 0, 3 on the left chain sum,
        // segment B the rest of ⌊L_k⌋ less one block, the modulated base on the
        // left chain sum for lines 4j and 4j + 2 and the right one otherwise.
        for (int k = 0; k < 32; ++k)
        {
            const int j = k / 4, i = k % 4;
            const int offset[4] { 0, 1, 0, 3 };
            EXPECT_EQ (e->lineDelay[k], static_cast<int> (std::floor (e->lineLength[k]))) << k;
            EXPECT_EQ (e->segmentATap[k], e->chainSumL[j + 2] + offset[i]) << k;
            EXPECT_EQ (e->segmentBTap[k] + e->segmentATap[k] + 32, e->lineDelay[k]) << k;
            const int chainSum = i % 2 == 0 ? e->chainSumL[j + 2] : e->chainSumR[j + 2];
            EXPECT_FLOAT_EQ (e->modulatedTapBase[k], e->lineLength[k] - static_cast<float> (chainSum) - 32.0f) << k;
        }
    }
}

TEST (EngineUnobtaniumLithium, SizeScalesDifferAwayFromFullSize)
{
    // (s + 1)·1.5 against s + 2: equal at 100 %, Unobtanium shorter at 0 % and longer at 200 %.
    struct SizeCase { float size, unobtaniumScale, lithiumScale; };
    for (const SizeCase c : { SizeCase { 0.0f, 1.5f, 2.0f }, SizeCase { 200.0f, 4.5f, 4.0f } })
    {
        auto unob = makeEngine (48000, unobtaniumMode);
        auto lith = makeEngine (48000, lithiumMode);
        setPlain (*unob, sizeIndex, c.size);
        setPlain (*lith, sizeIndex, c.size);
        EXPECT_FLOAT_EQ (unob->lineLength[31], c.unobtaniumScale * 24000.0f * 29567.0f / 48000.0f) << c.size;
        EXPECT_FLOAT_EQ (lith->lineLength[31], c.lithiumScale * 24000.0f * 29567.0f / 48000.0f) << c.size;
    }
}

namespace
{
    struct WrapReport
    {
        // The smallest Size (%) at which a read of each group reaches its line's
        // size and so takes the sample at delay modulo length; −1 for never.
        float segmentAFrom = -1.0f, diffuserFrom = -1.0f, segmentBFrom = -1.0f;
        unsigned segmentALinesAtLargestSize = 0;   // bit k: line k's segment-A tap wraps at 200 %
        int smallestSegmentBTap = 1 << 30;
        int shortestChainDelay = 1 << 30;
    };

    WrapReport sweepSizes (PlateEngine& e, const ModeDescription& d)
    {
        WrapReport w;
        for (int step = 0; step <= 2000; ++step)
        {
            const float size = 0.1f * static_cast<float> (step);
            e.sizeFactor = 0.01f * size;
            setSize (e, e.sizeFactor);
            const LineReach reach = furthestReads (e, d);

            bool a = false, diffuser = false, b = false;
            for (int k = 0; k < 32; ++k)
            {
                if (reach.segmentA[k] >= segmentASize)
                {
                    a = true;
                    if (step == 2000)
                        w.segmentALinesAtLargestSize |= 1u << k;
                }
                b = b || reach.segmentB[k] >= segmentBSize (k);
                if (k < 16)
                    w.smallestSegmentBTap = std::min (w.smallestSegmentBTap, e.segmentBTap[k]);
            }
            for (int j = 1; j < 10; ++j)
            {
                diffuser = diffuser || std::max (reach.diffuserL[j], reach.diffuserR[j]) >= diffuserSize;
                w.shortestChainDelay = std::min ({ w.shortestChainDelay, e.diffuserDelayL[j], e.diffuserDelayR[j] });
            }

            if (a && w.segmentAFrom < 0.0f) w.segmentAFrom = size;
            if (diffuser && w.diffuserFrom < 0.0f) w.diffuserFrom = size;
            if (b && w.segmentBFrom < 0.0f) w.segmentBFrom = size;
        }
        return w;
    }

    unsigned linesFrom (int first) { return ~0u << first; }
}

// Which reads wrap, and from which Size, follows from the line lengths and the
// line sizes (modulated reads at the largest depth).
TEST (EngineUnobtaniumLithium, ReadsWrapWhereTheLineSizesMakeThem)
{
    constexpr float never = -1.0f;
    struct WrapCase
    {
        int mode, rate;
        float segmentAFrom, diffuserFrom, segmentBFrom;
        unsigned segmentALinesAtLargestSize;
    };
    const WrapCase cases[] {
        // Unobtanium: segment A of the longest lines, the tenth allpass at the highest rates.
        { unobtaniumMode, 44100, 46.6f, never, never, linesFrom (24) },
        { unobtaniumMode, 48000, 34.7f, never, never, linesFrom (24) },
        { unobtaniumMode, 88200, 46.6f, never, never, linesFrom (24) },
        { unobtaniumMode, 96000, 34.7f, never, never, linesFrom (24) },
        { unobtaniumMode, 176400, 0.0f, 170.6f, never, linesFrom (20) },
        { unobtaniumMode, 192000, 0.0f, 148.6f, never, linesFrom (20) },
        // Lithium: segment A never; the longest segment-B lines at the highest rates.
        { lithiumMode, 44100, never, never, never, 0 },
        { lithiumMode, 48000, never, never, never, 0 },
        { lithiumMode, 96000, never, never, never, 0 },
        { lithiumMode, 176400, never, never, 58.0f, 0 },
        { lithiumMode, 192000, never, never, 37.1f, 0 },
    };

    for (const auto& c : cases)
    {
        auto e = makeEngine (c.rate, c.mode);
        SCOPED_TRACE (std::string (plateModeName (c.mode)) + " at " + std::to_string (c.rate) + " Hz");

        const WrapReport w = sweepSizes (*e, c.mode == unobtaniumMode ? unobtaniumDescription() : lithiumDescription());
        EXPECT_NEAR (w.segmentAFrom, c.segmentAFrom, 0.3f) << "segment A";
        EXPECT_NEAR (w.diffuserFrom, c.diffuserFrom, 0.3f) << "input diffusion";
        EXPECT_NEAR (w.segmentBFrom, c.segmentBFrom, 0.3f) << "segment B";
        EXPECT_EQ (w.segmentALinesAtLargestSize, c.segmentALinesAtLargestSize);

        // From 44.1 kHz up, segment B's fixed reads stay ahead of the block and
        // every chain delay is longer than a block (an allpass of 32 samples or
        // fewer would read about one line length back).
        EXPECT_GE (w.smallestSegmentBTap, 11);
        EXPECT_GT (w.shortestChainDelay, 32);
        if (c.mode == unobtaniumMode && c.rate == 44100)   // line 0: 12 at Size 0 %, 11 just above it
            EXPECT_EQ (w.smallestSegmentBTap, 11);
    }
}

// A segment-A tap past the line's 16384 samples reads the sample at the tap
// modulo 16384 (at 48 kHz and Size 100 % lines 28-31 read about 7940 samples
// back instead of about 24330): the same output as taps already reduced.
TEST (EngineUnobtaniumLithium, UnobtaniumSegmentAWrapsReadAtTheTapModuloTheLineSize)
{
    for (int rate : { 48000, 192000 })
        for (bool wide : { true, false })
        {
            auto wrapped = makeEngine (rate, unobtaniumMode);
            auto reduced = makeEngine (rate, unobtaniumMode);
            int wrappingLines = 0;
            for (int k = 4; k < 32; ++k)
            {
                if (wrapped->segmentATap[k] >= segmentASize)
                {
                    ASSERT_EQ (wrapped->segmentA[k].getLength(), segmentASize) << "a wrapping line circulates through its whole size";
                    ++wrappingLines;
                    reduced->segmentATap[k] = wrapped->segmentATap[k] % segmentASize;
                }
            }
            EXPECT_EQ (wrappingLines, rate == 48000 ? 4 : 8);
            if (rate == 48000)
                EXPECT_EQ (reduced->segmentATap[28], 24326 - segmentASize);

            wrapped->wideVectors = reduced->wideVectors = wide;
            const Stereo in = noise (static_cast<size_t> (rate), 11);
            const Stereo a = render (*wrapped, in);
            const Stereo b = render (*reduced, in);
            SCOPED_TRACE (std::to_string (rate) + (wide ? " Hz, wide" : " Hz, four lanes"));
            EXPECT_EQ (a.left, b.left);
            EXPECT_EQ (a.right, b.right);
        }
}

TEST (EngineUnobtaniumLithium, DecayTablesAreReadAtTheirEnds)
{
    struct DecayCase { int mode; float decay, low, upper, top, toneLow, toneHigh; };
    const DecayCase cases[] {
        { unobtaniumMode, 0.5f, 0.675f, 0.81f, 0.685f, 0.514f, 0.8f },   // halfway between T[0] and T[1]
        { unobtaniumMode, 30.0f, 37.5f, 1.5f, 0.9f, 1.0f, 0.8f },        // T[30]
        { lithiumMode, 0.5f, 0.55f, 0.81f, 0.67f, 0.514f, 0.0f },
        { lithiumMode, 30.0f, 42.0f, 1.6f, 0.67f, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto e = makeEngine (48000, c.mode);
        setPlain (*e, decayIndex, c.decay);
        SCOPED_TRACE (std::string (plateModeName (c.mode)) + " at Decay " + std::to_string (c.decay));
        EXPECT_FLOAT_EQ (e->decaySeconds, c.decay);
        EXPECT_NEAR (e->decayLowTime, c.low, 1.0e-5f);
        EXPECT_NEAR (e->decayUpperTime, c.upper, 1.0e-5f);
        EXPECT_NEAR (e->decayTopTime, c.top, 1.0e-5f);
        EXPECT_NEAR (e->toneLowGain, c.toneLow, 1.0e-5f);
        EXPECT_EQ (e->toneMidGain, 1.0f);
        EXPECT_NEAR (e->toneHighGain, c.toneHigh, 1.0e-6f);
    }
}

TEST (EngineUnobtaniumLithium, OnlyLithiumSetsAndReadsThePairRotations)
{
    auto e = makeEngine (48000, unobtaniumMode);
    for (const auto& r : e->pairRotations)
        ASSERT_TRUE (r.sine == 0.0f && r.cosine == 1.0f) << "a new engine and Unobtanium keep the identity";

    e->setParameterNormalized (typeIndex, typeValue (lithiumMode));
    e->setParameterNormalized (typeIndex, typeValue (chromeMode));   // the angles stay through other modes
    e->reset();
    for (const auto& r : e->pairRotations)
    {
        EXPECT_EQ (r.sine, 0.38268346f);
        EXPECT_EQ (r.cosine, 0.9238795f);
        EXPECT_EQ (r.negSine, -0.38268346f);
    }

    // Unobtanium's output does not depend on the records, Lithium's does.
    for (const auto& m : bothModes)
    {
        auto plain = makeEngine (48000, m.mode);
        auto turned = makeEngine (48000, m.mode);
        for (auto& r : turned->pairRotations)
            r.setAngle (m.mode == lithiumMode ? 0.0f : 1.0f);

        const Stereo in = noise (9600);
        const Stereo a = render (*plain, in);
        const Stereo b = render (*turned, in);
        if (m.mode == lithiumMode)
            EXPECT_NE (a.left, b.left);
        else
            EXPECT_EQ (a.left, b.left);
    }
}

// Both kernel widths give what the stages give run one after another, wraps
// and modulation included (Unobtanium wraps in segment A at every Size at
// 192 kHz, Lithium's longest modulated reads wrap there).
TEST (EngineUnobtaniumLithium, KernelsOfBothWidthsMatchThePlainStages)
{
    for (const auto& m : bothModes)
        for (int rate : { 44100, 192000 })
        {
            const Stereo in = noise (static_cast<size_t> (rate / 4), 5);
            auto renderWith = [&] (bool vectorKernels, bool wide)
            {
                auto e = makeEngine (rate, m.mode);
                e->vectorKernels = vectorKernels;
                e->wideVectors = wide;
                setPlain (*e, modDepthIndex, 100.0f);
                setPlain (*e, sizeIndex, 170.0f);
                return render (*e, in, { 61 });
            };

            const Stereo plain = renderWith (false, false);
            for (bool wide : { true, false })
            {
                const Stereo fast = renderWith (true, wide);
                EXPECT_EQ (fast.left, plain.left) << m.name << " at " << rate << (wide ? ", wide" : ", four lanes");
                EXPECT_EQ (fast.right, plain.right) << m.name << " at " << rate << (wide ? ", wide" : ", four lanes");
            }
        }
}

TEST (EngineUnobtaniumLithium, HighRateClassStartsAboveFiftyKilohertz)
{
    struct ClassCase { int rate; float internalRate; };
    for (const ClassCase c : { ClassCase { 50000, 25000.0f }, ClassCase { 50001, 12500.25f } })
        for (const auto& m : bothModes)
        {
            auto e = makeEngine (c.rate, m.mode);
            EXPECT_EQ (e->internalRate, c.internalRate) << m.name;
            EXPECT_FLOAT_EQ (e->lineLength[31], 3.0f * c.internalRate * 29567.0f / 48000.0f) << m.name;
        }
}

// Where a chain allpass is shorter than the 32-sample network block, the stage
// reads the part of its line that the block has not written yet: the masked
// read then takes the sample one diffuser buffer (32768 samples) earlier, and
// the tail comes back that much later. Lithium, whose allpasses follow its
// shortest lines, meets this at 50001 Hz and Size 100 % (a quarter-rate network
// of 12.5 kHz), as every mode does at low enough internal rates; the same
// settings at 50000 or 60000 Hz, or at Size 200 %, keep every stage longer than
// the block.
TEST (EngineUnobtaniumLithium, LithiumChainAllpassFallsBelowTheBlockJustAboveFiftyKilohertz)
{
    auto shortestChainDelay = [] (int rate, float size)
    {
        auto e = makeEngine (rate, lithiumMode);
        setPlain (*e, sizeIndex, size);
        int shortest = 1 << 30;
        for (int j = 1; j < 10; ++j)   // d_0 feeds no stage
            shortest = std::min ({ shortest, e->diffuserDelayL[j], e->diffuserDelayR[j] });
        return shortest;
    };

    EXPECT_LT (shortestChainDelay (50001, 100.0f), 32);
    EXPECT_GE (shortestChainDelay (50000, 100.0f), 32);
    EXPECT_GE (shortestChainDelay (60000, 100.0f), 32);
    EXPECT_GE (shortestChainDelay (50001, 200.0f), 32);
}
