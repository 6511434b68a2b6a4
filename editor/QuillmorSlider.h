#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A knob whose travel-to-value mapping follows its skew factor either plainly
// (x^(1/skew) over the range) or symmetrically about the centre of a range
// from -maximum to maximum.
class QuillmorSlider : public juce::Slider
{
public:
    explicit QuillmorSlider (const juce::String& name);

    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    // 1 selects the symmetric mapping.
    int symmetric = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmorSlider)
};
