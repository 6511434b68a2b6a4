#pragma once

#include <type_traits>

#include "DelayLine.h"

// Two chains of allpass stages (allpassChainPair) with the samples of a block
// V::width at a time: element by element the arithmetic of allpassBlock, so
// every width gives what the stages give one after another. Included once per
// vector width, inside the region of its instructions.
template <typename V>
void ModDelayLine::allpassChainLanes (ModDelayLine* lines, int stages, const float* srcLeft, const float* srcRight,
                                      float* const* dst, int n, const int* delays, const float* gains) noexcept
{
    constexpr int W = V::width;
    const bool vectorBlock = n % W == 0 && n <= 128;

    // A stage runs in vectors where no read sees a sample written in this
    // block (allpassBlock's single pass and its wrapped path): the read run
    // and the write run, each in the line or, where it wraps, in a spare
    // (the read copied out before anything is written, the write stored once
    // the block is done), as allpassBlock does it. A read that trails the
    // write inside the block by W samples or more also runs in vectors where
    // neither run wraps: the vectors go in sample order, so each one reads
    // only samples the ones before it have stored, as the sample-by-sample
    // form does.
    alignas (32) float spares[4][128];
    auto openRuns = [n] (ModDelayLine& line, int delay, float* spareRead, float* spareWrite,
                         const float*& readTop, float*& writeTop) noexcept
    {
        const int readOffset = line.wrap (delay - n);
        if (n > line.length)
            return false;
        if (readOffset >= 1 && readOffset < n)
        {
            const int readPos = line.runTop (readOffset);
            if (readOffset < W || readPos < n - 1 || line.writeIndex < n - 1)
                return false;
            readTop = line.data() + readPos;
            writeTop = line.data() + line.writeIndex;
            return true;
        }
        readTop = line.readRun (n, readOffset, spareRead);
        writeTop = line.writeRun (n, spareWrite);
        return true;
    };

    // Each stage reads its W samples before writing them, as the per-stage
    // pass does, so the order of every line's reads and writes is unchanged.
    // The two sides' stages are independent and share the loop; a stage whose
    // line reads its own block takes allpassBlock for both sides. The usual
    // block lengths get a loop of known length, which unrolls into fixed offsets.
    auto chains = [&] (auto fixedLength) noexcept
    {
        constexpr int knownLength = decltype (fixedLength)::value;
        const int len = knownLength > 0 ? knownLength : n;
        const float* inLeft = srcLeft;
        const float* inRight = srcRight;

        for (int m = 0; m < stages; ++m)
        {
            const int r = stages + m;
            ModDelayLine& lineLeft = lines[m];
            ModDelayLine& lineRight = lines[r];
            float* const outL = dst[m];
            float* const outR = dst[r];
            const float* readLeft;
            const float* readRight;
            float* writeLeft;
            float* writeRight;

            if (vectorBlock && openRuns (lineLeft, delays[m], spares[0], spares[1], readLeft, writeLeft)
                && openRuns (lineRight, delays[r], spares[2], spares[3], readRight, writeRight))
            {
                const auto gain = V::set1 (gains[m]), negativeGain = V::set1 (-gains[m]);

#pragma GCC unroll 16
                for (int s = 0; s < len; s += W)
                {
                    const auto left = V::loadu (inLeft + s), right = V::loadu (inRight + s);
                    const auto outLeft = V::add (V::mul (negativeGain, left), V::reversed (V::loadu (readLeft - s - (W - 1))));
                    const auto outRight = V::add (V::mul (negativeGain, right), V::reversed (V::loadu (readRight - s - (W - 1))));
                    V::storeu (outL + s, outLeft);
                    V::storeu (outR + s, outRight);
                    V::storeu (writeLeft - s - (W - 1), V::reversed (V::add (left, V::mul (gain, outLeft))));
                    V::storeu (writeRight - s - (W - 1), V::reversed (V::add (right, V::mul (gain, outRight))));
                }
                lineLeft.finishWriteRun (len, spares[1]);
                lineRight.finishWriteRun (len, spares[3]);
            }
            else
            {
                lineLeft.allpassBlock (inLeft, outL, len, delays[m], gains[m]);
                lineRight.allpassBlock (inRight, outR, len, delays[r], gains[m]);
            }
            inLeft = outL;
            inRight = outR;
        }
    };

    if (n == 32)
        chains (std::integral_constant<int, 32> {});
    else if (n == 64)
        chains (std::integral_constant<int, 64> {});
    else
        chains (std::integral_constant<int, 0> {});
}
