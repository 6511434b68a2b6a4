#include "WetBlockFinishWide.h"

#include <emmintrin.h>
#include <immintrin.h>

#include "../PlateEngine.h"
#include "../dsp/WideVectors.h"

// The tail compiled for the wider instructions: the same operations, without
// the register copies that the two-operand encoding needs.
QUILLMOR_BEGIN_WIDE_VECTORS

#include "WetBlockFinish.h"

template <int H>
void saturateAndFinishWetBlockWide (PlateEngine& e, const float* left, const float* right, bool noise, float trim) noexcept
{
    wetblock::saturateAndFinishWetBlock<H> (e, left, right, noise, trim);
}

template void saturateAndFinishWetBlockWide<64> (PlateEngine&, const float*, const float*, bool, float) noexcept;
template void saturateAndFinishWetBlockWide<128> (PlateEngine&, const float*, const float*, bool, float) noexcept;

template <int N>
void shapeToneAndPeakWide (PlateEngine& e, float* left, float* right, bool peak) noexcept
{
    wetblock::shapeToneAndPeak<N> (e, left, right, peak);
}

template void shapeToneAndPeakWide<64> (PlateEngine&, float*, float*, bool) noexcept;

QUILLMOR_END_WIDE_VECTORS
