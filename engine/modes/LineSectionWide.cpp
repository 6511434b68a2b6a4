#include "LineSectionWide.h"

#include <cstddef>
#include <immintrin.h>
#include <type_traits>

#include "../PlateEngine.h"
#include "PlatePipeline.h"
#include "SegmentRuns.h"
#include "../dsp/WideVectors.h"

// The line section compiled for eight lanes. Only what is defined between the
// markers uses the wider instructions, and only after the caller has checked
// that the processor has them. Everything with a name outside this file is
// included above, so none of it is compiled for the wider instructions here.
QUILLMOR_BEGIN_WIDE_VECTORS

// Compiled here for the wider instructions (each lives in an unnamed namespace).
#include "../dsp/Lanes.h"
#include "../dsp/WideLanes.h"
#include "../dsp/ModulatedReadWide.h"
#include "SkewedSplits.h"
#include "LineSection.h"

template <int N>
void runLineSectionWide (PlateEngine& e, const ModeDescription& d, const float (&mod)[16]) noexcept
{
    runLineSection<Lanes8, N> (e, d, mod);
}

template <int N, int L, PairStep step>
void mixLinesWide (PlateEngine& e) noexcept
{
    mixLines<Lanes8, N, L, step> (e);
}

template void mixLinesWide<32, 16, PairStep::swap> (PlateEngine&) noexcept;
template void mixLinesWide<32, 16, PairStep::none> (PlateEngine&) noexcept;
template void mixLinesWide<32, 16, PairStep::rotate> (PlateEngine&) noexcept;
template void mixLinesWide<32, 32, PairStep::swap> (PlateEngine&) noexcept;
template void mixLinesWide<32, 32, PairStep::none> (PlateEngine&) noexcept;
template void mixLinesWide<32, 32, PairStep::rotate> (PlateEngine&) noexcept;
template void mixLinesWide<64, 16, PairStep::swap> (PlateEngine&) noexcept;
template void mixLinesWide<64, 16, PairStep::none> (PlateEngine&) noexcept;
template void mixLinesWide<64, 16, PairStep::rotate> (PlateEngine&) noexcept;
template void mixLinesWide<64, 32, PairStep::swap> (PlateEngine&) noexcept;
template void mixLinesWide<64, 32, PairStep::none> (PlateEngine&) noexcept;
template void mixLinesWide<64, 32, PairStep::rotate> (PlateEngine&) noexcept;

template void runLineSectionWide<32> (PlateEngine&, const ModeDescription&, const float (&)[16]) noexcept;
template void runLineSectionWide<64> (PlateEngine&, const ModeDescription&, const float (&)[16]) noexcept;

QUILLMOR_END_WIDE_VECTORS
