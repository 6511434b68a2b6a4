#include "HalfBandResampler.h"

#include <algorithm>

namespace
{
    constexpr float branchACoefficients[4] = { 0.0358327888f, 0.272040129f, 0.572057188f, 0.827124774f };
    constexpr float branchBCoefficients[4] = { 0.134090140f, 0.424324870f, 0.706292152f, 0.941503108f };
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

void HalfBandResampler::runBranch (Section* branch, float* block, int n) noexcept
{
    for (int k = 0; k < numSections; ++k)
        allpassSectionBlock (branch[k], block, block, n);
}

void HalfBandResampler::decimateBlock (const float* src, float* dst, int nIn, int nOut) noexcept
{
    nOut = std::min (nOut, nIn / 2);

    for (int done = 0; done < nOut; done += workLength)
    {
        const int count = std::min (workLength, nOut - done);
        const float* x = src + 2 * done;
        float* even = evenWork.get();
        float* odd = oddWork.get();

        odd[0] = carried;
        even[0] = x[0];
        for (int i = 1; i < count; ++i)
        {
            even[i] = x[2 * i];
            odd[i] = x[2 * i - 1];
        }
        carried = x[2 * count - 1];

        runBranch (branchA, even, count);
        runBranch (branchB, odd, count);

        float* out = dst + done;
        for (int i = 0; i < count; ++i)
            out[i] = 0.5f * (even[i] + odd[i]);
    }
}

void HalfBandResampler::interpolateBlock (const float* src, float* dst, int nOut, int nIn) noexcept
{
    nIn = std::min (nIn, nOut / 2);

    for (int done = 0; done < nIn; done += workLength)
    {
        const int count = std::min (workLength, nIn - done);
        float* a = branchAWork.get();
        float* b = branchBWork.get();

        std::copy (src + done, src + done + count, a);
        std::copy (src + done, src + done + count, b);
        runBranch (branchA, a, count);
        runBranch (branchB, b, count);

        float* out = dst + 2 * done;
        for (int i = 0; i < count; ++i)
        {
            out[2 * i] = a[i];
            out[2 * i + 1] = b[i];
        }
    }

    // The zero-stuffed odd branch always ends on a zero.
    carried = 0.0f;
}
