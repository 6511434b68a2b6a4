#pragma once

class PlateEngine;
struct ModeDescription;
enum class PairStep;

// The line section (LineSection.h) with the kernels of eight lanes, for a
// processor that has them; exactly what the four-lane kernels give.
template <int N>
void runLineSectionWide (PlateEngine& e, const ModeDescription& d, const float (&mod)[16]) noexcept;

// The feedback mix of L lines (LineSection.h) in vectors of eight lanes.
template <int N, int L, PairStep step>
void mixLinesWide (PlateEngine& e) noexcept;
