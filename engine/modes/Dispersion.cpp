#include "Dispersion.h"

#include <algorithm>
#include <xmmintrin.h>

#include "DispersionTiles.h"
#include "../dsp/WideVectors.h"

using namespace dispersion;

namespace
{
    const LaneMaskBits<32> laneMasks32;
    const LaneMaskBits<64> laneMasks64;
}

template <int N>
const LaneMaskBits<N>& dispersion::laneMaskBits() noexcept
{
    if constexpr (N == 32)
        return laneMasks32;
    else
        return laneMasks64;
}

namespace
{
    // A chain of first-order allpasses run as skewed wavefronts over tiles of
    // up to 4·V stages: within a tile, vector k holds stages 4k..4k+3, and at
    // step t lane l of vector k works on sample t − 4k − l, taking the sample
    // that the lane below finished one step earlier. Every stage sees exactly
    // its own input sequence, so the result equals running the stages one
    // after another; a lane outside its block keeps its state (mask). A tile
    // writes its output back in place, 4·V − 1 samples behind its input, and
    // the next tile reads it from there. Tiles hold coefficients and states
    // in registers.
    //
    // A Symmetric tile serves stages of the form {a1 c, b0 c, b1 1} (the
    // plain allpass y = c·x + z, z = x − c·y) with one coefficient per lane
    // and two products per step instead of three, giving the same values: ×1
    // is exact. Its padding lanes take c = 1, which passes the input through
    // bit for bit as the general padding {0, 1, 0} does, signed zeros included.
    template <int V, bool Symmetric>
    struct AllpassTile
    {
        static constexpr int C = Symmetric ? 1 : V;   // vectors of the unused general coefficients
        static constexpr auto vectors = static_cast<std::size_t> (V), coefficients = static_cast<std::size_t> (C);
        __m128 a1[vectors], b0[coefficients], b1[coefficients], z[vectors], y[vectors];

        AllpassTile (const FirstOrderFilter* f, int stages) noexcept
        {
            for (int k = 0; k < V; ++k)
            {
                alignas (16) float ca[4], cb0[4], cb1[4], cz[4];
                for (int l = 0; l < 4; ++l)
                {
                    const int j = 4 * k + l;
                    const bool used = j < stages;   // padding stages pass their input through
                    ca[l] = used ? f[j].a1 : (Symmetric ? 1.0f : 0.0f);
                    cb0[l] = used ? f[j].b0 : 1.0f;
                    cb1[l] = used ? f[j].b1 : 0.0f;
                    cz[l] = used ? f[j].z : 0.0f;
                }
                a1[k] = _mm_load_ps (ca);
                if constexpr (! Symmetric)
                {
                    b0[k] = _mm_load_ps (cb0);
                    b1[k] = _mm_load_ps (cb1);
                }
                z[k] = _mm_load_ps (cz);
                y[k] = _mm_setzero_ps();
            }
        }

        void store (FirstOrderFilter* f, int stages) const noexcept
        {
            for (int k = 0; k < V; ++k)
            {
                alignas (16) float cz[4];
                _mm_store_ps (cz, z[k]);
                for (int l = 0; l < 4 && 4 * k + l < stages; ++l)
                    f[4 * k + l].z = cz[l];
            }
        }

