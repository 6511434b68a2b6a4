#pragma once

// Small recursive filters run over whole blocks. Each keeps its state in a
// local variable for the duration of a block; src and dst may be the same.

// y = b0·x + z; z = b1·x − a1·y (transposed first-order section).
struct FirstOrderFilter
{
    float a1 = 0.0f, b0 = 1.0f, b1 = 0.0f, z = 0.0f;

    void processBlock (const float* src, float* dst, int n) noexcept;

    // A designed set is {b0, b1, a1}; the state is kept.
    void copyCoefficients (const float (&set)[3]) noexcept { a1 = set[2]; b0 = set[0]; b1 = set[1]; }
    void setCoefficients (float newA1, float newB0, float newB1) noexcept { a1 = newA1; b0 = newB0; b1 = newB1; }
    void reset() noexcept { z = 0.0f; }
};

// y = (1 − c)·y + c·x.
struct OnePoleLowpass
{
    float y = 0.0f;

    void processBlock (const float* src, float* dst, float c, int n) noexcept;

    // In place: x = (x − lowpass(x))·highGain + lowpass(x)·lowGain, the band
    // split used by the decay filter and the output tone.
    void processSplitBlock (float* x, float c, float highGain, float lowGain, int n) noexcept;

    // Per-sample glide toward a target: y += (target − y)·c.
    float smoothToward (float target, float c) noexcept { y += (target - y) * c; return y; }

    void reset() noexcept { y = 0.0f; }
};

// Direct form II biquad with a0 = 1.
struct BlockBiquad
{
    float a1 = 0.0f, a2 = 0.0f, b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float w1 = 0.0f, w2 = 0.0f;

    void processBlock (const float* src, float* dst, int n) noexcept;

    // A designed set is {a1, a2, b0, b1, b2}; the state is kept.
    void setCoefficients (const float (&set)[5]) noexcept
    {
        a1 = set[0]; a2 = set[1]; b0 = set[2]; b1 = set[3]; b2 = set[4];
    }
    void reset() noexcept { w1 = w2 = 0.0f; }
};
