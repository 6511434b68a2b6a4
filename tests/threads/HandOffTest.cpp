#include <gtest/gtest.h>

#include "core/QuillmorPlate.h"

#include <atomic>
#include <cmath>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
float valueFor (int round, int index)
{
    if (index == typeIndex)
        return (float) (1 + (round * 5) % 12) / 24.0f;   // a new mode every round

    return (float) ((round * 37 + index * 11) % 101) / 100.0f;
}
} // namespace

// The editor, state restore and presets change parameters on the message thread while the audio
// thread runs blocks with host automation of its own. Run under ThreadSanitizer this shows that
// no engine value is shared without synchronisation; the end state shows that no change was lost.
TEST (ThreadHandOff, EditorStateAndAutomationAgainstRunningAudio)
{
    QuillmorPlate plate;
    plate.setPlayConfigDetails (2, 2, 48000.0, 64);
    plate.prepareToPlay (48000.0, 64);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> allFinite { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        unsigned seed = 1;

        while (! stop.load())
        {
            {
                // As the host adapters do: automation, then the block, under the callback lock.
                const juce::ScopedLock callback (plate.getCallbackLock());
                seed = seed * 1664525u + 1013904223u;
                plate.setParameter (widthIndex, (float) (seed >> 16) / 65535.0f);
                plate.setParameter (modDepthIndex, (float) (seed & 0xffff) / 65535.0f);

                if (blocks.load() % 97 == 96)
                    plate.setParameter (typeIndex, (float) (1 + (seed >> 8) % 12) / 24.0f);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 64; ++i)
                        buffer.setSample (ch, i, (float) ((i * 13 + ch * 7) % 19 - 9) * 0.05f);

                plate.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 64; ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            allFinite = false;
            }

            ++blocks;
            std::this_thread::yield();
        }
    });

    juce::MemoryBlock state;

    for (int round = 0; round < 24; ++round)
    {
        for (int i = 0; i < numParameters; ++i)
            plate.setParameter (i, valueFor (round, i));

        juce::String texts;
        for (int i = 0; i < numParameters; ++i)
            texts << plate.getParameterText (i);
        EXPECT_TRUE (texts.isNotEmpty());

        plate.getStateInformation (state);
        plate.setParameter (sizeIndex, 0.01f * (float) round);
        plate.setStateInformation (state.getData(), (int) state.getSize());
        plate.presetFromText (plate.presetToText());
        plate.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    stop = true;
    audio.join();
    plate.releaseResources();

    EXPECT_GT (blocks.load(), 24);
    EXPECT_TRUE (allFinite.load());

    // Every value of record has reached the engine.
    const auto access = plate.accessEngine();
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (plate.engine.parameters[i].normalisedValue, plate.getParameter (i)) << i;
    EXPECT_TRUE (plate.engine.modeReady.load());
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
