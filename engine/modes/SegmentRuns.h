#pragma once

#include <cstddef>
#include <xmmintrin.h>

#include "../PlateEngine.h"
#include "PlatePipeline.h"

// The input-diffusion output a line takes at injection stage `stage` (≥ 1):
// P_L(stage) for even lines, P_R(stage) for odd ones.
inline const float* diffusionOutputFor (PlateEngine& e, int line, int stage) noexcept
{
    return e.diffuserOutputs[(line & 1) * 10 + stage - 1];
}

// The memory one fused segment pass streams through for L lines from
// `first`: each line's block, segment A's write and tap runs, the injection,
// segment B's write run and (for the first half of the lines) its tap run.
// Runs that wrap around their ring lie in `spare` until close() stores them.
template <int L, int N>
struct SegmentRuns
{
    static constexpr auto lines = static_cast<std::size_t> (L);

    alignas (32) float spare[lines][4][static_cast<std::size_t> (N)];
    float* line[lines];
    float* writeA[lines];
    const float* readA[lines];
    const float* inject[lines];
    float* writeB[lines];
    const float* readB[lines] {};

    // Whether the lines may take the fused pass: every segment read is clear
    // of the block being written, and the group lies in one half.
    static bool fits (PlateEngine& e, const ModeDescription& d, int first, bool readsB) noexcept
    {
        const int half = d.numLines / 2;
        bool direct = readsB || first >= half;
        for (int k = first; k < first + L; ++k)
            direct = direct && (injectedStage (d, k) == 0 || ! e.segmentA[k].readMeetsWrite (N, e.segmentATap[k]))
                     && ! (readsB && e.segmentB[k].readMeetsWrite (N, e.segmentBTap[k]));
        return direct;
    }

    // A line that bypasses segment A reads back what it has just written and
    // adds `negativeZeros` (a block of −0), which leaves every value as it is.
    void open (PlateEngine& e, const ModeDescription& d, int first, bool readsB, const float* negativeZeros) noexcept
    {
        for (int l = 0; l < L; ++l)
        {
            const int k = first + l;
            const int stage = injectedStage (d, k);
            line[l] = e.lineBuffers[k];
            writeA[l] = e.segmentA[k].writeRun (N, spare[l][0]);
            readA[l] = stage == 0 ? writeA[l] : e.segmentA[k].readRun (N, e.segmentATap[k], spare[l][1]);
            inject[l] = stage == 0 ? negativeZeros : diffusionOutputFor (e, k, stage);
            writeB[l] = e.segmentB[k].writeRun (N, spare[l][2]);
            if (readsB)
                readB[l] = e.segmentB[k].readRun (N, e.segmentBTap[k], spare[l][3]);
        }
        if (e.prefetchLines)
            prefetchNextBlock (e, d, first, readsB);
    }

    // The runs the next network block will stream through, fetched while this
    // one computes.
    static void prefetchNextBlock (PlateEngine& e, const ModeDescription& d, int first, bool readsB) noexcept
    {
        for (int k = first; k < first + L; ++k)
        {
            e.segmentA[k].prefetchNextRun (N, 0);
            if (injectedStage (d, k) != 0)
                e.segmentA[k].prefetchNextRun (N, e.segmentATap[k]);
            e.segmentB[k].prefetchNextRun (N, 0);
            if (readsB)
                e.segmentB[k].prefetchNextRun (N, e.segmentBTap[k]);
        }
    }

    // The output taps are the filtered block, read back from segment B's run;
    // then the wrapped runs go to their rings.
    void close (PlateEngine& e, const ModeDescription& d, int first) noexcept
    {
        for (int tap = 0; tap < 2; ++tap)
        {
            const int l = (tap == 0 ? d.tapLineLeft : d.tapLineRight) - first;
            if (l < 0 || l >= L)
                continue;
            float* const out = e.tapBuffers[tap];
            for (int s = 0; s < N; s += 4)
            {
                const __m128 run = _mm_loadu_ps (writeB[l] - s - 3);
                _mm_store_ps (out + s, _mm_shuffle_ps (run, run, _MM_SHUFFLE (0, 1, 2, 3)));
            }
        }

        for (int l = 0; l < L; ++l)
        {
            e.segmentA[first + l].finishWriteRun (N, writeA[l] - (N - 1));
            e.segmentB[first + l].finishWriteRun (N, writeB[l] - (N - 1));
        }
    }
};
