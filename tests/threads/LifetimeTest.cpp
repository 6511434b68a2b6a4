#include <gtest/gtest.h>

#include "core/QuillmorPlate.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// Hosts create and destroy instances off the message thread (LV2 hosts do both) while the
// message thread runs the framework's timers. Changes made on those threads go through the
// processor's change relay, so its timer fires while instances are being torn down.
TEST (ThreadLifetime, InstancesMadeUsedAndDestroyedOnSeveralThreadsWhileTimersRun)
{
    std::atomic<bool> stop { false };
    std::atomic<int> destroyed { 0 };
    std::atomic<bool> allFinite { true };
    std::vector<std::thread> hosts;

    for (int t = 0; t < 4; ++t)
    {
        hosts.emplace_back ([&, t]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;

            // At least two instances per thread, however slow an instrumented build is.
            for (int round = 0; round < 2 || ! stop.load(); ++round)
            {
                auto plate = std::make_unique<QuillmorPlate>();
                plate->setPlayConfigDetails (2, 2, 48000.0, 64);
                plate->prepareToPlay (48000.0, 64);

                for (int b = 0; b < 4; ++b)
                {
                    plate->setParameter (mixIndex, 0.2f * (float) b);
                    buffer.clear();
                    buffer.setSample (0, 0, 1.0f);
                    plate->processBlock (buffer, midi);

                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 64; ++i)
                            if (! std::isfinite (buffer.getSample (ch, i)))
                                allFinite = false;
                }

                // Lifetimes spread over a few timer periods, so that destruction meets the
                // relay's timer at every phase.
                std::this_thread::sleep_for (std::chrono::milliseconds ((round * 7 + t * 11) % 45));
                plate->releaseResources();
                plate.reset();
                ++destroyed;
            }
        });
    }

    const auto end = juce::Time::getMillisecondCounter() + 3000;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    stop = true;
    for (auto& h : hosts)
        h.join();

    // Relays released off the message thread are deleted by a message.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    EXPECT_GE (destroyed.load(), 8);
    EXPECT_TRUE (allFinite.load());
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
