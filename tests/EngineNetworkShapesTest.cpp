#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "EngineTestSupport.h"
#include "engine/dsp/Designs.h"
#include "engine/modes/ModeDescriptions.h"

// The network shapes and shared stages that the mode descriptions choose
// between, each run through a description made here (an engine runs it in
// place of its mode's model): neutral defaults, the rate classes, single
// segments with summing junctions, mono input, 32 lines with four LFOs, the
// dispersion design rate, noise modulation, saturation trim and the peaking
// filter.
using namespace enginetest;

namespace
{
    std::unique_ptr<PlateEngine> engineRunning (const ModeDescription& d, int rate)
    {
        auto e = makeEngine (rate, chromeMode);
        e->descriptionOverride = &d;
        prepareMode (*e);
        return e;
    }

    // Lines 2 to 15 take diffusion stages 3 to 9, as in Chrome.
    void injectLikeChrome (ModeDescription& d)
    {
        for (int k = 2; k < 16; ++k)
            d.injectionStage[k] = static_cast<signed char> (k / 2 + 2);
    }

    bool allFinite (const Stereo& s)
    {
        for (size_t i = 0; i < s.size(); ++i)
            if (! std::isfinite (s.left[i]) || ! std::isfinite (s.right[i]))
                return false;
        return true;
    }

    Stereo quietSine (size_t length, double hz, double rate, float amplitude)
    {
        Stereo s (length);
        for (size_t i = 0; i < length; ++i)
            s.left[i] = s.right[i] = amplitude * static_cast<float> (std::sin (2.0 * M_PI * hz * static_cast<double> (i) / rate));
        return s;
    }

    double rms (const std::vector<float>& x, size_t from)
    {
        double sum = 0.0;
        for (size_t i = from; i < x.size(); ++i)
            sum += double (x[i]) * x[i];
        return std::sqrt (sum / static_cast<double> (x.size() - from));
    }
}

// A description that sets nothing is a safe network in both rate classes and
// at both host-rate classes; given only its injection it is audible (a trim it
// leaves out does not silence it) and its tail dies away.
TEST (EngineNetworkShapes, DefaultDescriptionsAreSafeAndAudibleOnceInjected)
{
    for (bool fullRate : { false, true })
    for (bool injected : { false, true })
    for (int rate : { 44100, 50000, 50001, 192000 })
    {
        SCOPED_TRACE (testing::Message() << (fullRate ? "full" : "half") << " rate, " << (injected ? "injected" : "bare") << ", " << rate << " Hz");
        ModeDescription d;
        d.fullRate = fullRate;
        if (injected)
            injectLikeChrome (d);

        auto e = engineRunning (d, rate);
        EXPECT_EQ (e->internalRate, PlateEngine::internalRateFor (fullRate, static_cast<float> (rate)));
        EXPECT_EQ (e->networkBlock, fullRate ? 64.0f : 32.0f);

        const auto length = static_cast<size_t> (rate) * 4;
        Stereo in = noise (length, 5);
        for (size_t i = static_cast<size_t> (rate) / 10; i < length; ++i)
            in.left[i] = in.right[i] = 0.0f;

        const Stereo out = render (*e, in);
        ASSERT_TRUE (allFinite (out));

        const double early = energyBetween (out, static_cast<size_t> (rate) / 10, static_cast<size_t> (rate) / 2);
        const double late = energyBetween (out, length - static_cast<size_t> (rate) / 2, length);
        if (injected)
        {
            EXPECT_GT (early, 1e-3);
            EXPECT_LT (late, early * 1e-2);
        }
        else
        {
            EXPECT_LT (early, 1e-12) << "nothing enters a network without injection";
        }
    }
}

