/*
 * Takes eight delay lines through one network block in a single pass: segment A's tap plus
 * injection, the decay filter, then segment B. runSegmentPassWide tests the fit before it opens
 * the runs, picks the runPass variant by whether segment B's tap is read, and closes the runs
 * last. Inside runPass the data turn twice, from vectors of one line per half to vectors of one
 * sample for the recursive splits, and back for the writes. The engine's filter states are loaded
 * before the schedule and stored after it.
 */
#include "SegmentPassWide.h"

#include <immintrin.h>
#include <type_traits>

#include "SegmentRuns.h"
#include "../dsp/WideVectors.h"

// The fused segment pass for eight lines in vectors of eight lanes, line k
// in lane k − first. Only the functions between the markers use the wider
// instructions, and only after the caller has checked that the processor
// has them.
QUILLMOR_BEGIN_WIDE_VECTORS

#include "SkewedSplits.h"   // compiled here for the wider instructions

namespace
{
    // Reverses the four floats of each half.
    inline __m256 reversedHalves (__m256 v) noexcept { return _mm256_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3)); }

    // The 4 × 4 transpose of each half, as _MM_TRANSPOSE4_PS does it.
    inline void transposeHalves (__m256& r0, __m256& r1, __m256& r2, __m256& r3) noexcept
    {
        // Unpack and shuffle stay inside each half, so the lower four lines never mix with the
        // upper four. With a0 … a3 in a half of r0 and b, c, d in the others, r0 leaves with a0 b0
        // c0 d0.
        const __m256 t0 = _mm256_unpacklo_ps (r0, r1), t1 = _mm256_unpacklo_ps (r2, r3);
        const __m256 t2 = _mm256_unpackhi_ps (r0, r1), t3 = _mm256_unpackhi_ps (r2, r3);
        r0 = _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (1, 0, 1, 0));
        r1 = _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (3, 2, 3, 2));
        r2 = _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (1, 0, 1, 0));
        r3 = _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (3, 2, 3, 2));
    }

    inline __m256 halves (const float* lower, const float* upper) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (lower)), _mm_loadu_ps (upper), 1);
    }

    inline void storeHalves (float* lower, float* upper, __m256 v) noexcept
    {
        _mm_storeu_ps (lower, _mm256_castps256_ps128 (v));
        _mm_storeu_ps (upper, _mm256_extractf128_ps (v, 1));
    }

    // Lane for lane the arithmetic of the four-lane decay filter, with its
    // three splits a vector of four samples apart.
    template <int N, bool ReadsB>
    void runPass (PlateEngine& e, int first, SegmentRuns<8, N>& runs) noexcept
    {
        const __m256 c1 = _mm256_set1_ps (e.crossoverLow), k1 = _mm256_set1_ps (1.0f - e.crossoverLow);
        const __m256 c2 = _mm256_set1_ps (e.crossoverMid), k2 = _mm256_set1_ps (1.0f - e.crossoverMid);
        const __m256 c3 = _mm256_set1_ps (e.crossoverHigh), k3 = _mm256_set1_ps (1.0f - e.crossoverHigh);
        auto& s1 = e.crossoverStates[0];
        auto& s2 = e.crossoverStates[1];
        auto& s3 = e.crossoverStates[2];
        const int f = first;

        // The gains multiply along the cascade: a steady input settles at low, the band above the
        // first crossover gets about mid, the next mid·upper and the highest mid·upper·top, so the
        // last two are relative gains.
        const __m256 mid = _mm256_loadu_ps (e.decayMidGain + f);
        const __m256 low = _mm256_loadu_ps (e.decayLowGain + f);
        const __m256 upper = _mm256_loadu_ps (e.decayUpperRatio + f);
        const __m256 top = _mm256_loadu_ps (e.decayTopRatio + f);
        __m256 y1 = _mm256_setr_ps (s1[f].y, s1[f + 1].y, s1[f + 2].y, s1[f + 3].y, s1[f + 4].y, s1[f + 5].y, s1[f + 6].y, s1[f + 7].y);
        __m256 y2 = _mm256_setr_ps (s2[f].y, s2[f + 1].y, s2[f + 2].y, s2[f + 3].y, s2[f + 4].y, s2[f + 5].y, s2[f + 6].y, s2[f + 7].y);
        __m256 y3 = _mm256_setr_ps (s3[f].y, s3[f + 1].y, s3[f + 2].y, s3[f + 3].y, s3[f + 4].y, s3[f + 5].y, s3[f + 6].y, s3[f + 7].y);

        // Each split's outputs wait here for the next step, hence outside the lambda. They start
        // unset: step 0 fills fromFirst, step 1 reads it and fills fromSecond, and step 2 is the
        // first to read that.
        __m256 fromFirst[4], fromSecond[4];

        auto step = [&] (int j, auto runFirst, auto runSecond, auto runThird)
        {
            __m256 v[4], out[4];
            const int i = 4 * j;

            if constexpr (decltype (runFirst)::value)
            {
                // Segment A: write the block, read the tap, add the injection.
#pragma GCC unroll 4
                for (int l = 0; l < 4; ++l)
                {
                    // Runs go down in memory: samples i … i + 3 lie at offsets −i − 3 … −i, latest
                    // first. Reversing each half converts between that and the line buffers'
                    // rising order.
                    const __m256 block = reversedHalves (_mm256_insertf128_ps (
                        _mm256_castps128_ps256 (_mm_load_ps (runs.line[l] + i)), _mm_load_ps (runs.line[4 + l] + i), 1));
                    storeHalves (runs.writeA[l] - i - 3, runs.writeA[4 + l] - i - 3, block);
                    v[l] = _mm256_add_ps (reversedHalves (halves (runs.readA[l] - i - 3, runs.readA[4 + l] - i - 3)),
                                          halves (runs.inject[l] + i, runs.inject[4 + l] + i));
                }
                transposeHalves (v[0], v[1], v[2], v[3]);
            }

#pragma GCC unroll 4
            for (int t = 0; t < 4; ++t)
            {
                // The splits run last to first, so each takes its predecessor's vector from the
                // previous step before this step overwrites it. The opposite order would hand over
                // samples four too late in the block.
                if constexpr (decltype (runThird)::value)
                {
                    const __m256 a = fromSecond[t];
                    y3 = _mm256_add_ps (_mm256_mul_ps (k3, y3), _mm256_mul_ps (c3, a));
                    out[t] = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (a, y3), top), y3);
                }
                if constexpr (decltype (runSecond)::value)
                {
                    const __m256 a = fromFirst[t];
                    y2 = _mm256_add_ps (_mm256_mul_ps (k2, y2), _mm256_mul_ps (c2, a));
                    fromSecond[t] = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (a, y2), upper), y2);
                }
                if constexpr (decltype (runFirst)::value)
                {
                    const __m256 a = v[t];
                    // With c1 = 0.25, y1 = 0 and a = 1, y1 becomes 0.25 and the output 0.75·mid +
                    // 0.25·low.
                    y1 = _mm256_add_ps (_mm256_mul_ps (k1, y1), _mm256_mul_ps (c1, a));
                    fromFirst[t] = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (a, y1), mid), _mm256_mul_ps (y1, low));
                }
            }

            if constexpr (decltype (runThird)::value)
            {
                // Segment B: write the filtered samples downwards (the
                // transpose reverses them), and read its tap in the first half.
                const int o = i - 8;
                // Given last to first, the vectors come out with sample o + 3 at the lowest
                // address, and line l's samples land in out[3 − l].
                transposeHalves (out[3], out[2], out[1], out[0]);
#pragma GCC unroll 4
                for (int l = 0; l < 4; ++l)
                {
                    storeHalves (runs.writeB[l] - o - 3, runs.writeB[4 + l] - o - 3, out[3 - l]);
                    if constexpr (ReadsB)
                    {
                        const __m256 tap = reversedHalves (halves (runs.readB[l] - o - 3, runs.readB[4 + l] - o - 3));
                        // The tap reuses the line buffer eight samples behind segment A's read:
                        // step 2 reads samples 8 to 11 and overwrites 0 to 3, which step 0 has
                        // already consumed.
                        _mm_store_ps (runs.line[l] + o, _mm256_castps256_ps128 (tap));
                        _mm_store_ps (runs.line[4 + l] + o, _mm256_extractf128_ps (tap, 1));
                    }
                }
            }
        };

        runSkewedSplits<N> (step);

        alignas (32) float out[3][8];
        _mm256_store_ps (out[0], y1);
        _mm256_store_ps (out[1], y2);
        _mm256_store_ps (out[2], y3);
        for (int l = 0; l < 8; ++l)
        {
            s1[f + l].y = out[0][l];
            s2[f + l].y = out[1][l];
            s3[f + l].y = out[2][l];
        }
    }
}

template <int N>
bool runSegmentPassWide (PlateEngine& e, const ModeDescription& d, int first, const float* negativeZeros) noexcept
{
    // With 32 lines the groups at 0 and 8 read segment B's tap here, those at 16 and 24 do not.
    const bool readsB = first + 8 <= d.numLines / 2;
    if (! SegmentRuns<8, N>::fits (e, d, first, readsB))
        return false;

    SegmentRuns<8, N> runs;
    runs.open (e, d, first, readsB, negativeZeros);
    if (readsB)
        runPass<N, true> (e, first, runs);
    else
        runPass<N, false> (e, first, runs);
    runs.close (e, d, first);
    return true;
}

// The template's body is visible only here, so another block size needs its own instantiation,
// kept inside the markers.
template bool runSegmentPassWide<32> (PlateEngine&, const ModeDescription&, int, const float*) noexcept;
template bool runSegmentPassWide<64> (PlateEngine&, const ModeDescription&, int, const float*) noexcept;

QUILLMOR_END_WIDE_VECTORS
