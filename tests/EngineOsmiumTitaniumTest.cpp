#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "DecayTime.h"
#include "EngineTestSupport.h"
#include "engine/dsp/Designs.h"
#include "engine/modes/ModeDescriptions.h"

// Osmium and Titanium: the full-rate, mono-input, single-segment modes.
using namespace enginetest;
using decaytime::midBandT30;

namespace
{
    struct ModeCase { int mode; const char* name; };
    const ModeCase bothModes[] { { osmiumMode, "Osmium" }, { titaniumMode, "Titanium" } };

    Stereo sine (size_t length, double hz, double rate, float amplitude)
    {
        Stereo s (length);
        for (size_t i = 0; i < length; ++i)
            s.left[i] = s.right[i] = amplitude * static_cast<float> (std::sin (2.0 * M_PI * hz * static_cast<double> (i) / rate));
        return s;
    }

    // Amplitude of the hz component over the last `seconds` of x.
    double amplitudeAt (const std::vector<float>& x, double hz, double rate, double seconds)
    {
        const auto count = static_cast<size_t> (seconds * rate);
        double c = 0.0, s = 0.0;
        for (size_t i = x.size() - count; i < x.size(); ++i)
        {
            const double phase = 2.0 * M_PI * hz * static_cast<double> (i) / rate;
            c += x[i] * std::cos (phase);
            s += x[i] * std::sin (phase);
        }
        return 2.0 * std::hypot (c, s) / static_cast<double> (count);
    }

    size_t firstAbove (const std::vector<float>& x, float threshold)
    {
        for (size_t i = 0; i < x.size(); ++i)
            if (std::abs (x[i]) > threshold)
                return i;
        return x.size();
    }
}

TEST (EngineOsmiumTitanium, GeometryAtFullSizeMatchesTheWorkedValuesInBothRateClasses)
{
    struct Geometry
    {
        ModeCase m;
        int lineDelays[16];
        int allpassL[10], allpassR[10];
        int injectionTaps[14];   // lines 2 … 15
        float normaliser;
    };
    const Geometry cases[] {
        { bothModes[0],
          { 1600, 1871, 2186, 2552, 2978, 3474, 4050, 4719, 5498, 6404, 7457, 8681, 10105, 11761, 13686, 15925 },
          { 187, 255, 348, 473, 643, 872, 1182, 1601, 2168, 2937 },
          { 218, 298, 406, 552, 749, 1015, 1376, 1863, 2523, 3417 },
          { 1263, 1474, 1906, 2223, 2778, 3238, 3960, 4614, 5561, 6477, 7729, 9000, 10666, 12417 },
          1.1786f },
        { bothModes[1],
          { 1534, 1799, 2108, 2469, 2889, 3379, 3951, 4617, 5394, 6300, 7356, 8587, 10023, 11697, 13649, 15925 },
          { 179, 246, 338, 462, 631, 860, 1172, 1596, 2174, 2961 },
          { 210, 288, 395, 540, 737, 1004, 1368, 1863, 2537, 3455 },
          { 1225, 1433, 1856, 2170, 2716, 3174, 3888, 4542, 5484, 6405, 7658, 8942, 10619, 12397 },
          1.1713f },
    };

    // 96 kHz runs the network at 48 kHz: the same geometry.
    for (const auto& c : cases)
        for (int rate : { 48000, 96000 })
        {
            SCOPED_TRACE (std::string (c.m.name) + " at " + std::to_string (rate) + " Hz");
            auto e = makeEngine (rate, c.m.mode);
            ASSERT_EQ (e->internalRate, 48000.0f);
            EXPECT_EQ (e->networkBlock, 64.0f);

            EXPECT_EQ (e->lineLength[15], 15925.0f);
            for (int k = 0; k < 16; ++k)
                EXPECT_EQ (e->lineDelay[k], c.lineDelays[k]) << "line " << k;
            for (int j = 0; j < 10; ++j)
            {
                EXPECT_EQ (e->diffuserDelayL[j], c.allpassL[j]) << "left allpass " << j;
                EXPECT_EQ (e->diffuserDelayR[j], c.allpassR[j]) << "right allpass " << j;
            }

            // Line k takes its side's stage ⌊k/2⌋ + 2 at that stage's chain sum.
            const ModeDescription& d = c.m.mode == osmiumMode ? osmiumDescription() : titaniumDescription();
            EXPECT_EQ (d.injectionStage[0], 0);
            EXPECT_EQ (d.injectionStage[1], 0);
            for (int k = 2; k < 16; ++k)
            {
                const int stage = d.injectionStage[k];
                ASSERT_EQ (stage, k / 2 + 2) << "line " << k;
                EXPECT_EQ ((k & 1) ? e->chainSumR[stage] : e->chainSumL[stage], c.injectionTaps[k - 2]) << "line " << k;
                EXPECT_LT (c.injectionTaps[k - 2], e->lineDelay[k]) << "line " << k;
            }

            EXPECT_NEAR (e->outputNormaliser, c.normaliser, 1.0e-4f);
        }
}

