#include "ModeDescriptions.h"

// Steel: Chrome's network with its own lengths, wet gain, high tone, diffusion
// gain and injection; every segment-B tap is one network block shorter.
namespace
{
    DecayTables makeSteelTables (const DecayTables& chrome)
    {
        DecayTables t = chrome;
        for (auto& gain : t.toneHigh)
            gain = 0.25f;
        return t;
    }

    void steelTapTables (PlateEngine& e) { buildPairedTapTables (e, 32); }

    ModeDescription makeSteel()
    {
        static const DecayTables steelTables = makeSteelTables (*chromeDescription().decayTables);

        ModeDescription d = chromeDescription();
        d.wetGain = 1.25f;
        d.ratio = 175.0438f;
        d.baseLength = 23981.0f;
        d.subtractedBlock = 0.0f;
        d.buildTapTables = steelTapTables;
        d.decayTables = &steelTables;
        d.toneHighHz = 4000.0f;
        d.diffuserGain = 0.618f;

        // All sixteen lines pass segment A, taking stage ⌊k/2⌋ + 3.
        for (int k = 0; k < 16; ++k)
            d.injectionStage[k] = static_cast<signed char> (k / 2 + 3);

        d.tapLineLeft = 0;
        d.tapLineRight = 1;
        return d;
    }
}

const ModeDescription& steelDescription()
{
    static const ModeDescription description = makeSteel();
    return description;
}
