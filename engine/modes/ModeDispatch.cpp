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
        nullptr,             // Cobalt
        nullptr,             // Brass
        nullptr,             // Copper
        nullptr,             // Aluminum
        nullptr,             // Unobtanium
        nullptr,             // Osmium
        adamantiumDescription,   // Adamantium
        nullptr,             // Titanium
        radiumDescription,   // Radium
        nullptr,             // Lithium
    };

    const ModeDescription* descriptionOf (int mode) noexcept
    {
        if (mode < 0 || mode >= numPlateModes || modeTable[mode] == nullptr)
            return nullptr;
        return &modeTable[mode]();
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
        const bool above = e.hostRate > 50000.0f;
        if (isFullRateMode (e.mode))
            e.internalRate = above ? e.hostRate * 0.5f : e.hostRate;
        else
            e.internalRate = above ? e.hostRate * 0.25f : e.hostRate * 0.5f;
        e.networkBlock = isFullRateMode (e.mode) ? 64.0f : 32.0f;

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

bool isFullRateMode (int mode) noexcept
{
    return mode >= osmiumMode && mode <= radiumMode;
}

void processNormalRate (PlateEngine& engine, const float* const* inputs, float* const* outputs, int numSamples)
{
    if (const auto* d = descriptionOf (engine.mode))
        processPlate (engine, *d, false, inputs, outputs, numSamples);
    else
        passThroughDry (inputs, outputs, numSamples);
}

void processHighRate (PlateEngine& engine, const float* const* inputs, float* const* outputs, int numSamples)
{
    if (const auto* d = descriptionOf (engine.mode))
        processPlate (engine, *d, true, inputs, outputs, numSamples);
    else
        passThroughDry (inputs, outputs, numSamples);
}

void prepareMode (PlateEngine& engine)
{
    if (const auto* d = descriptionOf (engine.mode))
        preparePlateMode (engine, *d);
    else
        prepareDryMode (engine);
}

void setSize (PlateEngine& engine, float sizeFactor)
{
    if (const auto* d = descriptionOf (engine.mode))
        setPlateSize (engine, *d, sizeFactor);
}

void setDecay (PlateEngine& engine)
{
    if (const auto* d = descriptionOf (engine.mode))
        setPlateDecay (engine, *d);
}