TEST (EngineOsmiumTitanium, SizeScaleAndRateClassBoundary)
{
    struct SizeCase { ModeCase m; int rate; float size; float line15; };
    const SizeCase cases[] {
        { bothModes[0], 48000, 0.0f, 5260.34f },   { bothModes[1], 48000, 0.0f, 7930.5f },
        { bothModes[0], 48000, 200.0f, 26589.66f }, { bothModes[1], 48000, 200.0f, 23919.5f },
        // Exactly 50000 Hz is still the normal class; one hertz above halves the network rate.
        { bothModes[0], 50000, 100.0f, 15989.0f * 50000.0f / 48000.0f - 64.0f },
        { bothModes[1], 50000, 100.0f, 15989.0f * 50000.0f / 48000.0f - 64.0f },
        { bothModes[0], 50001, 100.0f, 15989.0f * 25000.5f / 48000.0f - 64.0f },
        { bothModes[1], 50001, 100.0f, 15989.0f * 25000.5f / 48000.0f - 64.0f },
    };

    for (const auto& c : cases)
    {
        auto e = makeEngine (c.rate, c.m.mode);
        setPlain (*e, sizeIndex, c.size);
        EXPECT_NEAR (e->lineLength[15], c.line15, 0.01f) << c.m.name << " at " << c.rate << " Hz, Size " << c.size;
        EXPECT_EQ (e->internalRate, c.rate > 50000 ? c.rate * 0.5f : static_cast<float> (c.rate)) << c.m.name;
        EXPECT_GE (e->diffuserDelayL[0], 1);
    }

    // Osmium's scale is worked in double and rounded once: at Size 200 % a
    // float computation gives a factor one step lower and line 15 26589.662.
    auto osmium = makeEngine (48000, osmiumMode);
    setPlain (*osmium, sizeIndex, 200.0f);
    EXPECT_EQ (osmium->lineLength[15], 26589.664f);
}

