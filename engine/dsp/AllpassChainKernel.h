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

    // allpassBlock's single-pass path: neither run wraps and no read sees a
    // sample written in this block.
    auto singlePass = [n] (const ModDelayLine& line, int delay, const float*& readTop) noexcept
    {
        const int readOffset = line.wrap (delay - n);
        const int readPos = line.wrap (line.writeIndex + readOffset);
        readTop = line.data() + readPos;
        return n <= line.length && ! (readOffset >= 1 && readOffset < n)
            && readPos >= n - 1 && line.writeIndex >= n - 1;
    };

    // Each stage reads its W samples before writing them, as the per-stage
    // pass does, so the order of every line's reads and writes is unchanged.
    // The two sides' stages are independent and share the loop; a stage whose
    // line wraps takes allpassBlock for both sides. The usual block lengths get
    // a loop of known length, which unrolls into fixed offsets.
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

            if (vectorBlock && singlePass (lineLeft, delays[m], readLeft) && singlePass (lineRight, delays[r], readRight))
            {
                const auto gain = V::set1 (gains[m]), negativeGain = V::set1 (-gains[m]);
                float* const writeLeft = lineLeft.data() + lineLeft.writeIndex;
                float* const writeRight = lineRight.data() + lineRight.writeIndex;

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
