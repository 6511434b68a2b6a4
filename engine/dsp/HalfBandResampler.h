#pragma once

#include <cstddef>
#include <emmintrin.h>

// Polyphase IIR half-band filter for one factor of two in either direction:
// two branches of four first-order allpass sections, all running at the
// lower rate.
class HalfBandResampler
{
public:
    static constexpr int maxSections = 6;
    // Longest run of one pass of the branches; the offsets flip after each.
    static constexpr int workLength = 128;

    // (a + z⁻¹)/(1 + a·z⁻¹) plus a sign-flipping denormal offset d.
    struct Section
    {
        float a = 0.0f;
        float s = 0.0f;
        float spare = 0.0f;
        float d = 1.0e-15f;
    };

    HalfBandResampler();

    HalfBandResampler (const HalfBandResampler&) = delete;
    HalfBandResampler& operator= (const HalfBandResampler&) = delete;

    // One section over a block (in place allowed); flips the section's offset.
    static void allpassSectionBlock (Section& section, const float* src, float* dst, int n) noexcept;

    // nIn samples in, nOut = nIn/2 out.
    void decimateBlock (const float* src, float* dst, int nIn, int nOut) noexcept;

    // nIn samples in, nOut = 2·nIn out (not in place).
    void interpolateBlock (const float* src, float* dst, int nOut, int nIn) noexcept;

    // Both sides at once (their recursions overlap); each gives exactly what
    // its own decimateBlock / interpolateBlock gives. The two must differ.
    // Interpolation cannot run in place.
    static void decimatePair (HalfBandResampler& left, HalfBandResampler& right,
                              const float* srcL, const float* srcR, float* dstL, float* dstR, int nIn, int nOut) noexcept;
    static void interpolatePair (HalfBandResampler& left, HalfBandResampler& right,
                                 const float* srcL, const float* srcR, float* dstL, float* dstR, int nOut, int nIn) noexcept;

    void setCoefficients() noexcept;

    // Clears the section states and the carried sample; the offsets keep their values.
    void reset() noexcept;

    Section branchA[maxSections];
    Section branchB[maxSections];
    int numSections = 4;
    float carried = 0.0f;
};