// The noise lowpass and the peaking filter work at the host rate, the decay
// crossovers, the output tone and the dispersion corner at the internal rate
// (the dispersion at the internal rate itself, not twice it).
TEST (EngineOsmiumTitanium, EachCoefficientIsDesignedAtItsOwnRate)
{
    for (const auto& m : bothModes)
        for (int rate : { 44100, 96000, 192000 })
        {
            SCOPED_TRACE (std::string (m.name) + " at " + std::to_string (rate) + " Hz");
            auto e = makeEngine (rate, m.mode);
            const float host = e->hostRate, internal = e->internalRate;
            auto onePole = [] (float k, float r) { return 1.0f - std::exp (k / r); };

            EXPECT_FLOAT_EQ (e->noiseFilterCoefficient, onePole (-314.15927f, host));
            EXPECT_FLOAT_EQ (e->crossoverLow, onePole (-628.31854f, internal));
            EXPECT_FLOAT_EQ (e->crossoverMid, onePole (-13823.008f, internal));
            EXPECT_FLOAT_EQ (e->crossoverHigh, onePole (-50265.484f, internal));
            EXPECT_FLOAT_EQ (e->toneLowCoefficient, e->crossoverLow);
            EXPECT_FLOAT_EQ (e->toneHighCoefficient, onePole (m.mode == osmiumMode ? -18849.557f : -21991.148f, internal));

            float set[3];
            EXPECT_FLOAT_EQ (e->dispersionFilters[0].a1, designOnePole (set, 220.0f, internal));
            EXPECT_FLOAT_EQ (e->dispersionFilters[273].a1, e->dispersionFilters[0].a1);
            EXPECT_FLOAT_EQ (e->preEmphasis[0].b0, designOnePole (set, 25.0f, host));

            EXPECT_EQ (e->noiseDepth, -0.1f);
            EXPECT_EQ (e->saturationTrim, 0.5f);
            if (m.mode == osmiumMode)
            {
                float peak[5];
                designPeaking (peak, 100.0f, 2.0f, 6.0f, host);
                for (const auto& f : e->peakingFilters)
                {
                    EXPECT_EQ (f.a1, peak[0]);
                    EXPECT_EQ (f.a2, peak[1]);
                    EXPECT_EQ (f.b0, peak[2]);
                }
            }
        }
}

TEST (EngineOsmiumTitanium, DecayTablesAtTheirEnds)
{
    struct DecayCase { ModeCase m; float decay; float low; float toneLow; };
    const DecayCase cases[] {
        { bothModes[0], 0.5f, 1.0f, 0.4f },  { bothModes[1], 0.5f, 0.885f, 0.4f },
        { bothModes[0], 30.0f, 60.0f, 1.5f }, { bothModes[1], 30.0f, 38.1f, 1.5f },
    };

    for (const auto& c : cases)
    {
        auto e = makeEngine (48000, c.m.mode);
        setPlain (*e, decayIndex, c.decay);
        ASSERT_EQ (e->decaySeconds, c.decay);
        EXPECT_NEAR (e->decayLowTime, c.low, 1.0e-5f * c.low) << c.m.name << " at " << c.decay << " s";
        EXPECT_NEAR (e->toneLowGain, c.toneLow, 1.0e-6f) << c.m.name << " at " << c.decay << " s";
        EXPECT_TRUE (std::isfinite (e->decayTopRatio[15]) && e->decayTopRatio[15] > 0.0f);
    }
}

// An impulse reaches a tap line only through an injected line and the mix:
// the right tap (line 0) first through line 3, the left (line 1) through line 2.
TEST (EngineOsmiumTitanium, FirstArrivalsFollowTheInjectedLines)
{
    struct ArrivalCase { ModeCase m; size_t right, left; };
    const ArrivalCase cases[] { { bothModes[0], 2742, 2858 }, { bothModes[1], 2634, 2746 } };

    for (const auto& c : cases)
    {
        auto e = makeEngine (48000, c.m.mode);
        const auto preDelay = static_cast<size_t> (e->preDelaySamples);
        ASSERT_EQ (preDelay, 2u);

        render (*e, Stereo (48000));
        const Stereo out = render (*e, impulse (4000));

        // One host block of framing, the pre-delay, then the network.
        const size_t right = firstAbove (out.right, 1.0e-6f), left = firstAbove (out.left, 1.0e-6f);
        EXPECT_EQ (right, 64 + preDelay + c.right) << c.m.name;
        EXPECT_EQ (left, 64 + preDelay + c.left) << c.m.name;
        EXPECT_GT (std::abs (out.right[right]), 1.0e-3f) << c.m.name;
        EXPECT_GT (std::abs (out.left[left]), 1.0e-3f) << c.m.name;
    }
}