// Single-segment wiring: the input enters line 2 at a summing junction at the
// chain sum of stage 3 and leaves at the line's full length, so it reaches the
// left tap exactly lineDelay[2] − chainSumL[3] network samples after the
// pre-delay output (plus the host block): at the full rate without
// resampling and through the full-rate resamplers, and at the half rate.
// Line 3, the right tap, names a stage that does not exist and takes
// nothing: it stays silent until the feedback mixing brings it line 2's
// signal. With a mono input an impulse on the right channel alone reaches the
// left chain; with a stereo input it does not.
TEST (EngineNetworkShapes, SummingJunctionsInjectInsideSegmentB)
{
    struct Case { bool fullRate; int rate; };
    for (auto c : { Case { true, 48000 }, Case { true, 96000 }, Case { false, 44100 } })
    for (bool mono : { true, false })
    {
        SCOPED_TRACE (testing::Message() << (c.fullRate ? "full" : "half") << " rate at " << c.rate << " Hz, " << (mono ? "mono" : "stereo"));
        ModeDescription d;
        d.fullRate = c.fullRate;
        d.twoSegments = false;
        d.monoInput = mono;
        d.injectionStage[2] = 3;
        d.injectionStage[3] = 11;
        d.injectionStage[5] = -1;
        d.tapLineLeft = 2;
        d.tapLineRight = 3;

        auto e = engineRunning (d, c.rate);
        const int hostBlock = PlateEngine::isHighRateClass (e->hostRate) ? 128 : 64;
        const int ratio = static_cast<int> (e->hostRate / e->internalRate);
        const int pathDelay = 2 + e->lineDelay[2] - e->chainSumL[3];   // pre-delay, then junction to read
        ASSERT_GT (e->lineDelay[2], e->chainSumL[3]);

        Stereo in (static_cast<size_t> (hostBlock + ratio * (pathDelay + 3 * e->lineDelay[2])));
        in.right[0] = 1.0f;
        const Stereo out = render (*e, in, { 37, 64, 5 });

        const size_t left = firstAbove (out.left, 1e-7f), right = firstAbove (out.right, 1e-7f);
        if (mono)
        {
            EXPECT_EQ (left, static_cast<size_t> (hostBlock + ratio * pathDelay));
            EXPECT_GT (right, left + static_cast<size_t> (ratio * e->lineDelay[3]));
        }
        else
        {
            EXPECT_GT (left, static_cast<size_t> (hostBlock + ratio * pathDelay));
        }
    }
}

// With 32 lines the second half reads modulated by the sixteen offsets of
// four LFOs (per pair a, b: +Da·sin_a, +Db·sin_b, +Da·cos_a, +Db·cos_b, then
// the same negated); with 16 lines the second half takes the first eight.
TEST (EngineNetworkShapes, ModulatedHalfFollowsTheLfosOfItsLineCount)
{
    for (int lines : { 16, 32 })
    for (bool twoSegments : { true, false })
    {
        SCOPED_TRACE (testing::Message() << lines << " lines, " << (twoSegments ? "two segments" : "one segment"));
        ModeDescription d;
        d.numLines = lines;
        d.numLfos = lines == 32 ? 4 : 2;
        d.twoSegments = twoSegments;
        d.buildTapTables = lines == 32 ? buildFourLineTapTables : nullptr;
        d.ratio = 300.0f;
        injectLikeChrome (d);

        auto e = engineRunning (d, 48000);
        setPlain (*e, modDepthIndex, 80.0f);
        setPlain (*e, modRateIndex, 3.0f);
        render (*e, noise (48000, 2));

        SineLfo lfos[4];
        std::memcpy (lfos, e->sineLfos, sizeof lfos);
        render (*e, noise (64, 3));   // one network block

        float mod[16] {};
        for (int pair = 0; pair < d.numLfos / 2; ++pair)
        {
            float s[2], co[2];
            lfos[2 * pair].tick (s[0], co[0]);
            lfos[2 * pair + 1].tick (s[1], co[1]);
            const float da = e->modDepthSmoothed[2 * pair], db = e->modDepthSmoothed[2 * pair + 1];
            const float m[8] { da * s[0], db * s[1], da * co[0], db * co[1], -(da * s[0]), -(db * s[1]), -(da * co[0]), -(db * co[1]) };
            std::memcpy (mod + 8 * pair, m, sizeof m);
        }
        EXPECT_GT (std::abs (mod[lines / 2 - 1]), 1.0f);

        for (int k = lines / 2; k < lines; ++k)
        {
            const float base = twoSegments ? e->modulatedTapBase[k] : e->lineLength[k];
            EXPECT_EQ (e->segmentB[k].getLastDelay(), base + mod[k - lines / 2]) << "line " << k;
        }
        for (int j = d.numLfos; j < 4; ++j)
            EXPECT_EQ (e->sineLfos[j].phase, lfos[j].phase) << "LFO " << j << " is not advanced";
    }
}

