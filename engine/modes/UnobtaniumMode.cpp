/*
 * Builds one mode's settings from a default description instead of another mode's, so a field left
 * unset keeps its default. The first call to unobtaniumDescription fills a static object and later
 * calls return the same one; it points at the decay tables, which therefore have static lifetime
 * too.
 */
#include "ModeDescriptions.h"

// Unobtanium: 32 lines, two segments, stereo input, half rate, four LFOs.
namespace
{
    // Each row has 31 entries and is matched by position, so the order of the rows matters. From
    // entry 1 on, low is 1.25 times the index (entry 4 is 5.0), while entry 0 is 0.1 rather than
    // zero. Top levels off at entry 4 and upper at entry 10.
    const DecayTables unobtaniumTables
    {
        // top
        { 0.67f, 0.7f, 0.75f, 0.8f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f,
          0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f,
          0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f },
        // upper
        { 0.8f, 0.82f, 0.85f, 0.9f, 1.0f, 1.1f, 1.15f, 1.2f, 1.25f, 1.3f, 1.5f,
          1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f,
          1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f },
        // low
        { 0.1f, 1.25f, 2.5f, 3.75f, 5.0f, 6.25f, 7.5f, 8.75f, 10.0f, 11.25f, 12.5f,
          13.75f, 15.0f, 16.25f, 17.5f, 18.75f, 20.0f, 21.25f, 22.5f, 23.75f, 25.0f,
          26.25f, 27.5f, 28.75f, 30.0f, 31.25f, 32.5f, 33.75f, 35.0f, 36.25f, 37.5f },
        // tone high
        { 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f,
          0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f,
          0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f },
        // tone mid
        { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
        // tone low
        { 0.41f, 0.618f, 0.93f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
    };

    float unobtaniumSizeScale (float s, float internalRate) noexcept
    {
        // Proportional to the internal rate: s = 1 gives 3.0 at 48000 and 1.5 at 24000. The added
        // 1 keeps the scale above zero at s = 0.
        return (s + 1.0f) * 1.5f * internalRate * (1.0f / 48000.0f);
    }

    ModeDescription makeUnobtanium()
    {
        ModeDescription d {};
        d.fullRate = false;
        d.numLines = 32;
        d.twoSegments = true;
        d.monoInput = false;
        d.wetGain = 1.0f;

        d.sizeScale = unobtaniumSizeScale;
        d.ratio = 123.711296f;
        d.baseLength = 29567.0f;
        d.subtractedBlock = 0.0f;
        d.lineDelayShortening = 0;
        d.diffuserLineStep = 4;
        d.buildTapTables = buildFourLineTapTables;

        d.decayTables = &unobtaniumTables;
        d.normaliserConstant = 0.9f;
        d.normaliserAtInternalRate = true;

        // The corners must rise, because each split of the decay filter divides what lies above
        // the one before.
        d.crossoverLowHz = 300.0f;
        d.crossoverMidHz = 3900.0f;
        d.crossoverHighHz = 9000.0f;
        d.toneLowHz = 250.0f;
        d.toneHighHz = 3900.0f;
        d.dispersionStagesLeft = 20;
        d.dispersionStagesRight = 30;
        d.dispersionCornerHz = 200.0f;
        d.preEmphasisCorner = 2128.0f;
        d.diffuserGain = 0.618f;
        d.numLfos = 4;

        // Lines 4..31 take stage ⌊k/4⌋ + 3 (4..7 stage 4, … 28..31 stage 10);
        // lines 0..3 bypass segment A and are fed by the feedback mixing alone.
        for (int k = 4; k < 32; ++k)
            d.injectionStage[k] = static_cast<signed char> (k / 4 + 3);

        // The left tap starts on an odd line although even lines take the left diffusion output.
        d.tapLineLeft = 1;
        d.tapLineRight = 0;
        d.pairStep = PairStep::swap;
        // No peaking filter, noise modulation or saturation trim: the defaults.
        return d;
    }
}

const ModeDescription& unobtaniumDescription()
{
    static const ModeDescription description = makeUnobtanium();
    return description;
}
