#include "HalfBandResampler.h"

#include <algorithm>
#include <emmintrin.h>

namespace
{
    constexpr float branchACoefficients[4] = { 0.0358327888f, 0.272040129f, 0.572057188f, 0.827124774f };
    constexpr float branchBCoefficients[4] = { 0.134090140f, 0.424324870f, 0.706292152f, 0.941503108f };

    // The four sections of a branch as one vector: lane k holds section k.
    // Lane k works on sample τ − k at step τ (a wavefront), so every step
    // runs all four sections at once while each lane does exactly the scalar
    // arithmetic of its section.
    struct BranchLanes
    {
        __m128 a, d, s, y;

        void load (const HalfBandResampler::Section* sections) noexcept
        {
            a = _mm_setr_ps (sections[0].a, sections[1].a, sections[2].a, sections[3].a);
            d = _mm_setr_ps (sections[0].d, sections[1].d, sections[2].d, sections[3].d);
            s = _mm_setr_ps (sections[0].s, sections[1].s, sections[2].s, sections[3].s);
            y = _mm_setzero_ps();
        }

        void store (HalfBandResampler::Section* sections) const noexcept
        {
            alignas (16) float states[4];
            _mm_store_ps (states, s);
            for (int k = 0; k < 4; ++k)
            {
                sections[k].s = states[k];
                sections[k].d = -sections[k].d; // the offsets alternate per block
            }
        }

        // Feeds one new sample into section 0 and each section's last output
        // into the next; returns section 3's output (for sample τ − 3).
        float step (float input) noexcept
        {
            const __m128 shifted = _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (y), 4));
            const __m128 x = _mm_move_ss (shifted, _mm_set_ss (input));
            const __m128 w = _mm_sub_ps (_mm_add_ps (x, d), _mm_mul_ps (a, s));
            y = _mm_add_ps (_mm_mul_ps (a, w), s);
            s = w;
            return _mm_cvtss_f32 (_mm_shuffle_ps (y, y, _MM_SHUFFLE (3, 3, 3, 3)));
        }

        // As step, but only lanes in `valid` keep their new state (block start and end).
        float maskedStep (float input, __m128 valid) noexcept
        {
            const __m128 oldState = s;
            const float out = step (input);
            s = _mm_or_ps (_mm_and_ps (valid, s), _mm_andnot_ps (valid, oldState));
            return out;
        }
    };

    // Lanes k with 0 <= step − k < n.
    __m128 validLanes (int stepIndex, int n) noexcept
    {
        const __m128i lane = _mm_setr_epi32 (0, 1, 2, 3);
        const __m128i t = _mm_sub_epi32 (_mm_set1_epi32 (stepIndex), lane);
        const __m128i ok = _mm_and_si128 (_mm_cmpgt_epi32 (t, _mm_set1_epi32 (-1)), _mm_cmplt_epi32 (t, _mm_set1_epi32 (n)));
        return _mm_castsi128_ps (ok);
    }

    // Runs branch sections[m] in place over blocks[m], n samples each; the M
    // wavefronts are interleaved so their latencies overlap.
    template <int M>
    void runBranches (HalfBandResampler::Section* const (&sections)[M], float* const (&blocks)[M], int n) noexcept
    {
        BranchLanes lanes[M];
        for (int m = 0; m < M; ++m)
            lanes[m].load (sections[m]);
        const int steps = n + 3;

        for (int t = 0; t < steps; ++t)
        {
            float out[M];

            if (t >= 3 && t < n)
            {
#pragma GCC unroll 4
                for (int m = 0; m < M; ++m)
                    out[m] = lanes[m].step (blocks[m][t]);
            }
            else
            {
                const __m128 valid = validLanes (t, n);
#pragma GCC unroll 4
                for (int m = 0; m < M; ++m)
                    out[m] = lanes[m].maskedStep (t < n ? blocks[m][t] : 0.0f, valid);
            }

            if (t >= 3)
#pragma GCC unroll 4
                for (int m = 0; m < M; ++m)
                    blocks[m][t - 3] = out[m];
        }

        for (int m = 0; m < M; ++m)
            lanes[m].store (sections[m]);
    }
}

HalfBandResampler::HalfBandResampler()
{
    setCoefficients();
}

void HalfBandResampler::setCoefficients() noexcept
{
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
    evenWork.zero();
    oddWork.zero();
    branchAWork.zero();
    branchBWork.zero();
}

void HalfBandResampler::allpassSectionBlock (Section& section, const float* src, float* dst, int n) noexcept
{
    const float a = section.a, d = section.d;
    float s = section.s;

    for (int i = 0; i < n; ++i)
    {
        const float w = src[i] + d - a * s;
        dst[i] = a * w + s;
        s = w;
    }

    section.s = s;
    section.d = -d;
}

