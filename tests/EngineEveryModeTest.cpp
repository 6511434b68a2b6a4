#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "DecayTime.h"
#include "EngineTestSupport.h"

// What every plate mode owes whatever its model: block-split and kernel
// invariance, a clean restart on a Type change, no subnormal tail, finite
// output under any automation, a reverb that decays at every host rate, and a
// mid-band decay time that follows Decay. One row per mode carries what
// differs between the models.
using namespace enginetest;

namespace
{
    struct Band { double lowest, highest; };   // fractions of Decay, or of the 48 kHz time

    struct ModeRow
    {
        int mode;
        const char* name;
        int partner;         // the other mode of its family, for Type changes under automation
        bool fullRate;       // the network runs at the host rate below 50 kHz (else at half of it)
        double slowTail;     // how much more late energy than the others the mode may keep
        int burstingRate;    // a host rate where a chain allpass is shorter than the block at Size 100 %, so the
                             // masked read brings the tail back one diffuser buffer later (0 for none)

        // Mid-band T30 at Decay 1, 3 and 8 s.
        double tailPad;      // seconds of response beyond 1.3 Decay
        Band t30[3];         // at 44.1, 48 and 96 kHz
        double tol44, tol96; // 44.1 and 96 kHz against 48 kHz, as fractions of it
        Band t30At192[3];    // at 192 kHz, where the longest reads of several modes wrap
        Band at192Vs48;      // 192 kHz as a fraction of 48 kHz
    };

    constexpr Band any { 0.0, 1.0e9 };

    // Copper's and Unobtanium's late diffusion allpasses ring for seconds of
    // their own, and Osmium's band above its 2.2 kHz split decays in more than
    // a second whatever Decay is: their tails keep a few times more energy.
    // Why the bands differ: the splits next to the 1 kHz octave let the upper
    // or lower decays into it (Brass and the full-rate modes run short at
    // long Decay); Copper's and Unobtanium's late diffusion allpasses keep
    // feeding their lines and lengthen short decays; where reads wrap (see
    // each mode's own tests) the wrapped loops close sooner than their decay
    // gains assume and the tail shortens, most at 192 kHz.
    const ModeRow modeRows[] {
        { chromeMode, "Chrome", steelMode, false, 1.0, 0, 0.5,
          { { 0.8, 1.2 }, { 0.8, 1.2 }, { 0.8, 1.2 } }, 0.05, 0.05,
          { { 0.8, 1.2 }, { 0.8, 1.2 }, { 0.8, 1.2 } }, { 0.95, 1.05 } },
        { steelMode, "Steel", chromeMode, false, 1.0, 0, 0.5,
          { { 0.8, 1.2 }, { 0.8, 1.2 }, { 0.8, 1.2 } }, 0.05, 0.05,
          { { 0.8, 1.2 }, { 0.8, 1.2 }, { 0.8, 1.2 } }, { 0.95, 1.05 } },
        { cobaltMode, "Cobalt", brassMode, false, 1.0, 0, 0.5,
          { { 0.9, 1.1 }, { 0.9, 1.1 }, { 0.9, 1.1 } }, 0.05, 0.05,
          { { 0.9, 1.1 }, { 0.9, 1.1 }, { 0.9, 1.1 } }, { 0.95, 1.05 } },
        { brassMode, "Brass", cobaltMode, false, 1.0, 0, 0.5,
          { { 0.9, 1.1 }, { 0.9, 1.1 }, { 0.8, 0.92 } }, 0.05, 0.05,
          { { 0.9, 1.1 }, { 0.9, 1.1 }, { 0.8, 0.92 } }, { 0.95, 1.05 } },
        { copperMode, "Copper", aluminumMode, false, 10.0, 0, 3.0,
          { { 1.1, 1.25 }, { 0.75, 1.25 }, { 0.75, 1.25 } }, 1.0, 0.01,
          { any, any, any }, any },
        { aluminumMode, "Aluminum", copperMode, false, 1.0, 0, 3.0,
          { { 0.9, 1.1 }, { 0.9, 1.1 }, { 0.9, 1.1 } }, 1.0, 0.01,
          { any, any, any }, any },
        { unobtaniumMode, "Unobtanium", lithiumMode, false, 10.0, 0, 1.5,
          { { 0.85, 1.4 }, { 0.85, 1.4 }, { 0.85, 1.4 } }, 0.07, 0.07,
          { any, any, any }, any },
        { osmiumMode, "Osmium", titaniumMode, true, 10.0, 0, 0.5,
          { { 0.75, 1.25 }, { 0.75, 1.25 }, { 0.75, 0.9 } }, 0.05, 0.05,
          { { 0.75, 1.25 }, { 0.75, 1.25 }, { 0.75, 0.9 } }, { 0.95, 1.05 } },
        { adamantiumMode, "Adamantium", radiumMode, true, 1.0, 0, 0.5,
          { { 0.75, 1.05 }, { 0.75, 1.05 }, { 0.75, 1.05 } }, 0.05, 0.05,
          { { 0.65, 1.05 }, { 0.65, 1.05 }, { 0.65, 1.05 } }, { 0.0, 0.97 } },
        { titaniumMode, "Titanium", osmiumMode, true, 1.0, 0, 0.5,
          { { 0.75, 1.25 }, { 0.75, 1.25 }, { 0.75, 0.9 } }, 0.05, 0.05,
          { { 0.75, 1.25 }, { 0.75, 1.25 }, { 0.75, 0.9 } }, { 0.95, 1.05 } },
        { radiumMode, "Radium", adamantiumMode, true, 1.0, 0, 0.5,
          { { 0.75, 1.05 }, { 0.75, 1.05 }, { 0.75, 1.05 } }, 0.05, 0.05,
          { { 0.65, 1.05 }, { 0.65, 1.05 }, { 0.65, 1.05 } }, { 0.0, 0.97 } },
        { lithiumMode, "Lithium", unobtaniumMode, false, 1.0, 50001, 1.5,
          { { 0.85, 1.15 }, { 0.85, 1.15 }, { 0.85, 1.15 } }, 0.07, 0.07,
          { any, any, any }, any },
    };

