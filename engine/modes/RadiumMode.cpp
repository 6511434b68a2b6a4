#include "ModeDescriptions.h"

// Radium: Adamantium with stereo input and no pair swap, so the even lines
// (left) and the odd lines (right) form two plates that never exchange
// signal; its own lengths and diffusion gain, the wet pair the other way round.
namespace
{
    ModeDescription makeRadium()
    {
        ModeDescription d = adamantiumDescription();
        d.monoInput = false;
        d.ratio = 116.70803f;
        d.baseLength = 15989.0f;
        d.diffuserGain = 0.75f;

        d.tapLineLeft = 0;
        d.tapLineRight = 1;
        d.pairStep = PairStep::none;

        d.dispersionStagesLeft = 30;          // line 0's signal, 27 stages above 50 kHz
        d.dispersionStagesRight = 18;         // line 1's signal
        d.highRateDispersionOmitted[0] = 3;
        d.highRateDispersionOmitted[1] = 0;

        d.fullRateDecimator = 0;
        return d;
    }
}

const ModeDescription& radiumDescription()
{
    static const ModeDescription description = makeRadium();
    return description;
}
