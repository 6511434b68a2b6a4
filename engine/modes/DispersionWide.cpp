#include "DispersionTiles.h"

#include <algorithm>
#include <immintrin.h>

#include "../dsp/WideVectors.h"

// The eight-lane dispersion kernel. Only the functions between the markers use
// the wider instructions, and only after the caller has checked that the
// processor has them; everything included above is compiled as usual.
QUILLMOR_BEGIN_WIDE_VECTORS

namespace
{
    using dispersion::LaneMaskBits;

    // The wavefront tile of the four-lane kernel, with the left chain's
    // vector k in the lower half of vector k and the right chain's in the
    // upper half. Every 128-bit half steps exactly as a four-lane tile does,
    // so each chain gets the same values; the shorter chain's missing
    // vectors are padding lanes that pass the signal through.
    template <int V, bool Symmetric>
    struct WideTile
    {
        static constexpr int C = Symmetric ? 1 : V;
        static constexpr auto vectors = static_cast<std::size_t> (V), coefficients = static_cast<std::size_t> (C);
        __m256 a1[vectors], b0[coefficients], b1[coefficients], z[vectors], y[vectors];

        WideTile (const FirstOrderFilter* fa, int countA, const FirstOrderFilter* fb, int countB) noexcept
        {
            for (int k = 0; k < V; ++k)
            {
                alignas (32) float ca[8], cb0[8], cb1[8], cz[8];
                for (int l = 0; l < 8; ++l)
                {
                    const int j = 4 * k + l % 4;
                    const FirstOrderFilter* f = l < 4 ? fa : fb;
                    const bool used = j < (l < 4 ? countA : countB);
                    ca[l] = used ? f[j].a1 : (Symmetric ? 1.0f : 0.0f);
                    cb0[l] = used ? f[j].b0 : 1.0f;
                    cb1[l] = used ? f[j].b1 : 0.0f;
                    cz[l] = used ? f[j].z : 0.0f;
                }
                a1[k] = _mm256_load_ps (ca);
                if constexpr (! Symmetric)
                {
                    b0[k] = _mm256_load_ps (cb0);
                    b1[k] = _mm256_load_ps (cb1);
                }
                z[k] = _mm256_load_ps (cz);
                y[k] = _mm256_setzero_ps();
            }
        }

        void store (FirstOrderFilter* fa, int countA, FirstOrderFilter* fb, int countB) const noexcept
        {
            for (int k = 0; k < V; ++k)
            {
                alignas (32) float cz[8];
                _mm256_store_ps (cz, z[k]);
                for (int l = 0; l < 4; ++l)
                {
                    if (4 * k + l < countA) fa[4 * k + l].z = cz[l];
                    if (4 * k + l < countB) fb[4 * k + l].z = cz[4 + l];
                }
            }
        }