    int hostBlockFor (int rate) { return rate > 50000 ? 128 : 64; }

    std::string where (const ModeRow& m, int rate) { return std::string (m.name) + " at " + std::to_string (rate) + " Hz"; }

    class EveryMode : public testing::TestWithParam<ModeRow> {};
}

// Calls of any length give what whole host blocks give, and the eight-lane
// and four-lane kernels give what the plain stages give, on both sides of the
// rate-class boundary.
TEST_P (EveryMode, SplitCallsAndEveryKernelRenderTheSameSamples)
{
    const ModeRow& m = GetParam();
    struct Kernels { const char* name; bool vector, wide; };
    const Kernels kernels[] { { "plain stages", false, false }, { "eight lanes", true, true }, { "four lanes", true, false } };

    for (int rate : { 44100, 48000, 50000, 50001, 96000, 192000 })
    {
        const Stereo in = noise (std::max<size_t> (12000, static_cast<size_t> (rate / 4)));
        const std::vector<int> callPatterns[] { { hostBlockFor (rate) }, { 1, 17, 46 }, { 1, 17, 46, 64, 3, 125 }, { 1, 17, 46, 128, 3, 125 } };
        Stereo reference;

        for (const auto& k : kernels)
            for (const auto& calls : callPatterns)
            {
                SCOPED_TRACE (where (m, rate) + ", " + k.name + ", " + std::to_string (calls.size()) + " call lengths");
                auto e = makeEngine (rate, m.mode);
                e->vectorKernels = k.vector;
                e->wideVectors = k.wide;
                setPlain (*e, modDepthIndex, 80.0f);
                setPlain (*e, mixIndex, 70.0f);
                const Stereo out = render (*e, in, calls);

                if (reference.size() == 0)
                {
                    reference = out;
                    ASSERT_GT (peakOf (out.left, out.size() / 2), 1.0e-3f);
                    continue;
                }
                EXPECT_EQ (out.left, reference.left);
                EXPECT_EQ (out.right, reference.right);
            }
    }
}

// The lines and filters of the network are cleared on a Type change; what the
// engine keeps over a reset (the width split's smoothers) dies out within
// the first milliseconds, far below any signal, and the new mode then sounds.
TEST_P (EveryMode, TypeChangeRestartsTheTailFromSilence)
{
    const ModeRow& m = GetParam();
    const int froms[] { m.partner, m.mode == chromeMode ? copperMode : chromeMode };
    for (int from : froms)
        for (int rate : { 48000, 192000 })
        {
            SCOPED_TRACE (std::string (plateModeName (from)) + " to " + where (m, rate));
            auto e = makeEngine (rate, from);
            setPlain (*e, decayIndex, 20.0f);
            const Stereo loud = render (*e, noise (static_cast<size_t> (rate) / 2));
            const float level = peakOf (loud.left, loud.size() / 2);
            const double energyBefore = energyBetween (loud, 0, loud.size());
            ASSERT_GT (level, 1.0e-2f);

            e->setParameterNormalized (typeIndex, typeValue (m.mode));
            ASSERT_EQ (e->mode, m.mode);
            ASSERT_TRUE (e->modeReady.load());

            const Stereo tail = render (*e, Stereo (static_cast<size_t> (rate)), { 100 });
            const auto ms = static_cast<size_t> (rate) / 1000;
            EXPECT_LT (peakOf (tail), std::min (1.0e-8f, 1.0e-7f * level));
            EXPECT_LT (peakOf (tail, 5 * ms), 1.0e-11f);
            EXPECT_LT (peakOf (tail, 10 * ms), rate == 48000 ? 1.0e-12f : 1.0e-11f);   // the offsets' hiss
            EXPECT_LT (energyBetween (tail, 0, tail.size()), 1.0e-12 * energyBefore);

            const Stereo sound = render (*e, noise (static_cast<size_t> (rate) / 2, 5));
            EXPECT_GT (peakOf (sound.left, sound.size() / 2), 1.0e-2f);
        }
}