// LFOs advance once per network block at increments set for internalRate/32,
// so the full-rate class (64-sample blocks) runs them at half the ModRate value.
TEST (EngineNetworkShapes, FullRateModesRunTheirLfosAtHalfModRate)
{
    struct Case { bool fullRate; int rate; double cyclesPerHz; };
    for (auto c : { Case { false, 48000, 1.0 }, Case { false, 192000, 1.0 }, Case { true, 48000, 0.5 }, Case { true, 96000, 0.5 } })
    {
        SCOPED_TRACE (testing::Message() << (c.fullRate ? "full" : "half") << " rate at " << c.rate << " Hz");
        ModeDescription d;
        d.fullRate = c.fullRate;
        auto e = engineRunning (d, c.rate);
        setPlain (*e, modRateIndex, 0.25f);

        const std::uint32_t before = e->sineLfos[0].phase;
        render (*e, Stereo (static_cast<size_t> (c.rate)));   // one second, a whole number of host blocks
        const double cycles = static_cast<double> (static_cast<std::uint32_t> (e->sineLfos[0].phase - before)) / 4294967296.0;
        EXPECT_NEAR (cycles, 0.25 * c.cyclesPerHz, 1e-3);
    }
}

// The dispersion corner is designed at twice internalRate in half-rate modes
// and at internalRate itself in full-rate modes, unless a description names
// its own multiple.
TEST (EngineNetworkShapes, DispersionCornerFollowsTheRateClass)
{
    struct Case { bool fullRate; float factor; float expectedFactor; };
    for (auto c : { Case { false, 0.0f, 2.0f }, Case { true, 0.0f, 1.0f }, Case { true, 2.0f, 2.0f } })
    for (int rate : { 44100, 96000 })
    {
        ModeDescription d;
        d.fullRate = c.fullRate;
        d.dispersionRateFactor = c.factor;
        d.dispersionCornerHz = 220.0f;
        auto e = engineRunning (d, rate);

        float scratch[3];
        const float expected = designOnePole (scratch, 220.0f, c.expectedFactor * e->internalRate);
        EXPECT_EQ (e->dispersionFilters[0].a1, expected) << rate;
        EXPECT_EQ (e->dispersionFilters[300].b0, expected) << rate;
    }
}

