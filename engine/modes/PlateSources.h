#pragma once

#include <emmintrin.h>

#include "../PlateEngine.h"

// The filters that run inside the first resamplers of a network block (the
// pre-emphasis on the way in, the tone on the way out), one sample of both
// sides per next(). Written once and compiled twice: as they are for every
// processor, and inside the wider-instruction region (HalfRateWide.cpp).
// They live in an unnamed namespace because each build is its own.
namespace
{
    // Lane 0 carries the left side, lane 1 the right; the upper lanes idle at zero.
    inline __m128 sidePair (float l, float r) noexcept { return _mm_setr_ps (l, r, 0.0f, 0.0f); }
    inline __m128 loadSidePair (const float* l, const float* r) noexcept { return _mm_unpacklo_ps (_mm_load_ss (l), _mm_load_ss (r)); }
    inline void storeSidePair (__m128 v, float* l, float* r) noexcept
    {
        _mm_store_ss (l, v);
        _mm_store_ss (r, _mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 2, 0, 1)));
    }

    // Denormal offset then pre-emphasis of the host block, one sample of both
    // sides (two independent recursions side by side) per next(). finish()
    // keeps the states and flips the offsets' signs for the next block.
    //
    // With Noise, lanes 2 and 3 run the two sides' noise lowpasses alongside
    // (the raw noise of each side in noise[0] and noise[1], filtered in
    // place): y = c·x + z, z = 0·x − (−(1 − c))·y is the lowpass's own
    // (1 − c)·y + c·x, the same two products and one sum, and a recursion
    // that costs nothing where it fills the idle lanes. The decimator and
    // the pass below only take lanes 0 and 1.
    template <bool Noise = false>
    struct PreEmphasisSource
    {
        PlateEngine& e;
        float* noiseL = nullptr;
        float* noiseR = nullptr;
        const float* inL = e.hostBuffers[0];
        const float* inR = e.hostBuffers[1];
        const __m128 off = sidePair (e.denormalOffsets[0].value, e.denormalOffsets[1].value);
        const __m128 a1 = Noise ? _mm_setr_ps (e.preEmphasis[0].a1, e.preEmphasis[1].a1, -(1.0f - e.noiseFilterCoefficient), -(1.0f - e.noiseFilterCoefficient))
                                : sidePair (e.preEmphasis[0].a1, e.preEmphasis[1].a1);
        const __m128 b0 = Noise ? _mm_setr_ps (e.preEmphasis[0].b0, e.preEmphasis[1].b0, e.noiseFilterCoefficient, e.noiseFilterCoefficient)
                                : sidePair (e.preEmphasis[0].b0, e.preEmphasis[1].b0);
        const __m128 b1 = sidePair (e.preEmphasis[0].b1, e.preEmphasis[1].b1);
        __m128 z = Noise ? _mm_setr_ps (e.preEmphasis[0].z, e.preEmphasis[1].z,
                                        (1.0f - e.noiseFilterCoefficient) * e.noiseFilterStates[0].y,
                                        (1.0f - e.noiseFilterCoefficient) * e.noiseFilterStates[1].y)
                         : sidePair (e.preEmphasis[0].z, e.preEmphasis[1].z);

        __m128 next() noexcept
        {
            __m128 x = _mm_add_ps (loadSidePair (inL++, inR++), off);
            if constexpr (Noise)
                x = _mm_movelh_ps (x, loadSidePair (noiseL, noiseR));
            const __m128 y = _mm_add_ps (_mm_mul_ps (b0, x), z);
            z = _mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y));
            if constexpr (Noise)
            {
                const __m128 filtered = _mm_movehl_ps (y, y);
                storeSidePair (filtered, noiseL++, noiseR++);
            }
            return y;
        }

        // H samples of both sides (and of the noise) to outL and outR, four
        // at a time: the four recursions' inputs transposed into one vector
        // per sample, the same step as next()'s on each, and the results
        // transposed back. The offset is added to the read samples as next()
        // adds it.
        template <int H>
        void runBlock (float* __restrict outL, float* __restrict outR) noexcept
        {
            static_assert (H % 4 == 0, "whole vectors");
            alignas (16) float offsets[4];
            _mm_store_ps (offsets, off);
            const __m128 offL = _mm_set1_ps (offsets[0]), offR = _mm_set1_ps (offsets[1]);

            for (int i = 0; i < H; i += 4)
            {
                __m128 x0 = _mm_add_ps (_mm_loadu_ps (inL + i), offL);
                __m128 x1 = _mm_add_ps (_mm_loadu_ps (inR + i), offR);
                __m128 x2 = Noise ? _mm_loadu_ps (noiseL + i) : _mm_setzero_ps();
                __m128 x3 = Noise ? _mm_loadu_ps (noiseR + i) : _mm_setzero_ps();
                _MM_TRANSPOSE4_PS (x0, x1, x2, x3);

                __m128 y[4];
                const __m128 x[4] { x0, x1, x2, x3 };
#pragma GCC unroll 4
                for (int t = 0; t < 4; ++t)
                {
                    y[t] = _mm_add_ps (_mm_mul_ps (b0, x[t]), z);
                    z = _mm_sub_ps (_mm_mul_ps (b1, x[t]), _mm_mul_ps (a1, y[t]));
                }

                _MM_TRANSPOSE4_PS (y[0], y[1], y[2], y[3]);
                _mm_storeu_ps (outL + i, y[0]);
                _mm_storeu_ps (outR + i, y[1]);
                if constexpr (Noise)
                {
                    _mm_storeu_ps (noiseL + i, y[2]);
                    _mm_storeu_ps (noiseR + i, y[3]);
                }
            }

            inL += H;
            inR += H;
            if constexpr (Noise)
            {
                noiseL += H;
                noiseR += H;
            }
        }

        void finish() noexcept
        {
            alignas (16) float state[4];
            _mm_store_ps (state, z);
            e.preEmphasis[0].z = state[0];
            e.preEmphasis[1].z = state[1];
            if constexpr (Noise)
            {
                e.noiseFilterStates[0].y = noiseL[-1];
                e.noiseFilterStates[1].y = noiseR[-1];
            }
            e.denormalOffsets[0].value = -e.denormalOffsets[0].value;
            e.denormalOffsets[1].value = -e.denormalOffsets[1].value;
        }
    };

    // Output tone of the network block: the lower split then the upper split,
    // one sample of both sides per next(); finish() keeps the states.
    struct ToneSource
    {
        PlateEngine& e;
        const float* left;
        const float* right;
        const __m128 cl = _mm_set1_ps (e.toneLowCoefficient), ch = _mm_set1_ps (e.toneHighCoefficient);
        const __m128 kl = _mm_set1_ps (1.0f - e.toneLowCoefficient), kh = _mm_set1_ps (1.0f - e.toneHighCoefficient);
        const __m128 lowGain = _mm_set1_ps (e.toneLowGain), midGain = _mm_set1_ps (e.toneMidGain), highGain = _mm_set1_ps (e.toneHighGain);
        __m128 low = sidePair (e.toneStates[0].y, e.toneStates[1].y);
        __m128 high = sidePair (e.toneStates[2].y, e.toneStates[3].y);

        __m128 next() noexcept
        {
            __m128 x = loadSidePair (left++, right++);
            low = _mm_add_ps (_mm_mul_ps (kl, low), _mm_mul_ps (cl, x));
            x = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (x, low), midGain), _mm_mul_ps (low, lowGain));
            high = _mm_add_ps (_mm_mul_ps (kh, high), _mm_mul_ps (ch, x));
            return _mm_add_ps (_mm_mul_ps (_mm_sub_ps (x, high), highGain), high);
        }

        void finish() noexcept
        {
            alignas (16) float state[2][4];
            _mm_store_ps (state[0], low);
            _mm_store_ps (state[1], high);
            e.toneStates[0].y = state[0][0];
            e.toneStates[1].y = state[0][1];
            e.toneStates[2].y = state[1][0];
            e.toneStates[3].y = state[1][1];
        }
    };
}
