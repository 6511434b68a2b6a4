#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EngineTestSupport.h"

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

// Every tap any Size can ask for lies inside the circulating length, a block
// clear of its end, for every mode with a model and every rate class.
TEST (EngineLineReach, EveryTapOfEverySizeFitsTheCirculatingLength)
{
    for (int mode = 0; mode < numPlateModes; ++mode)
    {
        if (! hasModeModel (mode))
            continue;

        const bool singleSegment = mode == cobaltMode || mode == brassMode;

        for (int rate : { 44100, 48000, 96000, 192000 })
        {
            auto e = makeEngine (rate, mode);
            for (float size = 0.0f; size <= 200.0f; size += 12.5f)
            {
                setPlain (*e, sizeIndex, size);
                SCOPED_TRACE (std::string (plateModeName (mode)) + " at " + std::to_string (rate) + " Hz, Size " + std::to_string (size));

                const int block = static_cast<int> (e->networkBlock);
                for (int k = 0; k < 32; ++k)
                {
                    // Single-segment modes build no tap tables (what is there belongs to an earlier mode).
                    const int reachB = singleSegment ? std::max (e->lineDelay[k], static_cast<int> (std::ceil (e->lineLength[k] + 128.0f)))
                                                     : std::max ({ e->lineDelay[k], e->segmentBTap[k], static_cast<int> (std::ceil (e->modulatedTapBase[k] + 128.0f)) });
                    EXPECT_LE (reachB + block, e->segmentB[k].getLength()) << "segment B of line " << k;
                    if (! singleSegment)
                        EXPECT_LE (e->segmentATap[k] + block, e->segmentA[k].getLength()) << "segment A of line " << k;
                }
                for (int j = 0; j < 10; ++j)
                {
                    EXPECT_LE (e->diffuserDelayL[j] + block, e->diffuserLines[j].getLength());
                    EXPECT_LE (e->diffuserDelayR[j] + block, e->diffuserLines[10 + j].getLength());
                }
                EXPECT_LE (static_cast<int> (e->parameters[preDelayIndex].maximum * e->internalRate / 1000.0f) + 2 + block,
                           e->preDelayLines[0].getLength());
            }
        }
    }
}
