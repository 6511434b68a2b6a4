/*
 * Supplies the settings that define this mode as one constant record, built on the first call of
 * chromeDescription and shared by reference afterwards. makeChrome fills in the scalar values,
 * points the record at the decay tables and the tap-table builder defined here, and assigns a
 * diffusion stage to each line outside the wet pair.
 */
#include "ModeDescriptions.h"

// Chrome: 16 lines, two segments, stereo input, half rate.
namespace
{
    // The rows are matched to the members of DecayTables by position, so their order matters. Each
    // holds 31 values, and one index refers to the same decay setting in all six. In the low row
    // the values from index 10 on rise by 1.4 per entry, from 14 to 42.
    const DecayTables chromeTables
    {
        // top
        { 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f,
          0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f,
          0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f },
        // upper
        { 0.8f, 0.82f, 0.85f, 0.9f, 0.95f, 1.0f, 1.05f, 1.1f, 1.2f, 1.3f, 1.5f,
          1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f,
          1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f },
        // low
        { 0.1f, 1.0f, 2.0f, 3.1f, 4.5f, 6.0f, 8.0f, 9.3f, 10.5f, 12.0f, 14.0f,
          15.4f, 16.8f, 18.2f, 19.6f, 21.0f, 22.4f, 23.8f, 25.2f, 26.6f, 28.0f,
          29.4f, 30.8f, 32.2f, 33.6f, 35.0f, 36.4f, 37.8f, 39.2f, 40.6f, 42.0f },
        // tone high
        { 1.0f, 1.1f, 1.15f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f,
          1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f,
          1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f },
        // tone mid
        { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
        // tone low
        { 0.25f, 0.63f, 0.91f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
    };

    // Fixes the second argument at 0, which gives the one-parameter function that buildTapTables
    // is set to.
    void chromeTapTables (PlateEngine& e) { buildPairedTapTables (e, 0); }

    ModeDescription makeChrome()
    {
        ModeDescription d {};
        d.fullRate = false;
        d.numLines = 16;
        d.twoSegments = true;
        d.monoInput = false;
        d.wetGain = 1.5f;

        d.sizeScale = halfPlusHalfSizeScale;
        d.ratio = 116.70803f;
        d.baseLength = 15989.0f;
        d.subtractedBlock = 32.0f;   // the network block each loop spends in lineBuffers
        d.diffuserLineStep = 2;
        d.buildTapTables = chromeTapTables;

        // Only the address is stored; the tables have static storage and so outlast the record.
        d.decayTables = &chromeTables;
        d.normaliserConstant = 1.25f;

        d.crossoverLowHz = 360.0f;
        d.crossoverMidHz = 3600.0f;
        d.crossoverHighHz = 8617.0f;
        d.toneLowHz = 300.0f;
        d.toneHighHz = 3600.0f;
        d.dispersionStagesLeft = 27;
        d.dispersionStagesRight = 18;
        d.dispersionCornerHz = 200.0f;
        d.preEmphasisCorner = 3183.0f;
        d.diffuserGain = 0.75f;
        d.numLfos = 2;

        // Lines 2..15 take stage ⌊k/2⌋ + 2; lines 0 and 1 bypass segment A.
        for (int k = 2; k < 16; ++k)
            d.injectionStage[k] = static_cast<signed char> (k / 2 + 2);

        d.tapLineLeft = 1;
        d.tapLineRight = 0;
        d.pairStep = PairStep::swap;

        return d;
    }
}

const ModeDescription& chromeDescription()
{
    // Initialised once, even if several threads make the first call together; the reference stays
    // valid until static destruction.
    static const ModeDescription description = makeChrome();
    return description;
}
