#pragma once

class PlateEngine;

// The saturation and host-rate tail of a network block (WetBlockFinish.h)
// built for the eight-lane processors; call it only where
// processorHasWideVectors() holds.
template <int H>
void saturateAndFinishWetBlockWide (PlateEngine& e, const float* left, const float* right, bool noise, float trim) noexcept;
