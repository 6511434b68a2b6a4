/*
 * Derives a single worst-case tail by trying each mode at the parameter records' maximum Decay and
 * pre-delay.
 */
#include "core/ReverbTail.h"

#include "core/ParameterInfo.h"
#include "engine/modes/ModeDispatch.h"

#include <algorithm>

double reverbTailSeconds (int mode, float decaySeconds, float preDelaySeconds)
{
    const float longest = longestBandDecaySeconds (mode, decaySeconds);
    return 2.0 * (double) longest + 1.0 + (double) preDelaySeconds;
}

double reverbTailUpperBoundSeconds()
{
    // Computed on the first call and kept, so later calls skip the mode loop.
    static const double bound = []
    {
        ParameterInfo decay, preDelay;
        initParameterInfo (decay, decayIndex);
        initParameterInfo (preDelay, preDelayIndex);

        double longest = 0.0;
        // Pre-delay is held in milliseconds, hence the 0.001 factor.
        for (int mode = 0; mode < numPlateModes; ++mode)
            longest = std::max (longest, reverbTailSeconds (mode, decay.maximum, 0.001f * preDelay.maximum));
        return longest;
    }();

    return bound;
}
