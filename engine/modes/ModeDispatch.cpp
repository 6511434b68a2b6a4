#include "ModeDispatch.h"

#include "../PlateEngine.h"
#include "ModeDescriptions.h"

#include <initializer_list>

namespace
{
    using DescriptionGetter = const ModeDescription& (*)();

    // Modes without a model yet are null: they pass audio through dry.
    const DescriptionGetter modeTable[numPlateModes]
    {
        chromeDescription,   // Chrome
        steelDescription,    // Steel
        cobaltDescription,   // Cobalt
        brassDescription,    // Brass
        copperDescription,   // Copper
        aluminumDescription, // Aluminum
        unobtaniumDescription, // Unobtanium
        osmiumDescription,     // Osmium
        adamantiumDescription, // Adamantium
        titaniumDescription,   // Titanium
        radiumDescription,     // Radium
        lithiumDescription,  // Lithium
    };

    const ModeDescription* descriptionOf (int mode) noexcept
    {
        if (mode < 0 || mode >= numPlateModes || modeTable[mode] == nullptr)
            return nullptr;
        return &modeTable[mode]();
    }

    const ModeDescription* descriptionOf (const PlateEngine& e) noexcept
    {
        return e.descriptionOverride != nullptr ? e.descriptionOverride : descriptionOf (e.mode);
    }

    void passThroughDry (const float* const* inputs, float* const* outputs, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float left = inputs[0][i];
            const float right = inputs[1][i];
            outputs[0][i] = left;
            outputs[1][i] = right;
        }
    }

    // Stands in for the set-up of a mode without a model: the rates of its class, then ready.
    void prepareDryMode (PlateEngine& e) noexcept
    {
        e.reset();
        e.applyRateClass (isFullRateMode (e));

        // What follows the internal rate must follow it here too.
        for (int index : { modRateIndex, modDepthIndex, highEQFreqIndex, highEQGainIndex, lowEQFreqIndex, lowEQGainIndex, preDelayIndex })
            e.parameterChanged (index);

        e.modeReady.store (true, std::memory_order_release);
    }
}

bool hasModeModel (int mode) noexcept
{
    return descriptionOf (mode) != nullptr;
}

bool isFullRateMode (const PlateEngine& engine) noexcept
{
    if (const auto* d = descriptionOf (engine))
        return d->fullRate;
    return engine.mode >= osmiumMode && engine.mode <= radiumMode;
}

void processNormalRate (PlateEngine& engine, const float* const* inputs, float* const* outputs, int numSamples)
{
    if (const auto* d = descriptionOf (engine))
        processPlate (engine, *d, false, inputs, outputs, numSamples);
    else
        passThroughDry (inputs, outputs, numSamples);
}

void processHighRate (PlateEngine& engine, const float* const* inputs, float* const* outputs, int numSamples)
{
    if (const auto* d = descriptionOf (engine))
        processPlate (engine, *d, true, inputs, outputs, numSamples);
    else
        passThroughDry (inputs, outputs, numSamples);
}

void prepareMode (PlateEngine& engine)
{
    if (const auto* d = descriptionOf (engine))
        preparePlateMode (engine, *d);
    else
        prepareDryMode (engine);
}

void setSize (PlateEngine& engine, float sizeFactor)
{
    if (const auto* d = descriptionOf (engine))
        setPlateSize (engine, *d, sizeFactor);
}

void setDecay (PlateEngine& engine)
{
    if (const auto* d = descriptionOf (engine))
        setPlateDecay (engine, *d);
}

void followRate (PlateEngine& engine) noexcept
{
    if (const auto* d = descriptionOf (engine))
        designRateCoefficients (engine, *d);
}
