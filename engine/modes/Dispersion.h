#pragma once

#include "../dsp/Filters.h"

// The dispersion stage of a network block of N samples (32 or 64): x0 passes
// in place through the first-order allpasses left[0 … stagesLeft − 1], x1
// through right[0 … stagesRight − 1], each chain in ascending order. Both
// chains run side by side in vectors of eight lanes where the processor has
// them (unless wideVectors is false), else of four; either gives exactly
// what the stages give one after another.
template <int N>
void disperseBlock (FirstOrderFilter* left, int stagesLeft, float* x0,
                    FirstOrderFilter* right, int stagesRight, float* x1, bool wideVectors = true) noexcept;
