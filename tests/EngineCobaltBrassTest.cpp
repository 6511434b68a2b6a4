#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "EngineTestSupport.h"
#include "engine/modes/ModeDescriptions.h"

// Cobalt and Brass: 16 single-segment lines at half rate, the input diffusion
// entering the lines through summing junctions, Cobalt with a peak on the wet pair.
using namespace enginetest;

namespace
{
    struct ModeCase { int mode; const char* name; };
    const ModeCase bothModes[] { { cobaltMode, "Cobalt" }, { brassMode, "Brass" } };

    const ModeDescription& descriptionOf (int mode)
    {
        return mode == cobaltMode ? cobaltDescription() : brassDescription();
    }

    // The junction of line k: the chain sum of the stage it takes, left chain
    // for even lines and right for odd ones; 0 for a line without injection.
    int junctionTap (const PlateEngine& e, int mode, int k)
    {
        const int stage = injectedStage (descriptionOf (mode), k);
        if (stage == 0)
            return 0;
        return (k & 1) ? e.chainSumR[stage] : e.chainSumL[stage];
    }

    // Gain in dB of a biquad {a1, a2, b0, b1, b2} at f Hz.
    double biquadGainDb (const BlockBiquad& f, double hz, double rate)
    {
        const std::complex<double> z1 = std::polar (1.0, -2.0 * M_PI * hz / rate), z2 = z1 * z1;
        auto d = [] (float c) { return static_cast<double> (c); };
        const auto h = (d (f.b0) + d (f.b1) * z1 + d (f.b2) * z2) / (1.0 + d (f.a1) * z1 + d (f.a2) * z2);
        return 20.0 * std::log10 (std::abs (h));
    }

    // First sample whose magnitude passes `fraction` of the peak.
    size_t onsetOf (const std::vector<float>& x, float fraction = 1.0e-4f)
    {
        float peak = 0.0f;
        for (float v : x)
            peak = std::max (peak, std::abs (v));
        for (size_t i = 0; i < x.size(); ++i)
            if (std::abs (x[i]) > fraction * peak)
                return i;
        return x.size();
    }

    std::unique_ptr<PlateEngine> makeEngineWithoutPreDelay (int rate, int mode)
    {
        auto e = makeEngine (rate, mode);
        setPlain (*e, preDelayIndex, 0.0f);   // pre-delay tap of 2 internal samples
        setPlain (*e, widthIndex, 100.0f);
        setPlain (*e, modDepthIndex, 0.0f);
        return e;
    }
}

