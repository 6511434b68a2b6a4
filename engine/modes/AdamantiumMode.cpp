#include "ModeDescriptions.h"

// Adamantium: Chrome's network shape at the full rate (lines 2..15 take the
// diffusion in segment A, lines 0 and 1 give the wet pair), fed with the mono
// sum, with noise modulation and a trimmed saturation on the wet pair.
namespace
{
    const DecayTables adamantiumTables
    {
        // top
        { 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f,
          0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f,
          0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f, 0.91f },
        // upper
        { 1.03f, 1.1665f, 1.5294f, 1.6745f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f,
          1.68f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f,
          1.68f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f, 1.68f },
        // low
        { 0.1f, 1.0f, 2.0f, 3.1f, 4.5f, 6.0f, 8.0f, 9.3f, 10.5f, 12.0f, 14.0f,
          15.4f, 16.8f, 18.2f, 19.6f, 21.0f, 22.4f, 23.8f, 25.2f, 26.6f, 28.0f,
          29.4f, 30.8f, 32.2f, 33.6f, 35.0f, 36.4f, 37.8f, 39.2f, 40.6f, 42.0f },
        // tone high
        { 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f,
          0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f,
          0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f },
        // tone mid
        { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
        // tone low
        { 0.25f, 0.63f, 0.91f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
    };

    void adamantiumTapTables (PlateEngine& e) { buildPairedTapTables (e, 0); }

    ModeDescription makeAdamantium()
    {
        ModeDescription d {};
        d.fullRate = true;
        d.numLines = 16;
        d.twoSegments = true;
        d.monoInput = true;
        d.wetGain = 1.5f;

        d.sizeScale = halfPlusHalfSizeScale;
        d.ratio = 120.78102f;
        d.baseLength = 16547.0f;
        d.subtractedBlock = 64.0f;   // the network block each loop spends in lineBuffers
        d.diffuserLineStep = 2;
        d.buildTapTables = adamantiumTapTables;

        d.decayTables = &adamantiumTables;
        d.normaliserConstant = 1.25f;

        d.crossoverLowHz = 200.0f;
        d.crossoverMidHz = 3600.0f;
        d.crossoverHighHz = 8000.0f;
        d.toneLowHz = 300.0f;
        d.toneHighHz = 8000.0f;
        d.dispersionStagesLeft = 18;          // line 1's signal
        d.dispersionStagesRight = 30;         // line 0's signal, 27 stages above 50 kHz
        d.highRateDispersionOmitted[1] = 3;
        d.dispersionCornerHz = 180.0f;
        d.preEmphasisCorner = 25.0f;
        d.diffuserGain = 0.7f;
        d.numLfos = 2;

        // Lines 2..15 take stage ⌊k/2⌋ + 2; lines 0 and 1 bypass segment A.
        for (int k = 2; k < 16; ++k)
            d.injectionStage[k] = static_cast<signed char> (k / 2 + 2);

        d.tapLineLeft = 1;
        d.tapLineRight = 0;
        d.pairStep = PairStep::swap;

        d.noiseDepth = -0.1f;
        d.saturationTrim = 0.5f;
        return d;
    }
}

const ModeDescription& adamantiumDescription()
{
    static const ModeDescription description = makeAdamantium();
    return description;
}