// Mono input: the left input alone and the right input alone give the same
// wet signal; the dry signal keeps its channel.
TEST (EngineOsmiumTitanium, EitherInputChannelGivesTheSameWetOutput)
{
    for (const auto& m : bothModes)
        for (int rate : { 48000, 192000 })
        {
            const Stereo burst = noise (static_cast<size_t> (rate), 5);   // the gains settle in the first half
            Stereo leftOnly (burst.size()), rightOnly (burst.size());
            leftOnly.left = burst.left;
            rightOnly.right = burst.left;

            auto a = makeEngine (rate, m.mode);
            auto b = makeEngine (rate, m.mode);
            for (auto* e : { a.get(), b.get() })
                setPlain (*e, mixIndex, 50.0f);
            const Stereo outA = render (*a, leftOnly, { 37 });
            const Stereo outB = render (*b, rightOnly, { 37 });

            // With equal wet signals only the dry parts differ: A's left less
            // B's left is dry·x, and so is B's right less A's right.
            const float dry = a->dryGain;
            float peak = 0.0f;
            for (size_t i = burst.size() / 2; i < burst.size(); ++i)
            {
                const float x = burst.left[i], tolerance = 2.0e-4f * std::abs (x) + 1.0e-6f;
                ASSERT_NEAR (outA.left[i] - outB.left[i], dry * x, tolerance) << m.name << " @ " << rate << " sample " << i;
                ASSERT_NEAR (outB.right[i] - outA.right[i], dry * x, tolerance) << m.name << " @ " << rate << " sample " << i;
                peak = std::max (peak, std::abs (outA.right[i]));
            }
            EXPECT_GT (peak, 1.0e-2f) << m.name << " @ " << rate;   // the undriven side carries the wet signal
        }
}

// A quiet steady sine through the mode and through the same network with one
// stage changed: the peaking filter raises 100 Hz by 6 dB in Osmium only, and
// the noise modulation (its values average −1) makes the wet path about 1.1
// times as strong as without it.
TEST (EngineOsmiumTitanium, PeakingFilterAndNoiseModulationScaleTheWetPath)
{
    enum class Change { noPeaking, osmiumPeaking, noNoise };
    struct GainCase { ModeCase m; int rate; Change change; double hz; double ratio; double tolerance; };
    const GainCase cases[] {
        { bothModes[0], 48000, Change::noPeaking, 100.0, 1.9953, 0.06 },
        { bothModes[0], 96000, Change::noPeaking, 100.0, 1.9953, 0.06 },
        { bothModes[0], 48000, Change::noPeaking, 1000.0, 1.0, 0.03 },
        { bothModes[1], 48000, Change::osmiumPeaking, 100.0, 1.0 / 1.9953, 0.015 },   // Titanium has none
        { bothModes[0], 48000, Change::noNoise, 1000.0, 1.1, 0.01 },
        { bothModes[1], 96000, Change::noNoise, 1000.0, 1.1, 0.01 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.m.name) + " at " + std::to_string (c.rate) + " Hz, " + std::to_string (c.hz) + " Hz");
        const ModeDescription& real = c.m.mode == osmiumMode ? osmiumDescription() : titaniumDescription();
        ModeDescription changed = real;
        if (c.change == Change::noPeaking) changed.peaking.enabled = false;
        if (c.change == Change::osmiumPeaking) changed.peaking = osmiumDescription().peaking;
        if (c.change == Change::noNoise) changed.noiseDepth = 0.0f;

        const Stereo in = sine (static_cast<size_t> (c.rate) * 3, c.hz, c.rate, 0.01f);
        double amplitude[2] {};
        int which = 0;
        for (const ModeDescription* d : std::initializer_list<const ModeDescription*> { &real, &changed })
        {
            auto e = makeEngine (c.rate, c.m.mode);
            setPlain (*e, decayIndex, 1.0f);
            e->descriptionOverride = d;
            prepareMode (*e);
            amplitude[which++] = amplitudeAt (render (*e, in).left, c.hz, c.rate, 0.5);
        }

        EXPECT_GT (amplitude[1], 1.0e-4);
        EXPECT_NEAR (amplitude[0] / amplitude[1], c.ratio, c.tolerance);
    }
}