TEST (EngineCobaltBrass, GeometryAtFullSizeAndFortyEightKilohertz)
{
    const int delaysL[10] { 89, 123, 169, 231, 315, 430, 586, 798, 1087, 1480 };
    const int delaysR[10] { 105, 144, 197, 270, 368, 502, 684, 931, 1268, 1727 };
    const int sumsL[10] { 89, 212, 381, 612, 927, 1357, 1943, 2741, 3828, 5308 };
    const int sumsR[10] { 105, 249, 446, 716, 1084, 1586, 2270, 3201, 4469, 6196 };

    for (const auto& m : bothModes)
    {
        SCOPED_TRACE (m.name);
        auto e = makeEngine (48000, m.mode);
        EXPECT_EQ (e->internalRate, 24000.0f);
        EXPECT_NEAR (e->lineLength[0], 767.06f, 0.01f);
        EXPECT_FLOAT_EQ (e->lineLength[15], 7962.5f);
        EXPECT_NEAR (e->lineLengthSum, 50841.05f, 0.1f);
        EXPECT_NEAR (e->outputNormaliser, 0.82825f, 1.0e-4f);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ (e->lineDelay[k], static_cast<int> (std::floor (e->lineLength[k]))) << k;

        for (int j = 0; j < 10; ++j)
        {
            EXPECT_EQ (e->diffuserDelayL[j], delaysL[j]) << j;
            EXPECT_EQ (e->diffuserDelayR[j], delaysR[j]) << j;
            EXPECT_EQ (e->chainSumL[j], sumsL[j]) << j;
            EXPECT_EQ (e->chainSumR[j], sumsR[j]) << j;
        }
    }

    // The summing junctions: Cobalt lines 2..15 at the chain sums of stages 3..9,
    // lines 0 and 1 none; Brass all sixteen from stage 2 on.
    auto cobalt = makeEngine (48000, cobaltMode);
    EXPECT_EQ (junctionTap (*cobalt, cobaltMode, 0), 0);
    EXPECT_EQ (junctionTap (*cobalt, cobaltMode, 1), 0);
    EXPECT_EQ (junctionTap (*cobalt, cobaltMode, 2), 612);
    EXPECT_EQ (junctionTap (*cobalt, cobaltMode, 3), 716);
    EXPECT_EQ (junctionTap (*cobalt, cobaltMode, 14), 5308);
    EXPECT_EQ (junctionTap (*cobalt, cobaltMode, 15), 6196);

    auto brass = makeEngine (48000, brassMode);
    EXPECT_EQ (junctionTap (*brass, brassMode, 0), 381);
    EXPECT_EQ (junctionTap (*brass, brassMode, 1), 446);
    EXPECT_EQ (junctionTap (*brass, brassMode, 15), 6196);

    // Size 0 %: the lines shrink to about 367.5 … 3965.25 samples.
    setPlain (*brass, sizeIndex, 0.0f);
    EXPECT_NEAR (brass->lineLength[0], 367.5f, 0.05f);
    EXPECT_FLOAT_EQ (brass->lineLength[15], 3965.25f);
}

// Every junction lies inside its line (before the line's read). No read
// reaches past its line at any Size up to 192 kHz; from about 262 kHz the
// longest reads of line 15 at Size 200 % pass segment B's 32768 samples.
TEST (EngineCobaltBrass, JunctionsAndReadsStayInsideTheirLinesUpToTwoHundredSixtyKilohertz)
{
    for (const auto& m : bothModes)
        for (int rate : { 22050, 44100, 50000, 50001, 96000, 176400, 192000, 260000 })
        {
            auto e = makeEngine (rate, m.mode);
            for (float size = 0.0f; size <= 200.0f; size += 12.5f)
            {
                setPlain (*e, sizeIndex, size);
                SCOPED_TRACE (std::string (m.name) + " at " + std::to_string (rate) + " Hz, Size " + std::to_string (size));
                const LineReach reach = furthestReads (*e, descriptionOf (m.mode));
                for (int k = 0; k < 16; ++k)
                {
                    EXPECT_LT (junctionTap (*e, m.mode, k), e->lineDelay[k]) << k;
                    EXPECT_LT (reach.segmentB[k], segmentBSize (k)) << k;
                }
                for (int j = 0; j < 10; ++j)
                    EXPECT_GE (std::min (e->diffuserDelayL[j], e->diffuserDelayR[j]), 1);
            }
        }

    // The longest read at 192 kHz: line 15 at Size 200 % and internalRate 48000, plus at most 32 of modulation.
    auto e = makeEngine (192000, cobaltMode);
    setPlain (*e, sizeIndex, 200.0f);
    EXPECT_FLOAT_EQ (e->lineLength[15], 23951.5f);
    EXPECT_EQ (furthestReads (*e, cobaltDescription()).segmentB[15], 23951 + 32 + 1);

    e->setSampleRate (264000);
    const LineReach reach = furthestReads (*e, cobaltDescription());
    EXPECT_GE (reach.segmentB[15], segmentBSize (15));
    EXPECT_LT (reach.segmentB[14], segmentBSize (14));
}

