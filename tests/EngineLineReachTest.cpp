#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EngineTestSupport.h"
#include "engine/modes/ModeDescriptions.h"

#include <string>

// Delay lines circulate through only as much memory as the current mode can
// reach. That must never change what the engine outputs: an engine that keeps
// every line at its whole allocation is the reference.
using namespace enginetest;

namespace
{
    std::unique_ptr<PlateEngine> makeReferenceEngine (bool fitted)
    {
        auto e = std::make_unique<PlateEngine>();
        e->fitLinesToReach = fitted;
        e->setSampleRate (48000);
        for (int i = 0; i < numParameters; ++i)
            e->setParameterNormalized (i, e->getDefaultNormalized (i));
        return e;
    }

    // Mode switches, rate changes and the ends of every range that moves a
    // tap, with the lines full of noise whenever something changes.
    Stereo renderJourney (PlateEngine& e)
    {
        const Stereo burst = noise (9600, 3);
        Stereo all;
        auto play = [&] (size_t samples)
        {
            Stereo in (samples);
            for (size_t i = 0; i < samples; ++i)
            {
                in.left[i] = burst.left[i % burst.size()];
                in.right[i] = burst.right[i % burst.size()];
            }
            const Stereo out = render (e, in, { 61, 64, 3 });
            all.left.insert (all.left.end(), out.left.begin(), out.left.end());
            all.right.insert (all.right.end(), out.right.begin(), out.right.end());
        };

        setPlain (e, modDepthIndex, 100.0f);
        setPlain (e, modRateIndex, 5.0f);
        setPlain (e, sizeIndex, 200.0f);
        setPlain (e, preDelayIndex, 500.0f);
        e.setParameterNormalized (typeIndex, typeValue (chromeMode));
        play (48000);

        // Fitted at the smallest Size, then taken to the largest.
        setPlain (e, sizeIndex, 0.0f);
        e.setParameterNormalized (typeIndex, typeValue (steelMode));
        play (24000);
        for (float size : { 37.0f, 200.0f, 120.0f })
        {
            setPlain (e, sizeIndex, size);
            play (6000);
        }

        e.setSampleRate (192000);
        play (96000);
        e.setParameterNormalized (typeIndex, typeValue (chromeMode));
        play (48000);
        e.setSampleRate (44100);
        setPlain (e, sizeIndex, 0.0f);
        play (12000);
        setPlain (e, sizeIndex, 200.0f);
        play (30000);
        return all;
    }
}

TEST (EngineLineReach, FittedLinesRenderBitForBitLikeWholeAllocations)
{
    auto fitted = makeReferenceEngine (true);
    auto whole = makeReferenceEngine (false);

    // The fitted engine really runs on less memory.
    EXPECT_LT (fitted->diffuserLines[0].getLength(), fitted->diffuserLines[0].getAllocatedLength());
    EXPECT_LT (fitted->segmentB[15].getLength(), fitted->segmentB[15].getAllocatedLength());
    EXPECT_EQ (whole->segmentB[15].getLength(), whole->segmentB[15].getAllocatedLength());

    const Stereo a = renderJourney (*fitted);
    const Stereo b = renderJourney (*whole);
    ASSERT_EQ (a.size(), b.size());

    size_t firstDifference = a.size();
    for (size_t i = 0; i < a.size() && firstDifference == a.size(); ++i)
        if (std::memcmp (&a.left[i], &b.left[i], sizeof (float)) != 0 || std::memcmp (&a.right[i], &b.right[i], sizeof (float)) != 0)
            firstDifference = i;

    EXPECT_EQ (firstDifference, a.size()) << "outputs part at sample " << firstDifference;

    float peak = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        peak = std::max (peak, std::abs (a.left[i]));
    EXPECT_GT (peak, 0.01f);
}

namespace
{
    const ModeDescription& singleSegmentShape()
    {
        static const ModeDescription d = []
        {
            ModeDescription m;
            m.fullRate = true;
            m.twoSegments = false;
            m.monoInput = true;
            m.ratio = 60.0f;
            m.baseLength = 24000.0f;
            for (int k = 2; k < 16; ++k)
                m.injectionStage[k] = static_cast<signed char> (k / 2 + 2);
            return m;
        }();
        return d;
    }

    const ModeDescription& thirtyTwoLineShape()
    {
        static const ModeDescription d = []
        {
            ModeDescription m;
            m.numLines = 32;
            m.numLfos = 4;
            m.ratio = 300.0f;
            m.baseLength = 26000.0f;
            m.buildTapTables = buildFourLineTapTables;
            for (int k = 2; k < 32; ++k)
                m.injectionStage[k] = static_cast<signed char> (k / 4 + 2);
            return m;
        }();
        return d;
    }

