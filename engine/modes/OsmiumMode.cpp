#include "ModeDescriptions.h"

// Osmium: full rate, mono input, one segment of 16 lines with the diffused
// input added inside the lines, noise modulation, a saturation trim and a
// resonant peak at 100 Hz on the wet pair.
namespace
{
    const DecayTables osmiumTables
    {
        // top
        { 1.1f, 1.2f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f,
          1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f,
          1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f },
        // upper
        { 1.3f, 1.32f, 1.35f, 1.42f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f,
          1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f,
          1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f },
        // low: twice the Decay
        { 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f, 12.0f, 14.0f, 16.0f, 18.0f, 20.0f,
          22.0f, 24.0f, 26.0f, 28.0f, 30.0f, 32.0f, 34.0f, 36.0f, 38.0f, 40.0f,
          42.0f, 44.0f, 46.0f, 48.0f, 50.0f, 52.0f, 54.0f, 56.0f, 58.0f, 60.0f },
        // tone high
        { 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f,
          0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f,
          0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f },
        // tone mid
        { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
        // tone low
        { 0.0f, 0.8f, 1.0f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f,
          1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f,
          1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f },
    };

    // (0.667·s + 0.333)·internalRate/48000, worked in double and rounded to float once.
    float osmiumSizeScale (float s, float internalRate) noexcept
    {
        return static_cast<float> ((0.667 * static_cast<double> (s) + 0.333)
                                   * static_cast<double> (internalRate) * 2.0833333333333333e-5);
    }

    ModeDescription makeOsmium()
    {
        ModeDescription d {};
        d.fullRate = true;
        d.numLines = 16;
        d.twoSegments = false;
        d.monoInput = true;
        d.wetGain = 1.5f;

        d.sizeScale = osmiumSizeScale;
        d.ratio = 107.30872f;
        d.baseLength = 15989.0f;
        d.subtractedBlock = 64.0f;   // the network block each loop spends in lineBuffers
        d.diffuserLineStep = 2;
        d.buildTapTables = nullptr;  // one segment: no tap tables

        d.decayTables = &osmiumTables;
        d.normaliserConstant = 1.25f;

        d.crossoverLowHz = 100.0f;
        d.crossoverMidHz = 2200.0f;
        d.crossoverHighHz = 8000.0f;
        d.toneLowHz = 100.0f;
        d.toneHighHz = 3000.0f;
        d.dispersionStagesLeft = 27;
        d.dispersionStagesRight = 18;
        d.dispersionCornerHz = 220.0f;
        d.preEmphasisCorner = 25.0f;
        d.diffuserGain = 0.75f;
        d.numLfos = 2;

        // Lines 2..15 take stage ⌊k/2⌋ + 2 at that stage's chain sum inside
        // the line; lines 0 and 1 (the output taps) take no input of their own.
        for (int k = 2; k < 16; ++k)
            d.injectionStage[k] = static_cast<signed char> (k / 2 + 2);

        d.tapLineLeft = 1;
        d.tapLineRight = 0;
        d.pairStep = PairStep::swap;

        d.noiseDepth = -0.1f;
        d.saturationTrim = 0.5f;
        d.peaking = { true, 100.0f, 2.0f, 6.0f };
        return d;
    }
}

const ModeDescription& osmiumDescription()
{
    static const ModeDescription description = makeOsmium();
    return description;
}
