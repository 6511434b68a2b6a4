#pragma once

#include <cstddef>
#include <emmintrin.h>

#include "HalfBandResampler.h"

// The branch loops of HalfBandResampler, written once and compiled twice: as
// they are for every processor, and inside the wider-instruction region
// (HalfRateWide.cpp), where the same operations take the three-operand
// encoding. They live in an unnamed namespace because each build is its own.
namespace
{
namespace halfband
{
    // Up to four branches side by side: lane m holds branch m, and each lane
    // does exactly the scalar arithmetic of its branch's sections, with no
    // moves between lanes.
    template <std::size_t M>
    struct BranchColumns
    {
        static_assert (M <= 4, "one branch per lane");
        __m128 a[4], d[4], s[4];

        explicit BranchColumns (HalfBandResampler::Section* const (&sections)[M]) noexcept
        {
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
            {
                alignas (16) float la[4] {}, ld[4] {}, ls[4] {};
#pragma GCC unroll 4
                for (std::size_t m = 0; m < M; ++m)
                {
                    la[m] = sections[m][k].a;
                    ld[m] = sections[m][k].d;
                    ls[m] = sections[m][k].s;
                }
                a[k] = _mm_load_ps (la);
                d[k] = _mm_load_ps (ld);
                s[k] = _mm_load_ps (ls);
            }
        }

        void store (HalfBandResampler::Section* const (&sections)[M]) const noexcept
        {
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
            {
                alignas (16) float ls[4];
                _mm_store_ps (ls, s[k]);
#pragma GCC unroll 4
                for (std::size_t m = 0; m < M; ++m)
                {
                    sections[m][k].s = ls[m];
                    sections[m][k].d = -sections[m][k].d; // the offsets alternate per block
                }
            }
        }

        // Section k of every branch on one sample.
        __m128 section (int k, __m128 x) noexcept
        {
            const __m128 w = _mm_sub_ps (_mm_add_ps (x, d[k]), _mm_mul_ps (a[k], s[k]));
            const __m128 y = _mm_add_ps (_mm_mul_ps (a[k], w), s[k]);
            s[k] = w;
            return y;
        }
    };

    // Runs branch sections[m] over n samples for each m. feed() gives the
    // next sample of every branch (lane m for branch m); take (j, y) gets
    // the outputs for sample j in the same lanes, in order. Section k works
    // on sample t − k at step t, so the four sections of a step are
    // independent and their latencies overlap.
    template <std::size_t M, class Feed, class Take>
    inline void runBranches (HalfBandResampler::Section* const (&sections)[M], int n, Feed&& feed, Take&& take) noexcept
    {
        BranchColumns<M> columns (sections);
        __m128 x[4] {}; // x[k]: the sample waiting for section k

        // Block start and end: only sections with a sample of this block run.
        auto partialStep = [&] (int t)
        {
#pragma GCC unroll 4
            for (int k = 3; k >= 0; --k)
            {
                if (t - k < 0 || t - k >= n)
                    continue;
                const __m128 y = columns.section (k, x[k]);
                if (k < 3)
                    x[k + 1] = y;
                else
                    take (t - 3, y);
            }
        };

        int t = 0;
        for (; t < n && t < 3; ++t)
        {
            x[0] = feed();
            partialStep (t);
        }

        for (; t < n; ++t)
        {
            x[0] = feed();
            const __m128 y3 = columns.section (3, x[3]);
            x[3] = columns.section (2, x[2]);
            x[2] = columns.section (1, x[1]);
            x[1] = columns.section (0, x[0]);
            take (t - 3, y3);
        }

        for (; t < n + 3; ++t)
            partialStep (t);

        columns.store (sections);
    }

    // Both sides at once, the input from source.next(), which returns the next
    // sample of the left side in lane 0 and of the right side in lane 1;
    // source.finish() is called after the last. A source that filters as it
    // goes then runs inside the resampler's loop, where its recursion
    // overlaps the branches' instead of making a pass of its own. The source
    // is taken by value so that its state stays in registers.
    // decimatePairFrom takes 2·nOut samples.
    //
    // Branch A filters the even input samples, branch B the odd ones delayed by
    // one (the sample carried from the block before first); the output is their mean.
    template <class Source>
    inline void decimatePairFrom (HalfBandResampler& left, HalfBandResampler& right, Source source,
                                  float* dstL, float* dstR, int nOut) noexcept
    {
        __m128 odd = _mm_setr_ps (left.carried, right.carried, 0.0f, 0.0f);
        const __m128 half = _mm_set1_ps (0.5f);

        for (int done = 0; done < nOut; done += HalfBandResampler::workLength)
        {
            runBranches<4> ({ left.branchA, left.branchB, right.branchA, right.branchB },
                            nOut - done < HalfBandResampler::workLength ? nOut - done : HalfBandResampler::workLength,
                            [&]
                            {
                           const __m128 even = source.next();
                           const __m128 in = _mm_unpacklo_ps (even, odd); // even L, odd L, even R, odd R
                           odd = source.next();
                           return in;
                            },
                            [&] (int j, __m128 y)
                            {
                           // Lanes 0, 2: left, right (a + b = b + a exactly).
                           const __m128 mean = _mm_mul_ps (half, _mm_add_ps (y, _mm_shuffle_ps (y, y, _MM_SHUFFLE (2, 3, 0, 1))));
                           _mm_store_ss (dstL + done + j, mean);
                           _mm_store_ss (dstR + done + j, _mm_movehl_ps (mean, mean));
                            });
        }

        alignas (16) float last[4];
        _mm_store_ps (last, odd);
        left.carried = last[0];
        right.carried = last[1];
        source.finish();
    }

    // Both branches filter every input sample; their outputs interleave (A even, B odd).
    template <class Source>
    inline void interpolatePairFrom (HalfBandResampler& left, HalfBandResampler& right, Source source,
                                     float* dstL, float* dstR, int nIn) noexcept
    {
        for (int done = 0; done < nIn; done += HalfBandResampler::workLength)
        {
            runBranches<4> ({ left.branchA, left.branchB, right.branchA, right.branchB },
                            nIn - done < HalfBandResampler::workLength ? nIn - done : HalfBandResampler::workLength,
                            [&]
                            {
                           const __m128 x = source.next();
                           return _mm_unpacklo_ps (x, x);
                            },
                            [&] (int j, __m128 y)
                            {
                           _mm_storel_pi (reinterpret_cast<__m64*> (dstL + 2 * (done + j)), y);
                           _mm_storeh_pi (reinterpret_cast<__m64*> (dstR + 2 * (done + j)), y);
                            });
        }

        // The zero-stuffed odd branch always ends on a zero.
        left.carried = 0.0f;
        right.carried = 0.0f;
        source.finish();
    }
}
}
