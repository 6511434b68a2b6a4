#include "ModeDescriptions.h"

// Brass: Cobalt's network with its own decay tables, low splits, dispersion
// and wet gain; all sixteen lines are injected, the wet pair is lines 0 and 1,
// and there is no peak on the wet pair.
namespace
{
    DecayTables makeBrassTables (const DecayTables& cobalt)
    {
        DecayTables t = cobalt;

        for (auto& time : t.top)
            time = 0.5f;

        const float upper[10] { 0.8f, 0.82f, 0.85f, 0.9f, 0.95f, 1.0f, 1.05f, 1.1f, 1.2f, 1.3f };
        for (int i = 0; i < 31; ++i)
            t.upper[i] = i < 10 ? upper[i] : 1.5f;

        // From entry 3 on the low times and the low tone equal Cobalt's.
        const float low[3] { 0.5f, 1.0f, 2.0f };
        const float toneLow[3] { 0.25f, 0.65f, 0.93f };
        for (int i = 0; i < 3; ++i)
        {
            t.low[i] = low[i];
            t.toneLow[i] = toneLow[i];
        }
        return t;
    }

    ModeDescription makeBrass()
    {
        static const DecayTables brassTables = makeBrassTables (*cobaltDescription().decayTables);

        ModeDescription d = cobaltDescription();
        d.wetGain = 1.25f;
        d.decayTables = &brassTables;
        d.crossoverLowHz = 120.0f;
        d.toneLowHz = 250.0f;
        d.dispersionStagesLeft = 30;
        d.dispersionStagesRight = 20;
        d.dispersionCornerHz = 300.0f;

        // All sixteen lines take stage ⌊k/2⌋ + 2, the wet pair from stage 2.
        for (int k = 0; k < 16; ++k)
            d.injectionStage[k] = static_cast<signed char> (k / 2 + 2);

        d.tapLineLeft = 0;
        d.tapLineRight = 1;
        d.peaking = {};   // without its sibling's peaking filter
        return d;
    }
}

const ModeDescription& brassDescription()
{
    static const ModeDescription description = makeBrass();
    return description;
}
