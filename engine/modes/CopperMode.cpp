/*
 * Supplies this mode's settings as one constant record, built on first use, with its decay tables
 * and its own Size curve. The record is also a base for another mode: Aluminum copies both it and
 * the tables and then overwrites selected fields. A change here therefore reaches Aluminum too,
 * wherever that mode does not set its own value.
 */
#include "ModeDescriptions.h"

// Copper: 32 lines, two segments, stereo input, half rate; lines 0 and 1 skip
// segment A, and the wet pair is taken before segment B.
namespace
{
    // Six rows of 31 values, matched to the members of DecayTables by position. Aluminum replaces
    // the top, upper, low and tone high rows in its copy, but takes tone mid and tone low from
    // here unchanged.
    const DecayTables copperTables
    {
        // top
        { 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f,
          0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f,
          0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f },
        // upper
        { 0.8f, 0.82f, 0.85f, 0.9f, 0.95f, 1.0f, 1.05f, 1.1f, 1.2f, 1.3f, 1.5f,
          1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f,
          1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f },
        // low
        { 0.1f, 1.0f, 2.0f, 3.1f, 4.5f, 6.0f, 8.0f, 9.3f, 10.5f, 12.0f, 14.0f,
          15.4f, 16.8f, 18.2f, 19.6f, 21.0f, 22.4f, 23.8f, 25.2f, 26.6f, 28.0f,
          29.4f, 30.8f, 32.2f, 33.6f, 35.0f, 36.4f, 37.8f, 39.2f, 40.6f, 42.0f },
        // tone high: nothing above the upper split but its lowpassed part
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
          0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
          0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
        // tone mid
        { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
        // tone low
        { 0.41f, 0.618f, 0.93f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
    };

    // Linear in both Size and rate, with no upper limit. At 48000 Hz, s = 0 gives 1.5 and s = 1
    // gives 3.0; at 24000 Hz, s = 1 gives 1.5. Aluminum uses the same line but caps it at 2.98
    // before applying the rate.
    float copperSizeScale (float s, float internalRate) noexcept
    {
        return (s + 1.0f) * 1.5f * internalRate * (1.0f / 48000.0f);
    }

    ModeDescription makeCopper()
    {
        ModeDescription d {};
        d.fullRate = false;
        d.numLines = 32;
        d.twoSegments = true;
        d.monoInput = false;
        d.wetGain = 1.0f;

        d.sizeScale = copperSizeScale;
        d.ratio = 132.6318f;
        d.baseLength = 31699.0f;
        d.subtractedBlock = 0.0f;
        d.lineDelayShortening = 0;
        d.diffuserLineStep = 4;
        d.buildTapTables = buildFourLineTapTables;

        // Aluminum reads its starting tables through this pointer, so it must be set before the
        // record is handed out.
        d.decayTables = &copperTables;
        d.normaliserConstant = 0.9f;
        d.normaliserAtInternalRate = true;

        d.crossoverLowHz = 300.0f;
        d.crossoverMidHz = 3900.0f;
        d.crossoverHighHz = 8500.0f;
        d.toneLowHz = 250.0f;
        d.toneHighHz = 3600.0f;
        d.dispersionStagesLeft = 20;
        d.dispersionStagesRight = 30;
        d.dispersionCornerHz = 300.0f;
        d.preEmphasisCorner = 2128.0f;
        d.diffuserGain = 0.75f;
        d.numLfos = 4;

        // Lines 2 and 3 take stage 3, then each group of four lines the next
        // stage (⌊k/4⌋ + 3); lines 0 and 1 bypass segment A.
        d.injectionStage[2] = d.injectionStage[3] = 3;
        for (int k = 4; k < 32; ++k)
            d.injectionStage[k] = static_cast<signed char> (k / 4 + 3);

        d.tapLineLeft = 1;
        d.tapLineRight = 0;
        d.pairStep = PairStep::swap;

        return d;
    }
}

const ModeDescription& copperDescription()
{
    // Built once on the first call, which may come from Aluminum's own construction rather than
    // from a direct use of this mode.
    static const ModeDescription description = makeCopper();
    return description;
}