// Above 50 kHz both modes decimate through resamplers 2 and 3; Osmium
// interpolates through 8 and 9, Titanium through 10 and 11. The resamplers
// are alike and reset together, so only their states tell which ran.
TEST (EngineOsmiumTitanium, HighRateClassRunsTheModesOwnResamplers)
{
    struct WiringCase { ModeCase m; int interpolator; };
    const WiringCase cases[] { { bothModes[0], 8 }, { bothModes[1], 10 } };

    for (const auto& c : cases)
    {
        auto e = makeEngine (96000, c.m.mode);
        render (*e, noise (4096));

        auto ran = [&e] (int r) { return e->resamplers[r].branchA[0].s != 0.0f || e->resamplers[r].branchB[0].s != 0.0f; };
        for (int r = 0; r < 16; ++r)
        {
            const bool used = r == 2 || r == 3 || r == c.interpolator || r == c.interpolator + 1;
            EXPECT_EQ (ran (r), used) << c.m.name << ": resampler " << r;
        }
    }
}

namespace
{
    // Furthest read of line k straight from the length formula, at full
    // modulation depth: L_k = scale·internalRate/48000·r^(k − 15)·15989 − 64
    // read at ⌊L_k⌋ (lines 0..7) or modulated around L_k (8..15), plus the
    // sample the interpolation reads beyond.
    double formulaReach (int mode, int k, double s, int hostRate)
    {
        const bool above = hostRate > 50000;
        const double internalRate = above ? hostRate * 0.5 : hostRate;
        const double scale = mode == osmiumMode ? 0.667 * s + 0.333 : (s + 1.0) * 0.5;
        const double ratio = mode == osmiumMode ? 107.30872 : 116.70803;
        const double length = scale * internalRate / 48000.0 * std::pow (ratio, (k - 15) / 31.0) * 15989.0 - 64.0;
        return k < 8 ? std::floor (length) : std::floor (length + 128.0 * internalRate / hostRate) + 1.0;
    }
}

// Where a read passes its line's size the masked read wraps it. These modes
// wrap only in segment B and only at 176.4 and 192 kHz, on exactly the lines
// the length formula puts past 32768 samples (at Size 200 % Osmium's lines 13
// to 15 at 176.4 kHz and 12 to 15 at 192 kHz, Titanium's 14 and 15, and 13 to
// 15); line 15 from Size ≈ 117 % (Osmium) and
// 123 % (Titanium) at 176.4 kHz, 104 % and 105 % at 192 kHz.
TEST (EngineOsmiumTitanium, SegmentBWrapsWhereTheLengthFormulaPassesItsSize)
{
    struct Threshold { int rate; float osmium, titanium; int osmiumLines, titaniumLines; };
    const Threshold lineFifteen[] { { 176400, 117.0f, 123.0f, 3, 2 }, { 192000, 104.0f, 105.0f, 4, 3 } };

    for (const auto& m : bothModes)
        for (int rate : { 22050, 44100, 48000, 88200, 96000, 176400, 192000 })
        {
            SCOPED_TRACE (std::string (m.name) + " at " + std::to_string (rate) + " Hz");
            auto e = makeEngine (rate, m.mode);
            const ModeDescription& d = m.mode == osmiumMode ? osmiumDescription() : titaniumDescription();
            float firstWrap = -1.0f;
            int wrappingLines = 0;

            for (float size = 0.0f; size <= 200.0f; size += 0.5f)
            {
                setPlain (*e, sizeIndex, size);
                const LineReach r = furthestReads (*e, d);

                for (int j = 0; j < 10; ++j)
                    ASSERT_TRUE (r.diffuserL[j] < diffuserSize && r.diffuserR[j] < diffuserSize) << "allpass " << j;
                ASSERT_LT (r.preDelay, preDelaySize);

                for (int k = 0; k < 16; ++k)
                {
                    ASSERT_EQ (r.segmentA[k], 0);
                    const bool wraps = r.segmentB[k] >= segmentBSize (k);
                    if (wraps)
                        EXPECT_EQ (e->segmentB[k].getLength(), segmentBSize (k)) << "a wrapping line circulates through its whole size";

                    const double reach = formulaReach (m.mode, k, size * 0.01, rate);
                    if (std::abs (reach - segmentBSize (k)) > 2.0)
                        EXPECT_EQ (wraps, reach >= segmentBSize (k)) << "line " << k << ", Size " << size << ", formula " << reach;

                    if (wraps && k == 15 && firstWrap < 0.0f)
                        firstWrap = size;
                    if (wraps && size == 200.0f)
                        ++wrappingLines;
                }
            }

            bool named = false;
            for (const auto& t : lineFifteen)
                if (t.rate == rate)
                {
                    named = true;
                    EXPECT_NEAR (firstWrap, m.mode == osmiumMode ? t.osmium : t.titanium, 1.0f);
                    EXPECT_EQ (wrappingLines, m.mode == osmiumMode ? t.osmiumLines : t.titaniumLines) << "lines wrapping at Size 200 %";
                }
            if (! named)
                EXPECT_EQ (firstWrap, -1.0f) << "never wraps below 176.4 kHz";
        }
}