        [[gnu::always_inline]] inline __m256 input (int k, const float* nextA, const float* nextB) const noexcept
        {
            if (k == 0)
            {
                const __m256 shifted = _mm256_castsi256_ps (_mm256_slli_si256 (_mm256_castps_si256 (y[0]), 4));
                const __m256 fresh = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_load_ss (nextA)), _mm_load_ss (nextB), 1);
                return _mm256_blend_ps (shifted, fresh, 0x11);
            }
            const __m256 t = _mm256_shuffle_ps (y[k - 1], y[k], _MM_SHUFFLE (0, 0, 3, 3));
            return _mm256_shuffle_ps (t, y[k], _MM_SHUFFLE (2, 1, 2, 0));
        }

        [[gnu::always_inline]] inline __m256 output (int k, __m256 in) const noexcept
        {
            return _mm256_add_ps (_mm256_mul_ps (Symmetric ? a1[k] : b0[k], in), z[k]);
        }

        [[gnu::always_inline]] inline __m256 nextState (int k, __m256 in, __m256 out) const noexcept
        {
            if constexpr (Symmetric)
                return _mm256_sub_ps (in, _mm256_mul_ps (a1[k], out));
            else
                return _mm256_sub_ps (_mm256_mul_ps (b1[k], in), _mm256_mul_ps (a1[k], out));
        }

        [[gnu::always_inline]] inline void fullStep (int k, __m256 in) noexcept
        {
            const __m256 out = output (k, in);
            z[k] = nextState (k, in, out);
            y[k] = out;
        }

        [[gnu::always_inline]] inline void maskedStep (int k, __m256 in, __m256 active) noexcept
        {
            const __m256 out = output (k, in);
            z[k] = _mm256_blendv_ps (z[k], nextState (k, in, out), active);
            y[k] = out;
        }

        template <int N>
        [[gnu::always_inline]] inline void edgeStep (int t, const float* nextA, const float* nextB,
                                                     const LaneMaskBits<N>& masks) noexcept
        {
#pragma GCC unroll 4
            for (int k = V - 1; k >= 0; --k)
            {
                const int u = t - 4 * k;
                if (u >= 0 && u < N + 3)
                    maskedStep (k, input (k, nextA, nextB), _mm256_load_ps (reinterpret_cast<const float*> (masks.bits[u])));
            }
        }

        // A chain with no stages in this tile (dst null) is left as it is.
        [[gnu::always_inline]] inline void storeTopLanes (float* dstA, float* dstB) const noexcept
        {
            const __m128 lower = _mm256_castps256_ps128 (y[V - 1]);
            const __m128 upper = _mm256_extractf128_ps (y[V - 1], 1);
            if (dstA != nullptr) _mm_store_ss (dstA, _mm_shuffle_ps (lower, lower, _MM_SHUFFLE (3, 3, 3, 3)));
            if (dstB != nullptr) _mm_store_ss (dstB, _mm_shuffle_ps (upper, upper, _MM_SHUFFLE (3, 3, 3, 3)));
        }
    };

    // The steps of runTilePair in the four-lane kernel, for both chains at once.
    template <int N, int V, bool Symmetric>
    void runWideTile (FirstOrderFilter* fa, int countA, float* xa,
                      FirstOrderFilter* fb, int countB, float* xb, const LaneMaskBits<N>& masks) noexcept
    {
        constexpr int lag = 4 * V - 1;
        static_assert (N >= lag, "a block spans a tile's ramp");
        static const float zero = 0.0f;

        // A chain without stages here reads its own block but is never written.
        float* const outA = countA > 0 ? xa : nullptr;
        float* const outB = countB > 0 ? xb : nullptr;
        WideTile<V, Symmetric> tile (fa, countA, fb, countB);

        int t = 0;
        for (; t < lag; ++t)
            tile.template edgeStep<N> (t, xa + t, xb + t, masks);
        for (; t < N; ++t)
        {
#pragma GCC unroll 4
            for (int k = V - 1; k >= 0; --k)
                tile.fullStep (k, tile.input (k, xa + t, xb + t));
            tile.storeTopLanes (outA != nullptr ? outA + t - lag : nullptr, outB != nullptr ? outB + t - lag : nullptr);
        }
        for (; t < N + lag; ++t)
        {
            tile.template edgeStep<N> (t, &zero, &zero, masks);
            tile.storeTopLanes (outA != nullptr ? outA + t - lag : nullptr, outB != nullptr ? outB + t - lag : nullptr);
        }

        tile.store (fa, countA, fb, countB);
    }

    template <int N, bool Symmetric>
    void runWideTileOf (int vectors, FirstOrderFilter* fa, int countA, float* xa,
                        FirstOrderFilter* fb, int countB, float* xb) noexcept
    {
        const auto& masks = dispersion::laneMaskBits<N>();
        switch (vectors)
        {
            case 1:  runWideTile<N, 1, Symmetric> (fa, countA, xa, fb, countB, xb, masks); break;
            case 2:  runWideTile<N, 2, Symmetric> (fa, countA, xa, fb, countB, xb, masks); break;
            case 3:  runWideTile<N, 3, Symmetric> (fa, countA, xa, fb, countB, xb, masks); break;
            default: runWideTile<N, 4, Symmetric> (fa, countA, xa, fb, countB, xb, masks); break;
        }
    }
}

template <int N>
bool dispersion::runWideTilePair (FirstOrderFilter* fa, int countA, float* xa,
                                  FirstOrderFilter* fb, int countB, float* xb) noexcept
{
    const int vectors = std::max (vectorsFor (countA), vectorsFor (countB));

    // Padding lanes turn −0 into +0, so a chain may take padding vectors only
    // where its four-lane tile already passes through a padding lane (a count
    // that is not a multiple of four) or runs no stage here at all.
    auto padsAlike = [vectors] (int count) { return count == 0 || count % 4 != 0 || vectorsFor (count) == vectors; };
    if (vectors == 0 || ! padsAlike (countA) || ! padsAlike (countB))
        return false;

    if (symmetric (fa, countA) && symmetric (fb, countB))
        runWideTileOf<N, true> (vectors, fa, countA, xa, fb, countB, xb);
    else
        runWideTileOf<N, false> (vectors, fa, countA, xa, fb, countB, xb);
    return true;
}

template bool dispersion::runWideTilePair<32> (FirstOrderFilter*, int, float*, FirstOrderFilter*, int, float*) noexcept;
template bool dispersion::runWideTilePair<64> (FirstOrderFilter*, int, float*, FirstOrderFilter*, int, float*) noexcept;

QUILLMOR_END_WIDE_VECTORS
