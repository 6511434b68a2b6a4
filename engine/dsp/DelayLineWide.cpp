#include "DelayLine.h"

#include <immintrin.h>

#include "WideVectors.h"

// The modulated read of eight lines in one vector of eight lanes. Only the
// function between the markers uses the wider instructions, and only after the
// caller has checked that the processor has them.
QUILLMOR_BEGIN_WIDE_VECTORS

// Lane for lane the arithmetic of readModulatedGroups, so every line gets
// exactly what its own modulated read gives. n must be a multiple of four.
void ModDelayLine::readModulatedWide (ModDelayLine* const* lines, float* const* dst, int n,
                                      const float* targetDelays, float rampStep) noexcept
{
    const float* bufs[8];
    alignas (32) int lengths[8], writeIndices[8];
    alignas (32) float last[8], outputs[8];

    for (int l = 0; l < 8; ++l)
    {
        bufs[l] = lines[l]->data();
        lengths[l] = lines[l]->length;
        writeIndices[l] = lines[l]->writeIndex;
        last[l] = lines[l]->lastDelay;
        outputs[l] = lines[l]->lastOutput;
    }

    const __m256 scale = _mm256_set1_ps (256.0f), unscale = _mm256_set1_ps (1.0f / 256.0f);
    const __m256 one = _mm256_set1_ps (1.0f), cap = _mm256_set1_ps (0.99f);
    const __m256i step1 = _mm256_set1_epi32 (1);
    const __m256i lastPair = _mm256_sub_epi32 (_mm256_load_si256 (reinterpret_cast<const __m256i*> (lengths)), _mm256_set1_epi32 (2));
    const __m256 inc = _mm256_mul_ps (_mm256_sub_ps (_mm256_loadu_ps (targetDelays), _mm256_load_ps (last)), _mm256_set1_ps (rampStep));
    __m256i base = _mm256_load_si256 (reinterpret_cast<const __m256i*> (writeIndices));   // writeIndex − s
    __m256 d = _mm256_load_ps (last);
    __m256 y = _mm256_load_ps (outputs);

    auto pairOf = [&bufs] (const int* js, int l) noexcept
    {
        return _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (bufs[l] + js[l])),
                             reinterpret_cast<const __m64*> (bufs[l + 1] + js[l + 1]));   // a_l b_l a_l+1 b_l+1
    };

    for (int s = 0; s < n; s += 4)
    {
        __m256 out[4];

#pragma GCC unroll 4
        for (int step = 0; step < 4; ++step)
        {
            d = _mm256_add_ps (d, inc);
            const __m256i whole = _mm256_cvttps_epi32 (d);
            const __m256 frac = _mm256_sub_ps (d, _mm256_cvtepi32_ps (whole));
            __m256i slot = _mm256_cvttps_epi32 (_mm256_mul_ps (frac, scale));
            slot = _mm256_andnot_si256 (_mm256_srai_epi32 (slot, 31), slot);   // a negative fraction reads entry 0
            const __m256i j = _mm256_add_epi32 (whole, base);   // not yet wrapped
            base = _mm256_sub_epi32 (base, step1);

            const __m256 f = _mm256_mul_ps (_mm256_cvtepi32_ps (slot), unscale);
            const __m256 eta = _mm256_min_ps (_mm256_div_ps (_mm256_sub_ps (one, f), _mm256_add_ps (one, f)), cap);

            alignas (32) int js[8];
            _mm256_store_si256 (reinterpret_cast<__m256i*> (js), j);

            __m256 a, b;
            const __m256i outside = _mm256_or_si256 (j, _mm256_sub_epi32 (lastPair, j));
            if (_mm256_movemask_ps (_mm256_castsi256_ps (outside)) == 0)
            {
                // Every lane's pair lies inside its circle, side by side.
                const __m256 p0 = _mm256_insertf128_ps (_mm256_castps128_ps256 (pairOf (js, 0)), pairOf (js, 4), 1);
                const __m256 p1 = _mm256_insertf128_ps (_mm256_castps128_ps256 (pairOf (js, 2)), pairOf (js, 6), 1);
                a = _mm256_shuffle_ps (p0, p1, _MM_SHUFFLE (2, 0, 2, 0));
                b = _mm256_shuffle_ps (p0, p1, _MM_SHUFFLE (3, 1, 3, 1));
            }
            else
            {
                alignas (32) float as[8], bs[8];
                for (int l = 0; l < 8; ++l)
                {
                    const ModDelayLine& line = *lines[l];
                    const int ja = line.wrap (js[l]);
                    as[l] = bufs[l][ja];
                    bs[l] = bufs[l][ja + 1 == line.length ? 0 : ja + 1];
                }
                a = _mm256_load_ps (as);
                b = _mm256_load_ps (bs);
            }
            y = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (a, y), eta), b);
            out[step] = y;
        }

        // Steps × lanes to lanes × steps, within each half: lines 0-3 below, 4-7 above.
        const __m256 t0 = _mm256_unpacklo_ps (out[0], out[1]), t1 = _mm256_unpacklo_ps (out[2], out[3]);
        const __m256 t2 = _mm256_unpackhi_ps (out[0], out[1]), t3 = _mm256_unpackhi_ps (out[2], out[3]);
        const __m256 rows[4] { _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (1, 0, 1, 0)), _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (3, 2, 3, 2)),
                               _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (1, 0, 1, 0)), _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (3, 2, 3, 2)) };
        for (int l = 0; l < 4; ++l)
        {
            _mm_storeu_ps (dst[l] + s, _mm256_castps256_ps128 (rows[l]));
            _mm_storeu_ps (dst[4 + l] + s, _mm256_extractf128_ps (rows[l], 1));
        }
    }

    _mm256_store_ps (outputs, y);
    for (int l = 0; l < 8; ++l)
    {
        lines[l]->lastDelay = targetDelays[l];
        lines[l]->lastOutput = outputs[l];
    }
}

QUILLMOR_END_WIDE_VECTORS
