#pragma once

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

// Linear congruential noise: s = s·214013 + 2531011 (mod 2³²).
struct NoiseSeed
{
    std::uint32_t value = 1235;

    // The seed's bits read as a two's-complement signed integer (a bit copy,
    // so no conversion of an out-of-range value is involved).
    static std::int32_t asSigned (std::uint32_t bits) noexcept
    {
        std::int32_t s;
        std::memcpy (&s, &bits, sizeof s);
        return s;
    }

    // Advances the seed (unsigned arithmetic, which wraps by definition) and
    // returns 2·(s as signed 32-bit)·2⁻³¹ − 1, a value in [−3, 1).
    float next() noexcept
    {
        value = value * 214013u + 2531011u;
        return 2.0f * static_cast<float> (asSigned (value)) * 4.65661287307739257812e-10f - 1.0f;
    }

    // n values of next() (n a multiple of 4), four seeds at a time: lane l
    // steps s → A⁴·s + C₄ from the seed l + 1 steps on, which is exactly the
    // seed sequence next() walks, and the conversion is next()'s own.
    // As fill(), eight seeds at a time, for n a multiple of 8 (NoiseSeedWide.cpp);
    // call it only where processorHasWideVectors() holds.
    void fillWide (float* dst, int n) noexcept;

    void fill (float* dst, int n) noexcept
    {
        constexpr std::uint32_t a = 214013u, c = 2531011u;
        constexpr std::uint32_t a2 = a * a, a3 = a2 * a, a4 = a3 * a;
        constexpr std::uint32_t c4 = c * (a3 + a2 + a + 1u);

        const std::uint32_t s1 = value * a + c, s2 = s1 * a + c, s3 = s2 * a + c, s4 = s3 * a + c;
        __m128i s = _mm_setr_epi32 (static_cast<int> (s1), static_cast<int> (s2), static_cast<int> (s3), static_cast<int> (s4));
        const __m128i mulEven = _mm_set1_epi32 (static_cast<int> (a4)), add = _mm_set1_epi32 (static_cast<int> (c4));
        const __m128 two = _mm_set1_ps (2.0f), scale = _mm_set1_ps (4.65661287307739257812e-10f), one = _mm_set1_ps (1.0f);

        for (int i = 0; i < n; i += 4)
        {
            _mm_storeu_ps (dst + i, _mm_sub_ps (_mm_mul_ps (_mm_mul_ps (two, _mm_cvtepi32_ps (s)), scale), one));
            alignas (16) std::uint32_t last[4];
            if (i + 4 >= n)
            {
                _mm_store_si128 (reinterpret_cast<__m128i*> (last), s);
                value = last[3];
                break;
            }
            // Low halves of the 32 × 32 products (SSE2 multiplies lanes 0 and 2 only).
            const __m128i even = _mm_mul_epu32 (s, mulEven);
            const __m128i odd = _mm_mul_epu32 (_mm_srli_epi64 (s, 32), mulEven);
            const __m128i product = _mm_unpacklo_epi32 (_mm_shuffle_epi32 (even, _MM_SHUFFLE (0, 0, 2, 0)),
                                                         _mm_shuffle_epi32 (odd, _MM_SHUFFLE (0, 0, 2, 0)));
            s = _mm_add_epi32 (product, add);
        }
    }
};
