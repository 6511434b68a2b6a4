/*
 * Routes each engine operation to the shared plate pipeline, together with the description picked
 * by the engine's override or mode number. Nothing is cached here: the choice is made again at
 * every call. After a change of mode or override, prepareMode must therefore run before the next
 * block, or the new description would work with the old one's coefficients and line lengths.
 */
#include "ModeDispatch.h"

#include "../PlateEngine.h"
#include "ModeDescriptions.h"

#include <algorithm>

namespace
{
    using DescriptionGetter = const ModeDescription& (*)();

    // One description per PlateMode index.
    const DescriptionGetter modeTable[numPlateModes]
    {
        // Position is the lookup key. A missing entry would still compile, leaving a null pointer
        // at the end for descriptionOf to call.
        chromeDescription,   // Chrome
        steelDescription,    // Steel
        cobaltDescription,   // Cobalt
        brassDescription,    // Brass
        copperDescription,   // Copper
        aluminumDescription, // Aluminum
        unobtaniumDescription, // Unobtanium
        osmiumDescription,   // Osmium
        adamantiumDescription, // Adamantium
        titaniumDescription, // Titanium
        radiumDescription,   // Radium
        lithiumDescription,  // Lithium
    };

    const ModeDescription& descriptionOf (int mode) noexcept
    {
        // An index out of range lands on the nearest end, so -1 gives Chrome.
        return modeTable[std::clamp (mode, 0, numPlateModes - 1)]();
    }

    const ModeDescription& descriptionOf (const PlateEngine& e) noexcept
    {
        return e.descriptionOverride != nullptr ? *e.descriptionOverride : descriptionOf (e.mode);
    }
}

bool isFullRateMode (const PlateEngine& engine) noexcept
{
    return descriptionOf (engine).fullRate;
}

void processNormalRate (PlateEngine& engine, const float* const* inputs, float* const* outputs, int numSamples)
{
    // The flag picks the host block: false is 64 samples, true is 128.
    processPlate (engine, descriptionOf (engine), false, inputs, outputs, numSamples);
}

void processHighRate (PlateEngine& engine, const float* const* inputs, float* const* outputs, int numSamples)
{
    processPlate (engine, descriptionOf (engine), true, inputs, outputs, numSamples);
}

void prepareMode (PlateEngine& engine)
{
    preparePlateMode (engine, descriptionOf (engine));
}

void setSize (PlateEngine& engine, float sizeFactor)
{
    setPlateSize (engine, descriptionOf (engine), sizeFactor);
}

void setDecay (PlateEngine& engine)
{
    // Uses the line lengths left by the last setSize, which itself finishes by recomputing the
    // decay.
    setPlateDecay (engine, descriptionOf (engine));
}

void followRate (PlateEngine& engine) noexcept
{
    designRateCoefficients (engine, descriptionOf (engine));
}

float longestBandDecaySeconds (int mode, float decaySeconds) noexcept
{
    const ModeDescription& d = descriptionOf (mode);
    const DecayTables& t = d.decayTables != nullptr ? *d.decayTables : neutralDecayTables();
    // Osmium at 10 s looks up 1.3, 1.5 and 20 s, so the result is 20.
    return std::max ({ decaySeconds, lookUpDecayTable (t.top, decaySeconds),
                       lookUpDecayTable (t.upper, decaySeconds), lookUpDecayTable (t.low, decaySeconds) });
}