// A wrapped read is the read at the delay modulo the line's size: line 15 of
// Osmium at Size 200 % and 192 kHz (53243 samples) sounds exactly like a line
// 15 of 53243 − 32768 samples.
TEST (EngineOsmiumTitanium, WrappedLineFifteenSoundsLikeItsLengthModuloTheBuffer)
{
    auto wrapped = makeEngine (192000, osmiumMode);
    auto shortened = makeEngine (192000, osmiumMode);
    for (auto* e : { wrapped.get(), shortened.get() })
    {
        setPlain (*e, sizeIndex, 200.0f);
        render (*e, Stereo (4096));   // every modulated read settles on its delay
    }
    ASSERT_GT (wrapped->lineLength[15], 32768.0f + 128.0f);
    shortened->lineLength[15] -= 32768.0f;   // decay gains stay those of the long line

    const Stereo in = noise (96000, 4);
    const Stereo a = render (*wrapped, in);
    const Stereo b = render (*shortened, in);

    float peak = 0.0f, worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
    {
        peak = std::max (peak, std::abs (a.left[i]));
        worst = std::max ({ worst, std::abs (a.left[i] - b.left[i]), std::abs (a.right[i] - b.right[i]) });
    }
    EXPECT_GT (peak, 1.0e-2f);
    EXPECT_LT (worst, 1.0e-6f * peak);
}

// Any split of the host calls, either vector width and the plain form that
// runs each stage line by line give the same output bit for bit.
TEST (EngineOsmiumTitanium, SplitHostCallsAndEveryKernelFormMatchWholeBlocks)
{
    struct Kernels { const char* name; bool wide, vector; };
    const Kernels kernels[] { { "eight lanes", true, true }, { "four lanes", false, true }, { "stage by stage", false, false } };

    for (const auto& m : bothModes)
        for (int rate : { 44100, 50000, 50001, 96000 })   // either side of the rate-class boundary
        {
            const int hostBlock = rate > 50000 ? 128 : 64;
            const Stereo in = noise (9000);
            Stereo reference;
            bool first = true;

            for (const auto& k : kernels)
                for (const auto& calls : { std::vector<int> { hostBlock }, std::vector<int> { 1, 17, 46 } })
                {
                    auto e = makeEngine (rate, m.mode);
                    e->wideVectors = k.wide;
                    e->vectorKernels = k.vector;
                    setPlain (*e, modDepthIndex, 60.0f);
                    setPlain (*e, mixIndex, 70.0f);
                    const Stereo out = render (*e, in, calls);

                    if (first)
                    {
                        reference = out;
                        first = false;
                        continue;
                    }
                    EXPECT_EQ (out.left, reference.left) << m.name << " @ " << rate << ", " << k.name << ", calls of " << calls.size();
                    EXPECT_EQ (out.right, reference.right) << m.name << " @ " << rate << ", " << k.name << ", calls of " << calls.size();
                }
        }
}

