/*
 * Runs two chains of first-order allpasses over two sample blocks in place, cutting each chain
 * into tiles and stepping tile i of both together. Control goes from disperseBlock to
 * runAllpassChains, which tries the eight-lane kernel when asked and otherwise turns the run-time
 * vector counts into template arguments through two switches. Samples and filter states are
 * updated in the caller's memory, so tiles must run in ascending order: each reads the block the
 * one before it wrote. The lane masks are shared, read-only tables.
 */
#include "Dispersion.h"

#include <algorithm>
#include <xmmintrin.h>

#include "DispersionKernel.h"
#include "DispersionTiles.h"
#include "../dsp/Lanes.h"
#include "../dsp/WideVectors.h"

using namespace dispersion;

namespace
{
    const LaneMaskBits<32> laneMasks32;
    const LaneMaskBits<64> laneMasks64;
}

// The two tables have different types, so an N other than 32 or 64 fails to compile here instead
// of picking a wrong mask.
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
    // Tile `tile` of two independent chains run side by side in vectors of
    // four lanes, one tile each. A chain with no stages in this tile (V = 0)
    // is left alone.
    template <int N, int VA, int VB, bool Symmetric>
    void runTilePair (FirstOrderFilter* fa, int countA, float* xa,
                      FirstOrderFilter* fb, int countB, float* xb, const LaneMaskBits<N>& masks) noexcept
    {
        if constexpr (VA > 0 && VB > 0)
        {
            // The tile takes arrays with one entry per chain; with a single chain, the address of
            // each parameter serves as that array.
            AllpassTile<Lanes4, VA, Symmetric> a (&fa, &countA, &xa);
            AllpassTile<Lanes4, VB, Symmetric> b (&fb, &countB, &xb);
            runTiles<N> (masks, a, b);
        }
        else if constexpr (VA > 0)
        {
            AllpassTile<Lanes4, VA, Symmetric> a (&fa, &countA, &xa);
            runTiles<N> (masks, a);
        }
        else if constexpr (VB > 0)
        {
            AllpassTile<Lanes4, VB, Symmetric> b (&fb, &countB, &xb);
            runTiles<N> (masks, b);
        }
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
            // Four vectors cover the longest four-lane tile: 15 stages give (15 + 3) / 4 = 4.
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
        // In four lanes, 27 stages split into 12 + 15, but 28 into 12 + 12 + 4, as 16 would exceed
        // the longest tile. In eight lanes, 40 split into 32 + 8.
        const int size = wide ? wideTileStages : tileStages;
        const int longest = wide ? wideTileStages : tileStages + 3;
        // The longer chain sets the count; past its own end the shorter one gets a tile count of 0
        // and its block stays as it is.
        const int tiles = std::max (tilesFor (stages0, size, longest), tilesFor (stages1, size, longest));

        for (int tile = 0; tile < tiles; ++tile)
        {
            const int c0 = tileCount (stages0, tile, size, longest), c1 = tileCount (stages1, tile, size, longest);
            // Only a chain's last tile can exceed size, so the start is a plain multiple even
            // then.
            FirstOrderFilter* t0 = f0 + tile * size;
            FirstOrderFilter* t1 = f1 + tile * size;

            // True means outputs and states are already written; going on would filter the block
            // twice.
            if (wide && runWideTilePair<N> (t0, c0, x0, t1, c1, x1))
                continue;
            // One general stage in either chain sends both down the general path, since a
            // symmetric tile never loads b0 or b1. An empty chain counts as symmetric and forces
            // nothing.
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

// The template bodies are visible only here, so callers can link just these two block sizes.
template void disperseBlock<32> (FirstOrderFilter*, int, float*, FirstOrderFilter*, int, float*, bool) noexcept;
template void disperseBlock<64> (FirstOrderFilter*, int, float*, FirstOrderFilter*, int, float*, bool) noexcept;
template const LaneMaskBits<32>& dispersion::laneMaskBits<32>() noexcept;
template const LaneMaskBits<64>& dispersion::laneMaskBits<64>() noexcept;
