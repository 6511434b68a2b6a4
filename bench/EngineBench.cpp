/*
 * Measures how fast PlateEngine processes audio for each mode, rate, input kind and block size
 * that engineArguments registers. Each run builds an engine with makeBenchEngine, fills one second
 * of input, warms the engine up untimed and then times one host call per iteration. The read
 * position carries on from the warm-up into the timed loop, and the audio processed is reported
 * against CPU time at the end.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>
#include <xmmintrin.h>

#include "core/ParameterInfo.h"
#include "engine/PlateEngine.h"
#include "engine/modes/ModeDispatch.h"

// Seconds of stereo audio processed per CPU second ("audio_s_per_cpu_s"), for
// each mode, at three host rates, with noise and with silence, in
// host calls of 64 and 512 samples. Flush-to-zero and denormals-are-zero stay
// off, as many hosts leave them: silence must not cost more than noise.
namespace
{
    std::unique_ptr<PlateEngine> makeBenchEngine (int rate, int mode)
    {
        auto e = std::make_unique<PlateEngine>();
        for (int i = 0; i < numParameters; ++i)
            e->setParameterNormalized (i, e->getDefaultNormalized (i));
        e->setSampleRate (rate);
        // Type counts modes from 1 on a range of 0 to 24: mode 2 gives 3 / 24 = 0.125, which
        // toPlain turns into 3 and plateModeFromType back into mode 2.
        e->setParameterNormalized (typeIndex, static_cast<float> (mode + 1) / 24.0f);
        e->setParameterNormalized (modDepthIndex, 0.3f);
        return e;
    }

    void processPlateAudio (benchmark::State& state)
    {
        const int mode = static_cast<int> (state.range (0));
        const int rate = static_cast<int> (state.range (1));
        const bool silence = state.range (2) != 0;
        const int block = static_cast<int> (state.range (3));

        _mm_setcsr (_mm_getcsr() & ~(_MM_FLUSH_ZERO_ON | 0x0040u));   // FTZ and DAZ off

        auto engine = makeBenchEngine (rate, mode);

        // One second of input, cycled.
        const auto length = static_cast<size_t> (rate);
        std::vector<float> left (length, 0.0f), right (length, 0.0f), outL (static_cast<size_t> (block)), outR (static_cast<size_t> (block));
        if (! silence)
        {
            unsigned seed = 12345;
            for (size_t i = 0; i < length; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                // The unsigned value wraps at 32 bits and is read as signed, so the product stays
                // within about ±0.494 (2147483648 * 2.3e-10).
                left[i] = static_cast<float> (static_cast<int> (seed)) * 2.3e-10f;
                seed = seed * 1664525u + 1013904223u;
                right[i] = static_cast<float> (static_cast<int> (seed)) * 2.3e-10f;
            }
        }

        // Let a silent tail decay into the range where denormals would appear.
        size_t pos = 0;
        // About four seconds of audio in whole blocks: 3000 calls at 48000 Hz with 64 samples, 344
        // at 44100 Hz with 512.
        for (int warm = 0; warm < rate * 4 / block; ++warm)
        {
            const float* in[2] { left.data() + pos, right.data() + pos };
            float* out[2] { outL.data(), outR.data() };
            if (PlateEngine::isHighRateClass (static_cast<float> (rate))) processHighRate (*engine, in, out, block); else processNormalRate (*engine, in, out, block);
            // The modulus keeps pos + block below length, so no call reads past the input. At
            // 44100 Hz with 64 samples, pos 44032 is followed by 44096 % 44036 = 60.
            pos = (pos + static_cast<size_t> (block)) % (length - static_cast<size_t> (block));
        }

        for (auto _ : state)
        {
            const float* in[2] { left.data() + pos, right.data() + pos };
            float* out[2] { outL.data(), outR.data() };
            if (PlateEngine::isHighRateClass (static_cast<float> (rate))) processHighRate (*engine, in, out, block); else processNormalRate (*engine, in, out, block);
            benchmark::DoNotOptimize (outL.data());
            pos = (pos + static_cast<size_t> (block)) % (length - static_cast<size_t> (block));
        }

        // 1000 calls of 64 samples at 48000 Hz are 1.333 s of audio; kIsRate then divides that by
        // the CPU time of the loop.
        const double audioSeconds = static_cast<double> (state.iterations()) * block / rate;
        state.counters["audio_s_per_cpu_s"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
        state.SetLabel (std::string (plateModeName (mode)) + (silence ? " silence" : " noise"));
    }

    void engineArguments (benchmark::internal::Benchmark* b)
    {
        // The order has to match state.range (0) to (3) in processPlateAudio.
        b->ArgNames ({ "mode", "rate", "silence", "block" });
        for (int mode = 0; mode < numPlateModes; ++mode)
        {
            for (int rate : { 44100, 48000, 96000 })
                for (int silence : { 0, 1 })
                    for (int block : { 64, 512 })
                        b->Args ({ mode, rate, silence, block });
        }
    }
}

BENCHMARK (processPlateAudio)->Apply (engineArguments);
