// The parameter objects the framework's clients use, on the processor itself: what the VST3
// client reads for a narrow display, and that a host's value takes the processor's one path.

#include <gtest/gtest.h>

#include "core/HostParameter.h"
#include "core/QuillmorPlate.h"

TEST (CoreHostParameter, NarrowDisplaysGetWholeShortNames)
{
    QuillmorPlate plate;
    const auto& params = plate.getParameters();
    ASSERT_EQ (params.size(), numParameters);

    // Eight characters: the VST3 client's short title.
    const char* const eight[] = { "Mix", "PreDelay", "Decay", "Size", "Width", "ModRate", "ModDepth",
                                  "LowFreq", "LowGain", "HighFreq", "HighGain", "Type" };

    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (parameterHostName (i));
        EXPECT_EQ (params[i]->getName (8), eight[i]);
        EXPECT_EQ (params[i]->getName (100), parameterHostName (i));
        EXPECT_LE (params[i]->getName (4).length(), 4);   // narrower still: cut
    }
}

TEST (CoreHostParameter, AHostsValueTakesTheProcessorsPathAndIsTheValueOfRecord)
{
    QuillmorPlate plate;
    auto* decay = plate.getParameters()[decayIndex];

    struct Counter : juce::ChangeListener
    {
        int count = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    } counter;
    plate.addChangeListener (&counter);

    decay->setValueNotifyingHost (0.88f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    EXPECT_EQ (plate.getParameter (decayIndex), 0.88f);
    EXPECT_EQ (decay->getValue(), 0.88f);
    EXPECT_EQ (plate.getParameterText (decayIndex), "13.5 s ");
    EXPECT_EQ (counter.count, 1) << "the editor hears of it";

    // Values from the processor's side are what the object answers.
    plate.setParameter (typeIndex, 3.0f / 24.0f);
    EXPECT_EQ (plate.getParameters()[typeIndex]->getCurrentValueAsText(), "Cobalt");
    {
        const auto access = plate.accessEngine();
        EXPECT_EQ (plate.engine.mode, cobaltMode);
        EXPECT_FLOAT_EQ (plate.engine.decaySeconds, 13.5f);
    }

    plate.removeChangeListener (&counter);
}