        // Lane 0 of vector k's next input: the top lane of vector k − 1, or the new sample.
        [[gnu::always_inline]] inline __m128 input (int k, const float* next) const noexcept
        {
            if (k == 0)
            {
                const __m128 shifted = _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (y[0]), 4));
                return _mm_move_ss (shifted, _mm_load_ss (next));
            }
            const __m128 t = _mm_shuffle_ps (y[k - 1], y[k], _MM_SHUFFLE (0, 0, 3, 3));   // lower3, lower3, own0, own0
            return _mm_shuffle_ps (t, y[k], _MM_SHUFFLE (2, 1, 2, 0));                     // lower3, own0, own1, own2
        }

        [[gnu::always_inline]] inline __m128 output (int k, __m128 in) const noexcept
        {
            return _mm_add_ps (_mm_mul_ps (Symmetric ? a1[k] : b0[k], in), z[k]);
        }

        [[gnu::always_inline]] inline __m128 nextState (int k, __m128 in, __m128 out) const noexcept
        {
            if constexpr (Symmetric)
                return _mm_sub_ps (in, _mm_mul_ps (a1[k], out));
            else
                return _mm_sub_ps (_mm_mul_ps (b1[k], in), _mm_mul_ps (a1[k], out));
        }

        [[gnu::always_inline]] inline void fullStep (int k, __m128 in) noexcept
        {
            const __m128 out = output (k, in);
            z[k] = nextState (k, in, out);
            y[k] = out;
        }

        [[gnu::always_inline]] inline void maskedStep (int k, __m128 in, __m128 active) noexcept
        {
            const __m128 out = output (k, in);
            const __m128 zNew = nextState (k, in, out);
            z[k] = _mm_or_ps (_mm_and_ps (active, zNew), _mm_andnot_ps (active, z[k]));
            y[k] = out;
        }

        // Step t of the ramps at either end of the block: each vector at its own step u.
        template <int N>
        [[gnu::always_inline]] inline void edgeStep (int t, const float* next, const LaneMaskBits<N>& masks) noexcept
        {
#pragma GCC unroll 4
            for (int k = V - 1; k >= 0; --k)
            {
                const int u = t - 4 * k;
                if (u >= 0 && u < N + 3)
                    maskedStep (k, input (k, next), _mm_load_ps (reinterpret_cast<const float*> (masks.bits[u])));
            }
        }

        [[gnu::always_inline]] inline void storeTopLane (float* dst) const noexcept
        {
            _mm_store_ss (dst, _mm_shuffle_ps (y[V - 1], y[V - 1], _MM_SHUFFLE (3, 3, 3, 3)));
        }

        // Step t once the tile is full: every lane on a sample of the block.
        [[gnu::always_inline]] inline void steadyStep (int t, float* x) noexcept
        {
            constexpr int lag = 4 * V - 1;
#pragma GCC unroll 4
            for (int k = V - 1; k >= 0; --k)
                fullStep (k, input (k, x + t));
            storeTopLane (x + t - lag);
        }

        // Step t of running the tile over x in place: the ramp-in, the steady
        // state, then the ramp-out that drains the last 4·V − 1 outputs.
        template <int N>
        [[gnu::always_inline]] inline void stepAt (int t, float* x, const LaneMaskBits<N>& masks) noexcept
        {
            constexpr int lag = 4 * V - 1;
            static_assert (N >= lag, "a block spans a tile's ramp");
            static const float zero = 0.0f;

            if (t < lag)
            {
                edgeStep<N> (t, x + t, masks);   // the first output appears at step lag
            }
            else if (t < N)
            {
                steadyStep (t, x);
            }
            else if (t < N + lag)
            {
                edgeStep<N> (t, &zero, masks);
                storeTopLane (x + t - lag);
            }
        }
    };

    // Tile `tile` of two independent chains run side by side, step for step, so
    // that the recursions of one fill the latencies of the other. A chain with
    // no stages in this tile (V = 0) is left alone.
    template <int N, int VA, int VB, bool Symmetric>
    void runTilePair (FirstOrderFilter* fa, int countA, float* xa,
                      FirstOrderFilter* fb, int countB, float* xb, const LaneMaskBits<N>& masks) noexcept
    {
        constexpr int lagA = VA > 0 ? 4 * VA - 1 : 0;
        constexpr int lagB = VB > 0 ? 4 * VB - 1 : 0;
        constexpr int steps = N + std::max (lagA, lagB);

        AllpassTile<std::max (VA, 1), Symmetric> a (fa, VA > 0 ? countA : 0);
        AllpassTile<std::max (VB, 1), Symmetric> b (fb, VB > 0 ? countB : 0);

        constexpr int full = std::max (lagA, lagB);   // from here both tiles are full until N
        int t = 0;
        for (; t < full; ++t)
        {
            if constexpr (VA > 0) a.template stepAt<N> (t, xa, masks);
            if constexpr (VB > 0) b.template stepAt<N> (t, xb, masks);
        }
        for (; t < N; ++t)
        {
            if constexpr (VA > 0) a.steadyStep (t, xa);
            if constexpr (VB > 0) b.steadyStep (t, xb);
        }
        for (; t < steps; ++t)
        {
            if constexpr (VA > 0) a.template stepAt<N> (t, xa, masks);
            if constexpr (VB > 0) b.template stepAt<N> (t, xb, masks);
        }

        if constexpr (VA > 0) a.store (fa, countA);
        if constexpr (VB > 0) b.store (fb, countB);
    }

    template <int N, int VA, bool Symmetric>
    void runTilePairFor (int vb, FirstOrderFilter* fa, int countA, float* xa,
                         FirstOrderFilter* fb, int countB, float* xb, const LaneMaskBits<N>& masks) noexcept
    {
        switch (vb)
        {
            case 0:  runTilePair<N, VA, 0, Symmetric> (fa, countA, xa, fb, countB, xb, masks); break;
            case 1:  runTilePair<N, VA, 1, Symmetric> (fa, countA, xa, fb, countB, xb, masks); break;
            case 2:  runTilePair<N, VA, 2, Symmetric> (fa, countA, xa, fb, countB, xb, masks); break;
            case 3:  runTilePair<N, VA, 3, Symmetric> (fa, countA, xa, fb, countB, xb, masks); break;
            default: runTilePair<N, VA, 4, Symmetric> (fa, countA, xa, fb, countB, xb, masks); break;
        }
    }

    template <int N, bool Symmetric>
    void runTilePairOf (int va, int vb, FirstOrderFilter* fa, int countA, float* xa,
                        FirstOrderFilter* fb, int countB, float* xb, const LaneMaskBits<N>& masks) noexcept
    {
        switch (va)
        {
            case 0:  runTilePairFor<N, 0, Symmetric> (vb, fa, countA, xa, fb, countB, xb, masks); break;
            case 1:  runTilePairFor<N, 1, Symmetric> (vb, fa, countA, xa, fb, countB, xb, masks); break;
            case 2:  runTilePairFor<N, 2, Symmetric> (vb, fa, countA, xa, fb, countB, xb, masks); break;
            case 3:  runTilePairFor<N, 3, Symmetric> (vb, fa, countA, xa, fb, countB, xb, masks); break;
            default: runTilePairFor<N, 4, Symmetric> (vb, fa, countA, xa, fb, countB, xb, masks); break;
        }
    }

    // Two chains of allpasses over x0 and x1 in place, in tiles; tile i of one
    // chain runs alongside tile i of the other.
    template <int N>
    void runAllpassChains (FirstOrderFilter* f0, int stages0, float* x0,
                           FirstOrderFilter* f1, int stages1, float* x1, const LaneMaskBits<N>& masks, bool wide) noexcept
    {
        const int tiles = std::max (tilesFor (stages0), tilesFor (stages1));

        for (int tile = 0; tile < tiles; ++tile)
        {
            const int c0 = tileCount (stages0, tile), c1 = tileCount (stages1, tile);
            FirstOrderFilter* t0 = f0 + tile * tileStages;
            FirstOrderFilter* t1 = f1 + tile * tileStages;

            if (wide && runWideTilePair<N> (t0, c0, x0, t1, c1, x1))
                continue;
            if (symmetric (t0, c0) && symmetric (t1, c1))
                runTilePairOf<N, true> (vectorsFor (c0), vectorsFor (c1), t0, c0, x0, t1, c1, x1, masks);
            else
                runTilePairOf<N, false> (vectorsFor (c0), vectorsFor (c1), t0, c0, x0, t1, c1, x1, masks);
        }
    }
}

template <int N>
void disperseBlock (FirstOrderFilter* left, int stagesLeft, float* x0,
                    FirstOrderFilter* right, int stagesRight, float* x1, bool wideVectors) noexcept
{
    runAllpassChains<N> (left, stagesLeft, x0, right, stagesRight, x1, laneMaskBits<N>(),
                         wideVectors && processorHasWideVectors());
}

template void disperseBlock<32> (FirstOrderFilter*, int, float*, FirstOrderFilter*, int, float*, bool) noexcept;
template void disperseBlock<64> (FirstOrderFilter*, int, float*, FirstOrderFilter*, int, float*, bool) noexcept;
template const LaneMaskBits<32>& dispersion::laneMaskBits<32>() noexcept;
template const LaneMaskBits<64>& dispersion::laneMaskBits<64>() noexcept;
