#include <benchmark/benchmark.h>

#include "core/QuillmorPlate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// Audio blocks of 64 samples at 48 kHz, paced like a sound card (one every 1.33 ms) and run under
// the callback lock as the host adapters run them, while the message thread changes Type as the
// editor does (with the editor's refresh reads). Reported: the longest block, the blocks that
// missed their period, and the blocks whose callback lock was not free at once.
namespace
{
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

void modeSwitchesAgainstRunningAudio (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int switches = (int) state.range (0);

    for (auto _ : state)
    {
        QuillmorPlate plate;
        plate.setPlayConfigDetails (2, 2, 48000.0, 64);
        plate.prepareToPlay (48000.0, 64);

        std::atomic<bool> stop { false };
        double longestMs = 0.0;
        int blocks = 0, late = 0, lockWaits = 0;

        std::thread audio ([&]
        {
            using clock = std::chrono::steady_clock;
            const auto period = std::chrono::microseconds (1333);
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            auto next = clock::now();

            while (! stop.load())
            {
                std::this_thread::sleep_until (next);
                next += period;

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 64; ++i)
                        buffer.setSample (ch, i, (float) ((i * 13 + ch * 7) % 19 - 9) * 0.05f);

                const auto start = clock::now();
                auto& lock = plate.getCallbackLock();

                if (! lock.tryEnter())
                {
                    ++lockWaits;
                    lock.enter();
                }

                plate.processBlock (buffer, midi);
                lock.exit();

                const double ms = std::chrono::duration<double, std::milli> (clock::now() - start).count();
                longestMs = std::max (longestMs, ms);
                late += ms > 1.333 ? 1 : 0;
                ++blocks;
            }
        });

        for (int s = 0; s < switches; ++s)
        {
            const int index = typeIndex;
            const float value = (float) (1 + (s * 5) % 12) / 24.0f;
            plate.beginParameterChangeGesture (index);
            plate.setParameter (index, value);
            plate.sendParamChangeMessageToListeners (index, value);
            plate.endParameterChangeGesture (index);

            for (int i = 0; i < numParameters; ++i)
                benchmark::DoNotOptimize (plate.getParameterText (i));

            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        stop = true;
        audio.join();
        plate.releaseResources();

        state.counters["switches"] = switches;
        state.counters["blocks"] = blocks;
        state.counters["longest_block_ms"] = longestMs;
        state.counters["late_blocks"] = late;
        state.counters["lock_waits"] = lockWaits;
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace

BENCHMARK (modeSwitchesAgainstRunningAudio)->Arg (111)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
