#include "NoiseSeed.h"

#include <immintrin.h>

#include "WideVectors.h"

QUILLMOR_BEGIN_WIDE_VECTORS

// Lane l steps s → A⁸·s + C₈ from the seed l + 1 steps on: the seed sequence
// next() walks, eight at a time, with next()'s own conversion.
void NoiseSeed::fillWide (float* dst, int n) noexcept
{
    constexpr std::uint32_t a = 214013u, c = 2531011u;
    std::uint32_t a8 = 1u, c8 = 0u;
    for (int k = 0; k < 8; ++k)
    {
        c8 = c8 * a + c;
        a8 *= a;
    }

    alignas (32) std::uint32_t seeds[8];
    std::uint32_t s = value;
    for (auto& seed : seeds)
        seed = s = s * a + c;

    __m256i v = _mm256_load_si256 (reinterpret_cast<const __m256i*> (seeds));
    const __m256i mul = _mm256_set1_epi32 (static_cast<int> (a8)), add = _mm256_set1_epi32 (static_cast<int> (c8));
    const __m256 two = _mm256_set1_ps (2.0f), scale = _mm256_set1_ps (4.65661287307739257812e-10f), one = _mm256_set1_ps (1.0f);

    for (int i = 0; i < n; i += 8)
    {
        _mm256_storeu_ps (dst + i, _mm256_sub_ps (_mm256_mul_ps (_mm256_mul_ps (two, _mm256_cvtepi32_ps (v)), scale), one));
        if (i + 8 >= n)
        {
            _mm256_store_si256 (reinterpret_cast<__m256i*> (seeds), v);
            value = seeds[7];
            break;
        }
        v = _mm256_add_epi32 (_mm256_mullo_epi32 (v, mul), add);
    }
}

QUILLMOR_END_WIDE_VECTORS
