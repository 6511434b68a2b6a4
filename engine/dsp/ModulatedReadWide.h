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

    [[gnu::always_inline]] void load (__m256i j, __m256& a, __m256& b) const noexcept
    {
        const __m256i at0 = _mm256_add_epi64 (lower, _mm256_slli_epi64 (_mm256_cvtepi32_epi64 (_mm256_castsi256_si128 (j)), 2));
        const __m256i at1 = _mm256_add_epi64 (upper, _mm256_slli_epi64 (_mm256_cvtepi32_epi64 (_mm256_extracti128_si256 (j, 1)), 2));
        const __m128i q0 = _mm256_castsi256_si128 (at0), q1 = _mm256_extracti128_si256 (at0, 1);
        const __m128i q2 = _mm256_castsi256_si128 (at1), q3 = _mm256_extracti128_si256 (at1, 1);
        const float* const pairs[8] = {
            reinterpret_cast<const float*> (_mm_cvtsi128_si64 (q0)), reinterpret_cast<const float*> (_mm_extract_epi64 (q0, 1)),
            reinterpret_cast<const float*> (_mm_cvtsi128_si64 (q1)), reinterpret_cast<const float*> (_mm_extract_epi64 (q1, 1)),
            reinterpret_cast<const float*> (_mm_cvtsi128_si64 (q2)), reinterpret_cast<const float*> (_mm_extract_epi64 (q2, 1)),
            reinterpret_cast<const float*> (_mm_cvtsi128_si64 (q3)), reinterpret_cast<const float*> (_mm_extract_epi64 (q3, 1))
        };
        Lanes8::loadPairs (pairs, a, b);
    }
};
