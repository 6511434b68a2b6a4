#pragma once

#include <algorithm>
#include <utility>
#include <xmmintrin.h>

#include "DispersionTiles.h"

// The wavefront tile of the dispersion kernels, written once over a lane type
// V (Lanes4, or Lanes8 inside the wider-instruction region); quad h of every
// vector runs chain h. It lives in an unnamed namespace because it is
// compiled once per vector width, each time for its own instruction set.
namespace
{
    using dispersion::LaneMaskBits;

    // A chain of first-order allpasses run as a skewed wavefront over a tile
    // of up to 4·K stages: within a quad, vector k holds stages 4k..4k+3, and
    // at step t lane l of vector k works on sample t − 4k − l, taking the
    // sample that the lane below finished one step earlier. Every stage sees
    // exactly its own input sequence, so the result equals running the stages
    // one after another; a lane outside its block keeps its state (mask). A
    // tile writes its output back in place, 4·K − 1 samples behind its input,
    // and the next tile reads it from there. Tiles hold coefficients and
    // states in registers.
    //
    // A Symmetric tile serves stages of the form {a1 c, b0 c, b1 1} (the
    // plain allpass y = c·x + z, z = x − c·y) with one coefficient per lane
    // and two products per step instead of three, giving the same values: ×1
    // is exact. Its padding lanes take c = 1, which passes the input through
    // bit for bit as the general padding {0, 1, 0} does, signed zeros
    // included. A chain with fewer stages than the tile has padding vectors
    // above its own, which its output never passes; one without stages
    // reads its block but is never written.
    template <typename V, int K, bool Symmetric, bool OwnTops = false>
    struct AllpassTile
    {
        using F = typename V::Float;
        static constexpr int lag = 4 * K - 1;
        static constexpr int C = Symmetric ? 1 : K;   // vectors of the unused general coefficients
        static constexpr auto vectors = static_cast<std::size_t> (K), coefficients = static_cast<std::size_t> (C);
        static constexpr auto chains = static_cast<std::size_t> (V::quads);

        F a1[vectors], b0[coefficients], b1[coefficients], z[vectors], y[vectors];
        FirstOrderFilter* filters[chains];
        int counts[chains];
        float* x[chains];      // the block, read at the input and written behind it
        float* outs[chains];   // x, or null for a chain without stages here
        int lags[chains];      // 4·(the chain's own vectors of stages) − 1

        AllpassTile (FirstOrderFilter* const* f, const int* count, float* const* blocks) noexcept
        {
            for (std::size_t h = 0; h < chains; ++h)
            {
                filters[h] = f[h];
                counts[h] = count[h];
                x[h] = blocks[h];
                outs[h] = count[h] > 0 ? blocks[h] : nullptr;
                lags[h] = 4 * std::max ((count[h] + 3) / 4, 1) - 1;
            }

            for (int k = 0; k < K; ++k)
            {
                alignas (32) float ca[V::lanes], cb0[V::lanes], cb1[V::lanes], cz[V::lanes];
                for (std::size_t h = 0; h < chains; ++h)
                {
                    const auto quad = 4 * h;
                    if (4 * k + 4 <= counts[h])
                    {
                        // Four stages of the chain: their {a1, b0, b1, z} rows transposed into columns.
                        const float* const row = reinterpret_cast<const float*> (filters[h] + 4 * k);
                        static_assert (sizeof (FirstOrderFilter) == 4 * sizeof (float), "a filter is one row of four floats");
                        __m128 r0 = _mm_loadu_ps (row), r1 = _mm_loadu_ps (row + 4), r2 = _mm_loadu_ps (row + 8), r3 = _mm_loadu_ps (row + 12);
                        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
                        _mm_store_ps (ca + quad, r0);
                        if constexpr (! Symmetric)
                        {
                            _mm_store_ps (cb0 + quad, r1);
                            _mm_store_ps (cb1 + quad, r2);
                        }
                        _mm_store_ps (cz + quad, r3);
                        continue;
                    }
                    for (int l = 0; l < 4; ++l)
                    {
                        const auto lane = quad + static_cast<std::size_t> (l);
                        const int j = 4 * k + l;
                        const bool used = j < counts[h];   // padding stages pass their input through
                        ca[lane] = used ? filters[h][j].a1 : (Symmetric ? 1.0f : 0.0f);
                        if constexpr (! Symmetric)
                        {
                            cb0[lane] = used ? filters[h][j].b0 : 1.0f;
                            cb1[lane] = used ? filters[h][j].b1 : 0.0f;
                        }
                        cz[lane] = used ? filters[h][j].z : 0.0f;
                    }
                }
                // Quad by quad, so that each load takes one quad's stores whole.
                auto quads = [] (const float* lanes) { return V::loadQuads ([lanes] (int h) { return lanes + 4 * h; }); };
                a1[k] = quads (ca);
                if constexpr (! Symmetric)
                {
                    b0[k] = quads (cb0);
                    b1[k] = quads (cb1);
                }
                z[k] = quads (cz);
                y[k] = V::zero();
            }
        }

