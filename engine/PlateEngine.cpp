#include "engine/PlateEngine.h"

#include <cmath>

PlateEngine::PlateEngine()
{
    for (int i = 0; i < numParameters; ++i)
        initParameterInfo (parameters[i], i);
}

PlateEngine::~PlateEngine() = default;

void PlateEngine::setParameterNormalized (int index, float value)
{
    if (index < 0 || index >= numParameters || ! std::isfinite (value))
        return;
    value = std::fmin (std::fmax (value, 0.0f), 1.0f);
    auto& info = parameters[index];
    if (value == info.normalisedValue)
        return;
    info.normalisedValue = value;
    toPlain (info);
    parameterChanged (index);
}

float PlateEngine::getDefaultNormalized (int index) const
{
    return (index >= 0 && index < numParameters) ? defaultNormalized (parameters[index]) : 0.0f;
}

void PlateEngine::parameterChanged (int index)
{
    if (index == typeIndex)
        mode = plateModeFromType (parameters[typeIndex].plainValue);
}

void PlateEngine::setSampleRate (int rate)
{
    if (rate <= 0 || (float) rate == hostRate)
        return;
    hostRate = (float) rate;
    highRate = hostRate > 50000.0f;
    reset();
}

void PlateEngine::reset() {}
