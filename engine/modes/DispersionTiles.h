#pragma once

#include <cstddef>
#include <cstdint>
#include <xmmintrin.h>

#include "../dsp/Filters.h"

// What the two dispersion kernels (four lanes per vector, and eight where the
// processor has them) share: the tiling of a chain, the lane masks of the
// wavefront ramps and the test for the symmetric allpass form.
namespace dispersion
{
    // A chain runs in tiles of twelve stages, the last tile taking what is
    // left; a remainder of three or fewer joins the tile before it (up to
    // fifteen stages) instead of running alone, where its steps would have
    // nothing to overlap with.
    constexpr int tileStages = 12;

    // Vectors of eight carry both chains in one tile, so one tile of up to
    // 32 stages runs each chain's whole length in a single wavefront: more
    // stages in flight at every step, and no tile waits for the one before
    // it. 32 is the longest tile (eight vectors, a lag of 31 within the
    // shortest block), so nothing joins it.
    constexpr int wideTileStages = 32;

    // Tiles of `size` stages; a remainder joins the tile before it while
    // that stays within `longest`.
    inline int tilesFor (int stages, int size = tileStages, int longest = tileStages + 3) noexcept
    {
        if (stages <= 0)
            return 0;
        const int tiles = (stages + size - 1) / size;
        return tiles > 1 && stages - size * (tiles - 2) <= longest ? tiles - 1 : tiles;
    }

    inline int tileCount (int stages, int tile, int size = tileStages, int longest = tileStages + 3) noexcept
    {
        const int tiles = tilesFor (stages, size, longest);
        if (tile >= tiles)
            return 0;
        return tile < tiles - 1 ? size : stages - size * tile;
    }

    constexpr int vectorsFor (int count) noexcept { return (count + 3) / 4; }

    // Whether every stage has the form {a1 c, b0 c, b1 1}: y = c·x + z, z = x − c·y.
    inline bool symmetric (const FirstOrderFilter* f, int stages) noexcept
    {
        static_assert (sizeof (FirstOrderFilter) == 4 * sizeof (float), "a filter is one row of four floats");
        int j = 0;

        // Four rows {a1, b0, b1, z} at a time, each against {a1, a1, 1, 1}:
        // lanes 1 and 2 hold b0 = a1 and b1 = 1 (false for a NaN, as != is true).
        const __m128 one = _mm_set1_ps (1.0f);
        auto matches = [one] (const FirstOrderFilter& filter)
        {
            const __m128 row = _mm_loadu_ps (reinterpret_cast<const float*> (&filter));
            return _mm_cmpeq_ps (row, _mm_shuffle_ps (row, one, _MM_SHUFFLE (0, 0, 0, 0)));
        };
        for (; j + 4 <= stages; j += 4)
        {
            const __m128 all = _mm_and_ps (_mm_and_ps (matches (f[j]), matches (f[j + 1])),
                                           _mm_and_ps (matches (f[j + 2]), matches (f[j + 3])));
            if ((_mm_movemask_ps (all) & 0x6) != 0x6)
                return false;
        }

        for (; j < stages; ++j)
            if (f[j].b0 != f[j].a1 || f[j].b1 != 1.0f)
                return false;
        return true;
    }

    // Lane l of a wavefront vector whose own step count is u holds a sample
    // of the block when 0 <= u − l < N; the table repeats the four lanes
    // twice for vectors of eight. Built when the library loads, so the audio
    // thread never initialises it.
    template <int N>
    struct LaneMaskBits
    {
        alignas (32) std::uint32_t bits[static_cast<std::size_t> (N + 3)][8];

        LaneMaskBits() noexcept
        {
            for (int u = 0; u < N + 3; ++u)
                for (int l = 0; l < 8; ++l)
                    bits[u][l] = (u - l % 4 >= 0 && u - l % 4 < N) ? 0xffffffffu : 0u;
        }
    };

    template <int N>
    const LaneMaskBits<N>& laneMaskBits() noexcept;

    // The eight-lane kernel, for a processor that has the instructions: one
    // tile of both chains, the left in the lower four lanes of each vector
    // and the right in the upper four. It returns false, leaving everything
    // untouched, when the pair does not fit it exactly.
    template <int N>
    bool runWideTilePair (FirstOrderFilter* fa, int countA, float* xa,
                          FirstOrderFilter* fb, int countB, float* xb) noexcept;
}