    bool identical (const Stereo& a, const Stereo& b)
    {
        return a.size() == b.size() && std::memcmp (a.left.data(), b.left.data(), a.size() * sizeof (float)) == 0
            && std::memcmp (a.right.data(), b.right.data(), a.size() * sizeof (float)) == 0;
    }
}

// A fitted circle must be exact: every mode and the other network
// shapes give, at every rate and at the ends and middle of the Size range,
// bit for bit what lines running through their whole size give, wraps and
// reads of the block just written included.
TEST (EngineLineReach, FittedCirclesMatchWholeLinesForEveryModeRateAndSize)
{
    struct Subject { const char* name; int mode; const ModeDescription* description; };
    std::vector<Subject> subjects;
    for (int mode = 0; mode < numPlateModes; ++mode)
        subjects.push_back ({ plateModeName (mode), mode, nullptr });
    subjects.push_back ({ "single segment, full rate", chromeMode, &singleSegmentShape() });
    subjects.push_back ({ "32 lines", chromeMode, &thirtyTwoLineShape() });

    const Stereo burst = noise (4000, 12);
    for (const auto& s : subjects)
    for (int rate : { 22050, 44100, 48000, 88200, 96000, 176400, 192000 })
    for (float size : { 0.0f, 100.0f, 200.0f })
    {
        SCOPED_TRACE (testing::Message() << s.name << " at " << rate << " Hz, Size " << size);
        Stereo out[2];
        int fittedLength = 0, wholeLength = 0;
        for (bool fitted : { true, false })
        {
            auto e = makeReferenceEngine (fitted);
            e->setSampleRate (rate);
            e->descriptionOverride = s.description;
            e->setParameterNormalized (typeIndex, typeValue (s.mode) + 0.5f / 24.0f);
            setPlain (*e, sizeIndex, size);
            setPlain (*e, modDepthIndex, 100.0f);
            setPlain (*e, modRateIndex, 4.0f);
            (fitted ? fittedLength : wholeLength) = e->segmentB[0].getLength();

            Stereo in (static_cast<size_t> (rate) / 2);
            for (size_t i = 0; i < burst.size(); ++i)
            {
                in.left[i] = burst.left[i];
                in.right[i] = burst.right[i];
            }
            out[fitted ? 0 : 1] = render (*e, in, { 64, 29 });
        }
        EXPECT_TRUE (identical (out[0], out[1]));
        EXPECT_LE (fittedLength, wholeLength);
    }
}

namespace
{
    struct Wrap
    {
        const char* group;
        int line;
        bool operator== (const Wrap& o) const { return std::string (group) == o.group && line == o.line; }
    };

    // Every read of the current geometry that passes its line's size.
    std::vector<Wrap> wrapsOf (const PlateEngine& e, const ModeDescription& d)
    {
        const LineReach r = furthestReads (e, d);
        std::vector<Wrap> wraps;
        for (int k = 0; k < d.numLines; ++k)
        {
            if (r.segmentA[k] >= segmentASize) wraps.push_back ({ "segment A", k });
            if (r.segmentB[k] >= segmentBSize (k)) wraps.push_back ({ "segment B", k });
        }
        for (int j = 0; j < 10; ++j)
        {
            if (r.diffuserL[j] >= diffuserSize) wraps.push_back ({ "left allpass", j });
            if (r.diffuserR[j] >= diffuserSize) wraps.push_back ({ "right allpass", j });
        }
        if (r.preDelay >= preDelaySize) wraps.push_back ({ "pre-delay", 0 });
        return wraps;
    }

    // Steel's segment-A taps straight from the length formula:
    // L_k = (s + 1)·0.5·rate/48000·r^(k − 15)·23981, the allpass delays
    // ⌊0.117·L_2j⌋ for j = 0..7 and two more by the ratio of the last two
    // lengths; line 2j taps CL[j + 2], line 2j + 1 one sample further.
    double steelSegmentATap (int line, double s, double internalRate)
    {
        const double r = std::pow (175.0438, 1.0 / 31.0);
        auto length = [&] (int k) { return (s + 1.0) * 0.5 * internalRate / 48000.0 * std::pow (r, k - 15) * 23981.0; };
        double lengthL[10], sum = 0.0;
        for (int j = 0; j < 8; ++j)
            lengthL[j] = 0.117 * length (2 * j);
        const double q = lengthL[7] / lengthL[6];
        lengthL[8] = q * lengthL[7];
        lengthL[9] = q * lengthL[8];
        for (int j = 0; j <= line / 2 + 2; ++j)
            sum += std::max (1.0, std::floor (lengthL[j]));
        return sum + (line & 1);
    }

