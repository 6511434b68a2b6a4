#pragma once

class PlateEngine;

// The current mode's operations, selected by the engine's mode index. Inputs and outputs are
// pairs of pointers (left, right) that may alias, since processing runs in place.
void prepareMode (PlateEngine& engine);
void setSize (PlateEngine& engine, float sizeFactor);
void setDecay (PlateEngine& engine);
void processNormalRate (PlateEngine& engine, const float* const* inputs, float* const* outputs, int numSamples);
void processHighRate (PlateEngine& engine, const float* const* inputs, float* const* outputs, int numSamples);