// The lines and the filters of the network are cleared; what the engine keeps
// over a reset (the width split's smoothers among them) dies away within a
// few host blocks, far below any signal.
TEST (EngineOsmiumTitanium, TypeChangeRestartsTheTailFromSilence)
{
    for (const auto& m : bothModes)
        for (int rate : { 48000, 192000 })
        {
            auto e = makeEngine (rate, m.mode == osmiumMode ? titaniumMode : osmiumMode);
            const Stereo before = render (*e, noise (static_cast<size_t> (rate) / 2));
            float level = 0.0f;
            for (size_t i = before.size() / 2; i < before.size(); ++i)
                level = std::max (level, std::abs (before.left[i]));
            ASSERT_GT (level, 1.0e-2f);

            e->setParameterNormalized (typeIndex, typeValue (m.mode));
            ASSERT_EQ (e->mode, m.mode);
            ASSERT_TRUE (e->modeReady.load());

            const Stereo after = render (*e, Stereo (static_cast<size_t> (rate) / 2));
            const auto settled = static_cast<size_t> (rate) / 200;   // 5 ms
            float first = 0.0f, rest = 0.0f;
            for (size_t i = 0; i < after.size(); ++i)
            {
                float& peak = i < settled ? first : rest;
                peak = std::max ({ peak, std::abs (after.left[i]), std::abs (after.right[i]) });
            }
            EXPECT_LT (first, 1.0e-7f * level) << m.name << " @ " << rate;
            EXPECT_LT (rest, 1.0e-11f) << m.name << " @ " << rate;
        }
}

TEST (EngineOsmiumTitanium, SilentTailStaysOutOfTheSubnormalRange)
{
    for (const auto& m : bothModes)
        for (int rate : { 48000, 96000 })
        {
            auto e = makeEngine (rate, m.mode);
            setPlain (*e, decayIndex, 0.5f);
            setPlain (*e, modDepthIndex, 50.0f);
            render (*e, impulse (static_cast<size_t> (rate)));
            const Stereo tail = render (*e, Stereo (static_cast<size_t> (rate) * 20));

            int subnormalOutputs = 0;
            for (size_t i = 0; i < tail.size(); ++i)
                for (float v : { tail.left[i], tail.right[i] })
                    subnormalOutputs += std::fpclassify (v) == FP_SUBNORMAL ? 1 : 0;
            EXPECT_EQ (subnormalOutputs, 0) << m.name << " @ " << rate;
            EXPECT_EQ (countSubnormals (*e), 0) << m.name << " @ " << rate;
        }
}

TEST (EngineOsmiumTitanium, RandomAutomationOfEveryParameterStaysFinite)
{
    for (const auto& m : bothModes)
        for (int rate : { 44100, 176400 })
        {
            auto e = makeEngine (rate, m.mode);
            std::mt19937 random (static_cast<unsigned> (rate + m.mode));
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            const Stereo in = noise (static_cast<size_t> (rate) / 8, 9);

            for (int round = 0; round < 40; ++round)
            {
                for (int index = 0; index < numParameters; ++index)
                    if (index != typeIndex && unit (random) < 0.5f)
                        e->setParameterNormalized (index, unit (random));
                if (round % 10 == 9)   // now and then back and forth between the two modes
                    e->setParameterNormalized (typeIndex, typeValue (round % 20 == 9 ? osmiumMode : titaniumMode));

                const Stereo out = render (*e, in, { 1 + round * 7 });
                for (size_t i = 0; i < out.size(); ++i)
                    ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i]))
                        << m.name << " @ " << rate << ", round " << round << ", sample " << i;
            }
        }
}

