/*
 * Paints buttons, combo boxes, labels, slider text boxes and linear sliders in one common manner.
 * The constructor sets stock colours and creates a single typeface, which getTypefaceForFont hands
 * out for whatever font is asked for. Combo box, label and slider colours are looked up through
 * the control, so a colour set on the control wins over the stock one. Font proportions and the
 * button outline come from the constant style given at construction. Buttons and combo boxes share
 * baseButtonColour for their focus and press tints, while knobRadius and fillKnobPointer supply
 * geometry for code that draws rotary knobs.
 */
#include "QuillmorLookAndFeelBase.h"

#include "EmbeddedTypeface.h"

QuillmorLookAndFeelBase::QuillmorLookAndFeelBase (const QuillmorLookAndFeelStyle& s)
    : style (s)
{
    using namespace juce;

    setColour (TextButton::buttonColourId, Colour (0xffccccff));
    setColour (ComboBox::buttonColourId, Colour (0xffbbbbff));
    setColour (ComboBox::outlineColourId, Colour (0xff808080).withAlpha (0.7f));
    setColour (ScrollBar::backgroundColourId, Colours::transparentBlack);
    setColour (ScrollBar::thumbColourId, Colours::white);
    setColour (Slider::backgroundColourId, Colours::white);
    // Alpha is zero, so a slider's text box shows no outline unless the slider sets a colour of
    // its own.
    setColour (Slider::textBoxOutlineColourId, Colour (0x00466fb7));
    setColour (ProgressBar::backgroundColourId, Colours::white);
    setColour (ProgressBar::foregroundColourId, Colour (0xffaaaaee));
    setColour (PopupMenu::backgroundColourId, Colours::white);
    setColour (PopupMenu::highlightedTextColourId, Colours::white);
    setColour (PopupMenu::highlightedBackgroundColourId, Colour (0xff808080).withAlpha (0.9f));
    setColour (TextEditor::focusedOutlineColourId, Colour (0xffccccff));

    setDefaultSansSerifTypefaceName ("Monaco");

    // Created once and kept for the life of this object, so font lookups share one typeface
    // instead of building it each time.
    embeddedTypeface = EmbeddedTypeface::create();
}

QuillmorLookAndFeelBase::~QuillmorLookAndFeelBase() = default;

// The name and style are just a request: the font gets its typeface through the default
// look-and-feel, whose getTypefaceForFont ignores both when it is one of this family.
juce::Font QuillmorLookAndFeelBase::makeFont (float height)
{
    return juce::Font (fontName, fontStyle, height);
}

// The argument is ignored on purpose: a font of another name, or a bold one, gets the same face
// too. Height is not part of the typeface, so sizes still differ.
juce::Typeface::Ptr QuillmorLookAndFeelBase::getTypefaceForFont (const juce::Font&)
{
    return embeddedTypeface;
}

//==============================================================================
juce::Colour QuillmorLookAndFeelBase::baseButtonColour (juce::Colour colour, bool hasFocus,
                                                        bool mouseOver, bool buttonDown)
{
    // Focus strengthens the tint and its absence weakens it: a saturation of 0.2 becomes 0.26 or
    // 0.18. A pure grey has no saturation, so focus leaves it unchanged.
    const auto base = colour.withMultipliedSaturation (hasFocus ? 1.3f : 0.9f);

    // Tested before hover because a pressed button normally has the mouse over it as well, and the
    // stronger contrast must win. On a fully transparent fill, contrasting still gives a faint
    // black or white, so such a button becomes visible while hovered or pressed.
    if (buttonDown)
        return base.contrasting (0.2f);

    if (mouseOver)
        return base.contrasting (0.1f);

    return base;
}

