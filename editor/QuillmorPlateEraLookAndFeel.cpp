/*
 * Paints a knob as a stack of shrinking discs with a pointer on top. The disc colours come from
 * ringColours, while the pointer takes the slider's own fill colour, or a half-transparent grey
 * when the slider is disabled. Whether hovering fades the pointer is fixed at construction.
 */
#include "QuillmorPlateEraLookAndFeel.h"

QuillmorPlateEraLookAndFeel::QuillmorPlateEraLookAndFeel (const QuillmorLookAndFeelStyle& s, bool fadesOnHover)
    : QuillmorLookAndFeelBase (s), pointerFadesOnHover (fadesOnHover)
{
}

void QuillmorPlateEraLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                    float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                    juce::Slider& slider)
{
    const float r = knobRadius (width, height);
    const float cx = (float) x + 0.5f * (float) width;
    const float cy = (float) y + 0.5f * (float) height;
    const float step = r * 0.0833333358f;

    // The largest disc goes first, since each smaller one covers its middle and leaves a band one
    // step wide. With r = 48 the radii run 48, 44 and so on down to 4.
    for (int i = 0; i < numRings; ++i)
    {
        const float ringRadius = r - (float) i * step;
        g.setColour (ringColours[(size_t) i]);
        g.fillEllipse (cx - ringRadius, cy - ringRadius, 2.0f * ringRadius, 2.0f * ringRadius);
    }

    if (slider.isEnabled())
    {
        const bool faded = pointerFadesOnHover && slider.isMouseOverOrDragging();
        g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId).withAlpha (faded ? 0.7f : 1.0f));
    }
    else
    {
        g.setColour (juce::Colour (0x80808080));
    }

    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    fillKnobPointer (g, cx, cy, angle, 0.55f * r, r, 0.09f * r);
}