void HalfBandResampler::splitForDecimation (const float* x, int count) noexcept
{
    float* even = evenWork.get();
    float* odd = oddWork.get(); // odd[i] = x[2i − 1]; odd[count] becomes the carried sample

    odd[0] = carried;
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128 lo = _mm_loadu_ps (x + 2 * i);
        const __m128 hi = _mm_loadu_ps (x + 2 * i + 4);
        _mm_store_ps (even + i, _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (2, 0, 2, 0)));
        _mm_storeu_ps (odd + i + 1, _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 1, 3, 1)));
    }
    for (; i < count; ++i)
    {
        even[i] = x[2 * i];
        odd[i + 1] = x[2 * i + 1];
    }
    carried = odd[count];
}

void HalfBandResampler::sumDecimation (float* out, int count) const noexcept
{
    const float* even = evenWork.get();
    const float* odd = oddWork.get();
    const __m128 half = _mm_set1_ps (0.5f);
    int i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps (out + i, _mm_mul_ps (half, _mm_add_ps (_mm_load_ps (even + i), _mm_loadu_ps (odd + i))));
    for (; i < count; ++i)
        out[i] = 0.5f * (even[i] + odd[i]);
}

void HalfBandResampler::decimateBlock (const float* src, float* dst, int nIn, int nOut) noexcept
{
    nOut = std::min (nOut, nIn / 2);

    for (int done = 0; done < nOut; done += workLength)
    {
        const int count = std::min (workLength, nOut - done);
        splitForDecimation (src + 2 * done, count);
        runBranches<2> ({ branchA, branchB }, { evenWork.get(), oddWork.get() }, count);
        sumDecimation (dst + done, count);
    }
}

void HalfBandResampler::decimatePair (HalfBandResampler& left, HalfBandResampler& right,
                                      const float* srcL, const float* srcR, float* dstL, float* dstR,
                                      int nIn, int nOut) noexcept
{
    nOut = std::min (nOut, nIn / 2);

    for (int done = 0; done < nOut; done += workLength)
    {
        const int count = std::min (workLength, nOut - done);
        left.splitForDecimation (srcL + 2 * done, count);
        right.splitForDecimation (srcR + 2 * done, count);
        runBranches<4> ({ left.branchA, left.branchB, right.branchA, right.branchB },
                        { left.evenWork.get(), left.oddWork.get(), right.evenWork.get(), right.oddWork.get() }, count);
        left.sumDecimation (dstL + done, count);
        right.sumDecimation (dstR + done, count);
    }
}

void HalfBandResampler::interleaveInterpolation (float* out, int count) const noexcept
{
    const float* a = branchAWork.get();
    const float* b = branchBWork.get();
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128 va = _mm_load_ps (a + i), vb = _mm_load_ps (b + i);
        _mm_storeu_ps (out + 2 * i, _mm_unpacklo_ps (va, vb));
        _mm_storeu_ps (out + 2 * i + 4, _mm_unpackhi_ps (va, vb));
    }
    for (; i < count; ++i)
    {
        out[2 * i] = a[i];
        out[2 * i + 1] = b[i];
    }
}

void HalfBandResampler::interpolateBlock (const float* src, float* dst, int nOut, int nIn) noexcept
{
    nIn = std::min (nIn, nOut / 2);

    for (int done = 0; done < nIn; done += workLength)
    {
        const int count = std::min (workLength, nIn - done);
        std::copy (src + done, src + done + count, branchAWork.get());
        std::copy (src + done, src + done + count, branchBWork.get());
        runBranches<2> ({ branchA, branchB }, { branchAWork.get(), branchBWork.get() }, count);
        interleaveInterpolation (dst + 2 * done, count);
    }

    // The zero-stuffed odd branch always ends on a zero.
    carried = 0.0f;
}

void HalfBandResampler::interpolatePair (HalfBandResampler& left, HalfBandResampler& right,
                                         const float* srcL, const float* srcR, float* dstL, float* dstR,
                                         int nOut, int nIn) noexcept
{
    nIn = std::min (nIn, nOut / 2);

    for (int done = 0; done < nIn; done += workLength)
    {
        const int count = std::min (workLength, nIn - done);
        std::copy (srcL + done, srcL + done + count, left.branchAWork.get());
        std::copy (srcL + done, srcL + done + count, left.branchBWork.get());
        std::copy (srcR + done, srcR + done + count, right.branchAWork.get());
        std::copy (srcR + done, srcR + done + count, right.branchBWork.get());
        runBranches<4> ({ left.branchA, left.branchB, right.branchA, right.branchB },
                        { left.branchAWork.get(), left.branchBWork.get(), right.branchAWork.get(), right.branchBWork.get() }, count);
        left.interleaveInterpolation (dstL + 2 * done, count);
        right.interleaveInterpolation (dstR + 2 * done, count);
    }

    left.carried = 0.0f;
    right.carried = 0.0f;
}