        void storeStates() const noexcept
        {
            for (int k = 0; k < K; ++k)
            {
                alignas (32) float cz[V::lanes];
                V::store (cz, z[k]);
                for (std::size_t h = 0; h < chains; ++h)
                {
                    const float* const column = cz + 4 * h;
                    FirstOrderFilter* const f = filters[h] + 4 * k;
                    if (4 * k + 4 <= counts[h])
                    {
                        f[0].z = column[0];
                        f[1].z = column[1];
                        f[2].z = column[2];
                        f[3].z = column[3];
                    }
                    else
                    {
                        for (int l = 0; 4 * k + l < counts[h]; ++l)
                            f[l].z = column[l];
                    }
                }
            }
        }

        // Lane 0 of vector k's next input: the top lane of vector k − 1, or
        // the new sample of each chain at next (h).
        template <typename Next>
        [[gnu::always_inline]] inline F input (int k, Next&& next) const noexcept
        {
            if (k == 0)
                return V::shiftInQuads (y[0], next);
            return V::shiftUpFrom (y[k - 1], y[k]);
        }

        [[gnu::always_inline]] inline F output (int k, F in) const noexcept
        {
            return V::add (V::mul (Symmetric ? a1[k] : b0[k], in), z[k]);
        }

        [[gnu::always_inline]] inline F nextState (int k, F in, F out) const noexcept
        {
            if constexpr (Symmetric)
                return V::sub (in, V::mul (a1[k], out));
            else
                return V::sub (V::mul (b1[k], in), V::mul (a1[k], out));
        }

        [[gnu::always_inline]] inline void fullStep (int k, F in) noexcept
        {
            const F out = output (k, in);
            z[k] = nextState (k, in, out);
            y[k] = out;
        }

        [[gnu::always_inline]] inline void maskedStep (int k, F in, F active) noexcept
        {
            const F out = output (k, in);
            z[k] = V::select (active, nextState (k, in, out), z[k]);
            y[k] = out;
        }

        // Vector k of y, k known only at run time, without leaving the registers.
        [[gnu::always_inline]] inline F topVector (int k) const noexcept
        {
            F v = y[0];
#pragma GCC unroll 8
            for (int j = 1; j < K; ++j)
                if (j == k)
                    v = y[j];
            return v;
        }

        // The outputs of step t, 4·K − 1 samples behind the input. With
        // OwnTops a chain with fewer vectors of stages than the tile leaves
        // it from the top of its own last vector, its own lag behind, so in
        // the ramp-in (Phase 0) and the ramp-out (Phase 2) its outputs start
        // and end at steps of their own: the padding vectors above, which
        // would turn −0 into +0, never touch its signal. Without OwnTops
        // every chain leaves from the top vector (exact where the chain's
        // own last vector already has a padding lane).
        template <int Phase, int N>
        [[gnu::always_inline]] inline void storeOutputs (int t) const noexcept
        {
            if constexpr (V::quads == 1 || ! OwnTops)
            {
                if constexpr (Phase != 0)
                    V::storeTopLanes ([this, t] (int h) { return outs[h] != nullptr ? outs[h] + t - lag : nullptr; }, y[K - 1]);
            }
            else
            {
#pragma GCC unroll 2
                for (std::size_t h = 0; h < chains; ++h)
                {
                    const int at = t - lags[h];
                    if (outs[h] == nullptr || (Phase == 0 && at < 0) || (Phase == 2 && at >= N))
                        continue;
                    V::storeTopLane (static_cast<int> (h), outs[h] + at, lags[h] == lag ? y[K - 1] : topVector ((lags[h] + 1) / 4 - 1));
                }
            }
        }

        // Step t once the tile is full: every lane on a sample of the block.
        [[gnu::always_inline]] inline void steadyStep (int t) noexcept
        {
#pragma GCC unroll 8
            for (int k = K - 1; k >= 0; --k)
                fullStep (k, input (k, [this, t] (int h) -> const float* { return x[h] + t; }));
            storeOutputs<1, 0> (t);
        }

        // Vector k, k known at compile time, on one step of a ramp at
        // either end of the block. Vector k's lane l works on sample u − l:
        // Whole, every lane has a sample of the block; Partial, only some do
        // (the others keep their states, by the mask of u); Leaving, some do
        // while u < N + 3 and none after; a vector with none sits the step
        // out, and keeps y for the vector above.
        enum class Span { none, partial, leaving, whole };

        template <int N, int k, Span span, typename Next>
        [[gnu::always_inline]] inline void rampVector (int u, Next&& next, const LaneMaskBits<N>& masks) noexcept
        {
            if constexpr (span == Span::whole)
                fullStep (k, input (k, next));
            else if constexpr (span == Span::partial)
                maskedStep (k, input (k, next), V::load (reinterpret_cast<const float*> (masks.bits[u])));
            else if constexpr (span == Span::leaving)
            {
                if (u < N + 3)
                    maskedStep (k, input (k, next), V::load (reinterpret_cast<const float*> (masks.bits[u])));
            }
        }

