#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "DecayTime.h"
#include "EngineTestSupport.h"
#include "engine/modes/ModeDescriptions.h"

using namespace enginetest;
using decaytime::midBandT30;

namespace
{
    struct ModeCase { int mode; const char* name; };
    const ModeCase bothModes[] { { adamantiumMode, "Adamantium" }, { radiumMode, "Radium" } };

    const ModeDescription& descriptionOf (int mode)
    {
        return mode == adamantiumMode ? adamantiumDescription() : radiumDescription();
    }

    // The wet pair as each network block leaves it in lineBuffers, at the
    // internal rate: normalised and dispersed (below 50 kHz also toned),
    // before noise, saturation and width. The engine must be at the start of
    // a host block.
    Stereo renderWetPair (PlateEngine& e, const Stereo& in)
    {
        const size_t hostBlock = e.hostRate > 50000.0f ? 128 : 64;
        const auto networkBlock = static_cast<size_t> (e.networkBlock);
        Stereo wet;
        Stereo out (hostBlock);

        for (size_t pos = 0; pos + hostBlock <= in.size(); pos += hostBlock)
        {
            const float* inputs[2] { in.left.data() + pos, in.right.data() + pos };
            float* outputs[2] { out.left.data(), out.right.data() };
            if (e.hostRate > 50000.0f)
                processHighRate (e, inputs, outputs, static_cast<int> (hostBlock));
            else
                processNormalRate (e, inputs, outputs, static_cast<int> (hostBlock));

            const float* l = e.lineBuffers[PlateEngine::wetPairLeft];
            const float* r = e.lineBuffers[PlateEngine::wetPairRight];
            wet.left.insert (wet.left.end(), l, l + networkBlock);
            wet.right.insert (wet.right.end(), r, r + networkBlock);
        }
        return wet;
    }

    double energy (const std::vector<float>& x)
    {
        double sum = 0.0;
        for (float v : x)
            sum += static_cast<double> (v) * v;
        return sum;
    }

    // Half a second of noise, then half a second of tail.
    Stereo burstThenSilence (int rate)
    {
        const auto half = static_cast<size_t> (rate / 2);
        Stereo s = noise (2 * half, 7);
        std::fill (s.left.begin() + static_cast<std::ptrdiff_t> (half), s.left.end(), 0.0f);
        std::fill (s.right.begin() + static_cast<std::ptrdiff_t> (half), s.right.end(), 0.0f);
        return s;
    }
}

