/*
 * Runs an impulse and then silence through a fresh stereo processor, expects finite samples
 * throughout, and checks the parameter count and name.
 */
#include <gtest/gtest.h>

#include "core/QuillmorPlate.h"

TEST (ProcessorSmoke, FreshProcessorRendersFiniteAudio)
{
    QuillmorPlate plate;
    plate.setPlayConfigDetails (2, 2, 48000.0, 64);
    plate.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int block = 0; block < 200; ++block)
    {
        // processBlock overwrites the buffer with its output, so the input is written anew for
        // each block.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                buffer.setSample (ch, i, i == 0 && block == 0 ? 1.0f : 0.0f);
        plate.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
    EXPECT_EQ (plate.getNumParameters(), 12);
    EXPECT_EQ (plate.getName(), "QuillmorPlate");
}
