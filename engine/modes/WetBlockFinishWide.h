#pragma once

class PlateEngine;

// The saturation and host-rate tail of a network block (WetBlockFinish.h)
// built for the eight-lane processors; call it only where
// processorHasWideVectors() holds.
template <int H>
void saturateAndFinishWetBlockWide (PlateEngine& e, const float* left, const float* right, bool noise, float trim) noexcept;

// The full-rate tone with the peaking filters where peak is set (WetBlockFinish.h),
// for the same processors.
template <int N>
void shapeToneAndPeakWide (PlateEngine& e, float* left, float* right, bool peak) noexcept;
