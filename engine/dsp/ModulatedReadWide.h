#pragma once

#include <immintrin.h>

#include "ModulatedReadKernel.h"

// The modulated read's pair fetch for eight lanes. Include it only between
// QUILLMOR_BEGIN_WIDE_VECTORS and QUILLMOR_END_WIDE_VECTORS, after WideLanes.h.
// The addresses stay in registers on their way to the loads: through memory
// (a vector store read back as pointers) and as gathers they were slower.
// Eight lanes form their pair addresses in two vectors of four 64-bit
// pointers (buffer + 4·j) instead of lane by lane.
template <>
struct ModulatedReadPairs<Lanes8>
{
    __m256i lower, upper;   // the buffers of lanes 0 … 3 and 4 … 7

    void init (const float* const* lineBufs) noexcept
    {
        lower = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (lineBufs));
        upper = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (lineBufs + 4));
    }

    [[gnu::always_inline]] void pointers (__m256i j, const float* (&p)[8]) const noexcept
    {
        const __m256i at0 = _mm256_add_epi64 (lower, _mm256_slli_epi64 (_mm256_cvtepi32_epi64 (_mm256_castsi256_si128 (j)), 2));
        const __m256i at1 = _mm256_add_epi64 (upper, _mm256_slli_epi64 (_mm256_cvtepi32_epi64 (_mm256_extracti128_si256 (j, 1)), 2));
        const __m128i q0 = _mm256_castsi256_si128 (at0), q1 = _mm256_extracti128_si256 (at0, 1);
        const __m128i q2 = _mm256_castsi256_si128 (at1), q3 = _mm256_extracti128_si256 (at1, 1);
        p[0] = reinterpret_cast<const float*> (_mm_cvtsi128_si64 (q0));
        p[1] = reinterpret_cast<const float*> (_mm_extract_epi64 (q0, 1));
        p[2] = reinterpret_cast<const float*> (_mm_cvtsi128_si64 (q1));
        p[3] = reinterpret_cast<const float*> (_mm_extract_epi64 (q1, 1));
        p[4] = reinterpret_cast<const float*> (_mm_cvtsi128_si64 (q2));
        p[5] = reinterpret_cast<const float*> (_mm_extract_epi64 (q2, 1));
        p[6] = reinterpret_cast<const float*> (_mm_cvtsi128_si64 (q3));
        p[7] = reinterpret_cast<const float*> (_mm_extract_epi64 (q3, 1));
    }

    [[gnu::always_inline]] void load (__m256i j, __m256& a, __m256& b) const noexcept
    {
        const float* pairs[8];
        pointers (j, pairs);
        Lanes8::loadPairs (pairs, a, b);
    }

    // Four steps whose pairs run down one sample a step in every lane
    // (j[s] = j[0] − s) lie in five samples of each line: two loads of
    // four per lane and a transpose instead of a pair fetch per step.
    static constexpr bool takesRuns = true;

    [[gnu::always_inline]] static bool isRun (const __m256i (&j)[4]) noexcept
    {
        const __m256i one = _mm256_set1_epi32 (1);
        const __m256i j1 = _mm256_sub_epi32 (j[0], one), j2 = _mm256_sub_epi32 (j1, one), j3 = _mm256_sub_epi32 (j2, one);
        const __m256i same = _mm256_and_si256 (_mm256_and_si256 (_mm256_cmpeq_epi32 (j[1], j1), _mm256_cmpeq_epi32 (j[2], j2)),
                                               _mm256_cmpeq_epi32 (j[3], j3));
        return _mm256_movemask_epi8 (same) == -1;
    }

    [[gnu::always_inline]] void loadRun (__m256i j0, __m256 (&a)[4], __m256 (&b)[4]) const noexcept
    {
        const float* p[8];
        pointers (j0, p);
        // Lane l's low load holds samples j0 − 3 … j0 (a of steps 3 … 0), its
        // high load j0 − 2 … j0 + 1 (b of steps 3 … 0).
        __m256 low[4], high[4];
        for (int r = 0; r < 4; ++r)
        {
            low[r] = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (p[r] - 3)), _mm_loadu_ps (p[r + 4] - 3), 1);
            high[r] = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (p[r] - 2)), _mm_loadu_ps (p[r + 4] - 2), 1);
        }
        Lanes8::transposeQuads (low[0], low[1], low[2], low[3]);
        Lanes8::transposeQuads (high[0], high[1], high[2], high[3]);
        for (int s = 0; s < 4; ++s)
        {
            a[s] = low[3 - s];
            b[s] = high[3 - s];
        }
    }
};