TEST (EngineCobaltBrass, FilterAndDispersionCoefficientsAtFortyEightKilohertz)
{
    struct Case { int mode; float dispersion, crossoverLow, toneLow; };
    const Case cases[] { { cobaltMode, -0.974158f, 0.182566f, 0.099423f }, { brassMode, -0.961486f, 0.030928f, 0.063354f } };

    for (const auto& c : cases)
    {
        auto e = makeEngine (48000, c.mode);
        SCOPED_TRACE (plateModeName (c.mode));
        EXPECT_NEAR (e->dispersionFilters[0].a1, c.dispersion, 1.0e-5f);
        EXPECT_NEAR (e->dispersionFilters[8191].b0, c.dispersion, 1.0e-5f);
        EXPECT_NEAR (e->crossoverLow, c.crossoverLow, 1.0e-5f);
        EXPECT_NEAR (e->crossoverMid, 0.610339f, 1.0e-5f);
        EXPECT_NEAR (e->crossoverHigh, 0.905220f, 1.0e-5f);
        EXPECT_NEAR (e->toneLowCoefficient, c.toneLow, 1.0e-5f);
        EXPECT_EQ (e->toneHighCoefficient, e->crossoverMid);
    }

    auto cobalt = makeEngine (48000, cobaltMode);
    for (const auto& f : cobalt->peakingFilters)
    {
        EXPECT_NEAR (f.a1, -1.952409f, 1.0e-5f);
        EXPECT_EQ (f.b1, f.a1);
        EXPECT_NEAR (f.a2, 0.953295f, 1.0e-5f);
        EXPECT_NEAR (f.b0, 1.013659f, 1.0e-5f);
        EXPECT_NEAR (f.b2, 0.939636f, 1.0e-5f);
    }
}

// Cobalt's own peak replaces the engine's default one at every host rate,
// also when the rate changes under a running Cobalt (the change designs the
// default peak first).
TEST (EngineCobaltBrass, CobaltPeakIsFourDecibelsAtTwoHundredThirtyHertzAtEveryRate)
{
    auto e = makeEngine (48000, cobaltMode);

    for (int rate : { 48000, 44100, 96000, 192000 })
    {
        e->setSampleRate (rate);
        SCOPED_TRACE (rate);
        for (const auto& f : e->peakingFilters)
        {
            EXPECT_NEAR (biquadGainDb (f, 1.0, rate), 0.0, 0.03);   // single-precision design
            EXPECT_NEAR (biquadGainDb (f, 230.0, rate), 4.0, 0.01);
            EXPECT_NEAR (biquadGainDb (f, 1000.0, rate), 0.78, 0.02);
        }

        // A Decay change designs it again, to the same values.
        const BlockBiquad before = e->peakingFilters[0];
        setPlain (*e, decayIndex, rate / 10000.0f);
        EXPECT_EQ (e->peakingFilters[0].a1, before.a1);
        EXPECT_EQ (e->peakingFilters[0].b2, before.b2);
    }
}

TEST (EngineCobaltBrass, DecayLookupsAtTheEndsOfTheRange)
{
    struct Case { int mode; float decay, lowTime, toneLow, upperTime; };
    const Case cases[] {
        { cobaltMode, 30.0f, 42.0f, 1.0f, 1.6f },
        { cobaltMode, 0.5f, 0.4f, 0.2f, 1.225f },
        { brassMode, 30.0f, 42.0f, 1.0f, 1.5f },
        { brassMode, 0.5f, 0.75f, 0.45f, 0.81f },
    };

    for (const auto& c : cases)
    {
        auto e = makeEngine (48000, c.mode);
        setPlain (*e, decayIndex, c.decay);
        SCOPED_TRACE (std::string (plateModeName (c.mode)) + " at " + std::to_string (c.decay));
        ASSERT_EQ (e->decaySeconds, c.decay);
        EXPECT_FLOAT_EQ (e->decayLowTime, c.lowTime);
        EXPECT_FLOAT_EQ (e->toneLowGain, c.toneLow);
        EXPECT_FLOAT_EQ (e->decayUpperTime, c.upperTime);
        EXPECT_FLOAT_EQ (e->decayTopTime, c.mode == cobaltMode ? 0.67f : 0.5f);
        EXPECT_FLOAT_EQ (e->toneHighGain, 0.5f);
        EXPECT_FLOAT_EQ (e->toneMidGain, 1.0f);
    }
}

