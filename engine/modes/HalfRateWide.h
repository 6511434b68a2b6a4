#pragma once

class PlateEngine;
class HalfBandResampler;

// The first decimator of a network block with the pre-emphasis inside it,
// and the first interpolator with the tone inside it (HalfBandPairLoops.h,
// PlateSources.h), built for the eight-lane processors; call them only where
// processorHasWideVectors() holds. first points at the left side's
// resampler, the right side's follows it.
template <bool Noise>
void decimateWithPreEmphasisWide (PlateEngine& e, HalfBandResampler* first, float* dstL, float* dstR, int nOut) noexcept;

void interpolateWithToneWide (PlateEngine& e, HalfBandResampler* first, const float* left, const float* right,
                              float* dstL, float* dstR, int nIn) noexcept;
