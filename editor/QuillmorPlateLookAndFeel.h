#pragma once

#include "QuillmorLookAndFeelBase.h"

// The plate style: used by almost every control and made the process-wide
// default by the editor, so that every text of the window (menus included)
// resolves to the embedded typeface.
class QuillmorPlateLookAndFeel : public QuillmorLookAndFeelBase
{
public:
    using SliderLabelComp = QuillmorPlateSliderLabelComp;

    QuillmorPlateLookAndFeel();

    // A filled disc in the outline colour with a thick pointer in the fill colour.
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};
