#include "HalfRateWide.h"

#include <cstddef>
#include <emmintrin.h>
#include <immintrin.h>

#include "../PlateEngine.h"
#include "../dsp/WideVectors.h"

// The resamplers' branch loops and their sources compiled for the wider
// instructions: the same operations, without the register copies that the
// two-operand encoding needs.
QUILLMOR_BEGIN_WIDE_VECTORS

#include "../dsp/HalfBandPairLoops.h"
#include "PlateSources.h"

template <bool Noise>
void decimateWithPreEmphasisWide (PlateEngine& e, HalfBandResampler* first, float* dstL, float* dstR, int nOut) noexcept
{
    halfband::decimatePairFrom (first[0], first[1], PreEmphasisSource<Noise> { e, e.noiseBuffers[0], e.noiseBuffers[1] }, dstL, dstR, nOut);
}

template void decimateWithPreEmphasisWide<false> (PlateEngine&, HalfBandResampler*, float*, float*, int) noexcept;
template void decimateWithPreEmphasisWide<true> (PlateEngine&, HalfBandResampler*, float*, float*, int) noexcept;

void interpolateWithToneWide (PlateEngine& e, HalfBandResampler* first, const float* left, const float* right,
                              float* dstL, float* dstR, int nIn) noexcept
{
    halfband::interpolatePairFrom (first[0], first[1], ToneSource { e, left, right }, dstL, dstR, nIn);
}

QUILLMOR_END_WIDE_VECTORS