TEST_P (EveryMode, SilentTailHoldsNoSubnormalValue)
{
    const ModeRow& m = GetParam();
    for (int rate : { 48000, 96000, 192000 })
    {
        auto e = makeEngine (rate, m.mode);
        setPlain (*e, decayIndex, 0.5f);
        setPlain (*e, modDepthIndex, 50.0f);
        render (*e, impulse (static_cast<size_t> (rate)));
        const Stereo tail = render (*e, Stereo (static_cast<size_t> (rate) * 20), { 64, 512 });

        int subnormalOutputs = 0;
        for (size_t i = 0; i < tail.size(); ++i)
            subnormalOutputs += (std::fpclassify (tail.left[i]) == FP_SUBNORMAL) + (std::fpclassify (tail.right[i]) == FP_SUBNORMAL);
        EXPECT_EQ (subnormalOutputs, 0) << where (m, rate);
        EXPECT_EQ (countSubnormals (*e), 0) << where (m, rate);
    }
}

// Every parameter moved at random before every call of random length, Type
// now and then to the mode's partner and back, for seconds of audio at each
// rate: the output stays finite and bounded.
TEST_P (EveryMode, RandomAutomationOfEveryParameterKeepsTheOutputFinite)
{
    const ModeRow& m = GetParam();
    struct RateCase { int rate; size_t seconds; };
    for (const auto [rate, seconds] : { RateCase { 44100, 10 }, RateCase { 96000, 3 }, RateCase { 176400, 3 }, RateCase { 192000, 10 } })
    {
        SCOPED_TRACE (where (m, rate));
        auto e = makeEngine (rate, m.mode);
        std::mt19937 random (static_cast<unsigned> (rate + 31 * m.mode));
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        std::uniform_int_distribution<int> callLength (1, 700);
        const Stereo in = noise (static_cast<size_t> (rate) * seconds, 9);
        Stereo out (in.size());
        float peak = 0.0f;

        for (size_t pos = 0; pos < in.size();)
        {
            for (int i = 0; i < numParameters; ++i)
                if (i != typeIndex && unit (random) < 0.5f)
                    e->setParameterNormalized (i, unit (random));
            if (unit (random) < 0.05f)
                e->setParameterNormalized (typeIndex, typeValue (e->mode == m.mode ? m.partner : m.mode));

            const size_t n = std::min (in.size() - pos, static_cast<size_t> (callLength (random)));
            const float* inputs[2] { in.left.data() + pos, in.right.data() + pos };
            float* outputs[2] { out.left.data() + pos, out.right.data() + pos };
            if (PlateEngine::isHighRateClass (e->hostRate))
                processHighRate (*e, inputs, outputs, static_cast<int> (n));
            else
                processNormalRate (*e, inputs, outputs, static_cast<int> (n));
            pos += n;
        }

        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << "sample " << i;
        peak = peakOf (out);
        EXPECT_GT (peak, 1.0e-2f);
        EXPECT_LT (peak, 100.0f);
    }
}

