#pragma once

// A tiny constant added to a block so recursive filters fed with silence
// never decay into denormals; the sign flips after each block so no DC
// builds up.
struct DenormalOffset
{
    float value = 1.0e-15f;
};

// dst[i] = src[i] + offset for the block, then the offset changes sign.
void addDenormalOffset (DenormalOffset& offset, const float* src, float* dst, int n) noexcept;
