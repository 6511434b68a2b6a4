// QuillmorSlider's travel-to-value mappings: plain, skewed and symmetric.

#include "LookAndFeelTestSupport.h"

#include "editor/QuillmorPlateLookAndFeel.h"
#include "editor/QuillmorSlider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    struct MappingCase
    {
        const char* what;
        double minimum, maximum, skew;
        int symmetric;
        double proportion, value;
        // The reverse check is skipped where this is false, as for proportion -0.5, which lies
        // outside the slider's travel.
        bool invertible;
    };

    // Test output shows a case by its description; being in the struct's own namespace is what
    // lets GoogleTest find the operator.
    std::ostream& operator<< (std::ostream& os, const MappingCase& c) { return os << c.what; }

    class SliderMapping : public testing::TestWithParam<MappingCase> {};

    void configure (QuillmorSlider& slider, const MappingCase& c)
    {
        slider.setRange (c.minimum, c.maximum);
        slider.setSkewFactor (c.skew);
        slider.symmetric = c.symmetric;
    }
}

TEST_P (SliderMapping, MapsBothWays)
{
    const auto c = GetParam();
    QuillmorSlider slider ("0");
    configure (slider, c);

    // The tolerance allows for table values such as 0.70710678, which are rounded to eight
    // decimals.
    EXPECT_NEAR (slider.proportionOfLengthToValue (c.proportion), c.value, 1e-8);

    if (c.invertible)
    {
        EXPECT_NEAR (slider.valueToProportionOfLength (c.value), c.proportion, 1e-8);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, SliderMapping, testing::Values (
    MappingCase { "identity at skew 1",             0.0, 1.0, 1.0, 0,  0.25,  0.25,        true },
    MappingCase { "linear over an offset range",   10.0, 20.0, 1.0, 0,  0.25, 12.5,         true },
    MappingCase { "skew 1 ignores symmetric",      -1.0, 1.0, 1.0, 1,  0.75,  0.5,         true },
    MappingCase { "skew 2",                         0.0, 1.0, 2.0, 0,  0.25,  0.5,         true },
    MappingCase { "skew 0.5 from the minimum",     10.0, 20.0, 0.5, 0,  0.5,  12.5,         true },
    MappingCase { "skewed proportion 0 is min",    10.0, 20.0, 2.0, 0,  0.0,  10.0,         true },
    MappingCase { "negative proportion extrapolates unskewed",
                                                   10.0, 20.0, 2.0, 0, -0.5,   5.0,         false },
    MappingCase { "symmetric upper half",          -1.0, 1.0, 2.0, 1,  0.75,  0.70710678,  true },
    MappingCase { "symmetric lower half",          -1.0, 1.0, 2.0, 1,  0.25, -0.70710678,  true },
    MappingCase { "symmetric centre",              -1.0, 1.0, 2.0, 1,  0.5,   0.0,         true },
    MappingCase { "symmetric ends",                -1.0, 1.0, 2.0, 1,  1.0,   1.0,         true },
    MappingCase { "symmetric scales by maximum",   -8.0, 8.0, 0.5, 1,  0.75,  2.0,         true },
    MappingCase { "symmetric ignores the minimum",  0.0, 8.0, 2.0, 1,  0.0,  -8.0,         true }));

TEST (SliderMapping, TheFrameworkDrawsTheKnobAtTheMappedProportion)
{
    using namespace LookAndFeelTestSupport;

    QuillmorPlateLookAndFeel lnf;
    QuillmorSlider slider ("2");
    slider.setLookAndFeel (&lnf);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 70, 20);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::black);
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00ff00));
    slider.setBounds (0, 0, 170, 170);
    slider.setRange (0.0, 1.0);
    slider.setSkewFactor (2.0);
    slider.setValue (0.5, juce::dontSendNotification);

    const auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
    slider.setLookAndFeel (nullptr);
    saveArtefact (image, "slider-skewed-value-half");

    // Value 0.5 at skew 2 sits at proportion 0.25 of the 1.2 pi .. 2.8 pi arc.
    const double angle = juce::MathConstants<double>::pi * (1.2 + 0.25 * 1.6);
    // The angle for the mapped value uses 0.5 squared = 0.25 and is 1.6 pi; without the skew the
    // same value would point straight up, at 2 pi.
    const double linearAngle = juce::MathConstants<double>::pi * (1.2 + 0.5 * 1.6);

    auto greenAlong = [&] (double a)
    {
        // Angles run clockwise from the top and y grows downwards, hence sine for x and minus
        // cosine for y. The points lie 62 pixels from the centre (85, 85); 1.6 pi reads pixel (26,
        // 65).
        return green (image, (int) std::floor (85.0 + 62.0 * std::sin (a)), (int) std::floor (85.0 - 62.0 * std::cos (a)));
    };

    EXPECT_GT (greenAlong (angle), 0.9f);
    EXPECT_LT (greenAlong (linearAngle), 0.1f);
}
