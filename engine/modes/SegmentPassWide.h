#pragma once

class PlateEngine;
struct ModeDescription;

// The fused segment pass (segment A with its injection, the decay filter,
// segment B and the output taps) for the eight lines first … first + 7 in
// vectors of eight lanes, for a processor that has them; exactly what the
// four-lane pass gives. Returns false, touching nothing, when the lines do
// not fit the fused pass. negativeZeros is a network block of −0.
template <int N>
bool runSegmentPassWide (PlateEngine& e, const ModeDescription& d, int first, const float* negativeZeros) noexcept;