void QuillmorLookAndFeelBase::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                    const juce::Colour& backgroundColour,
                                                    bool shouldDrawButtonAsHighlighted,
                                                    bool shouldDrawButtonAsDown)
{
    const auto width = (float) button.getWidth();
    const auto height = (float) button.getHeight();
    const bool enabled = button.isEnabled();

    // No line of this thickness is drawn; half of it becomes the inset of the fill. The pill is
    // therefore inset by 0.35 at rest, 0.6 when hovered or pressed and 0.2 when disabled.
    const float thickness = enabled ? ((shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted) ? 1.2f : 0.7f)
                                    : 0.4f;
    const float half = thickness * 0.5f;

    // A side joined to a neighbouring button gets almost no inset, so the two fills nearly touch.
    const float indentL = button.isConnectedOnLeft() ? 0.1f : half;
    const float indentR = button.isConnectedOnRight() ? 0.1f : half;
    const float indentT = button.isConnectedOnTop() ? 0.1f : half;
    const float indentB = button.isConnectedOnBottom() ? 0.1f : half;

    // Passing true counts focus held by a child of the button as the button's own. The disabled
    // state is shown by halving the alpha after the tint is chosen.
    const auto base = baseButtonColour (backgroundColour, button.hasKeyboardFocus (true),
                                        shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown)
                          .withMultipliedAlpha (enabled ? 1.0f : 0.5f);

    g.setColour (base);
    // A radius of half the height rounds the short sides completely, which makes the pill shape.
    g.fillRoundedRectangle (indentL, indentT, width - indentL - indentR, height - indentT - indentB,
                            0.5f * height);

    if (style.drawsButtonOutline)
    {
        // The inset is half the line width, so the stroke stays inside the button. At a height of
        // 20 the path lies 1 from the edge and the line is 2 wide, covering 0 to 2.
        const float h = height;
        g.setColour (style.buttonOutlineColour);
        g.drawRoundedRectangle (0.05f * h, 0.05f * h, width - 0.1f * h, height - 0.1f * h, 0.5f * h, 0.1f * h);
    }
}

juce::Font QuillmorLookAndFeelBase::getTextButtonFont (juce::TextButton& button, int)
{
    // The height is read from the button, not from the second argument. With a divisor of 20 and a
    // factor of 17, a button 40 high gets a font height of 34.
    return makeFont ((float) button.getHeight() / style.textButtonFontDivisor * style.textButtonFontFactor);
}

