#include "ModeDescriptions.h"

// Lithium: Unobtanium's network with its own size scale, tables and corners,
// allpass delays from lines 2j and 2j + 1, the wet pair from lines 0 (left) and
// 1 (right), and each adjacent line pair rotated by π/8 instead of swapped.
namespace
{
    const DecayTables lithiumTables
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
        // tone high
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

    float lithiumSizeScale (float s, float internalRate) noexcept
    {
        return (s + 2.0f) * internalRate * (1.0f / 48000.0f);
    }

    ModeDescription makeLithium()
    {
        ModeDescription d = unobtaniumDescription();
        d.sizeScale = lithiumSizeScale;
        d.diffuserLineStep = 2;
        d.decayTables = &lithiumTables;

        d.crossoverHighHz = 8500.0f;
        d.toneHighHz = 3600.0f;
        d.dispersionCornerHz = 300.0f;
        d.diffuserGain = 0.75f;

        d.tapLineLeft = 0;
        d.tapLineRight = 1;
        d.pairStep = PairStep::rotate;
        d.pairRotationAngle = 0.39269909f;   // π/8
        return d;
    }
}

const ModeDescription& lithiumDescription()
{
    static const ModeDescription description = makeLithium();
    return description;
}
