#include "ModeDescriptions.h"

#include <algorithm>

// Aluminum: Copper's 32 lines in one segment, the diffusion injected through
// summing junctions inside segment B, its Size scale stopping at 2.98, and
// every fixed read one network block short of ⌊L⌋.
namespace
{
    DecayTables makeAluminumTables (const DecayTables& copper)
    {
        const float upper[6] { 0.6f, 0.8f, 1.0f, 1.15f, 1.25f, 1.3f };
        DecayTables t = copper;
        for (int d = 0; d < 31; ++d)
        {
            t.top[d] = 0.5f;
            t.upper[d] = d < 6 ? upper[d] : 1.5f;
            t.low[d] = d == 0 ? 0.1f : 1.25f * static_cast<float> (d);
            t.toneHigh[d] = 0.41f;
        }
        return t;
    }

    float aluminumSizeScale (float s, float internalRate) noexcept
    {
        return std::min ((s + 1.0f) * 1.5f, 2.98f) * internalRate * (1.0f / 48000.0f);
    }

    ModeDescription makeAluminum()
    {
        static const DecayTables aluminumTables = makeAluminumTables (*copperDescription().decayTables);

        ModeDescription d = copperDescription();
        d.twoSegments = false;
        d.sizeScale = aluminumSizeScale;
        d.ratio = 146.07834f;
        d.lineDelayShortening = 32;
        d.buildTapTables = nullptr;
        d.decayTables = &aluminumTables;
        d.toneLowHz = 300.0f;
        d.dispersionStagesLeft = 27;
        d.dispersionStagesRight = 18;
        d.dispersionCornerHz = 200.0f;

        // Junctions at the chain sums: lines 2 and 3 take stage 2, then each
        // group of four lines the next stage (⌊k/4⌋ + 2).
        d.injectionStage[2] = d.injectionStage[3] = 2;
        for (int k = 4; k < 32; ++k)
            d.injectionStage[k] = static_cast<signed char> (k / 4 + 2);
        return d;
    }
}

const ModeDescription& aluminumDescription()
{
    static const ModeDescription description = makeAluminum();
    return description;
}