// The lines between 100 and 2200 Hz decay with Decay itself, but the
// first-order crossover at 2200 Hz lets the band above it, which decays in
// about 1.1 to 1.6 s whatever Decay is, leak into the octave around 1 kHz: at
// long Decay settings the measured time falls short of Decay. It does not
// depend on the host rate.
TEST (EngineOsmiumTitanium, MidBandDecayTime)
{
    for (const auto& m : bothModes)
        for (float decay : { 1.0f, 3.0f, 8.0f })
        {
            const int rates[] { 44100, 48000, 96000, 192000 };
            double measured[4] {};
            for (int r = 0; r < 4; ++r)
            {
                auto e = makeEngine (rates[r], m.mode);
                setPlain (*e, decayIndex, decay);
                const auto length = static_cast<size_t> ((1.3 * decay + 0.5) * rates[r]);
                measured[r] = midBandT30 (settledImpulseResponse (*e, length), rates[r]);
            }

            std::printf ("%s decay %.1f s: T30 %.3f s at 44.1 kHz, %.3f at 48, %.3f at 96, %.3f at 192\n",
                         m.name, decay, measured[0], measured[1], measured[2], measured[3]);
            for (int r = 0; r < 4; ++r)
            {
                EXPECT_NEAR (measured[r], decay, 0.25 * decay) << m.name << " at " << rates[r] << " Hz";
                EXPECT_NEAR (measured[r], measured[1], 0.05 * measured[1]) << m.name << " at " << rates[r] << " Hz";
            }
            if (decay > 5.0f)
                EXPECT_LT (measured[1], 0.9 * decay) << m.name;
        }
}

// The LFOs advance once per 64-sample network block while their rate assumes
// one step per 32 samples: at ModRate 1 Hz line 8's delay goes through a cycle
// every 2 s and line 9's every 1.7036 s, in both rate classes.
TEST (EngineOsmiumTitanium, ModulationRunsAtHalfTheModRate)
{
    for (const auto& m : bothModes)
        for (int rate : { 48000, 96000 })
        {
            auto e = makeEngine (rate, m.mode);
            setPlain (*e, modRateIndex, 1.0f);
            ASSERT_NEAR (e->parameters[modRateIndex].plainValue, 1.0f, 1.0e-4f);

            const std::uint32_t before[2] { e->sineLfos[0].phase, e->sineLfos[1].phase };
            const int hostBlock = rate > 50000 ? 128 : 64;
            render (*e, Stereo (static_cast<size_t> (hostBlock) * 10), { hostBlock });
            const double blockSeconds = 64.0 / e->internalRate;
            const double periods[2] { 2.0, 1.7036 };

            for (int j = 0; j < 2; ++j)
            {
                const std::uint32_t increment = e->sineLfos[j].increment;
                EXPECT_EQ (e->sineLfos[j].phase - before[j], 10u * increment) << m.name << " @ " << rate << ": once per network block";
                EXPECT_NEAR (4294967296.0 / increment * blockSeconds, periods[j], 1.0e-3) << m.name << " @ " << rate << ", LFO " << j;
            }
        }
}

// Each noise value advances the seed modulo 2³² and reads it as a signed
// 32-bit integer: v = 2·s·2⁻³¹ − 1 spans [−3, 1) with mean −1, which the
// wet path keeps (about +0.8 dB).
TEST (EngineOsmiumTitanium, NoiseValuesSpanMinusThreeToOneAroundMinusOne)
{
    NoiseSeed noise;
    ASSERT_EQ (noise.value, 1235u);
    std::uint64_t s = 1235;
    double sum = 0.0, lowest = 0.0, highest = -3.0;
    constexpr int count = 1 << 20;

    for (int i = 0; i < count; ++i)
    {
        s = (s * 214013u + 2531011u) % 4294967296u;
        const double asSigned = s >= 2147483648u ? static_cast<double> (s) - 4294967296.0 : static_cast<double> (s);
        const double expected = 2.0 * asSigned / 2147483648.0 - 1.0;
        const float v = noise.next();
        ASSERT_EQ (noise.value, static_cast<std::uint32_t> (s)) << i;
        ASSERT_NEAR (v, expected, 4.0e-7) << i;

        sum += v;
        lowest = std::min (lowest, static_cast<double> (v));
        highest = std::max (highest, static_cast<double> (v));
    }

    EXPECT_GE (lowest, -3.0);
    EXPECT_LT (lowest, -2.99);
    EXPECT_LT (highest, 1.0);
    EXPECT_GT (highest, 0.99);
    EXPECT_NEAR (sum / count, -1.0, 0.005);
}
