#include "DelayLine.h"

#include <immintrin.h>
#include <type_traits>

#include "WideVectors.h"

// The input-diffusion chains eight samples at a time and the modulated read of
// eight lines in one vector of eight lanes. Only the
// functions between the markers use the wider instructions, and only after the
// caller has checked that the processor has them.
QUILLMOR_BEGIN_WIDE_VECTORS

// The eight-lane type and the kernel written for every width, compiled here
// for the wider instructions.
#include "WideLanes.h"
#include "AllpassChainKernel.h"
#include "ModulatedReadKernel.h"
#include "ModulatedReadWide.h"

void ModDelayLine::allpassChainPairWide (ModDelayLine* lines, int stages, const float* srcLeft, const float* srcRight,
                                         float* const* dst, int n, const int* delays, const float* gains) noexcept
{
    allpassChainLanes<Lanes8> (lines, stages, srcLeft, srcRight, dst, n, delays, gains);
}

void ModDelayLine::readModulatedWide (ModDelayLine* const* lines, float* const* dst, int n,
                                      const float* targetDelays, float rampStep) noexcept
{
    readModulatedLanes<Lanes8, 1> (lines, dst, n, targetDelays, rampStep);
}

QUILLMOR_END_WIDE_VECTORS
