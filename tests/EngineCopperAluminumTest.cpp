/*
 * Checks the Copper and Aluminum modes against worked numbers: lengths, taps, filter coefficients
 * and decay gains read straight from the engine's fields, then the same geometry heard through
 * audio. Tests get an engine from makeEngine for a host rate and mode, move its parameters with
 * setPlain and push blocks through with render. The arrival tests bypass the input:
 * tapsAfterImpulseInLine writes a unit sample into a feedback line and firstAbove finds the sample
 * at which an output tap first hears it. Modulation has to be at rest before that, or the expected
 * sample moves. The clamp and rate-change tests compare whole renders bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "EngineTestSupport.h"
#include "engine/modes/ModeDescriptions.h"

using namespace enginetest;

namespace
{
    struct ModeCase { int mode; const char* name; };
    const ModeCase bothModes[] { { copperMode, "Copper" }, { aluminumMode, "Aluminum" } };

    // The size test comes first so that memcmp cannot run past the shorter signal. Comparing bytes
    // is stricter than comparing floats: 0.0f and -0.0f count as different here.
    bool sameBits (const Stereo& a, const Stereo& b)
    {
        return a.size() == b.size()
            && std::memcmp (a.left.data(), b.left.data(), a.size() * sizeof (float)) == 0
            && std::memcmp (a.right.data(), b.right.data(), a.size() * sizeof (float)) == 0;
    }

    // The two output taps (left, right) at the internal rate, network block
    // after network block, after a unit impulse was placed in line `line`
    // as if the feedback mix of the block before had left it there.
    Stereo tapsAfterImpulseInLine (PlateEngine& e, int line, int blocks)
    {
        // Index 0 is the first sample of the coming block, so an arrival index in the returned
        // taps is the delay counted from this sample.
        e.lineBuffers[line][0] = 1.0f;
        // One call has to run the network exactly once, because tapBuffers holds a single block
        // and the next run overwrites it. At 48 kHz 64 host samples make 32 at the internal 24
        // kHz; at 192 kHz 128 host samples make 32 at 48 kHz.
        const auto hostBlock = static_cast<size_t> (e.hostRate > 50000.0f ? 128 : 64);
        const int n = static_cast<int> (e.networkBlock);
        Stereo taps (static_cast<size_t> (blocks * n));
        for (int b = 0; b < blocks; ++b)
        {
            // The input is silent, so whatever the taps show comes from the impulse placed above.
            render (e, Stereo (hostBlock), { static_cast<int> (hostBlock) });
            std::copy_n (e.tapBuffers[0].get(), n, taps.left.begin() + b * n);
            std::copy_n (e.tapBuffers[1].get(), n, taps.right.begin() + b * n);
        }
        return taps;
    }
}

TEST (EngineCopperAluminum, GeometryAtFullSizeAndFortyEightKilohertz)
{
    auto copper = makeEngine (48000, copperMode);
    // This is 3 · 0.5 · 31699 = 47548.5, where 0.5 is the internal rate of 24000 over 48000.
    // Aluminum has 2.98 in place of the 3.
    EXPECT_FLOAT_EQ (copper->lineLength[31], 47548.5f);
    EXPECT_NEAR (copper->lineLength[0], 358.5f, 0.05f);
    EXPECT_NEAR (copper->lineLength[1], 419.7f, 0.05f);
    EXPECT_NEAR (copper->lineLengthSum, 323881.0f, 1.0f);
    EXPECT_NEAR (copper->outputNormaliser, 1.505f, 5.0e-4f);

    // Running totals of the stage delays of the left and right diffuser chains. The lines take
    // their taps from these sums, so a change to one stage moves that entry and those after it,
    // and with them the line taps checked below.
    const int sumsL[10] { 41, 119, 267, 545, 1067, 2049, 3894, 7360, 13873, 26110 };
    const int sumsR[10] { 49, 141, 314, 639, 1250, 2399, 4559, 8617, 16242, 30569 };
    for (int j = 0; j < 10; ++j)
    {
        EXPECT_EQ (copper->chainSumL[j], sumsL[j]) << j;
        EXPECT_EQ (copper->chainSumR[j], sumsR[j]) << j;
    }

    // Lines 0 and 1 skip segment A; their loops are segment B's tap plus the
    // block the feedback mix carries.
    EXPECT_EQ (copper->segmentATap[0], 267);
    EXPECT_EQ (copper->segmentATap[1], 268);
    EXPECT_EQ (copper->segmentBTap[0] + 32, 91);
    EXPECT_EQ (copper->segmentBTap[1] + 32, 151);
    // The four-line rule: offsets (0, 1, 0, 3) on the left chain sum.
    EXPECT_EQ (copper->segmentATap[30], 26110);
    EXPECT_EQ (copper->segmentATap[31], 26113);
    EXPECT_FLOAT_EQ (copper->modulatedTapBase[31], copper->lineLength[31] - 30569.0f - 32.0f);
    EXPECT_FLOAT_EQ (copper->modulatedTapBase[30], copper->lineLength[30] - 26110.0f - 32.0f);
    for (int k = 0; k < 32; ++k)
    {
        EXPECT_EQ (copper->lineDelay[k], static_cast<int> (std::floor (copper->lineLength[k]))) << k;
        // Segment A's tap, segment B's tap and the one block of feedback must make up the whole
        // delay, or the loop would close at a different time from the one the decay gains are
        // computed for.
        EXPECT_EQ (copper->segmentATap[k] + copper->segmentBTap[k] + 32, copper->lineDelay[k]) << k;
    }

    auto aluminum = makeEngine (48000, aluminumMode);
    EXPECT_FLOAT_EQ (aluminum->lineLength[31], 2.98f * 0.5f * 31699.0f);
    EXPECT_NEAR (aluminum->lineLength[31], 47231.5f, 0.05f);
    EXPECT_NEAR (aluminum->lineLength[0], 323.3f, 0.05f);
    EXPECT_NEAR (aluminum->lineLengthSum, 316162.0f, 1.0f);
    EXPECT_NEAR (aluminum->outputNormaliser, 1.487f, 5.0e-4f);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ (aluminum->lineDelay[k], static_cast<int> (std::floor (aluminum->lineLength[k])) - 32) << k;

    // The normaliser as the quotient of two roots over 3·internalRate.
    for (auto* e : { copper.get(), aluminum.get() })
    {
        // The span cancels on paper, leaving 0.9 · sqrt (323881 / 115800) = 1.505 for Copper. It
        // stays in both roots because the comparison is exact, and a simplified formula could
        // round to a neighbouring float.
        const float span = 3.0f * e->internalRate;
        EXPECT_EQ (e->outputNormaliser, 0.9f * std::sqrt (e->lineLengthSum / span) / std::sqrt (115800.0f / span));
    }
}

TEST (EngineCopperAluminum, CoefficientsAtFortyEightKilohertz)
{
    struct Expected { int mode; float dispersion, toneLow; };
    const Expected cases[] { { copperMode, -0.9615f, 0.06335f }, { aluminumMode, -0.9742f, 0.07553f } };

    for (const auto& c : cases)
    {
        auto e = makeEngine (48000, c.mode);
        SCOPED_TRACE (plateModeName (c.mode));
        EXPECT_EQ (e->internalRate, 24000.0f);
        EXPECT_NEAR (e->preEmphasis[0].b0, -0.7555f, 1.0e-4f);
        // In a first-order allpass of this form b0 and a1 are the same number, so they are
        // compared exactly instead of within a tolerance.
        EXPECT_EQ (e->deEmphasis[1].a1, e->preEmphasis[1].b0);
        EXPECT_NEAR (e->dispersionFilters[0].a1, c.dispersion, 1.0e-4f);
        // Reading stage 8191 against stage 0 shows that the design reaches that far into the
        // filter array and not just its first entries.
        EXPECT_EQ (e->dispersionFilters[8191].b0, e->dispersionFilters[0].a1);
        EXPECT_NEAR (e->crossoverLow, 0.07553f, 1.0e-5f);
        EXPECT_NEAR (e->crossoverMid, 0.63977f, 1.0e-5f);
        EXPECT_NEAR (e->crossoverHigh, 0.89196f, 1.0e-5f);
        EXPECT_NEAR (e->toneLowCoefficient, c.toneLow, 1.0e-5f);
        EXPECT_NEAR (e->toneHighCoefficient, 0.61034f, 1.0e-5f);
        EXPECT_EQ (e->feedbackScale, 0.25f);
        EXPECT_EQ (e->diffuserGain, 0.75f);
        EXPECT_EQ (e->diffuserLateGain, 0.618f);
        // Aluminum's low tone split and low crossover must be the same float, both about 0.07553.
        // Copper's tone split is lower, at 0.06335, so the check does not apply to it.
        if (c.mode == aluminumMode)
            EXPECT_EQ (e->toneLowCoefficient, e->crossoverLow);
    }
}

TEST (EngineCopperAluminum, DecayTablesAreLookedUpWithinTheirEnds)
{
    // (mode, Decay s, low time, upper time, top time, high tone gain, low tone gain)
    struct Case { int mode; float decay, low, upper, top, toneHigh, toneLow; };
    // The low time is not a fixed multiple of Decay. For Copper it is 0.55 / 0.5 = 1.1 times Decay
    // at the short end and 42 / 30 = 1.4 times at the long end; for Aluminum the factor falls from
    // 1.35 to 1.25. The top time and the high tone gain stay the same in every row of a mode.
    const Case cases[] {
        { copperMode, 0.5f, 0.55f, 0.81f, 0.67f, 0.0f, 0.514f },
        { copperMode, 10.5f, 14.7f, 1.55f, 0.67f, 0.0f, 1.0f },
        { copperMode, 30.0f, 42.0f, 1.6f, 0.67f, 0.0f, 1.0f },
        { aluminumMode, 0.5f, 0.675f, 0.7f, 0.5f, 0.41f, 0.514f },
        { aluminumMode, 5.5f, 6.875f, 1.4f, 0.5f, 0.41f, 1.0f },
        { aluminumMode, 30.0f, 37.5f, 1.5f, 0.5f, 0.41f, 1.0f },
    };

    for (const auto& c : cases)
    {
        auto e = makeEngine (48000, c.mode);
        // The field is written directly, so setDecay has to follow: the times and gains checked
        // below are derived there and would otherwise still belong to the old Decay.
        e->decaySeconds = c.decay;
        setDecay (*e);
        SCOPED_TRACE (std::string (plateModeName (c.mode)) + " at Decay " + std::to_string (c.decay));
        EXPECT_NEAR (e->decayLowTime, c.low, 1.0e-5f);
        EXPECT_NEAR (e->decayUpperTime, c.upper, 1.0e-5f);
        EXPECT_NEAR (e->decayTopTime, c.top, 1.0e-6f);
        EXPECT_EQ (e->toneHighGain, c.toneHigh);
        EXPECT_NEAR (e->toneLowGain, c.toneLow, 1.0e-6f);
        EXPECT_EQ (e->toneMidGain, 1.0f);

        // The gains of every one of the 32 lines follow their lengths.
        for (int k = 0; k < 32; ++k)
        {
            const float mid = std::exp (-6.9077554f * e->lineLength[k] / (c.decay * e->internalRate));
            EXPECT_NEAR (e->decayMidGain[k], mid, 1.0e-6f) << k;
        }
    }
}

// Which taps an impulse in a line reaches first, and when: Copper takes its
// wet pair before segment B and sends lines 0 and 1 around short fixed loops
// that skip segment A; Aluminum takes it after segment B, one network block
// short of ⌊L⌋.
TEST (EngineCopperAluminum, ImpulseInALineReachesTheTapsAfterItsLoop)
{
    auto probe = makeEngine (48000, copperMode);
    const float L16 = probe->lineLength[16], L17 = probe->lineLength[17];
    const int offset17 = probe->chainSumL[6] + 1 - probe->chainSumR[6];   // CL − CR + a_1

    // (mode, line, tap 0 left / 1 right, first arrival in internal-rate samples)
    struct Case { int mode, line, tap; size_t arrival; };
    const Case cases[] {
        { copperMode, 0, 1, 0 },
        { copperMode, 1, 0, 0 },
        { copperMode, 0, 0, 91 },
        { copperMode, 1, 1, 151 },
        { copperMode, 2, 0, static_cast<size_t> (probe->lineDelay[2]) },
        { copperMode, 15, 1, static_cast<size_t> (probe->lineDelay[15]) },
        { copperMode, 16, 0, static_cast<size_t> (std::floor (L16)) },
        { copperMode, 17, 1, static_cast<size_t> (std::floor (L17 + static_cast<float> (offset17))) },
        { aluminumMode, 0, 1, 323 - 32 },
        { aluminumMode, 0, 0, 323 + static_cast<size_t> (makeEngine (48000, aluminumMode)->lineDelay[1]) },
    };

    for (const auto& c : cases)
    {
        auto e = makeEngine (48000, c.mode);
        setPlain (*e, modDepthIndex, 0.0f);
        // Setting the parameter moves just the target. The smoothed depths are zeroed by hand,
        // since a depth still gliding down would shift the modulated reads and with them the
        // arrival.
        for (int j = 0; j < 4; ++j)
            e->modDepthSmoothed[j] = 0.0f;
        // The arrival falls in block arrival / 32, so adding 3 leaves two whole blocks after it.
        // For 291 that is block 9 of 12.
        const Stereo taps = tapsAfterImpulseInLine (*e, c.line, static_cast<int> (c.arrival / 32 + 3));
        const auto& tap = c.tap == 0 ? taps.left : taps.right;
        EXPECT_EQ (firstAbove (tap), c.arrival) << plateModeName (c.mode) << " line " << c.line << " to tap " << c.tap;
    }
}

TEST (EngineCopperAluminum, AluminumSizeStopsGrowingAtItsClamp)
{
    Stereo reference;
    for (float size : { 99.0f, 150.0f, 200.0f })
    {
        auto e = makeEngine (48000, aluminumMode);
        setPlain (*e, sizeIndex, size);
        setPlain (*e, modDepthIndex, 40.0f);
        EXPECT_FLOAT_EQ (e->lineLength[31], 2.98f * 0.5f * 31699.0f) << size;
        const Stereo out = render (*e, noise (24000, 5));
        if (reference.size() == 0)
            reference = out;
        else
            EXPECT_TRUE (sameBits (out, reference)) << "Size " << size;
    }

    // Below the clamp the lines still follow Size.
    auto smaller = makeEngine (48000, aluminumMode);
    // The clamp takes hold between 98 and 99 %, so this is the nearest whole Size that must still
    // give a shorter line.
    setPlain (*smaller, sizeIndex, 98.0f);
    EXPECT_LT (smaller->lineLength[31], 2.98f * 0.5f * 31699.0f);
}

TEST (EngineCopperAluminum, LongestLineFollowsTheInternalRateOfEveryHostRate)
{
    for (const auto& m : bothModes)
        for (int rate : { 44100, 48000, 50000, 50001, 88200, 96000, 176400, 192000 })
        {
            auto e = makeEngine (rate, m.mode);
            setPlain (*e, sizeIndex, 200.0f);
            // Size 200 puts both modes at their longest, 4.5 and 2.98 times the base length. The
            // pair 50000 and 50001 straddles the rate classes: the internal rate drops from 25000
            // to 12500.25, and Copper's line from about 74294.5 to 37148 samples.
            EXPECT_FLOAT_EQ (e->lineLength[31], e->internalRate * 31699.0f / 48000.0f * (m.mode == copperMode ? 4.5f : 2.98f)) << m.name << " @ " << rate;
        }
}

// Where the reads pass their lines (the masked read then takes the delay modulo
// the line's size), swept over Size at every rate: exactly the wraps listed
// here happen, each from the Size given (0 for every Size). Also at every rate
// and Size: segment B's fixed taps stay positive (smallest 9), no delay a chain
// uses falls below 33, and Aluminum's junctions lie below its reads.
TEST (EngineCopperAluminum, ReadsWrapExactlyWhereAndFromWhereTheyShould)
{
    struct Expected { int mode, rate; const char* group; int firstLine, lastLine; float fromSize; };
    // Host rates with the same internal rate share their rows: 44100 and 88200 both run at 22050,
    // 48000 and 96000 both at 24000. Segment A wraps in groups of four lines because such a group
    // shares one chain sum and differs by offsets of at most 3.
    const Expected table[] {
        { copperMode, 44100, "segment A", 28, 31, 36.6f }, { copperMode, 44100, "segment A", 24, 27, 157.0f },
        { copperMode, 88200, "segment A", 28, 31, 36.6f }, { copperMode, 88200, "segment A", 24, 27, 157.0f },
        { copperMode, 48000, "segment A", 28, 31, 25.5f }, { copperMode, 48000, "segment A", 24, 27, 136.0f },
        { copperMode, 96000, "segment A", 28, 31, 25.5f }, { copperMode, 96000, "segment A", 24, 27, 136.0f },
        { copperMode, 176400, "segment A", 28, 31, 0.0f }, { copperMode, 176400, "segment A", 24, 27, 28.5f },
        { copperMode, 176400, "segment A", 20, 23, 142.0f },
        { copperMode, 176400, "right allpass", 9, 9, 149.0f }, { copperMode, 176400, "left allpass", 9, 9, 192.0f },
        { copperMode, 192000, "segment A", 28, 31, 0.0f }, { copperMode, 192000, "segment A", 24, 27, 18.1f },
        { copperMode, 192000, "segment A", 20, 23, 122.5f },
        { copperMode, 192000, "right allpass", 9, 9, 129.0f }, { copperMode, 192000, "left allpass", 9, 9, 168.0f },
        { aluminumMode, 176400, "segment B", 31, 31, 50.0f }, { aluminumMode, 176400, "segment B", 30, 30, 76.0f },
        { aluminumMode, 192000, "segment B", 31, 31, 37.8f }, { aluminumMode, 192000, "segment B", 30, 30, 62.0f },
        { aluminumMode, 192000, "segment B", 29, 29, 90.0f },
    };

    for (const auto& m : bothModes)
        for (int rate : { 44100, 48000, 88200, 96000, 176400, 192000 })
        {
            auto e = makeEngine (rate, m.mode);
            const ModeDescription& d = m.mode == copperMode ? copperDescription() : aluminumDescription();
            SCOPED_TRACE (std::string (m.name) + " @ " + std::to_string (rate));
            // The sweep compares reads with these constants, so they have to be the lengths really
            // allocated; otherwise it would find wraps at the wrong Size.
            ASSERT_EQ (e->segmentA[0].getAllocatedLength(), segmentASize);
            ASSERT_EQ (e->segmentB[31].getAllocatedLength(), segmentBSize (31));

            std::map<std::pair<std::string, int>, float> firstWrap;
            // The step of 0.5 is exact in binary, so the loop does reach 200 and visits 401 sizes.
            for (float size = 0.0f; size <= 200.0f; size += 0.5f)
            {
                setPlain (*e, sizeIndex, size);
                const LineReach r = furthestReads (*e, d);
                auto note = [&] (bool wraps, const char* group, int line)
                {
                    // Sizes rise through the sweep and emplace leaves an existing key alone, so
                    // the map keeps the smallest Size at which each read wraps.
                    if (wraps)
                        firstWrap.emplace (std::make_pair (std::string (group), line), size);
                };
                for (int k = 0; k < 32; ++k)
                {
                    // A delay equal to the buffer size already counts as a wrap: taken modulo
                    // 16384, a delay of 16384 becomes 0.
                    note (r.segmentA[k] >= segmentASize, "segment A", k);
                    note (r.segmentB[k] >= segmentBSize (k), "segment B", k);
                }
                for (int j = 0; j < 10; ++j)
                {
                    note (r.diffuserL[j] >= diffuserSize, "left allpass", j);
                    note (r.diffuserR[j] >= diffuserSize, "right allpass", j);
                }
                // No row of the table lists the pre-delay, so a single wrap here ends as a failure
                // below.
                note (r.preDelay >= preDelaySize, "pre-delay", 0);

                for (int k = 0; k < 16; ++k)
                    if (m.mode == copperMode)
                        ASSERT_GE (e->segmentBTap[k], 9) << "line " << k << ", Size " << size;
                // A delay of 33 or more is longer than the 32-sample network block, so a stage
                // does not need samples from the block it is working on.
                for (int j = 1; j < 10; ++j)
                    ASSERT_GE (std::min (e->diffuserDelayL[j], e->diffuserDelayR[j]), 33) << "stage delay " << j << ", Size " << size;
                if (m.mode == aluminumMode)
                    for (int k = 2; k < 32; ++k)
                    {
                        // A line joins the diffuser chain at its injection stage, odd lines on the
                        // right and even ones on the left. That point has to come before the
                        // line's own read, or the read would miss what the chain adds there.
                        const int stage = d.injectionStage[k];
                        const int junction = (k & 1) ? e->chainSumR[stage] : e->chainSumL[stage];
                        ASSERT_LT (junction, k < 16 ? e->lineDelay[k] : static_cast<int> (e->lineLength[k])) << "line " << k << ", Size " << size;
                    }
            }

            for (const auto& w : table)
            {
                if (w.mode != m.mode || w.rate != rate)
                    continue;
                for (int line = w.firstLine; line <= w.lastLine; ++line)
                {
                    // Found entries are erased after their check, so whatever is left in the map
                    // afterwards is a wrap the table does not list. The tolerance of 1 covers the
                    // sweep's step: a wrap starting at 36.6 is first seen at 37.
                    const auto it = firstWrap.find ({ w.group, line });
                    ASSERT_NE (it, firstWrap.end()) << w.group << " " << line << " never wraps";
                    EXPECT_NEAR (it->second, w.fromSize, 1.0f) << w.group << " " << line;
                    firstWrap.erase (it);
                }
            }
            for (const auto& [read, size] : firstWrap)
                ADD_FAILURE() << read.first << " " << read.second << " wraps from Size " << size << ", which it should not";
        }
}

// The wrapped reads through audio: Copper's line 28 reads segment A 9726
// samples back at 48 kHz and Size 100 % (its tap is 26110), line 31 9729;
// Aluminum's line 31 at 192 kHz reads segment B at L_31 − 65536.
TEST (EngineCopperAluminum, WrappedReadsTakeTheDelayModuloTheLine)
{
    struct Case { int mode, rate, line, tap; };
    const Case cases[] { { copperMode, 48000, 28, 0 }, { copperMode, 48000, 31, 1 }, { aluminumMode, 192000, 31, 1 } };

    for (const auto& c : cases)
    {
        auto e = makeEngine (c.rate, c.mode);
        setPlain (*e, modDepthIndex, 0.0f);
        for (int j = 0; j < 4; ++j)
            e->modDepthSmoothed[j] = 0.0f;

        size_t expected = 0;
        if (c.mode == copperMode)
        {
            const int chainSum = c.line == 28 ? 26110 : 30569;
            const int wrappedTap = c.line == 28 ? 9726 : 9729;
            ASSERT_EQ (e->segmentATap[c.line] - segmentASize, wrappedTap);
            expected = static_cast<size_t> (wrappedTap) + static_cast<size_t> (std::floor (e->lineLength[c.line] - static_cast<float> (chainSum)));
        }
        else
        {
            // Around line 31 (wrapped), then line 0's own loop to its tap.
            ASSERT_FLOAT_EQ (e->lineLength[31], 2.98f * 31699.0f);
            expected = static_cast<size_t> (std::floor (e->lineLength[31])) - 65536 + 32 + static_cast<size_t> (e->lineDelay[0]);
        }

        const Stereo taps = tapsAfterImpulseInLine (*e, c.line, static_cast<int> (expected / 32 + 3));
        EXPECT_EQ (firstAbove (c.tap == 0 ? taps.left : taps.right), expected) << plateModeName (c.mode) << " line " << c.line;
    }
}

// A host-rate change while Copper or Aluminum is current designs the
// crossovers, the output tone and the dispersion again at the new rate: the
// mode then sounds as if it had been set up there, after the same history.
TEST (EngineCopperAluminum, ARateChangeSoundsLikeASetUpAtTheNewRate)
{
    struct Move { int from, to; };
    // One move stays below the rate-class boundary and the other above it. The internal rate goes
    // from 24000 to 22050 in the first and from 24000 to 48000 in the second.
    for (const auto& m : bothModes)
        for (auto move : { Move { 48000, 44100 }, Move { 96000, 192000 } })
        {
            SCOPED_TRACE (testing::Message() << m.name << ", " << move.from << " to " << move.to << " Hz");
            auto moved = makeEngine (move.from, m.mode);
            auto setUp = makeEngine (move.from, m.mode);
            const Stereo history = noise (static_cast<size_t> (move.from) / 4, 4);
            // Both engines get the same history and call lengths, so smoothers, modulation and
            // partly filled blocks stand alike before the rate changes.
            for (auto* e : { moved.get(), setUp.get() })
            {
                setPlain (*e, modDepthIndex, 50.0f);
                render (*e, history, { 61 });
            }

            const float dispersionBefore = moved->dispersionFilters[0].a1;
            moved->setSampleRate (move.to);
            setUp->setSampleRate (move.to);
            // This extra call is the sole difference between the two engines. If setSampleRate
            // left a coefficient at its old value, it would be renewed here and the renders would
            // part.
            prepareMode (*setUp);
            // Guards the comparison below: if the new rate left the dispersion unchanged, a
            // missing redesign of it could go unnoticed.
            EXPECT_NE (moved->dispersionFilters[0].a1, dispersionBefore);

            const Stereo in = noise (static_cast<size_t> (move.to) / 2, 8);
            EXPECT_TRUE (sameBits (render (*moved, in, { 100, 37 }), render (*setUp, in, { 100, 37 })));
        }
}