        // Step t < lag of the ramp-in, in group G = t / 4 (known at compile
        // time, so that a group's four steps share one body): vector k is at
        // u = t − 4k; the vectors below G are whole, vector G is partial (its
        // mask at u = 3 has every lane), and the ones above have not started.
        template <int N, int G, int... k>
        [[gnu::always_inline]] inline void rampInStep (int t, std::integer_sequence<int, k...>, const LaneMaskBits<N>& masks) noexcept
        {
            auto next = [this, t] (int h) -> const float* { return x[h] + t; };
            // Vectors from the top down, each taking the one below's previous step.
            (rampVector<N, K - 1 - k, (K - 1 - k < G ? Span::whole : K - 1 - k == G ? Span::partial : Span::none)>
                 (t - 4 * (K - 1 - k), next, masks), ...);
            storeOutputs<0, N> (t);
        }

        // Step N + T (T < lag) of the ramp-out, in group G = T / 4: vector k
        // is at u = N + T − 4k; the vectors above G are whole, vector G is
        // leaving, and the ones below have passed their last sample.
        template <int N, int G, int... k>
        [[gnu::always_inline]] inline void rampOutStep (int T, std::integer_sequence<int, k...>, const LaneMaskBits<N>& masks) noexcept
        {
            static_assert (N >= 4 * K, "the ramps at the two ends of a block do not meet");
            static const float zero = 0.0f;
            auto next = [] (int) -> const float* { return &zero; };
            (rampVector<N, K - 1 - k, (K - 1 - k > G ? Span::whole : K - 1 - k == G ? Span::leaving : Span::none)>
                 (N + T - 4 * (K - 1 - k), next, masks), ...);
            storeOutputs<2, N> (N + T);
        }

        // Step t (in group G) below the longest lag of tiles run side by
        // side: the ramp-in, or a steady step once this tile is full.
        template <int N, int G>
        [[gnu::always_inline]] inline void firstSteps (int t, const LaneMaskBits<N>& masks) noexcept
        {
            if constexpr (G < K)
            {
                if (t < lag)
                {
                    rampInStep<N, G> (t, std::make_integer_sequence<int, K> {}, masks);
                    return;
                }
            }
            steadyStep (t);
        }

        // Step N + T (in group G): the ramp-out, which a tile shorter than the longest ends earlier.
        template <int N, int G>
        [[gnu::always_inline]] inline void lastSteps (int T, const LaneMaskBits<N>& masks) noexcept
        {
            if constexpr (G < K)
                if (T < lag)
                    rampOutStep<N, G> (T, std::make_integer_sequence<int, K> {}, masks);
        }
    };

    // The steps below `full` in groups of four, each group's body compiled once.
    template <int N, int full, int... G, typename... Tiles>
    [[gnu::always_inline]] inline void runFirstSteps (std::integer_sequence<int, G...>, const LaneMaskBits<N>& masks, Tiles&... tiles) noexcept
    {
        auto group = [&] (auto g) __attribute__ ((always_inline))
        {
            constexpr int first = 4 * decltype (g)::value;
#pragma GCC unroll 1
            for (int t = first; t < first + 4 && t < full; ++t)
                (tiles.template firstSteps<N, decltype (g)::value> (t, masks), ...);
        };
        (group (std::integral_constant<int, G> {}), ...);
    }

    template <int N, int full, int... G, typename... Tiles>
    [[gnu::always_inline]] inline void runLastSteps (std::integer_sequence<int, G...>, const LaneMaskBits<N>& masks, Tiles&... tiles) noexcept
    {
        auto group = [&] (auto g) __attribute__ ((always_inline))
        {
            constexpr int first = 4 * decltype (g)::value;
#pragma GCC unroll 1
            for (int t = first; t < first + 4 && t < full; ++t)
                (tiles.template lastSteps<N, decltype (g)::value> (t, masks), ...);
        };
        (group (std::integral_constant<int, G> {}), ...);
    }

    // Tiles run side by side, step for step, so that the recursions of one
    // fill the latencies of the other.
    template <int N, typename... Tiles>
    [[gnu::always_inline]] inline void runTiles (const LaneMaskBits<N>& masks, Tiles&... tiles) noexcept
    {
        constexpr int full = std::max ({ Tiles::lag... });   // from here every tile is full until N
        // In the ramps each step runs only the vectors that have samples, and
        // masks only the one partly in the block.
        runFirstSteps<N, full> (std::make_integer_sequence<int, (full + 3) / 4> {}, masks, tiles...);
        for (int t = full; t < N; ++t)
            (tiles.steadyStep (t), ...);
        runLastSteps<N, full> (std::make_integer_sequence<int, (full + 3) / 4> {}, masks, tiles...);
        (tiles.storeStates(), ...);
    }
}
