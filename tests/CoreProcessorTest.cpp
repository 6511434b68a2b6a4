#include <gtest/gtest.h>

#include "core/QuillmorPlate.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
struct ChangeCounter : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

// Lets pending asynchronous change messages arrive.
void deliverMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

float testSignal (int channel, int i)
{
    return (float) (channel + 1) * 0.01f * (float) ((i * 7) % 23 - 11);
}
} // namespace

TEST (CoreProcessor, FreshProcessor)
{
    QuillmorPlate plate;

    EXPECT_EQ (plate.getName(), "QuillmorPlate");
    EXPECT_EQ (plate.getNumParameters(), 12);
    EXPECT_EQ (plate.getNumPrograms(), 0);
    EXPECT_GE (plate.getTailLengthSeconds(), 30.5) << "at least the longest Decay and pre-delay (the host tests measure it)";
    EXPECT_EQ (plate.getLatencySamples(), 0);
    EXPECT_FALSE (plate.acceptsMidi());
    EXPECT_FALSE (plate.producesMidi());
    EXPECT_TRUE (plate.hasEditor());
    EXPECT_EQ (plate.getPresetName(), "Default");
    EXPECT_EQ (plate.uiWidth, 825);
    EXPECT_EQ (plate.uiHeight, 435);
    EXPECT_FALSE (plate.mixLock);
    EXPECT_EQ (plate.engine.mode, chromeMode);
    EXPECT_TRUE (plate.engine.modeReady.load());
    EXPECT_EQ (plate.getInputChannelName (0), "1");
    EXPECT_EQ (plate.getOutputChannelName (1), "2");

    // Enabled stereo buses, so that hosts connect both sides.
    EXPECT_EQ (plate.getTotalNumInputChannels(), 2);
    EXPECT_EQ (plate.getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (plate.getBus (true, 0)->isEnabled());
    EXPECT_TRUE (plate.getBus (false, 0)->isEnabled());
}

TEST (CoreProcessor, AcceptsExactlyTheThreeChannelConfigurations)
{
    using Set = juce::AudioChannelSet;
    struct Row { Set in, out; bool accepted; };
    const Row rows[] = {
        { Set::mono(), Set::mono(), true },     { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true }, { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false }, { Set::stereo(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), false }, { Set::stereo(), Set::createLCR(), false },
    };

    QuillmorPlate plate;

    for (const auto& row : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.in);
        layout.outputBuses.add (row.out);
        EXPECT_EQ (plate.checkBusesLayoutSupported (layout), row.accepted)
            << row.in.getDescription() << " -> " << row.out.getDescription();
    }
}

TEST (CoreProcessor, ChangesFromTheAudioThreadReachTheEditorWithoutPostingThere)
{
    QuillmorPlate plate;
    ChangeCounter counter;
    plate.addChangeListener (&counter);
    deliverMessages();
    counter.count = 0;

    // Host automation: many changes on another thread arrive as one message on this one.
    std::thread automation ([&plate]
    {
        for (int i = 1; i <= 50; ++i)
            plate.setParameter (sizeIndex, (float) i / 100.0f);
    });
    automation.join();
    EXPECT_EQ (counter.count, 0);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (plate.getParameter (sizeIndex), 0.5f);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (counter.count, 1);
    plate.removeChangeListener (&counter);
}

TEST (CoreProcessor, SetParameterSendsOneChangeMessageOnlyForAcceptedChanges)
{
    QuillmorPlate plate;
    ChangeCounter counter;
    plate.addChangeListener (&counter);
    deliverMessages();
    counter.count = 0;

    plate.setParameter (mixIndex, plate.getParameter (mixIndex));
    deliverMessages();
    EXPECT_EQ (counter.count, 0);

    plate.setParameter (mixIndex, 0.25f);
    deliverMessages();
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (plate.getParameter (mixIndex), 0.25f);

    // Several changes before delivery coalesce into one message.
    plate.setParameter (sizeIndex, 0.1f);
    plate.setParameter (widthIndex, 0.2f);
    plate.setParameter (decayIndex, 0.3f);
    deliverMessages();
    EXPECT_EQ (counter.count, 2);

    // A value that is not finite changes nothing; values outside 0 to 1 land on the ends.
    plate.setParameter (sizeIndex, std::numeric_limits<float>::quiet_NaN());
    plate.setParameter (sizeIndex, std::numeric_limits<float>::infinity());
    deliverMessages();
    EXPECT_EQ (counter.count, 2);
    EXPECT_EQ (plate.getParameter (sizeIndex), 0.1f);

    plate.setParameter (decayIndex, 7.0f);
    EXPECT_EQ (plate.getParameter (decayIndex), 1.0f);
    EXPECT_EQ (plate.getParameterText (decayIndex), "30.0 s ");
    plate.setParameter (decayIndex, -3.0f);
    EXPECT_EQ (plate.getParameter (decayIndex), 0.0f);

    plate.setParameter (-1, 0.5f);
    plate.setParameter (numParameters, 0.5f);
    EXPECT_EQ (plate.getParameter (numParameters), 0.0f);

    plate.removeChangeListener (&counter);
}

