#include "ModeDescriptions.h"

// Cobalt: 16 lines, one segment per line, stereo input, half rate. The input
// diffusion enters lines 2..15 through summing junctions inside the lines;
// the wet pair (lines 1 and 0) hears it only through the feedback mix. A
// low-frequency peak on the wet pair at the host rate.
namespace
{
    const DecayTables cobaltTables
    {
        // top
        { 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f,
          0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f,
          0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f, 0.67f },
        // upper
        { 1.2f, 1.25f, 1.3f, 1.35f, 1.4f, 1.45f, 1.5f, 1.5f, 1.52f, 1.55f, 1.6f,
          1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f,
          1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f },
        // low
        { 0.1f, 0.7f, 1.8f, 3.1f, 4.5f, 6.0f, 8.0f, 9.3f, 10.5f, 12.0f, 14.0f,
          15.4f, 16.8f, 18.2f, 19.6f, 21.0f, 22.4f, 23.8f, 25.2f, 26.6f, 28.0f,
          29.4f, 30.8f, 32.2f, 33.6f, 35.0f, 36.4f, 37.8f, 39.2f, 40.6f, 42.0f },
        // tone high
        { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
          0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
          0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
        // tone mid
        { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
        // tone low
        { 0.0f, 0.4f, 0.8f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
    };

    ModeDescription makeCobalt()
    {
        ModeDescription d {};
        d.fullRate = false;
        d.numLines = 16;
        d.twoSegments = false;
        d.monoInput = false;
        d.wetGain = 1.5f;

        d.sizeScale = halfPlusHalfSizeScale;
        d.ratio = 116.70803f;
        d.baseLength = 15989.0f;
        d.subtractedBlock = 32.0f;   // the network block each loop spends in lineBuffers
        d.diffuserLineStep = 2;
        d.buildTapTables = nullptr;  // one segment: no tap tables; reads at lineDelay / lineLength, junctions at the chain sums

        d.decayTables = &cobaltTables;
        d.normaliserConstant = 1.25f;

        d.crossoverLowHz = 770.0f;
        d.crossoverMidHz = 3600.0f;
        d.crossoverHighHz = 9000.0f;
        d.toneLowHz = 400.0f;
        d.toneHighHz = 3600.0f;
        d.dispersionStagesLeft = 27;
        d.dispersionStagesRight = 18;
        d.dispersionCornerHz = 200.0f;
        d.preEmphasisCorner = 3183.0f;
        d.diffuserGain = 0.75f;
        d.numLfos = 2;

        // Lines 2..15 take stage ⌊k/2⌋ + 2 at its chain sum; lines 0 and 1 are
        // fed by the feedback mix alone.
        for (int k = 2; k < 16; ++k)
            d.injectionStage[k] = static_cast<signed char> (k / 2 + 2);

        d.tapLineLeft = 1;
        d.tapLineRight = 0;
        d.pairStep = PairStep::swap;

        d.peaking = { true, 230.0f, 0.5f, 4.0f };   // replaces the engine's default peak
        return d;
    }
}

const ModeDescription& cobaltDescription()
{
    static const ModeDescription description = makeCobalt();
    return description;
}
