#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/ParameterInfo.h"

class QuillmorPlate;

// What the framework's plug-in clients (VST3, LV2, Standalone) show and set for one of the
// twelve parameters. Every answer comes from the processor's own parameter functions, so the
// host and the editor see the same values and texts: the value of record, the text of any
// value, typed text, the default, the unit. Values the host sets go through the processor's
// one parameter entry point, setParameter. The id is the parameter's host name, as before:
// VST3 hashes it into the same parameter id, LV2 uses it as the same symbol.
class HostParameter : public juce::RangedAudioParameter
{
public:
    HostParameter (QuillmorPlate& owner, int indexInTable);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;

    // The host name, or a short form that a narrow display shows whole ("LowFreq" for
    // "LowEQFreq" in eight characters).
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;

    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    // Typed text through the processor's parsing (clamped to the range; text without a number
    // gives the range's bottom). Type also takes the mode names.
    float getValueForText (const juce::String& text) const override;

    // Type has 25 steps (m / 24 for m = 0 … 24, each showing the mode it selects); the others
    // are continuous.
    int getNumSteps() const override;
    bool isDiscrete() const override;

    // Plain values (percent, milliseconds, seconds, hertz, decibels, Type's number) through the
    // parameter's own curve, for hosts that show plain ranges (LV2).
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    const int index;

private:
    QuillmorPlate& plate;
    juce::NormalisableRange<float> range;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostParameter)
};
