/*
 * Pins down how the engine behaves in its Chrome and Steel modes. One test compares the computed
 * delay geometry with fixed numbers at 48 kHz, one checks that the impulse response merely moves
 * when the impulse moves, and one checks the two extremes of mix and width. Each case builds its
 * own engine with makeEngine, so no parameter or tail carries over into the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"

using namespace enginetest;

namespace
{
    // The name serves only to label failure messages; the mode number selects what is tested.
    struct ModeCase { int mode; const char* name; };
    const ModeCase bothModes[] { { chromeMode, "Chrome" }, { steelMode, "Steel" } };
}

TEST (EngineChromeSteel, GeometryAtFullSizeAndFortyEightKilohertz)
{
    auto chrome = makeEngine (48000, chromeMode);
    EXPECT_FLOAT_EQ (chrome->lineLength[15], 7962.5f);
    EXPECT_NEAR (chrome->lineLength[0], 767.06f, 0.01f);
    EXPECT_NEAR (chrome->lineLength[1], 899.67f, 0.01f);
    EXPECT_NEAR (chrome->lineLengthSum, 50841.05f, 0.1f);
    EXPECT_NEAR (chrome->outputNormaliser, 0.82825f, 1.0e-4f);

    const int delaysL[10] { 89, 123, 169, 231, 315, 430, 586, 798, 1087, 1480 };
    const int delaysR[10] { 105, 144, 197, 270, 368, 502, 684, 931, 1268, 1727 };
    // Running totals that include stage j itself: 89, 89 + 123 = 212, 212 + 169 = 381. A change to
    // one delay therefore moves its own sum and all later ones.
    const int sumsL[10] { 89, 212, 381, 612, 927, 1357, 1943, 2741, 3828, 5308 };
    const int sumsR[10] { 105, 249, 446, 716, 1084, 1586, 2270, 3201, 4469, 6196 };
    for (int j = 0; j < 10; ++j)
    {
        EXPECT_EQ (chrome->diffuserDelayL[j], delaysL[j]) << j;
        EXPECT_EQ (chrome->diffuserDelayR[j], delaysR[j]) << j;
        EXPECT_EQ (chrome->chainSumL[j], sumsL[j]) << j;
        EXPECT_EQ (chrome->chainSumR[j], sumsR[j]) << j;
    }

    // Taps: segment A at the left chain sum (+1 on odd lines), segment B the rest of ⌊L⌋.
    EXPECT_EQ (chrome->segmentATap[0], 381);
    EXPECT_EQ (chrome->segmentATap[1], 382);
    EXPECT_EQ (chrome->segmentBTap[0], 767 - 381);
    EXPECT_EQ (chrome->segmentBTap[1], 899 - 382);
    for (int j = 0; j < 8; ++j)
    {
        EXPECT_EQ (chrome->segmentATap[2 * j] + chrome->segmentBTap[2 * j], chrome->lineDelay[2 * j]);
        EXPECT_EQ (chrome->segmentATap[2 * j + 1] + chrome->segmentBTap[2 * j + 1], chrome->lineDelay[2 * j + 1]);
        EXPECT_FLOAT_EQ (chrome->modulatedTapBase[2 * j + 1], chrome->lineLength[2 * j + 1] - static_cast<float> (sumsR[j + 2]));
    }

    auto steel = makeEngine (48000, steelMode);
    EXPECT_FLOAT_EQ (steel->lineLength[15], 11990.5f);
    EXPECT_NEAR (steel->lineLength[0], 985.02f, 0.01f);
    // In Steel the two taps add up to 32 samples less than the line delay, where Chrome's add up
    // to it exactly.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ (steel->segmentBTap[k], steel->lineDelay[k] - steel->segmentATap[k] - 32) << k;
    EXPECT_EQ (steel->diffuserGain, 0.618f);
}

TEST (EngineChromeSteel, WetPathLagIsOneHostBlockWhereverTheInputFalls)
{
    // The wet response to an impulse depends only on the time since the impulse
    // (shifts that keep the resampler phase), and nothing arrives inside the host block.
    struct RateCase { int rate; int hostBlock; int shifts[3]; };
    // The last shift of each row exceeds the host block (82 > 64, 132 > 128), so that impulse is
    // sure to fall in a different block.
    const RateCase rates[] { { 48000, 64, { 2, 18, 82 } }, { 96000, 128, { 4, 20, 132 } } };

    for (const auto& m : bothModes)
        for (const auto& r : rates)
        {
            const size_t length = 12000;
            auto reference = makeEngine (r.rate, m.mode);
            const std::vector<float> base = settledImpulseResponse (*reference, length);

            float peak = 0.0f;
            // Starting at length marks "not found". A silent response would keep that value and
            // pass the onset check, so the peak check has to catch it.
            size_t onset = length;
            for (size_t i = 0; i < length; ++i)
            {
                peak = std::max (peak, std::abs (base[i]));
                if (onset == length && std::abs (base[i]) > 1.0e-6f)
                    onset = i;
            }
            EXPECT_GT (peak, 1.0e-3f);
            EXPECT_GE (onset, static_cast<size_t> (r.hostBlock)) << m.name << " @ " << r.rate;

            for (int shift : r.shifts)
            {
                auto e = makeEngine (r.rate, m.mode);
                const std::vector<float> shifted = settledImpulseResponse (*e, length, static_cast<size_t> (shift));
                float worst = 0.0f;
                // Sample i + shift is held against base sample i; with shift 82 that leaves 11918
                // pairs, and the bound keeps the index inside the buffer.
                for (size_t i = 0; i + static_cast<size_t> (shift) < length; ++i)
                    worst = std::max (worst, std::abs (shifted[i + static_cast<size_t> (shift)] - base[i]));
                EXPECT_LT (worst, 1.0e-5f * peak) << m.name << " @ " << r.rate << " shift " << shift;
            }
        }
}

TEST (EngineChromeSteel, MixZeroGivesTheDryInputAndWidthZeroAMonoWet)
{
    for (const auto& m : bothModes)
    {
        auto dryOnly = makeEngine (48000, m.mode);
        setPlain (*dryOnly, mixIndex, 0.0f);
        const Stereo in = noise (96000);
        const Stereo out = render (*dryOnly, in, { 37 });

        // After the 50 ms glide the single-precision one-pole rests within about
        // 1.5e-4 of unity (its step falls below the float spacing near 1).
        for (size_t i = 48000; i < in.size(); ++i)
        {
            // The relative part leaves a little room above the 1.5e-4 resting error, and the
            // absolute part covers input samples near zero. Comparing equal indices also requires
            // a dry path without delay.
            ASSERT_NEAR (out.left[i], in.left[i], 2.0e-4f * std::abs (in.left[i]) + 1.0e-7f) << m.name << " " << i;
            ASSERT_NEAR (out.right[i], in.right[i], 2.0e-4f * std::abs (in.right[i]) + 1.0e-7f) << m.name << " " << i;
        }

        auto narrow = makeEngine (48000, m.mode);
        setPlain (*narrow, widthIndex, 0.0f);
        const Stereo wet = render (*narrow, in);
        float peak = 0.0f, worst = 0.0f;
        for (size_t i = 24000; i < in.size(); ++i)
        {
            peak = std::max (peak, std::abs (wet.left[i]));
            worst = std::max (worst, std::abs (wet.left[i] - wet.right[i]));
        }
        EXPECT_GT (peak, 1.0e-2f) << m.name;
        // The bound scales with the peak: at a peak of 0.01 the channels may differ by less than
        // 1e-7.
        EXPECT_LT (worst, 1.0e-5f * peak) << m.name;
    }
}
