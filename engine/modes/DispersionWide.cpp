#include "DispersionTiles.h"

#include <algorithm>
#include <immintrin.h>
#include <utility>

#include "../dsp/WideVectors.h"

// The eight-lane dispersion kernel. Only the functions between the markers use
// the wider instructions, and only after the caller has checked that the
// processor has them; everything included above is compiled as usual.
QUILLMOR_BEGIN_WIDE_VECTORS

// The eight-lane type and the tile written for every width, compiled here
// for the wider instructions.
#include "../dsp/WideLanes.h"
#include "DispersionKernel.h"

namespace
{
    // One tile of both chains in vectors of eight lanes: the left chain in
    // the lower quad of each vector, the right in the upper. Every quad steps
    // exactly as a four-lane tile does, so each chain gets the same values;
    // the shorter chain's missing vectors are padding lanes.
    template <int N, int K, bool Symmetric>
    void runWideTile (FirstOrderFilter* fa, int countA, float* xa, FirstOrderFilter* fb, int countB, float* xb) noexcept
    {
        FirstOrderFilter* const filters[2] { fa, fb };
        const int counts[2] { countA, countB };
        float* const blocks[2] { xa, xb };

        // A chain needs its own top where it fills whole vectors, fewer than the tile's.
        auto ownTop = [] (int count) { return count > 0 && count % 4 == 0 && dispersion::vectorsFor (count) < K; };
        if (ownTop (countA) || ownTop (countB))
        {
            AllpassTile<Lanes8, K, Symmetric, true> tile (filters, counts, blocks);
            runTiles<N> (dispersion::laneMaskBits<N>(), tile);
        }
        else
        {
            AllpassTile<Lanes8, K, Symmetric> tile (filters, counts, blocks);
            runTiles<N> (dispersion::laneMaskBits<N>(), tile);
        }
    }

    template <int N, bool Symmetric>
    void runWideTileOf (int vectors, FirstOrderFilter* fa, int countA, float* xa,
                        FirstOrderFilter* fb, int countB, float* xb) noexcept
    {
        switch (vectors)
        {
            case 1:  runWideTile<N, 1, Symmetric> (fa, countA, xa, fb, countB, xb); break;
            case 2:  runWideTile<N, 2, Symmetric> (fa, countA, xa, fb, countB, xb); break;
            case 3:  runWideTile<N, 3, Symmetric> (fa, countA, xa, fb, countB, xb); break;
            case 4:  runWideTile<N, 4, Symmetric> (fa, countA, xa, fb, countB, xb); break;
            case 5:  runWideTile<N, 5, Symmetric> (fa, countA, xa, fb, countB, xb); break;
            case 6:  runWideTile<N, 6, Symmetric> (fa, countA, xa, fb, countB, xb); break;
            case 7:  runWideTile<N, 7, Symmetric> (fa, countA, xa, fb, countB, xb); break;
            default: runWideTile<N, 8, Symmetric> (fa, countA, xa, fb, countB, xb); break;
        }
    }
}

template <int N>
bool dispersion::runWideTilePair (FirstOrderFilter* fa, int countA, float* xa,
                                  FirstOrderFilter* fb, int countB, float* xb) noexcept
{
    const int vectors = std::max (vectorsFor (countA), vectorsFor (countB));
    if (vectors == 0)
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