// The generator's seed is unsigned and read as a signed integer bit for bit:
// the values follow s·214013 + 2531011 modulo 2³² and lie in [−3, 1).
TEST (EngineNetworkShapes, NoiseGeneratorReadsItsSeedAsSigned)
{
    NoiseSeed seed;
    std::uint64_t s = 1235;
    double sum = 0.0;
    for (int i = 0; i < 100000; ++i)
    {
        s = (s * 214013u + 2531011u) & 0xFFFFFFFFu;
        const auto asSigned = static_cast<std::int64_t> (s) - (s >= 0x80000000u ? 4294967296ll : 0ll);
        const float expected = 2.0f * static_cast<float> (asSigned) * 4.65661287307739257812e-10f - 1.0f;
        const float v = seed.next();
        ASSERT_EQ (v, expected) << i;
        ASSERT_GE (v, -3.0f);
        ASSERT_LT (v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR (sum / 100000.0, -1.0, 0.02);

    struct Edge { std::uint32_t bits; std::int32_t value; };
    for (auto edge : { Edge { 0x80000000u, INT32_MIN }, Edge { 0xFFFFFFFFu, -1 }, Edge { 0x7FFFFFFFu, INT32_MAX }, Edge { 0u, 0 } })
        EXPECT_EQ (NoiseSeed::asSigned (edge.bits), edge.value);
}

// Shared stages after interpolation, each against the same network without
// it on a quiet input (where the saturation is all but linear): the noise
// modulation (depth −0.1, mean factor 1.1) makes the wet path about 1.1 times
// as strong; a trim of 0.5 halves it; a peaking filter of +12 dB at 1 kHz
// lifts a 1 kHz sine by its gain and leaves 8 kHz nearly alone.
TEST (EngineNetworkShapes, NoiseTrimAndPeakingShapeTheWetPair)
{
    struct Case
    {
        const char* name;
        bool fullRate;
        void (*apply) (ModeDescription&);
        double hz;
        double expectedRatio, tolerance;
    };
    const Case cases[] {
        { "noise", true, [] (ModeDescription& d) { d.noiseDepth = -0.1f; }, 1000.0, 1.1, 0.02 },
        { "trim", true, [] (ModeDescription& d) { d.saturationTrim = 0.5f; }, 1000.0, 0.5, 1e-4 },
        { "trim, half rate", false, [] (ModeDescription& d) { d.saturationTrim = 0.5f; }, 1000.0, 0.5, 1e-4 },
        { "peaking at its centre", true, [] (ModeDescription& d) { d.peaking = { true, 1000.0f, 1.0f, 12.0f }; }, 1000.0, 3.981, 0.2 },
        { "peaking far above", false, [] (ModeDescription& d) { d.peaking = { true, 1000.0f, 1.0f, 12.0f }; }, 8000.0, 1.0, 0.1 },
    };

    for (const auto& c : cases)
    for (int rate : { 48000, 96000 })
    {
        SCOPED_TRACE (testing::Message() << c.name << " at " << rate << " Hz");
        ModeDescription plain;
        plain.fullRate = c.fullRate;
        injectLikeChrome (plain);
        ModeDescription shaped = plain;
        c.apply (shaped);

        auto a = engineRunning (plain, rate);
        auto b = engineRunning (shaped, rate);
        const Stereo in = quietSine (static_cast<size_t> (rate) * 2, c.hz, rate, 1e-3f);
        const double ratio = rms (render (*b, in).left, static_cast<size_t> (rate)) / rms (render (*a, in).left, static_cast<size_t> (rate));
        EXPECT_NEAR (ratio, c.expectedRatio, c.tolerance);
    }
}

// Above 50 kHz a full-rate network decimates and interpolates through the
// resamplers its description names (left, then the next one for the right)
// and leaves the others alone; below it, it uses none.
TEST (EngineNetworkShapes, FullRateResamplersAreTheOnesNamed)
{
    struct Case { int rate, decimator, interpolator; };
    for (auto c : { Case { 96000, 2, 8 }, Case { 192000, 0, 8 }, Case { 88200, 2, 10 }, Case { 48000, 2, 8 } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, resamplers " << c.decimator << " and " << c.interpolator);
        ModeDescription d;
        d.fullRate = true;
        d.fullRateDecimator = c.decimator;
        d.fullRateInterpolator = c.interpolator;
        injectLikeChrome (d);
        auto e = engineRunning (d, c.rate);
        render (*e, noise (4096, 9));

        const bool resampling = PlateEngine::isHighRateClass (e->hostRate);
        for (int r = 0; r < 16; ++r)
        {
            const bool named = resampling && (r == c.decimator || r == c.decimator + 1 || r == c.interpolator || r == c.interpolator + 1);
            EXPECT_EQ (e->resamplers[r].branchA[0].s != 0.0f, named) << "resampler " << r;
        }
    }
}
