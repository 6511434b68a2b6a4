/*
 * Paints a knob as one filled disc with a pointer over it, both in colours looked up from the
 * slider, so each control can carry its own pair.
 */
#include "QuillmorPlateLookAndFeel.h"

QuillmorPlateLookAndFeel::QuillmorPlateLookAndFeel()
    : QuillmorLookAndFeelBase ({ 24.0f, 24.0f, 26.0f, 24.0f, 18.0f, false, {} })
{
}

void QuillmorPlateLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                 juce::Slider& slider)
{
    const float r = knobRadius (width, height);
    const float cx = (float) x + 0.5f * (float) width;
    const float cy = (float) y + 0.5f * (float) height;

    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    // A disabled knob gets a fixed half-transparent grey and skips the hover test, so it does not
    // react to the mouse.
    if (slider.isEnabled())
        g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId)
                         .withAlpha (slider.isMouseOverOrDragging() ? 0.7f : 1.0f));
    else
        g.setColour (juce::Colour (0x80808080));

    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    fillKnobPointer (g, cx, cy, angle, 0.5f * r, r + 0.1f, 0.24f * r);
}
