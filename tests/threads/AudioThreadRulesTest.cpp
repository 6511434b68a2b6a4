#include <gtest/gtest.h>

#include "AudioThreadProbe.h"
#include "core/QuillmorPlate.h"

#include <atomic>
#include <cstdlib>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// The audio thread's share of the work, watched: host automation of every continuous parameter
// and the block that follows, with changes from the message thread pending and mode switches set
// up there meanwhile (those blocks pass through dry). None of it may allocate or take a lock.
TEST (AudioThreadRules, AutomationAndBlocksNeitherAllocateNorLock)
{
    if (! AudioThreadProbe::isAvailable())
        GTEST_SKIP() << "the sanitizer runtimes replace the allocator";

    {
        // The probe itself sees both.
        static void* volatile kept = nullptr;
        juce::CriticalSection section;
        AudioThreadProbe::startWatching();
        kept = std::malloc (16);
        section.enter();
        section.exit();
        const auto probeSeen = AudioThreadProbe::stopWatching();
        std::free (kept);
        ASSERT_GE (probeSeen.allocations, 1);
        ASSERT_GE (probeSeen.locks, 1);
    }

    QuillmorPlate plate;
    plate.setPlayConfigDetails (2, 2, 48000.0, 64);
    plate.prepareToPlay (48000.0, 64);

    std::atomic<bool> audioDone { false };
    AudioThreadProbe::Counts seen;
    int blocks = 0;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        // The first block on a thread may meet one-time work (the framework's thread id, the
        // denormal guard); it is not watched.
        plate.processBlock (buffer, midi);

        AudioThreadProbe::startWatching();

        for (; blocks < 600; ++blocks)
        {
            const int index = blocks % typeIndex;
            plate.setParameter (index, (float) ((blocks * 17) % 100) / 100.0f);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (ch, i, (float) ((i * 13 + ch * 7) % 19 - 9) * 0.05f);

            plate.processBlock (buffer, midi);
        }

        seen = AudioThreadProbe::stopWatching();
        audioDone = true;
    });

    for (int round = 0; ! audioDone.load(); ++round)
    {
        plate.setParameter (decayIndex, (float) (round % 10) / 10.0f);
        plate.setParameter (sizeIndex, (float) (round % 7) / 7.0f);
        if (round % 5 == 0)
            plate.setParameter (typeIndex, (float) (1 + round % 2) / 24.0f);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    audio.join();
    plate.releaseResources();

    EXPECT_EQ (blocks, 600);
    EXPECT_EQ (seen.allocations, 0);
    EXPECT_EQ (seen.locks, 0);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
