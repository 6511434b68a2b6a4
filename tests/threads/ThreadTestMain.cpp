#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// The threading and lifetime tests; also built alone, instrumented, by tools/check-sanitizers.sh.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