TEST (EngineAdamantiumRadium, GeometryAtFullSizeAndFortyEightKilohertz)
{
    struct GeometryCase
    {
        int mode;
        float first, last, sum, normaliser;
        int delaysL[10], delaysR[10];
        float diffuserGain;
    };
    const GeometryCase cases[] {
        { adamantiumMode, 1562.67f, 16483.0f, 104736.5f, 1.1888f,
          { 182, 251, 345, 473, 648, 886, 1209, 1651, 2253, 3075 },
          { 214, 295, 404, 554, 757, 1035, 1413, 1928, 2631, 3591 }, 0.7f },
        { radiumMode, 1534.13f, 15925.0f, 101682.1f, 1.1713f,
          { 179, 246, 338, 462, 631, 860, 1172, 1596, 2174, 2961 },
          { 210, 288, 395, 540, 737, 1004, 1368, 1863, 2537, 3455 }, 0.75f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (plateModeName (c.mode));
        auto e = makeEngine (48000, c.mode);
        EXPECT_EQ (e->internalRate, 48000.0f);
        EXPECT_EQ (e->networkBlock, 64.0f);
        EXPECT_NEAR (e->lineLength[0], c.first, 0.01f);
        EXPECT_NEAR (e->lineLength[15], c.last, 0.05f);
        EXPECT_NEAR (e->lineLengthSum, c.sum, 0.5f);
        EXPECT_NEAR (e->outputNormaliser, c.normaliser, 1.0e-4f);
        EXPECT_FLOAT_EQ (e->diffuserGain, c.diffuserGain);
        EXPECT_FLOAT_EQ (e->diffuserLateGain, 0.618f);
        EXPECT_FLOAT_EQ (e->feedbackScale, 0.35355338f);
        EXPECT_FLOAT_EQ (e->noiseDepth, -0.1f);
        EXPECT_FLOAT_EQ (e->saturationTrim, 0.5f);

        int sumL = 0, sumR = 0;
        for (int j = 0; j < 10; ++j)
        {
            sumL += c.delaysL[j];
            sumR += c.delaysR[j];
            EXPECT_EQ (e->diffuserDelayL[j], c.delaysL[j]) << j;
            EXPECT_EQ (e->diffuserDelayR[j], c.delaysR[j]) << j;
            EXPECT_EQ (e->chainSumL[j], sumL) << j;
            EXPECT_EQ (e->chainSumR[j], sumR) << j;
        }

        // Paired taps: segment A at the left chain sum (+1 on odd lines); the
        // odd lines' modulated base comes from the right chain's sums.
        for (int j = 0; j < 8; ++j)
        {
            const int even = 2 * j, odd = even + 1;
            EXPECT_EQ (e->segmentATap[even], e->chainSumL[j + 2]);
            EXPECT_EQ (e->segmentATap[odd], e->chainSumL[j + 2] + 1);
            EXPECT_EQ (e->segmentBTap[even], e->lineDelay[even] - e->chainSumL[j + 2]);
            EXPECT_EQ (e->segmentBTap[odd], e->lineDelay[odd] - e->chainSumL[j + 2] - 1);
            EXPECT_FLOAT_EQ (e->modulatedTapBase[even], e->lineLength[even] - static_cast<float> (e->chainSumL[j + 2]));
            EXPECT_FLOAT_EQ (e->modulatedTapBase[odd], e->lineLength[odd] - static_cast<float> (e->chainSumR[j + 2]));
        }
    }

    // Adamantium's loops: lines 0 and 1 pass segment A by, line 2 closes
    // through both segments, the long lines around their modulated bases.
    auto a = makeEngine (48000, adamantiumMode);
    EXPECT_EQ (a->segmentBTap[0] + 64, 848);
    EXPECT_EQ (a->segmentBTap[1] + 64, 1119);
    EXPECT_EQ (a->segmentATap[2] + a->segmentBTap[2] + 64, 2216);
    EXPECT_NEAR (static_cast<float> (a->segmentATap[14]) + a->modulatedTapBase[14] + 64.0f, 14176.0f, 1.0f);
    EXPECT_NEAR (static_cast<float> (a->segmentATap[15]) + a->modulatedTapBase[15] + 64.0f, 14699.0f, 1.0f);
}

TEST (EngineAdamantiumRadium, SizeAndDecayReachTheirTables)
{
    for (const auto& m : bothModes)
    {
        SCOPED_TRACE (m.name);
        auto e = makeEngine (48000, m.mode);
        const float line15AtFullSize = e->lineLength[15] + 64.0f;

        // Size 0 % scales by 0.5 and 200 % by 1.5 (against 1 at 100 %).
        setPlain (*e, sizeIndex, 0.0f);
        EXPECT_NEAR (e->lineLength[15] + 64.0f, 0.5f * line15AtFullSize, 0.01f);
        setPlain (*e, sizeIndex, 200.0f);
        EXPECT_NEAR (e->lineLength[15] + 64.0f, 1.5f * line15AtFullSize, 0.02f);

        // A Decay change moves gains only.
        const float length = e->lineLength[7], normaliser = e->outputNormaliser;
        const int tapA = e->segmentATap[9], tapB = e->segmentBTap[5];
        const float gain = e->decayMidGain[7];

        struct DecayCase { float seconds, low, upper, top, toneLow, toneHigh; };
        const DecayCase decays[] {
            { 30.0f, 42.0f, 1.68f, 0.91f, 1.0f, 0.8f },
            { 0.5f, 0.55f, 1.09825f, 0.91f, 0.44f, 0.8f },
            { 2.5f, 2.55f, 1.60195f, 0.91f, 0.955f, 0.8f },
        };
        for (const auto& d : decays)
        {
            setPlain (*e, decayIndex, d.seconds);
            EXPECT_FLOAT_EQ (e->decaySeconds, d.seconds);
            EXPECT_NEAR (e->decayLowTime, d.low, 1.0e-5f) << d.seconds;
            EXPECT_NEAR (e->decayUpperTime, d.upper, 1.0e-5f) << d.seconds;
            EXPECT_NEAR (e->decayTopTime, d.top, 1.0e-6f) << d.seconds;
            EXPECT_NEAR (e->toneLowGain, d.toneLow, 1.0e-6f) << d.seconds;
            EXPECT_NEAR (e->toneHighGain, d.toneHigh, 1.0e-6f) << d.seconds;
            EXPECT_FLOAT_EQ (e->toneMidGain, 1.0f);
        }
        EXPECT_NE (e->decayMidGain[7], gain);
        EXPECT_EQ (e->lineLength[7], length);
        EXPECT_EQ (e->outputNormaliser, normaliser);
        EXPECT_EQ (e->segmentATap[9], tapA);
        EXPECT_EQ (e->segmentBTap[5], tapB);
    }
}

// Segment A is the only line these modes can overrun: line 15's tap passes
// its end only at the largest sizes, sooner at 176.4 and 192 kHz.
TEST (EngineAdamantiumRadium, SegmentATapsPassTheLineEndOnlyWhereDocumented)
{
    struct WrapCase { int mode; int rate; float fromSize; };
    const WrapCase wraps[] {
        { adamantiumMode, 48000, 198.0f }, { adamantiumMode, 96000, 198.0f },
        { adamantiumMode, 176400, 62.0f }, { adamantiumMode, 192000, 49.0f },
        { radiumMode, 176400, 67.5f }, { radiumMode, 192000, 54.0f },
    };
    for (const auto& w : wraps)
    {
        SCOPED_TRACE (std::string (plateModeName (w.mode)) + " at " + std::to_string (w.rate));
        auto e = makeEngine (w.rate, w.mode);
        setPlain (*e, sizeIndex, w.fromSize - 1.0f);
        EXPECT_LT (e->segmentATap[15], segmentASize);
        setPlain (*e, sizeIndex, w.fromSize + 1.0f);
        EXPECT_GE (e->segmentATap[15], segmentASize);
    }

    // Never at these rates; segment B, the diffusers and the pre-delay always
    // fit (geometry grows with Size, so Size 200 % reaches furthest).
    struct FitCase { int mode; int rate; bool segmentAFits; };
    const FitCase fits[] {
        { adamantiumMode, 44100, true }, { adamantiumMode, 88200, true }, { adamantiumMode, 192000, false },
        { radiumMode, 44100, true }, { radiumMode, 48000, true }, { radiumMode, 96000, true }, { radiumMode, 192000, false },
    };
    for (const auto& f : fits)
    {
        SCOPED_TRACE (std::string (plateModeName (f.mode)) + " at " + std::to_string (f.rate));
        auto e = makeEngine (f.rate, f.mode);
        setPlain (*e, sizeIndex, 200.0f);
        const LineReach r = furthestReads (*e, descriptionOf (f.mode));

        EXPECT_EQ (*std::max_element (std::begin (r.segmentA), std::end (r.segmentA)) < segmentASize, f.segmentAFits);
        for (int k = 0; k < 16; ++k)
            EXPECT_LT (r.segmentB[k], segmentBSize (k)) << k;
        for (int j = 0; j < 10; ++j)
        {
            EXPECT_LT (r.diffuserL[j], diffuserSize);
            EXPECT_LT (r.diffuserR[j], diffuserSize);
        }
        EXPECT_LT (r.preDelay, preDelaySize);
    }
}

// A tap past segment A's end reads the sample at the tap modulo the line's
// size: the same as a tap already taken modulo 16384.
TEST (EngineAdamantiumRadium, WrappingTapsReadModuloTheSegmentASize)
{
    for (const auto& m : bothModes)
    {
        SCOPED_TRACE (m.name);
        auto wrapping = makeEngine (192000, m.mode);
        auto reduced = makeEngine (192000, m.mode);
        int wrapped = 0;
        for (auto* e : { wrapping.get(), reduced.get() })
            setPlain (*e, sizeIndex, 150.0f);
        for (int k = 0; k < 16; ++k)
        {
            wrapped += reduced->segmentATap[k] >= segmentASize ? 1 : 0;
            reduced->segmentATap[k] %= segmentASize;
        }
        EXPECT_GE (wrapped, 4);

        const Stereo in = noise (96000);
        const Stereo a = render (*wrapping, in);
        const Stereo b = render (*reduced, in);
        EXPECT_EQ (a.left, b.left);
        EXPECT_EQ (a.right, b.right);
        EXPECT_GT (energy (a.left), 1.0);
    }
}

// Up to 50000 Hz the network runs at the host rate in host blocks of 64 and
// line 0's signal passes 30 dispersion stages; above, at half the rate in
// host blocks of 128, with 27. Line 1's signal passes 18 at every rate.
TEST (EngineAdamantiumRadium, RateClassSetsInternalRateHostBlockAndDispersion)
{
    struct RateCase { int rate; float internalRate; int hostBlock; int lineZeroStages; };
    const RateCase rates[] { { 44100, 44100.0f, 64, 30 }, { 50000, 50000.0f, 64, 30 }, { 50001, 25000.5f, 128, 27 }, { 192000, 96000.0f, 128, 27 } };

    for (const auto& m : bothModes)
        for (const auto& r : rates)
        {
            SCOPED_TRACE (std::string (m.name) + " at " + std::to_string (r.rate));
            auto e = makeEngine (r.rate, m.mode);
            EXPECT_EQ (e->internalRate, r.internalRate);
            EXPECT_EQ (e->networkBlock, 64.0f);

            render (*e, noise (16384));   // long enough for line 0 to carry signal
            EXPECT_EQ (e->hostBlockLength, r.hostBlock);

            // A stage that ran holds a state; the first unused one does not.
            auto stagesUsed = [&e] (int first)
            {
                int used = 0;
                while (used < 256 && e->dispersionFilters[first + used].z != 0.0f)
                    ++used;
                return used;
            };
            const bool lineZeroLeft = m.mode == radiumMode;
            EXPECT_EQ (stagesUsed (0), lineZeroLeft ? r.lineZeroStages : 18);
            EXPECT_EQ (stagesUsed (256), lineZeroLeft ? 18 : r.lineZeroStages);
        }
}

// Across the rate classes (the dispersion count changes with them) a mode
// moved to a new host rate sounds like one set up at that rate.
TEST (EngineAdamantiumRadium, ARateChangeSoundsLikeASetUpAtTheNewRate)
{
    struct Move { int from, to; };
    for (const auto& m : bothModes)
        for (auto move : { Move { 48000, 192000 }, Move { 96000, 44100 } })
        {
            SCOPED_TRACE (std::string (m.name) + ", " + std::to_string (move.from) + " to " + std::to_string (move.to) + " Hz");
            auto moved = makeEngine (move.from, m.mode);
            auto setUp = makeEngine (move.from, m.mode);
            const Stereo history = noise (static_cast<size_t> (move.from / 4), 4);
            render (*moved, history, { 61 });
            render (*setUp, history, { 61 });

            moved->setSampleRate (move.to);
            setUp->setSampleRate (move.to);
            prepareMode (*setUp);

            const Stereo in = noise (static_cast<size_t> (move.to / 2), 8);
            const Stereo a = render (*moved, in, { 100, 37 });
            const Stereo b = render (*setUp, in, { 100, 37 });
            EXPECT_EQ (a.left, b.left);
            EXPECT_EQ (a.right, b.right);
            EXPECT_GT (energy (a.left), 1.0);
        }
}

TEST (EngineAdamantiumRadium, AdamantiumHearsOnlyTheMonoSum)
{
    for (int rate : { 48000, 96000 })
    {
        SCOPED_TRACE (rate);
        const Stereo burst = burstThenSilence (rate);
        Stereo leftOnly (burst.size()), rightOnly (burst.size()), antiphase (burst.size());
        leftOnly.left = burst.left;
        rightOnly.right = burst.left;
        antiphase.left = burst.left;
        for (size_t i = 0; i < burst.size(); ++i)
            antiphase.right[i] = -burst.left[i];

        auto a = makeEngine (rate, adamantiumMode);
        auto b = makeEngine (rate, adamantiumMode);
        auto c = makeEngine (rate, adamantiumMode);
        const Stereo fromLeft = renderWetPair (*a, leftOnly);
        const Stereo fromRight = renderWetPair (*b, rightOnly);
        const Stereo fromAntiphase = renderWetPair (*c, antiphase);

        EXPECT_EQ (fromLeft.left, fromRight.left);
        EXPECT_EQ (fromLeft.right, fromRight.right);

        // Both sides carry the reverb; the antiphase pair cancels to the denormal offset's trace.
        const double reference = std::min (energy (fromLeft.left), energy (fromLeft.right));
        EXPECT_GT (reference, 1.0e-2);
        EXPECT_LT (energy (fromAntiphase.left), 1.0e-20 * reference);
        EXPECT_LT (energy (fromAntiphase.right), 1.0e-20 * reference);
    }
}

TEST (EngineAdamantiumRadium, RadiumKeepsTheTwoSidesApart)
{
    for (int rate : { 48000, 96000 })
    {
        SCOPED_TRACE (rate);
        const Stereo burst = burstThenSilence (rate);
        Stereo leftOnly (burst.size()), rightOnly (burst.size());
        leftOnly.left = burst.left;
        rightOnly.right = burst.left;

        auto a = makeEngine (rate, radiumMode);
        auto b = makeEngine (rate, radiumMode);
        const Stereo fromLeft = renderWetPair (*a, leftOnly);
        const Stereo fromRight = renderWetPair (*b, rightOnly);

        const double reference = std::min (energy (fromLeft.left), energy (fromRight.right));
        EXPECT_GT (reference, 1.0e-2);
        EXPECT_LT (energy (fromLeft.right), 1.0e-20 * reference);
        EXPECT_LT (energy (fromRight.left), 1.0e-20 * reference);
    }
}

// Calls of any length give what whole host blocks give, with eight-lane and
// four-lane kernels alike, and both give what the stages give run one after
// another in their plain form.
TEST (EngineAdamantiumRadium, SplitHostCallsMatchWholeBlocksWithBothKernelWidths)
{
    struct Kernels { const char* name; bool vector, wide; };
    const Kernels kernels[] { { "plain", false, false }, { "wide", true, true }, { "narrow", true, false } };

    for (const auto& m : bothModes)
        for (int rate : { 48000, 96000 })
        {
            const int hostBlock = rate > 50000 ? 128 : 64;
            const Stereo in = noise (12000);
            Stereo plain;

            for (const auto& k : kernels)
            {
                SCOPED_TRACE (std::string (m.name) + " at " + std::to_string (rate) + ", " + k.name);
                auto whole = makeEngine (rate, m.mode);
                auto split = makeEngine (rate, m.mode);
                for (auto* e : { whole.get(), split.get() })
                {
                    e->vectorKernels = k.vector;
                    e->wideVectors = k.wide;
                    setPlain (*e, modDepthIndex, 60.0f);
                    setPlain (*e, mixIndex, 70.0f);
                }

                const Stereo a = render (*whole, in, { hostBlock });
                if (! k.vector)
                {
                    plain = a;
                    continue;
                }

                const Stereo b = render (*split, in, { 1, 17, 46 });
                EXPECT_EQ (a.left, b.left);
                EXPECT_EQ (a.right, b.right);
                EXPECT_EQ (a.left, plain.left);
                EXPECT_EQ (a.right, plain.right);
            }
        }
}

TEST (EngineAdamantiumRadium, TypeChangeRestartsTheTailFromSilence)
{
    struct Switch { int from, to; };
    for (const auto& s : { Switch { adamantiumMode, radiumMode }, Switch { radiumMode, adamantiumMode }, Switch { chromeMode, adamantiumMode } })
    {
        SCOPED_TRACE (std::string (plateModeName (s.from)) + " to " + plateModeName (s.to));
        auto e = makeEngine (48000, s.from);
        const Stereo loud = render (*e, noise (24000));
        e->setParameterNormalized (typeIndex, typeValue (s.to));
        EXPECT_EQ (e->mode, s.to);

        // Only the width split's smoothers carry over (a trace of the old tail
        // that the width terms all but cancel); the network starts empty.
        const Stereo tail = render (*e, Stereo (4800));
        const double before = energy (loud.left) + energy (loud.right);
        EXPECT_GT (before, 1.0);
        EXPECT_LT (energy (tail.left) + energy (tail.right), 1.0e-12 * before);
    }
}

TEST (EngineAdamantiumRadium, SilentTailHoldsNoSubnormals)
{
    for (const auto& m : bothModes)
        for (int rate : { 48000, 192000 })
        {
            auto e = makeEngine (rate, m.mode);
            setPlain (*e, decayIndex, 0.5f);
            setPlain (*e, modDepthIndex, 50.0f);
            render (*e, impulse (static_cast<size_t> (rate)));
            render (*e, Stereo (static_cast<size_t> (rate) * 20));
            EXPECT_EQ (countSubnormals (*e), 0) << m.name << " @ " << rate;
        }
}

TEST (EngineAdamantiumRadium, RandomAutomationOfEveryParameterStaysFinite)
{
    std::mt19937 random (18);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::uniform_int_distribution<int> callLength (1, 700);

    for (int rate : { 44100, 96000, 192000 })
    {
        auto e = makeEngine (rate, adamantiumMode);
        const Stereo in = noise (static_cast<size_t> (rate), 5);
        Stereo out (in.size());
        float peak = 0.0f;

        for (size_t pos = 0; pos < in.size();)
        {
            for (int p = 0; p < numParameters; ++p)
                if (p != typeIndex && unit (random) < 0.5f)
                    e->setParameterNormalized (p, unit (random));
            if (unit (random) < 0.1f)
                e->setParameterNormalized (typeIndex, typeValue (unit (random) < 0.5f ? adamantiumMode : radiumMode));

            const size_t n = std::min (in.size() - pos, static_cast<size_t> (callLength (random)));
            const float* inputs[2] { in.left.data() + pos, in.right.data() + pos };
            float* outputs[2] { out.left.data() + pos, out.right.data() + pos };
            if (rate > 50000)
                processHighRate (*e, inputs, outputs, static_cast<int> (n));
            else
                processNormalRate (*e, inputs, outputs, static_cast<int> (n));
            pos += n;
        }

        for (size_t i = 0; i < out.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << rate << " at " << i;
            peak = std::max ({ peak, std::abs (out.left[i]), std::abs (out.right[i]) });
        }
        EXPECT_LT (peak, 100.0f) << rate;
    }
}

// The 1 kHz band lies in the crossovers' middle band, which decays in Decay,
// but runs short of it: the decay gains are set for L_k while lines 0 and 1
// (no segment A) and the odd modulated lines close sooner (about 5 %), and
// the first-order splits at 3.6 and 8 kHz let some of the upper bands' 1.68
// and 0.91 s into it (at Decay 8 s another 13 %; at 1 s, where the upper
// band is the longer, they lengthen it instead). Where
// no tap wraps the time is the same at every host rate; at 192 kHz segment A
// wraps from Size 49 % (Adamantium) or 54 % (Radium), the wrapped loops are
// shorter than the lengths the decay gains were set for, and the tail shortens.
TEST (EngineAdamantiumRadium, MidBandDecayTimeFollowsDecayAtEveryRate)
{
    for (const auto& m : bothModes)
        for (float decay : { 1.0f, 3.0f, 8.0f })
        {
            std::printf ("%s decay %.0f s: T30", m.name, static_cast<double> (decay));
            double at48k = 0.0;
            for (int rate : { 48000, 44100, 96000, 192000 })
            {
                auto e = makeEngine (rate, m.mode);
                setPlain (*e, decayIndex, decay);
                const auto length = static_cast<size_t> ((1.3 * decay + 0.5) * rate);
                const double measured = midBandT30 (settledImpulseResponse (*e, length), rate);
                std::printf (" %.3f s at %d Hz", measured, rate);
                if (rate == 48000)
                    at48k = measured;

                EXPECT_LT (measured, 1.05 * decay) << m.name << " @ " << rate;
                if (rate == 192000)
                {
                    EXPECT_LT (measured, 0.97 * at48k) << m.name << " @ " << rate;
                    EXPECT_GT (measured, 0.65 * decay) << m.name << " @ " << rate;
                }
                else
                {
                    EXPECT_NEAR (measured, at48k, 0.05 * at48k) << m.name << " @ " << rate;
                    EXPECT_GT (measured, 0.75 * decay) << m.name << " @ " << rate;
                }
            }
            std::printf ("\n");
        }
}
