#include <gtest/gtest.h>

#include <cstring>

#include "EngineTestSupport.h"
#include "engine/modes/ModeDescriptions.h"

// After a change of host rate a mode must sound as if it had been set up at
// the new rate: the coefficients its set-up designs from the rates follow the
// rate. Two engines with the same history (so the same LFO phases, noise seed
// and smoothers) are moved to a new rate; one is then set up again there.
// Their outputs must agree bit for bit.
using namespace enginetest;

namespace
{
    struct Subject
    {
        const char* name;
        int mode;
        const ModeDescription* description;   // runs in place of the mode's model when set
    };

    const ModeDescription& fullRateNetwork()
    {
        static const ModeDescription d = []
        {
            ModeDescription m = chromeDescription();
            m.fullRate = true;
            m.monoInput = true;
            m.noiseDepth = -0.1f;
            m.saturationTrim = 0.5f;
            m.dispersionCornerHz = 220.0f;
            m.peaking = { true, 900.0f, 0.8f, 4.0f };
            return m;
        }();
        return d;
    }

    std::unique_ptr<PlateEngine> engineFor (const Subject& s, int rate)
    {
        auto e = makeEngine (rate, s.mode);
        if (s.description != nullptr)
        {
            e->descriptionOverride = s.description;
            prepareMode (*e);
        }
        setPlain (*e, modDepthIndex, 50.0f);
        setPlain (*e, modRateIndex, 2.0f);
        setPlain (*e, decayIndex, 6.0f);
        return e;
    }
}

TEST (EngineRateFollow, ARateChangeSoundsLikeASetUpAtTheNewRate)
{
    const Subject subjects[] {
        { "Chrome", chromeMode, nullptr },
        { "Steel", steelMode, nullptr },
        { "Cobalt", cobaltMode, nullptr },
        { "Brass", brassMode, nullptr },
        { "full-rate network", chromeMode, &fullRateNetwork() },
        { "Unobtanium", unobtaniumMode, nullptr },
        { "Lithium", lithiumMode, nullptr },
        { "Osmium", osmiumMode, nullptr },
        { "Titanium", titaniumMode, nullptr },
    };
    struct Move { int from, to; };

    for (const auto& s : subjects)
    for (auto m : { Move { 48000, 44100 }, Move { 44100, 192000 }, Move { 192000, 48000 }, Move { 96000, 88200 } })
    {
        SCOPED_TRACE (testing::Message() << s.name << ", " << m.from << " to " << m.to << " Hz");
        auto moved = engineFor (s, m.from);
        auto setUp = engineFor (s, m.from);

        const Stereo history = noise (static_cast<size_t> (m.from) / 4, 4);
        render (*moved, history, { 61 });
        render (*setUp, history, { 61 });

        const float crossoverBefore = moved->crossoverLow;
        moved->setSampleRate (m.to);
        setUp->setSampleRate (m.to);
        prepareMode (*setUp);

        EXPECT_NE (moved->crossoverLow, crossoverBefore);
        EXPECT_EQ (moved->crossoverLow, setUp->crossoverLow);
        EXPECT_EQ (moved->toneHighCoefficient, setUp->toneHighCoefficient);
        EXPECT_EQ (moved->dispersionFilters[8191].a1, setUp->dispersionFilters[8191].a1);
        EXPECT_EQ (moved->noiseFilterCoefficient, setUp->noiseFilterCoefficient);
        EXPECT_EQ (moved->noiseSeed.value, setUp->noiseSeed.value);

        const Stereo in = noise (static_cast<size_t> (m.to) / 2, 8);
        const Stereo a = render (*moved, in, { 100, 37 });
        const Stereo b = render (*setUp, in, { 100, 37 });
        ASSERT_EQ (a.size(), b.size());
        EXPECT_EQ (0, std::memcmp (a.left.data(), b.left.data(), a.size() * sizeof (float)));
        EXPECT_EQ (0, std::memcmp (a.right.data(), b.right.data(), a.size() * sizeof (float)));
    }
}

// The rate change keeps what is not designed from the rates: the mode stays
// ready, the LFO phases, the noise seed, the smoothed depths and the wet and
// dry glides carry on. It runs on the audio thread, so every line keeps its
// buffer (nothing is allocated).
TEST (EngineRateFollow, ARateChangeKeepsPhasesSeedSmoothersAndBuffers)
{
    auto e = engineFor ({ "full-rate network", chromeMode, &fullRateNetwork() }, 48000);
    render (*e, noise (20000, 6));

    std::vector<const float*> buffers;
    auto lineBuffers = [&e]
    {
        std::vector<const float*> b;
        for (const auto* group : { e->segmentA, e->segmentB })
            for (int k = 0; k < 32; ++k)
                b.push_back (group[k].getBuffer());
        for (const auto& line : e->diffuserLines) b.push_back (line.getBuffer());
        for (const auto& line : e->preDelayLines) b.push_back (line.getBuffer());
        return b;
    };
    buffers = lineBuffers();
    for (int rate : { 192000, 22050, 44100 })
    {
        e->setSampleRate (rate);
        EXPECT_EQ (lineBuffers(), buffers) << rate;
    }
    e->setSampleRate (48000);
    render (*e, noise (20000, 6));

    const auto lfo = e->sineLfos[1].phase;
    const auto seed = e->noiseSeed.value;
    const float depth = e->modDepthSmoothed[0], wet = e->wetGain, noiseState = e->noiseFilterStates[0].y;

    e->setSampleRate (96000);
    EXPECT_TRUE (e->modeReady.load());
    EXPECT_EQ (e->sineLfos[1].phase, lfo);
    EXPECT_EQ (e->noiseSeed.value, seed);
    EXPECT_EQ (e->modDepthSmoothed[0], depth);
    EXPECT_EQ (e->wetGain, wet);
    EXPECT_EQ (e->noiseFilterStates[0].y, noiseState);
}
