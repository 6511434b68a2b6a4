#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Text box of a slider: a plain label that swallows mouse-wheel events, so
// that scrolling over a value does not also turn the knob or scroll the parent.
class QuillmorPlateSliderLabelComp : public juce::Label
{
public:
    QuillmorPlateSliderLabelComp() : juce::Label ({}, {}) {}

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
};

// What tells the four look-and-feels apart, apart from their knobs.
struct QuillmorLookAndFeelStyle
{
    float textButtonFontDivisor;   // text-button font height = h / divisor * factor
    float textButtonFontFactor;
    float comboBoxFontDivisor;     // combo-box font height = h / divisor * factor
    float comboBoxFontFactor;
    float sliderTextBoxFontFactor; // text-box font height = slider width / 60 * factor
    bool drawsButtonOutline;       // a rounded outline drawn around the button pill
    juce::Colour buttonOutlineColour;
};

// Everything the four look-and-feels have in common: the stock colours, the
// embedded typeface handed out for every font, buttons, combo boxes, labels,
// slider text boxes and linear sliders. Rotary knobs are drawn by the classes
// derived from this one.
class QuillmorLookAndFeelBase : public juce::LookAndFeel_V2
{
public:
    explicit QuillmorLookAndFeelBase (const QuillmorLookAndFeelStyle&);
    ~QuillmorLookAndFeelBase() override;

    // Name under which the editor asks for its fonts; resolved by getTypefaceForFont.
    static constexpr const char* fontName = "FuturaTf";
    static constexpr const char* fontStyle = "Regular";
    static juce::Font makeFont (float height);

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    // Saturation and contrast of a button's fill for its focus, hover and press state.
    static juce::Colour baseButtonColour (juce::Colour colour, bool hasFocus, bool mouseOver, bool buttonDown);

    // Radius and centre shared by both knob styles; the halves use integer division.
    static float knobRadius (int width, int height);
    // Fills a straight pointer from radius `inner` to `outer` at the knob's angle.
    static void fillKnobPointer (juce::Graphics&, float centreX, float centreY, float angle,
                                 float inner, float outer, float thickness);

    juce::Typeface::Ptr embeddedTypeface;

protected:
    const QuillmorLookAndFeelStyle style;

private:
    void drawTriangle (juce::Graphics&, float x1, float y1, float x2, float y2, float x3, float y3,
                       juce::Colour fill, bool isMouseOver, bool isEnabled);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmorLookAndFeelBase)
};
