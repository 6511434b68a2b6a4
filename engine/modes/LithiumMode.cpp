#include "ModeDescriptions.h"

// Lithium: Unobtanium's network with its own size scale and corners, Copper's
// decay tables, allpass delays from lines 2j and 2j + 1, the wet pair from
// lines 0 (left) and 1 (right), and each adjacent line pair rotated by π/8
// instead of swapped.
namespace
{
    float lithiumSizeScale (float s, float internalRate) noexcept
    {
        return (s + 2.0f) * internalRate * (1.0f / 48000.0f);
    }

    ModeDescription makeLithium()
    {
        ModeDescription d = unobtaniumDescription();
        d.sizeScale = lithiumSizeScale;
        d.diffuserLineStep = 2;
        d.decayTables = copperDescription().decayTables;   // the same six tables as Copper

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
