/*
 * Times processPlate on network descriptions taken straight from kernelshapes::shapes(), so a
 * shape can be measured without a Type value that selects it. processShape sets the engine up for
 * one description, and its run lambda makes the same call for the warm-up and the timed loop.
 * shapeArguments registers each shape twice, once per lane width, by its index in that list.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>
#include <xmmintrin.h>

#include "core/ParameterInfo.h"
#include "engine/PlateEngine.h"
#include "tests/KernelShapes.h"

// Seconds of stereo audio per CPU second ("audio_s_per_cpu_s") of every
// network shape the modes use (tests/KernelShapes.h), with noise at 48 kHz in
// host calls of 64 samples, with the eight-lane kernels and with the
// four-lane ones: the shapes' cost before the modes that use them exist.
namespace
{
    void processShape (benchmark::State& state)
    {
        // shape refers into this local list, which therefore has to live to the end of the
        // function.
        const auto shapes = kernelshapes::shapes();
        const auto& shape = shapes[static_cast<size_t> (state.range (0))];
        const bool wide = state.range (1) != 0;
        constexpr int rate = 48000, block = 64;

        _mm_setcsr (_mm_getcsr() & ~(_MM_FLUSH_ZERO_ON | 0x0040u));   // FTZ and DAZ off

        auto e = std::make_unique<PlateEngine>();
        for (int i = 0; i < numParameters; ++i)
            e->setParameterNormalized (i, e->getDefaultNormalized (i));
        e->setSampleRate (rate);
        e->setParameterNormalized (modDepthIndex, 0.3f);
        e->wideVectors = wide;
        preparePlateMode (*e, shape.description);

        const auto length = static_cast<size_t> (rate);
        std::vector<float> left (length), right (length), outL (block), outR (block);
        // The same seed and steps as in EngineBench.cpp, so both benchmarks read the same noise at
        // 48 kHz.
        unsigned seed = 12345;
        for (size_t i = 0; i < length; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            left[i] = static_cast<float> (static_cast<int> (seed)) * 2.3e-10f;
            seed = seed * 1664525u + 1013904223u;
            right[i] = static_cast<float> (static_cast<int> (seed)) * 2.3e-10f;
        }

        size_t pos = 0;
        auto run = [&]
        {
            const float* in[2] { left.data() + pos, right.data() + pos };
            float* out[2] { outL.data(), outR.data() };
            processPlate (*e, shape.description, false, in, out, block);
            // The modulus 47936 is 749 blocks of 64, so pos returns to exactly 0 after 749 calls
            // and pos + block stays within the 48000 samples.
            pos = (pos + static_cast<size_t> (block)) % (length - static_cast<size_t> (block));
        };

        for (int warm = 0; warm < rate / block; ++warm)
            run();
        for (auto _ : state)
        {
            run();
            benchmark::DoNotOptimize (outL.data());
        }

        // Each iteration adds 64 / 48000 s, so 750 iterations are one second of audio.
        const double audioSeconds = static_cast<double> (state.iterations()) * block / rate;
        state.counters["audio_s_per_cpu_s"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
        state.SetLabel (std::string (shape.name) + (wide ? ", eight lanes" : ", four lanes"));
    }

    void shapeArguments (benchmark::internal::Benchmark* b)
    {
        b->ArgNames ({ "shape", "wide" });
        for (int shape = 0; shape < static_cast<int> (kernelshapes::shapes().size()); ++shape)
            for (int wide : { 1, 0 })
                b->Args ({ shape, wide });
    }
}

BENCHMARK (processShape)->Apply (shapeArguments);
