#pragma once

// dst = x/√(1 + x²), from a reciprocal-square-root estimate refined by one
// Newton step; four samples per step. src and dst may be the same.
void softClipBlock (const float* src, float* dst, int n) noexcept;
