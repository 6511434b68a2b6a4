/*
 * Checks the state PlateEngine holds between renders: rates, mode, derived gains, line contents
 * and block position, read straight from its fields. A test builds an engine, bare or through
 * makeEngine, changes it with setParameterNormalized, setPlain or setSampleRate, and compares the
 * derived fields right after the call, so the setters must finish their work before they return.
 * Audio is rendered where state has to build up first, such as a tail, a gain glide or a position
 * inside the host block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EngineTestSupport.h"

using namespace enginetest;

TEST (EngineFrame, FreshEngineRunsChromeAtFortyEightKilohertz)
{
    // Built bare, with no setter called, so the constructor alone has to supply these values.
    PlateEngine e;
    EXPECT_EQ (e.hostRate, 48000.0f);
    EXPECT_EQ (e.internalRate, 24000.0f);
    // A 64-sample host block at 48 kHz becomes 32 samples at half the rate.
    EXPECT_EQ (e.networkBlock, 32.0f);
    EXPECT_EQ (e.mode, chromeMode);
    EXPECT_TRUE (e.modeReady.load());

    for (int k = 0; k < 32; ++k)
    {
        EXPECT_EQ (e.segmentB[k].getAllocatedLength(), k < 16 ? 32768 : 65536) << k;
        EXPECT_EQ (e.segmentA[k].getAllocatedLength(), 16384) << k;
    }
    EXPECT_EQ (e.preDelayLines[0].getAllocatedLength(), 65536);
    EXPECT_EQ (e.diffuserLines[19].getAllocatedLength(), 32768);
}

TEST (EngineFrame, UnsetRecordsFeedDefaultsNotStartMarkersIntoDesigns)
{
    // Before the owner applies any parameter, everything derived must already be sane.
    PlateEngine e;
    // −1 lies outside the normalised 0 to 1 range, so it can mark a record not yet set; the checks
    // below see that it never reaches a derived value.
    EXPECT_EQ (e.parameters[modRateIndex].normalisedValue, -1.0f);

    EXPECT_FLOAT_EQ (e.lowShelfGain, 1.0f);
    EXPECT_FLOAT_EQ (e.highShelfGain, 1.0f);
    EXPECT_FLOAT_EQ (e.preDelaySamples, 2.0f);
    EXPECT_FLOAT_EQ (e.modDepthTerms[0], 0.0f);

    SineLfo expected;
    // The LFO steps once per network block: 24000 / 32 = 750 steps a second, so 0.5 Hz takes 1500
    // steps per cycle.
    expected.setRate (0.5f, 24000.0f / 32.0f);
    EXPECT_EQ (e.sineLfos[0].increment, expected.increment);
    EXPECT_GT (e.sineLfos[0].increment, 0u);

    const Stereo out = render (e, noise (4096));
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << i;
}

TEST (EngineFrame, NormalisedValuesAreClampedAndNonFiniteIgnored)
{
    auto e = makeEngine();
    const float before = e->parameters[mixIndex].normalisedValue;

    struct Case { float in; float stored; };
    // Order matters: the cases share one engine, and the non-finite ones expect the initial value,
    // which the 1.5 case then overwrites with 1.
    const Case cases[] {
        { std::numeric_limits<float>::quiet_NaN(), before },
        { std::numeric_limits<float>::infinity(), before },
        { -std::numeric_limits<float>::infinity(), before },
        { 1.5f, 1.0f },
        { -0.5f, 0.0f },
        { 0.25f, 0.25f },
    };

    for (const auto& c : cases)
    {
        e->setParameterNormalized (mixIndex, c.in);
        EXPECT_EQ (e->parameters[mixIndex].normalisedValue, c.stored) << c.in;
        EXPECT_TRUE (std::isfinite (e->wetLevel) && std::isfinite (e->dryLevel)) << c.in;
    }

    // Decay far out of range stays on its table: 30 s at most, entry 30 exactly.
    e->setParameterNormalized (decayIndex, 7.0f);
    EXPECT_FLOAT_EQ (e->decaySeconds, 30.0f);
    EXPECT_FLOAT_EQ (e->decayLowTime, 42.0f);
    EXPECT_FLOAT_EQ (e->decayTopTime, 0.67f);
    EXPECT_FLOAT_EQ (e->decayUpperTime, 1.5f);
    EXPECT_FLOAT_EQ (e->toneHighGain, 1.2f);

    e->setParameterNormalized (decayIndex, -3.0f);   // 0.5 s: halfway between entries 0 and 1
    EXPECT_FLOAT_EQ (e->decaySeconds, 0.5f);
    EXPECT_FLOAT_EQ (e->decayLowTime, 0.55f);
    EXPECT_FLOAT_EQ (e->toneLowGain, 0.44f);
}

TEST (EngineFrame, DerivedValuesFollowTheirParameters)
{
    auto e = makeEngine();
    const float r = 0.70710677f;

    struct WidthCase { float percent; float terms[4]; };
    // At 0 % the four terms are equal at √½; past 100 % the second goes negative while the fourth
    // stays at 0.
    const WidthCase widths[] {
        { 100.0f, { 1.0f, 0.0f, 1.0f, 0.0f } },
        { 0.0f, { r, r, r, r } },
        { 200.0f, { 1.0f, -r, 1.0f, 0.0f } },
    };

    for (const auto& c : widths)
    {
        setPlain (*e, widthIndex, c.percent);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (e->widthTerms[i], c.terms[i], 1.0e-6f) << c.percent << " term " << i;
    }

    struct MixCase { float percent, wet, dry; };
    for (const MixCase c : { MixCase { 100.0f, 1.0f, 0.0f }, MixCase { 0.0f, 0.0f, 1.0f } })
    {
        setPlain (*e, mixIndex, c.percent);
        EXPECT_NEAR (e->wetLevel, c.wet, 1.0e-6f);
        EXPECT_NEAR (e->dryLevel, c.dry, 1.0e-6f);
    }

    struct DepthCase { int mode; float depth; };
    // Depth counts internal samples. Osmium's network runs at twice Chrome's rate, so 128 samples
    // there last as long as 64 in Chrome.
    for (const DepthCase c : { DepthCase { chromeMode, 64.0f }, DepthCase { osmiumMode, 128.0f } })
    {
        e->setParameterNormalized (typeIndex, typeValue (c.mode));
        setPlain (*e, modDepthIndex, 100.0f);
        EXPECT_FLOAT_EQ (e->modDepthTerms[0], c.depth) << c.mode;
        EXPECT_FLOAT_EQ (e->modDepthTerms[3], c.depth * 0.618034f) << c.mode;
    }
}

TEST (EngineFrame, SampleRateChangesFollowTheRateClass)
{
    struct Case { int mode; int rate; float internalRate; bool high; };
    // The high class begins just above 50000 Hz. Chrome divides the host rate by 2 below that and
    // by 4 above (50001 / 4 = 12500.25); Osmium divides by 1 and by 2.
    const Case cases[] {
        { chromeMode, 44100, 22050.0f, false },
        { chromeMode, 50000, 25000.0f, false },
        { chromeMode, 50001, 12500.25f, true },
        { chromeMode, 96000, 24000.0f, true },
        { osmiumMode, 96000, 48000.0f, true },
        { osmiumMode, 44100, 44100.0f, false },
    };

    for (const auto& c : cases)
    {
        // A new engine per case makes each one a change from 48 kHz, not from the previous case's
        // rate.
        auto e = makeEngine (48000, c.mode);
        e->setSampleRate (c.rate);
        EXPECT_EQ (e->hostRate, static_cast<float> (c.rate));
        EXPECT_EQ (e->internalRate, c.internalRate) << c.mode << " @ " << c.rate;
        EXPECT_EQ (e->highRate, c.high);

        // Zero and negative rates must leave the current rate in place.
        for (int ignored : { 0, -1, -48000 })
        {
            e->setSampleRate (ignored);
            EXPECT_EQ (e->hostRate, static_cast<float> (c.rate));
        }
    }
}

TEST (EngineFrame, SameRateAgainKeepsTheTail)
{
    auto e = makeEngine (44100);
    render (*e, noise (4096));
    e->setSampleRate (44100);
    // The input is silent here, so any energy comes from what the lines still held after the
    // repeated call.
    const Stereo tail = render (*e, Stereo (256));

    float energy = 0.0f;
    for (size_t i = 0; i < tail.size(); ++i)
        energy += tail.left[i] * tail.left[i];
    EXPECT_GT (energy, 1.0e-6f);
}

TEST (EngineFrame, TypeSelectsModesAndFallsBackToChrome)
{
    struct Case { float normalised; int mode; int lastMode; };
    // The index behaves as ⌊24·value⌋ − 1, held at 0 or above: 1.5 / 24 gives 0 and 12 / 24 gives
    // 11. Indices 12 and 23 play Chrome, yet lastMode keeps the index asked for.
    const Case cases[] {
        { 1.0f / 24.0f, chromeMode, 0 },
        { 2.0f / 24.0f, steelMode, 1 },
        { 12.0f / 24.0f, lithiumMode, 11 },
        { 13.0f / 24.0f, chromeMode, 12 },
        { 1.0f, chromeMode, 23 },
        { 0.0f, chromeMode, 0 },
        { 1.5f / 24.0f, chromeMode, 0 },
    };

    // One engine runs through the list, so 13 / 24 arrives while Lithium is active and shows that
    // the fallback switches to Chrome instead of keeping the old mode.
    auto e = makeEngine();
    for (const auto& c : cases)
    {
        e->setParameterNormalized (typeIndex, c.normalised);
        EXPECT_EQ (e->mode, c.mode) << c.normalised;
        EXPECT_EQ (e->lastMode, c.lastMode) << c.normalised;
        EXPECT_TRUE (e->modeReady.load()) << c.normalised;
    }
}

TEST (EngineFrame, ResetClearsTheNetworkButNotTheGainGlide)
{
    auto e = makeEngine();
    setPlain (*e, mixIndex, 50.0f);
    render (*e, noise (1000));   // the glide toward the new gains is under way
    // Taken mid-glide, so the exact comparison after reset fails if the gains jump to their
    // targets or to zero.
    const float wet = e->wetGain, dry = e->dryGain;

    e->reset();
    EXPECT_EQ (e->wetGain, wet);
    EXPECT_EQ (e->dryGain, dry);

    for (int b = 0; b < 34; ++b)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (e->lineBuffers[b][i], 0.0f);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (e->hostBuffers[0][i], 0.0f);
    // A stride of 97 samples spot-checks the length in use without reading every sample.
    for (int k = 0; k < 16; ++k)
        for (int i = 0; i < e->segmentB[k].getLength(); i += 97)
            ASSERT_EQ (e->segmentB[k].getBuffer()[i], 0.0f);
}

TEST (EngineFrame, HostBlockPositionRestartsWhenTheRateClassChanges)
{
    auto e = makeEngine (96000);
    // The high class uses a 128-sample host block, so 100 samples leave it partly filled.
    render (*e, noise (100), { 100 });
    EXPECT_EQ (e->hostBlockPos, 100);

    // Down to the 64-sample class: a position of 100 would run past the host block.
    e->setSampleRate (48000);
    render (*e, noise (10), { 10 });
    // Exactly 10 means counting began again at 0 after the rate change.
    EXPECT_EQ (e->hostBlockPos, 10);
    render (*e, noise (60), { 60 });
    // 10 + 60 = 70 passes the 64-sample block once and leaves 6.
    EXPECT_EQ (e->hostBlockPos, 6);
}
