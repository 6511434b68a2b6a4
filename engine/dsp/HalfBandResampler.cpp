/*
 * Halves or doubles a sample rate by running two chains of allpass sections at the lower rate,
 * side by side in the lanes of an SSE vector. The block methods clamp their count, then give
 * runBranches one lambda that supplies input pairs and one that stores results. Section states and
 * the carried odd sample persist between calls, so blocks of one signal must arrive in order.
 */
#include "HalfBandResampler.h"
#include "HalfBandPairLoops.h"

#include <algorithm>

namespace
{
    constexpr float branchACoefficients[4] = { 0.0358327888f, 0.272040129f, 0.572057188f, 0.827124774f };
    constexpr float branchBCoefficients[4] = { 0.134090140f, 0.424324870f, 0.706292152f, 0.941503108f };

    // Both sides read from memory.
    struct PairReader
    {
        const float* left;
        const float* right;

        __m128 next() noexcept
        {
            return _mm_unpacklo_ps (_mm_load_ss (left++), _mm_load_ss (right++));
        }

        void finish() noexcept {}
    };
}

HalfBandResampler::HalfBandResampler()
{
    setCoefficients();
}

void HalfBandResampler::setCoefficients() noexcept
{
    // Set before the loop it bounds; both tables hold four values, so a larger count would read
    // past them although the section arrays have room for six.
    numSections = 4;
    for (int k = 0; k < numSections; ++k)
    {
        branchA[k].a = branchACoefficients[k];
        branchB[k].a = branchBCoefficients[k];
    }
}

void HalfBandResampler::reset() noexcept
{
    for (int k = 0; k < numSections; ++k)
    {
        branchA[k].s = branchA[k].spare = 0.0f;
        branchB[k].s = branchB[k].spare = 0.0f;
    }

    carried = 0.0f;
}

void HalfBandResampler::allpassSectionBlock (Section& section, const float* src, float* dst, int n) noexcept
{
    const float a = section.a, d = section.d;
    float s = section.s;

    for (int i = 0; i < n; ++i)
    {
        // s is the previous w. With a = 0.5, s = 0 and d left out, inputs 1, 0 give w = 1, -0.5
        // and outputs 0.5, 0.75.
        const float w = src[i] + d - a * s;
        dst[i] = a * w + s;
        s = w;
    }

    section.s = s;
    section.d = -d;
}

void HalfBandResampler::decimateBlock (const float* src, float* dst, int nIn, int nOut) noexcept
{
    nOut = std::min (nOut, nIn / 2);
    const __m128 half = _mm_set1_ps (0.5f);
    __m128 odd = _mm_set_ss (carried);

    for (int done = 0; done < nOut; done += workLength)
    {
        halfband::runBranches<2> ({ branchA, branchB }, std::min (workLength, nOut - done),
                                  [&]
                                  {
                                      // Pairs each even sample with the odd one before it, so odd
                                      // may be replaced only afterwards: x0 … x3 following a
                                      // carried c give (x0, c) and (x2, x1), and x3 is carried on.
                                      const __m128 in = _mm_unpacklo_ps (_mm_load_ss (src++), odd);
                                      odd = _mm_load_ss (src++);
                                      return in;
                                  },
                                  [&] (int j, __m128 y)
                                  {
                                      // The shuffle swaps lanes 0 and 1, so the lowest lane of the
                                      // sum holds both branches.
                                      const __m128 mean = _mm_mul_ss (half, _mm_add_ss (y, _mm_shuffle_ps (y, y, _MM_SHUFFLE (2, 3, 0, 1))));
                                      _mm_store_ss (dst + done + j, mean);
                                  });
    }

    carried = _mm_cvtss_f32 (odd);
}

void HalfBandResampler::decimatePair (HalfBandResampler& left, HalfBandResampler& right,
                                      const float* srcL, const float* srcR, float* dstL, float* dstR,
                                      int nIn, int nOut) noexcept
{
    PairReader source { srcL, srcR };
    halfband::decimatePairFrom (left, right, source, dstL, dstR, std::min (nOut, nIn / 2));
}

void HalfBandResampler::interpolateBlock (const float* src, float* dst, int nOut, int nIn) noexcept
{
    // An odd nOut rounds down: 7 allows three inputs and leaves the seventh output unwritten.
    nIn = std::min (nIn, nOut / 2);

    for (int done = 0; done < nIn; done += workLength)
    {
        halfband::runBranches<2> ({ branchA, branchB }, std::min (workLength, nIn - done),
                                  [&]
                                  {
                                      const __m128 x = _mm_load_ss (src++);
                                      // Both branches filter the same sample; their two results
                                      // become neighbouring outputs, without the halving that
                                      // decimation applies.
                                      return _mm_unpacklo_ps (x, x);
                                  },
                                  [&] (int j, __m128 y) { _mm_storel_pi (reinterpret_cast<__m64*> (dst + 2 * (done + j)), y); });
    }

    // The zero-stuffed odd branch always ends on a zero.
    carried = 0.0f;
}

void HalfBandResampler::interpolatePair (HalfBandResampler& left, HalfBandResampler& right,
                                         const float* srcL, const float* srcR, float* dstL, float* dstR,
                                         int nOut, int nIn) noexcept
{
    PairReader source { srcL, srcR };
    halfband::interpolatePairFrom (left, right, source, dstL, dstR, std::min (nIn, nOut / 2));
}
