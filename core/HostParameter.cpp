/*
 * Presents one table parameter to the framework and keeps no value of its own: values, texts and
 * defaults are fetched from the processor on each call. Only the curve is held here, in a range
 * whose two functions wrap toPlain and toNormalizedClamped. That range also turns a typed mode
 * name into a normalised value.
 */
#include "core/HostParameter.h"

#include "core/QuillmorPlate.h"

namespace
{
// Names of at most eight characters, the width of a VST3 host's short title.
const char* const shortNames[numParameters] = {
    "Mix", "PreDelay", "Decay", "Size", "Width", "ModRate", "ModDepth",
    "LowFreq", "LowGain", "HighFreq", "HighGain", "Type"
};

juce::NormalisableRange<float> plainRangeOf (const ParameterInfo& shape)
{
    // Captures a copy of shape, so the range does not depend on the lifetime of the processor's
    // record. The range ends passed in are ignored, because the record holds them.
    auto toPlainValue = [shape] (float, float, float normalised)
    {
        auto record = shape;
        record.normalisedValue = normalised;
        toPlain (record);
        return record.plainValue;
    };

    auto toNormalisedValue = [shape] (float, float, float plain) { return toNormalizedClamped (shape, plain); };

    return { shape.minimum, shape.maximum, std::move (toPlainValue), std::move (toNormalisedValue) };
}
} // namespace

HostParameter::HostParameter (QuillmorPlate& owner, int indexInTable)
    : juce::RangedAudioParameter (juce::ParameterID { parameterHostName (indexInTable), 1 },
                                  parameterHostName (indexInTable)),
      index (indexInTable),
      plate (owner),
      range (plainRangeOf (owner.getParameterShape (indexInTable)))
{
}

float HostParameter::getValue() const { return plate.getParameter (index); }

void HostParameter::setValue (float newValue) { plate.setParameter (index, newValue); }

float HostParameter::getDefaultValue() const { return plate.getParameterDefaultValue (index); }

juce::String HostParameter::getName (int maximumStringLength) const
{
    const juce::String full (parameterHostName (index));

    if (full.length() <= maximumStringLength)
        return full;

    const juce::String shortName (shortNames[index]);
    // With a limit of 8, LowEQFreq (9 characters) becomes LowFreq; with 4, neither fits and the
    // full name is cut to LowE. jmax keeps a negative limit from reaching substring.
    return (shortName.length() <= maximumStringLength ? shortName : full).substring (0, juce::jmax (0, maximumStringLength));
}

juce::String HostParameter::getLabel() const { return plate.getParameterUnit (index).trim(); }

juce::String HostParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return plate.getParameterTextFor (index, normalisedValue).substring (0, juce::jmax (0, maximumStringLength));
}

float HostParameter::getValueForText (const juce::String& text) const
{
    // Steel is mode 1, so its plain number is 2 and the result 2 / 24 = 0.083. Text that matches
    // no mode name goes on to parseParameterText.
    if (index == typeIndex)
        for (int mode = 0; mode < numPlateModes; ++mode)
            if (text.trim().equalsIgnoreCase (plateModeName (mode)))
                return range.convertTo0to1 ((float) (mode + 1));   // the number that selects the mode

    return plate.parseParameterText (index, text);
}

int HostParameter::getNumSteps() const
{
    // Type: one step per whole number of its plain range, 0 to 24.
    return index == typeIndex ? (int) (range.end - range.start) + 1 : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool HostParameter::isDiscrete() const { return index == typeIndex; }