// Brass's wet lines are injected: stage 2 enters line 0 at 381 and line 1 at
// 446 and reaches the taps lineDelay − chain sum = 386 and 453 internal
// samples later. Cobalt's wet lines are not: the first sound has passed an
// injected line and the feedback mix (even lines into line 1, odd into line 0)
// and another network block and lineDelay of the wet line.
TEST (EngineCobaltBrass, FirstArrivalsFollowTheJunctions)
{
    // Host block lag, then the pre-delay tap of 2 at half rate; the resamplers move the onset by a sample or two.
    auto hostSamples = [] (int internalSamples) { return 64 + 2 * (2 + internalSamples); };
    const int tolerance = 2;

    auto brass = makeEngineWithoutPreDelay (48000, brassMode);
    ASSERT_EQ (brass->lineDelay[0] - junctionTap (*brass, brassMode, 0), 386);
    ASSERT_EQ (brass->lineDelay[1] - junctionTap (*brass, brassMode, 1), 453);

    render (*brass, Stereo (48000));
    const Stereo b = render (*brass, impulse (4000));
    const auto brassLeft = static_cast<int> (onsetOf (b.left)), brassRight = static_cast<int> (onsetOf (b.right));
    EXPECT_NEAR (brassLeft, hostSamples (386), tolerance);
    EXPECT_NEAR (brassRight, hostSamples (453), tolerance);
    EXPECT_EQ (brassRight - brassLeft, 2 * (453 - 386));   // both sides share the fixed latency

    auto cobalt = makeEngineWithoutPreDelay (48000, cobaltMode);
    int earliestEven = 1 << 30, earliestOdd = 1 << 30;
    for (int k = 2; k < 16; ++k)
    {
        int& earliest = (k & 1) ? earliestOdd : earliestEven;
        earliest = std::min (earliest, cobalt->lineDelay[k] - junctionTap (*cobalt, cobaltMode, k));
    }
    const int cobaltLeft = earliestEven + 32 + cobalt->lineDelay[1];
    const int cobaltRight = earliestOdd + 32 + cobalt->lineDelay[0];

    render (*cobalt, Stereo (48000));
    const Stereo c = render (*cobalt, impulse (8000));
    EXPECT_NEAR (static_cast<int> (onsetOf (c.left)), hostSamples (cobaltLeft), tolerance);
    EXPECT_NEAR (static_cast<int> (onsetOf (c.right)), hostSamples (cobaltRight), tolerance);
    EXPECT_EQ (static_cast<int> (onsetOf (c.left)) - brassLeft, 2 * (cobaltLeft - 386));
    EXPECT_EQ (static_cast<int> (onsetOf (c.right)) - brassLeft, 2 * (cobaltRight - 386));
}

// After Cobalt, Brass never runs the peaking filter: its states stay where
// Cobalt left them.
TEST (EngineCobaltBrass, SwitchingFromCobaltToBrassDropsThePeak)
{
    auto e = makeEngine (48000, cobaltMode);
    render (*e, noise (24000));
    const BlockBiquad left = e->peakingFilters[0], right = e->peakingFilters[1];
    ASSERT_NE (left.w1, 0.0f);

    e->setParameterNormalized (typeIndex, typeValue (brassMode));
    ASSERT_EQ (e->mode, brassMode);
    const Stereo sound = render (*e, noise (24000, 5));
    EXPECT_GT (peakOf (sound.left), 1.0e-2f);

    for (const auto& [now, then] : { std::pair { e->peakingFilters[0], left }, std::pair { e->peakingFilters[1], right } })
    {
        EXPECT_EQ (now.w1, then.w1);
        EXPECT_EQ (now.w2, then.w2);
    }
}
