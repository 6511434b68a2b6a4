#pragma once

class PlateEngine;
struct ModeDescription;

// The line section (LineSection.h) with the kernels of eight lanes, for a
// processor that has them; exactly what the four-lane kernels give.
template <int N>
void runLineSectionWide (PlateEngine& e, const ModeDescription& d, const float (&mod)[16]) noexcept;
