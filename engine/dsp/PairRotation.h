#pragma once

#include "AlignedBuffer.h"

// Rotates a pair of 32-sample blocks by an angle θ:
// (a, b) → (a·cos θ − b·sin θ, a·sin θ + b·cos θ). Each record owns two aligned
// work buffers, so a block can be rotated in place. A new record holds the
// identity (θ = 0) until setAngle is called.
struct PairRotation
{
    static constexpr int blockLength = 32;

    float sine = 0.0f;
    float cosine = 1.0f;
    float negSine = -0.0f;

    PairRotation();

    PairRotation (const PairRotation&) = delete;
    PairRotation& operator= (const PairRotation&) = delete;

    void setAngle (float theta) noexcept;

    // a, b, outA and outB are 16-byte aligned blocks of 32 floats; outA may be a
    // and outB may be b. a is read only before outA is written and b only
    // before outB, so in place and out of place give the same result.
    void processBlock (const float* a, const float* b, float* outA, float* outB) noexcept;

private:
    AlignedBuffer scratchA, scratchB;   // 64 floats each
};