//==============================================================================
void QuillmorLookAndFeelBase::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                            int buttonX, int buttonY, int buttonW, int buttonH,
                                            juce::ComboBox& box)
{
    using namespace juce;

    g.fillAll (box.findColour (ComboBox::backgroundColourId));

    g.setColour (box.findColour (ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height);

    const bool enabled = box.isEnabled();
    // Serves as both the outline thickness and the inset of the lozenge, so the two change
    // together when the button is pressed or disabled.
    const float t = enabled ? (isButtonDown ? 1.2f : 0.5f) : 0.3f;

    // Hover is passed as false because this call receives no hover state; only focus and press
    // change the tint.
    const auto base = baseButtonColour (box.findColour (ComboBox::buttonColourId), box.hasKeyboardFocus (true),
                                        false, isButtonDown);

    // drawGlassLozenge draws nothing when the thickness is not below the width.
    drawGlassLozenge (g, (float) buttonX + t, (float) buttonY + t,
                      (float) buttonW - 2.0f * t, (float) buttonH - 2.0f * t,
                      base, t, -1.0f, true, true, true, true);

    // A disabled box gets no arrows, which marks it as not clickable.
    if (enabled)
    {
        const auto x = (float) buttonX;
        const auto y = (float) buttonY;
        const auto w = (float) buttonW;
        const auto h = (float) buttonH;

        // Two triangles point away from each other around the middle. In a 20 by 20 button at the
        // origin the upper one has its tip at y 5 and its base at y 9, the lower one its base at y
        // 11 and its tip at y 15.
        Path arrows;
        arrows.addTriangle (x + w * 0.5f, y + h * 0.25f, x + w * 0.7f, y + h * 0.45f, x + w * 0.3f, y + h * 0.45f);
        arrows.addTriangle (x + w * 0.5f, y + h * 0.75f, x + w * 0.7f, y + h * 0.55f, x + w * 0.3f, y + h * 0.55f);

        g.setColour (box.findColour (ComboBox::arrowColourId));
        g.fillPath (arrows);
    }
}

juce::Font QuillmorLookAndFeelBase::getComboBoxFont (juce::ComboBox& box)
{
    return makeFont ((float) box.getHeight() / style.comboBoxFontDivisor * style.comboBoxFontFactor);
}

//==============================================================================
void QuillmorLookAndFeelBase::drawLabel (juce::Graphics& g, juce::Label& label)
{
    using namespace juce;

    g.fillAll (label.findColour (Label::backgroundColourId));

    // While the label is being edited its text editor shows the text, so drawing it here too would
    // double it.
    if (! label.isBeingEdited())
    {
        const Font font (getLabelFont (label));

        // Full alpha even when disabled: the editor dims nothing through enablement.
        g.setColour (label.findColour (Label::textColourId));
        g.setFont (font);

        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

        // As many lines are allowed as fit whole, but at least one: an area 45 high with a font
        // height of 20 gives 2, and an area 15 high gives 0, raised to 1.
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

        // Replaces the text colour before the outline is drawn at the end of the method.
        g.setColour (label.findColour (Label::outlineColourId));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}

//==============================================================================
juce::Label* QuillmorLookAndFeelBase::createSliderTextBox (juce::Slider& slider)
{
    using namespace juce;

    // Bar styles put the text over the bar itself, so the label's background must be transparent
    // for the bar to show through.
    const bool isBar = slider.getSliderStyle() == Slider::LinearBar
                    || slider.getSliderStyle() == Slider::LinearBarVertical;

    // Returned as a raw pointer because the slider that asked for the text box takes ownership of
    // it.
    auto* label = new QuillmorPlateSliderLabelComp();
    // The font follows the slider's width, not its height: 120 wide with a factor of 17 gives 34.
    // It is set when the box is created, so a later resize does not change it here.
    label->setFont (makeFont ((float) slider.getWidth() / 60.0f * style.sliderTextBoxFontFactor));
    label->setJustificationType (Justification::centred);

    label->setColour (Label::textColourId, slider.findColour (Slider::textBoxTextColourId));
    label->setColour (Label::backgroundColourId,
                      isBar ? Colours::transparentBlack : slider.findColour (Slider::textBoxBackgroundColourId));
    label->setColour (Label::outlineColourId, slider.findColour (Slider::textBoxOutlineColourId));
    label->setColour (TextEditor::textColourId, slider.findColour (Slider::textBoxTextColourId));
    // The TextEditor colours are for the editor that opens inside the label. On a bar it is 0.7
    // opaque, so the typed text is readable while the bar stays faintly visible.
    label->setColour (TextEditor::backgroundColourId,
                      slider.findColour (Slider::textBoxBackgroundColourId).withAlpha (isBar ? 0.7f : 1.0f));
    label->setColour (TextEditor::outlineColourId, slider.findColour (Slider::textBoxOutlineColourId));

    return label;
}

//==============================================================================
void QuillmorLookAndFeelBase::drawTriangle (juce::Graphics& g, float x1, float y1, float x2, float y2,
                                            float x3, float y3, juce::Colour fill,
                                            bool isMouseOver, bool isEnabled)
{
    juce::Path p;
    p.addTriangle (x1, y1, x2, y2, x3, y3);

    // withAlpha replaces the alpha of the colour passed in, so a translucent thumb colour does not
    // make the marker fainter.
    g.setColour (fill.withAlpha (isEnabled ? (isMouseOver ? 1.0f : 0.7f) : 0.35f));
    g.fillPath (p);

    g.setColour (juce::Colours::black.withAlpha (isEnabled ? 0.7f : 0.35f));
    g.strokePath (p, juce::PathStrokeType (0.3f));
}

void QuillmorLookAndFeelBase::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPos, float minSliderPos, float maxSliderPos,
                                                juce::Slider::SliderStyle sliderStyle, juce::Slider& slider)
{
    using namespace juce;

    g.fillAll (slider.findColour (Slider::backgroundColourId));

    const bool enabled = slider.isEnabled();
    // A disabled slider never counts as hovered, so its markers keep their dimmed look under the
    // mouse.
    const bool over = slider.isMouseOverOrDragging() && enabled;
    const auto thumb = slider.findColour (Slider::thumbColourId);

    if (sliderStyle == Slider::LinearBar || sliderStyle == Slider::LinearBarVertical)
    {
        // Screen y grows downwards, so a vertical bar is filled from the value down to the bottom:
        // with y 0, height 100 and position 30 it covers 30 to 100.
        const auto bar = sliderStyle == Slider::LinearBarVertical
                             ? Rectangle<float> ((float) x, sliderPos, (float) width, (float) (y + height) - sliderPos)
                             : Rectangle<float> ((float) x, (float) y, sliderPos - (float) x, (float) height);

        g.setColour (thumb);
        g.fillRect (bar);
        g.setColour (slider.findColour (Slider::textBoxTextColourId).withMultipliedAlpha (0.5f));
        g.drawRect (bar, 1.0f);
        return;
    }

    const bool vertical = slider.isVertical();
    const float centre = vertical ? (float) x + (float) width * 0.5f : (float) y + (float) height * 0.5f;
    const float trackThickness = 4.0f;

    // Takes the two ends in either order. This matters for vertical sliders, whose start at the
    // bottom has the larger coordinate; without jmin and abs the height would be negative.
    auto alongTrack = [&] (float from, float to)
    {
        return vertical ? Rectangle<float> (centre - trackThickness * 0.5f, jmin (from, to), trackThickness, std::abs (to - from))
                        : Rectangle<float> (jmin (from, to), centre - trackThickness * 0.5f, std::abs (to - from), trackThickness);
    };

    const float trackStart = vertical ? (float) (y + height) : (float) x;
    const float trackEnd = vertical ? (float) y : (float) (x + width);

    g.setColour (slider.findColour (Slider::trackColourId));
    g.fillRect (alongTrack (trackStart, trackEnd));

    if (sliderStyle == Slider::LinearHorizontal || sliderStyle == Slider::LinearVertical)
    {
        g.setColour (slider.findColour (Slider::rotarySliderFillColourId));
        g.fillRect (alongTrack (trackStart, sliderPos));

        const float thumbSize = 6.0f;
        g.setColour (thumb.withMultipliedAlpha (enabled ? 1.0f : 0.5f));
        g.fillRect (vertical ? Rectangle<float> ((float) x, sliderPos - thumbSize * 0.5f, (float) width, thumbSize)
                             : Rectangle<float> (sliderPos - thumbSize * 0.5f, (float) y, thumbSize, (float) height));
        return;
    }

    // Two- and three-value styles: a triangle marker per value.
    const float across = vertical ? (float) width : (float) height;
    // Markers shrink on thin sliders: 10 across gives sizes 3 and 4, while 20 across gives the
    // full 4 and 8.
    const float minMarker = jmin (4.0f, 0.3f * across);
    const float maxMarker = jmin (8.0f, 0.4f * across);
    const float valueMarker = 7.0f;

    // The tip lies on the centre line at the value, and the base lies to one side of it, above or
    // left when pointing forward.
    auto marker = [&] (float pos, float size, bool pointsForward)
    {
        const float tip = centre;
        const float base = pointsForward ? centre - size : centre + size;

        if (vertical)
            drawTriangle (g, tip, pos, base, pos - size, base, pos + size, thumb, over, enabled);
        else
            drawTriangle (g, pos, tip, pos - size, base, pos + size, base, thumb, over, enabled);
    };

    // The minimum and maximum point from opposite sides, so both can still be seen when their
    // values coincide.
    marker (minSliderPos, minMarker, true);
    marker (maxSliderPos, maxMarker, false);

    if (sliderStyle == Slider::ThreeValueHorizontal || sliderStyle == Slider::ThreeValueVertical)
        marker (sliderPos, valueMarker, true);
}

//==============================================================================
float QuillmorLookAndFeelBase::knobRadius (int width, int height)
{
    // Dividing as integers drops the half pixel: 51 by 60 gives 25 - 2 = 23. Sizes below 4 give a
    // radius of zero or less.
    return (float) (juce::jmin (width / 2, height / 2) - 2);
}

void QuillmorLookAndFeelBase::fillKnobPointer (juce::Graphics& g, float centreX, float centreY, float angle,
                                               float inner, float outer, float thickness)
{
    juce::Path pointer;
    // The pointer is built upright around the origin, then rotated, then moved to the centre.
    // Moving it first would swing it around the component's corner instead. Angle 0 points up and
    // positive angles turn clockwise.
    pointer.addLineSegment (juce::Line<float> (0.0f, -inner, 0.0f, -outer), thickness);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centreX, centreY));
}
