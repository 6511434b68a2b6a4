#pragma once

#include <cstddef>

#include "../PlateEngine.h"
#include "PlatePipeline.h"

// The input-diffusion output a line takes at injection stage `stage` (≥ 1):
// P_L(stage) for even lines, P_R(stage) for odd ones.
inline const float* diffusionOutputFor (PlateEngine& e, int line, int stage) noexcept
{
    return e.diffuserOutputs[(line & 1) * 10 + stage - 1];
}

// Whether lines first … first + L − 1 may take the fused segment pass: every
// segment read is clear of the block being written, and the group lies in
// one half (readsB: the first half, whose segment B reads its tap).
template <int L, int N>
bool twoSegmentLinesFit (PlateEngine& e, const ModeDescription& d, int first, bool readsB) noexcept
{
    const int half = d.numLines / 2;
    bool direct = readsB || first >= half;
    for (int k = first; k < first + L; ++k)
        direct = direct && (injectedStage (d, k) == 0 || ! e.segmentA[k].readMeetsWrite (N, e.segmentATap[k]))
                 && ! (readsB && e.segmentB[k].readMeetsWrite (N, e.segmentBTap[k]));
    return direct;
}

// The runs a fused pass streams through in one segment line: the block's
// write and, where the line reads a tap, the tap's read (sample s at [−s]).
// Runs that wrap around the ring lie in the spares; finish() stores the
// written one. Opening fetches the runs the next network block will take.
template <int N>
struct SegmentLineRuns
{
    alignas (32) float spareWrite[static_cast<std::size_t> (N)];
    alignas (32) float spareRead[static_cast<std::size_t> (N)];
    float* write = nullptr;
    const float* read = nullptr;

    void open (ModDelayLine& line, const int* tap, bool prefetch) noexcept
    {
        static_assert (N % 16 == 0, "network blocks are whole cache lines");
        write = line.writeRun (N, spareWrite);
        const int readTop = tap != nullptr ? line.runTop (*tap) : 0;
        if (tap != nullptr)
            read = line.readRunAt (N, readTop, spareRead);
        if (prefetch)
        {
            line.prefetchRunBelow (N, line.getWriteIndex());
            if (tap != nullptr)
                line.prefetchRunBelow (N, readTop);
        }
    }

    void finish (ModDelayLine& line) noexcept { line.finishWriteRun (N, write - (N - 1)); }
};
