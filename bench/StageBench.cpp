#include <benchmark/benchmark.h>

#include <vector>
#include <xmmintrin.h>

#include "engine/dsp/Filters.h"
#include "engine/modes/Dispersion.h"

// Single stages of the wet path, measured apart from the network they follow,
// in seconds of 48 kHz audio per CPU second: the dispersion chains of 30 and
// 18 stages (the longest pair a mode runs) in network blocks of 64 samples
// (full-rate modes) and 32 (half-rate), with the eight-lane kernel and with
// the four-lane one.
namespace
{
    template <int n>
    void dispersePair (benchmark::State& state)
    {
        const bool wide = state.range (0) != 0;
        constexpr int stagesLeft = 30, stagesRight = 18;
        _mm_setcsr (_mm_getcsr() & ~(_MM_FLUSH_ZERO_ON | 0x0040u));

        std::vector<FirstOrderFilter> left (stagesLeft), right (stagesRight);
        for (auto* chain : { &left, &right })
            for (auto& f : *chain)
            {
                f.a1 = f.b0 = -0.62f;
                f.b1 = 1.0f;
            }

        alignas (32) float x0[n], x1[n];
        unsigned seed = 99;
        for (int i = 0; i < n; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            x0[i] = static_cast<float> (static_cast<int> (seed)) * 2.3e-10f;
            x1[i] = -x0[i];
        }

        for (auto _ : state)
        {
            disperseBlock<n> (left.data(), stagesLeft, x0, right.data(), stagesRight, x1, wide);
            benchmark::DoNotOptimize (x0);
            benchmark::DoNotOptimize (x1);
            benchmark::ClobberMemory();
        }
        state.counters["audio_s_per_cpu_s"] = benchmark::Counter (static_cast<double> (state.iterations()) * n / 48000.0,
                                                                  benchmark::Counter::kIsRate);
    }
}

BENCHMARK (dispersePair<64>)->ArgName ("wide")->Arg (1)->Arg (0);
BENCHMARK (dispersePair<32>)->ArgName ("wide")->Arg (1)->Arg (0);
