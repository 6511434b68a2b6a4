#include "engine/modes/ModeDispatch.h"

#include "engine/PlateEngine.h"

namespace
{
void passThrough (const float* const* inputs, float* const* outputs, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float left = inputs[0][i];
        const float right = inputs[1][i];
        outputs[0][i] = left;
        outputs[1][i] = right;
    }
}
} // namespace

void prepareMode (PlateEngine& engine) { engine.modeReady.store (true, std::memory_order_release); }
void setSize (PlateEngine& engine, float) { setDecay (engine); }
void setDecay (PlateEngine&) {}

void processNormalRate (PlateEngine&, const float* const* inputs, float* const* outputs, int numSamples)
{
    passThrough (inputs, outputs, numSamples);
}

void processHighRate (PlateEngine&, const float* const* inputs, float* const* outputs, int numSamples)
{
    passThrough (inputs, outputs, numSamples);
}
