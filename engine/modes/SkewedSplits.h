#pragma once

#include <type_traits>

// The schedule of the decay filter's three splits, which run a vector of four
// samples apart: step j gives the first split samples 4j … 4j + 3, the second
// the four before and the third the four before those, so a block of N
// samples takes N/4 + 2 steps with the pipeline filling and draining at the
// ends. step (j, runFirst, runSecond, runThird) gets the three as
// std::true_type or std::false_type.
//
// It lives in an unnamed namespace because kernels for different vector
// widths include it, each compiled for its own instruction set.
namespace
{
    template <int N, typename Step>
    [[gnu::always_inline]] inline void runSkewedSplits (Step& step) noexcept
    {
        using on = std::true_type;
        using off = std::false_type;
        constexpr int steps = N / 4;
        step (0, on {}, off {}, off {});
        step (1, on {}, on {}, off {});
        for (int j = 2; j < steps; ++j)
            step (j, on {}, on {}, on {});
        step (steps, off {}, on {}, on {});
        step (steps + 1, off {}, off {}, on {});
    }
}
