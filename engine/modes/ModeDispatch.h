#pragma once

class PlateEngine;

// The five operations of every plate mode, reached through engine.mode.
// inputs and outputs are {left, right}; they may alias (in-place processing),
// and with one output channel both output pointers are the same.
void processNormalRate (PlateEngine& engine, const float* const* inputs, float* const* outputs, int numSamples);
void processHighRate (PlateEngine& engine, const float* const* inputs, float* const* outputs, int numSamples);
void prepareMode (PlateEngine& engine);
void setSize (PlateEngine& engine, float sizeFactor);
void setDecay (PlateEngine& engine);

// After a change of host rate: the current mode's rate-dependent coefficients
// as its prepareMode would design them at the new rates.
void followRate (PlateEngine& engine) noexcept;

// Whether the engine's current mode is of the full-rate class: its network
// runs at the host rate (half of it above 50 kHz), the others' at half (a quarter).
bool isFullRateMode (const PlateEngine& engine) noexcept;

// The longest 60 dB decay time of any band of `mode` at Decay `decaySeconds` (the mode's decay
// tables; the mid band decays in the Decay time itself).
float longestBandDecaySeconds (int mode, float decaySeconds) noexcept;