    const int everyRate[] { 22050, 44100, 48000, 88200, 96000, 176400, 192000 };
}

// The lines keep their specified sizes; where a mode's taps pass them the
// masked read wraps, which only works on a line circulating through its whole
// size. Chrome never wraps. Steel wraps only in segment A, only at the two
// highest rates, and exactly on the lines whose tap the length formula puts
// past 16384 samples: lines 14 and 15 from Size ≈ 127 % at 176.4 kHz and
// ≈ 108 % at 192 kHz, lines 12 and 13 from ≈ 195 % at 192 kHz.
TEST (EngineLineWraps, ChromeNeverWrapsAndSteelWrapsWhereItsFormulaPassesSegmentA)
{
    for (int mode : { chromeMode, steelMode })
    for (int rate : everyRate)
    {
        auto e = makeEngine (rate, mode);
        const ModeDescription& d = mode == chromeMode ? chromeDescription() : steelDescription();
        float firstWrap[16] {};
        std::fill (std::begin (firstWrap), std::end (firstWrap), -1.0f);

        for (float size = 0.0f; size <= 200.0f; size += 0.5f)
        {
            setPlain (*e, sizeIndex, size);
            SCOPED_TRACE (std::string (plateModeName (mode)) + " at " + std::to_string (rate) + " Hz, Size " + std::to_string (size));

            for (int k = 0; k < 32; ++k)
            {
                ASSERT_EQ (e->segmentB[k].getAllocatedLength(), segmentBSize (k));
                ASSERT_EQ (e->segmentA[k].getAllocatedLength(), segmentASize);
            }

            const auto wraps = wrapsOf (*e, d);
            if (mode == chromeMode)
            {
                EXPECT_TRUE (wraps.empty()) << wraps.front().group << " " << wraps.front().line;
                continue;
            }

            for (const auto& w : wraps)
            {
                ASSERT_EQ (std::string (w.group), "segment A") << w.line;
                EXPECT_EQ (e->segmentA[w.line].getLength(), segmentASize) << "a wrapping line circulates through its whole size";
                if (firstWrap[w.line] < 0.0f)
                    firstWrap[w.line] = size;
            }

            for (int k = 0; k < 16; ++k)
            {
                const double tap = steelSegmentATap (k, size * 0.01, rate > 50000 ? rate * 0.25 : rate * 0.5);
                if (std::abs (tap - segmentASize) > 2.0)
                {
                    EXPECT_EQ (tap >= segmentASize, std::find (wraps.begin(), wraps.end(), Wrap { "segment A", k }) != wraps.end())
                        << "line " << k << ", tap from the formula " << tap;
                }
            }
        }

        if (mode != steelMode)
            continue;

        struct Threshold { int rate, line; float size; };
        for (auto t : { Threshold { 176400, 14, 127.0f }, Threshold { 176400, 15, 127.0f }, Threshold { 176400, 13, -1.0f },
                        Threshold { 192000, 14, 108.0f }, Threshold { 192000, 15, 108.0f }, Threshold { 192000, 12, 195.0f },
                        Threshold { 192000, 13, 195.0f }, Threshold { 192000, 11, -1.0f }, Threshold { 96000, 15, -1.0f } })
        {
            if (t.rate == rate)
            {
                EXPECT_NEAR (firstWrap[t.line], t.size, 1.0f) << "line " << t.line << " at " << rate << " Hz";
            }
        }

    }
}

// Where Steel wraps its longest taps, the loops only get shorter: the tail
// still dies away and stays finite.
TEST (EngineLineWraps, SteelTailDecaysWhileItsTapsWrap)
{
    auto e = makeEngine (192000, steelMode);
    setPlain (*e, sizeIndex, 200.0f);
    setPlain (*e, decayIndex, 10.0f);
    setPlain (*e, modDepthIndex, 100.0f);
    ASSERT_GE (e->segmentATap[15], segmentASize);

    const Stereo out = render (*e, impulse (192000 * 20));
    auto energy = [&out] (size_t from, size_t to)
    {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
        {
            EXPECT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << i;
            sum += double (out.left[i]) * out.left[i] + double (out.right[i]) * out.right[i];
        }
        return sum;
    };
    const double early = energy (0, 192000 * 2), late = energy (192000 * 18, 192000 * 20);
    EXPECT_GT (early, 0.0);
    EXPECT_LT (late, early * 1e-3);
}