// A Type change from the message thread sets the mode up there, never inside the host's callback
// lock; a block that starts meanwhile passes through dry at once instead of waiting for it.
TEST (CoreProcessor, ModeSwitchAndAudioCallbackNeverWaitForEachOther)
{
    QuillmorPlate plate;
    plate.setPlayConfigDetails (2, 2, 48000.0, 256);
    plate.prepareToPlay (48000.0, 256);

    const auto finishesOnAnotherThread = [] (std::function<void()> work)
    {
        auto done = std::async (std::launch::async, std::move (work));
        return done.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
    };

    {
        const juce::ScopedLock blockInProgress (plate.getCallbackLock());
        EXPECT_TRUE (finishesOnAnotherThread ([&] { plate.setParameter (typeIndex, 2.0f / 24.0f); }));
    }
    EXPECT_EQ (plate.getParameterText (typeIndex), "Steel");

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const auto fill = [&buffer]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, testSignal (ch, i));
    };
    const auto isDry = [&buffer]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                if (buffer.getSample (ch, i) != testSignal (ch, i))
                    return false;
        return true;
    };

    {
        // What a mode set-up on the message thread does: it holds the engine.
        const auto setUpInProgress = plate.accessEngine();
        fill();
        EXPECT_TRUE (finishesOnAnotherThread ([&] { plate.processBlock (buffer, midi); }));
        EXPECT_TRUE (isDry());
    }

    fill();
    plate.processBlock (buffer, midi);
    EXPECT_FALSE (isDry());   // fully wet at the default Mix
    plate.releaseResources();
}

// The value of record changes at once on every path; the engine takes a change before the next
// block while audio runs, and at once while none runs.
TEST (CoreProcessor, ParameterChangesReachTheEngineBeforeTheNextBlock)
{
    QuillmorPlate plate;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    plate.setPlayConfigDetails (2, 2, 48000.0, 64);

    plate.setParameter (sizeIndex, 0.25f);
    EXPECT_EQ (plate.engine.sizeFactor, 0.5f);

    plate.prepareToPlay (48000.0, 64);
    plate.setParameter (sizeIndex, 0.75f);
    plate.setParameter (typeIndex, 2.0f / 24.0f);   // a mode switch is done at once even so
    EXPECT_EQ (plate.getParameter (sizeIndex), 0.75f);
    EXPECT_EQ (plate.getParameterText (sizeIndex), "150.0 % ");
    EXPECT_EQ (plate.engine.mode, steelMode);
    EXPECT_EQ (plate.engine.sizeFactor, 1.5f);        // pending changes go with it

    plate.setParameter (sizeIndex, 0.5f);
    plate.setParameter (mixIndex, 0.0f);
    EXPECT_EQ (plate.engine.sizeFactor, 1.5f);
    buffer.clear();
    plate.processBlock (buffer, midi);
    EXPECT_EQ (plate.engine.sizeFactor, 1.0f);
    EXPECT_EQ (plate.engine.wetLevel, 0.0f);

    plate.setParameter (sizeIndex, 0.125f);
    plate.releaseResources();
    EXPECT_EQ (plate.engine.sizeFactor, 0.25f);
    plate.setParameter (sizeIndex, 0.375f);
    EXPECT_EQ (plate.engine.sizeFactor, 0.75f);
}

// Channel mapping of the three configurations, in place, through the dry path that runs while a
// mode is being set up and through the bypass path.
TEST (CoreProcessor, DryPathMapsChannelsInPlace)
{
    struct Row { int ins, outs; };
    const Row rows[] = { { 1, 1 }, { 1, 2 }, { 2, 2 } };

    for (const auto& row : rows)
    {
        for (bool bypassed : { false, true })
        {
            SCOPED_TRACE (testing::Message() << row.ins << " -> " << row.outs << (bypassed ? " bypassed" : " preparing"));

            QuillmorPlate plate;
            plate.setPlayConfigDetails (row.ins, row.outs, 48000.0, 256);
            ASSERT_EQ (plate.getTotalNumInputChannels(), row.ins);
            ASSERT_EQ (plate.getTotalNumOutputChannels(), row.outs);
            plate.prepareToPlay (48000.0, 256);

            juce::AudioBuffer<float> buffer (juce::jmax (row.ins, row.outs), 256);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, ch < row.ins ? testSignal (ch, i) : 99.0f);

            juce::MidiBuffer midi;
            if (bypassed)
            {
                plate.processBlockBypassed (buffer, midi);
            }
            else
            {
                plate.engine.modeReady = false;
                plate.processBlock (buffer, midi);
            }

            const int rightSource = row.ins == 1 ? 0 : 1;
            for (int i = 0; i < 256; ++i)
            {
                ASSERT_EQ (buffer.getSample (0, i), row.outs == 1 ? testSignal (rightSource, i) : testSignal (0, i)) << i;
                if (row.outs == 2)
                {
                    ASSERT_EQ (buffer.getSample (1, i), testSignal (rightSource, i)) << i;
                }
            }
        }
    }
}

TEST (CoreProcessor, ProcessBlockFollowsTheHostRate)
{
    QuillmorPlate plate;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    for (double rate : { 44100.0, 50000.0, 50001.0, 96000.0 })
    {
        plate.setPlayConfigDetails (2, 2, rate, 64);
        buffer.clear();
        plate.processBlock (buffer, midi);
        EXPECT_EQ (plate.engine.hostRate, (float) (int) rate);
        EXPECT_EQ (plate.engine.highRate, rate > 50000.0);
    }

    // The block function follows the host rate itself: up to 50000 Hz a 64-sample call completes
    // a host block; above it the host block is 128 samples, so the framing stands half-way.
    for (double rate : { 50000.0, 50001.0 })
    {
        QuillmorPlate fresh;
        fresh.setPlayConfigDetails (2, 2, rate, 64);
        buffer.clear();
        fresh.processBlock (buffer, midi);
        EXPECT_EQ (fresh.engine.hostBlockPos, rate > 50000.0 ? 64 : 0) << rate;
    }

    // Before the host names a rate the engine keeps its own.
    QuillmorPlate unprepared;
    unprepared.processBlock (buffer, midi);
    EXPECT_EQ (unprepared.engine.hostRate, 48000.0f);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
