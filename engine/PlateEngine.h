#pragma once

#include "core/ParameterInfo.h"

#include <atomic>

// All reverb state of one plug-in instance. Placeholder frame: parameters and rates only.
class PlateEngine
{
public:
    PlateEngine();
    ~PlateEngine();

    PlateEngine (const PlateEngine&) = delete;
    PlateEngine& operator= (const PlateEngine&) = delete;

    void setParameterNormalized (int index, float value);
    float getDefaultNormalized (int index) const;
    void parameterChanged (int index);
    void setSampleRate (int rate);
    void reset();

    ParameterInfo parameters[numParameters];

    std::atomic<bool> modeReady { true };
    int mode = 0;
    int lastMode = 0;
    bool highRate = false;
    float hostRate = 48000.0f;
    float internalRate = 24000.0f;
    float networkBlock = 32.0f;
};