// At every host rate, either side of the rate-class boundary, short and long
// decays, full and largest Size, the deepest modulation: a finite reverb
// that dies away, after an impulse and after a burst of noise.
TEST_P (EveryMode, ResponseIsFiniteAndDecaysAtEveryRate)
{
    const ModeRow& m = GetParam();
    struct Setting
    {
        float decay, size;
        double seconds, earlyUntil, lateFrom;
        double noiseBurst;     // seconds of noise input, 0 for an impulse
        double energyRatio;    // late energy (both sides) against early energy (left)
        double peakRatio;      // late peak against early peak (both sides)
    };
    const Setting settings[] {
        { 2.0f, 100.0f, 6.0, 0.5, 5.0, 0.0, 1.0e-8, 1.0 },
        { 1.0f, 100.0f, 4.0, 0.5, 3.0, 0.0, 1.0e-8, 1.0 },
        { 2.0f, 200.0f, 8.0, 1.0, 7.0, 0.0, 1.0e-7, 1.0 },
        { 1.5f, 200.0f, 6.0, 1.0, 5.5, 0.25, 1.0, 1.0e-3 },
    };

    for (int rate : { 44100, 48000, 50000, 50001, 88200, 96000, 176400, 192000 })
        for (const auto& s : settings)
        {
            if (rate == m.burstingRate && s.size == 100.0f)
                continue;   // that return is the mode's sound there, not a fading tail
            SCOPED_TRACE (where (m, rate) + ", Decay " + std::to_string (s.decay) + ", Size " + std::to_string (s.size)
                          + (s.noiseBurst > 0.0 ? ", noise burst" : ", impulse"));
            auto e = makeEngine (rate, m.mode);
            const bool above = rate > 50000;
            EXPECT_EQ (e->internalRate, static_cast<float> (rate) * (m.fullRate ? 1.0f : 0.5f) * (above ? 0.5f : 1.0f));
            setPlain (*e, decayIndex, s.decay);
            setPlain (*e, sizeIndex, s.size);
            setPlain (*e, modDepthIndex, 100.0f);

            auto at = [rate] (double seconds) { return static_cast<size_t> (seconds * rate); };
            Stereo response;
            if (s.noiseBurst > 0.0)
            {
                Stereo in = noise (at (s.seconds));
                for (size_t i = at (s.noiseBurst); i < in.size(); ++i)
                    in.left[i] = in.right[i] = 0.0f;
                response = render (*e, in, { 512 });
            }
            else
            {
                render (*e, Stereo (static_cast<size_t> (rate)));
                response = render (*e, impulse (at (s.seconds)));
            }
            EXPECT_EQ (e->hostBlockLength, hostBlockFor (rate));

            for (size_t i = 0; i < response.size(); ++i)
                ASSERT_TRUE (std::isfinite (response.left[i]) && std::isfinite (response.right[i])) << i;

            const double early = energyBetween (response.left, 0, at (s.earlyUntil));
            EXPECT_GT (early, 1.0e-3);
            EXPECT_LT (energyBetween (response, at (s.lateFrom)), m.slowTail * s.energyRatio * early);
            const float earlyPeak = peakOf (response, 0, at (s.earlyUntil));
            if (s.noiseBurst > 0.0)
                EXPECT_GT (earlyPeak, 1.0e-2f);
            EXPECT_LT (peakOf (response, at (s.lateFrom)), s.peakRatio * earlyPeak);
        }
}

// The 1 kHz octave decays close to Decay, within the mode's band, and alike
// at the host rates that share a behaviour.
TEST_P (EveryMode, MidBandDecayTimeFollowsDecay)
{
    const ModeRow& m = GetParam();
    const int rates[] { 44100, 48000, 96000, 192000 };
    const float decays[] { 1.0f, 3.0f, 8.0f };

    for (int d = 0; d < 3; ++d)
    {
        const float decay = decays[d];
        double measured[4] {};
        for (int r = 0; r < 4; ++r)
        {
            auto e = makeEngine (rates[r], m.mode);
            setPlain (*e, decayIndex, decay);
            const auto length = static_cast<size_t> ((1.3 * decay + m.tailPad) * rates[r]);
            measured[r] = decaytime::midBandT30 (settledImpulseResponse (*e, length), rates[r]);
        }

        std::printf ("%s decay %.1f s: T30 %.3f / %.3f / %.3f / %.3f s at 44.1 / 48 / 96 / 192 kHz\n",
                     m.name, static_cast<double> (decay), measured[0], measured[1], measured[2], measured[3]);
        SCOPED_TRACE (std::string (m.name) + ", Decay " + std::to_string (decay));
        for (int r = 0; r < 3; ++r)
        {
            EXPECT_GE (measured[r], m.t30[d].lowest * decay) << rates[r];
            EXPECT_LE (measured[r], m.t30[d].highest * decay) << rates[r];
        }
        EXPECT_NEAR (measured[0], measured[1], m.tol44 * measured[1]) << "44.1 against 48 kHz";
        EXPECT_NEAR (measured[2], measured[1], m.tol96 * measured[1]) << "96 against 48 kHz";
        EXPECT_GE (measured[3], m.t30At192[d].lowest * decay) << "192 kHz";
        EXPECT_LE (measured[3], m.t30At192[d].highest * decay) << "192 kHz";
        EXPECT_GE (measured[3], m.at192Vs48.lowest * measured[1]) << "192 against 48 kHz";
        EXPECT_LE (measured[3], m.at192Vs48.highest * measured[1]) << "192 against 48 kHz";
    }
}

INSTANTIATE_TEST_SUITE_P (EngineEveryMode, EveryMode, testing::ValuesIn (modeRows),
                          [] (const testing::TestParamInfo<ModeRow>& info) { return std::string (info.param.name); });
