#pragma once

#include "QuillmorLookAndFeelBase.h"

#include <array>

// Shared base of the three era styles: knobs drawn as twelve concentric rings
// with a thin pointer.
class QuillmorPlateEraLookAndFeel : public QuillmorLookAndFeelBase
{
public:
    static constexpr int numRings = 12;

    QuillmorPlateEraLookAndFeel (const QuillmorLookAndFeelStyle&, bool pointerFadesOnHover);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Ring 0 is the outermost disc, ring 11 the innermost; transparent until
    // the editor's colour scheme fills them.
    std::array<juce::Colour, numRings> ringColours {};

private:
    const bool pointerFadesOnHover;
};
