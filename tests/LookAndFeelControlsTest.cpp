// Buttons, combo boxes, labels, slider text boxes and linear sliders as the
// four look-and-feels draw them, rendered off-screen; and their stock colours.

#include "LookAndFeelTestSupport.h"

#include "editor/ColourScheme.h"
#include "editor/QuillmorPlate1970sLookAndFeel.h"
#include "editor/QuillmorPlate1980sLookAndFeel.h"
#include "editor/QuillmorPlate2010sLookAndFeel.h"
#include "editor/QuillmorPlateLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

using namespace LookAndFeelTestSupport;

namespace
{
    // The editor's buttons are transparent grey: only hover and press show.
    const juce::Colour transparentButton (0x00797979);

    // Calls the drawing method directly, so `over` and `down` come from the caller and no real
    // mouse state is involved. The background colour is read from the button itself, and callers
    // set it there first. The canvas starts as transparent black, so a pixel's alpha in the result
    // is exactly what the look-and-feel has drawn.
    juce::Image renderButton (juce::LookAndFeel& lnf, juce::TextButton& button, bool over, bool down)
    {
        return render (button.getWidth(), button.getHeight(), juce::Colours::transparentBlack, [&] (juce::Graphics& g)
        {
            lnf.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), over, down);
        });
    }
}

// Asks each look-and-feel object itself for the colour, with no component in between, so a colour
// set on a control can't hide a wrong stock value.
TEST (LookAndFeelControls, StockColoursOfEveryStyle)
{
    using namespace juce;

    QuillmorPlateLookAndFeel plate;
    QuillmorPlate1970sLookAndFeel lnf1970s;
    QuillmorPlate1980sLookAndFeel lnf1980s;
    QuillmorPlate2010sLookAndFeel lnf2010s;

    // Values are 0xAARRGGBB. An entry with a 00 first byte still has to match in its RGB part: the
    // slider text box outline must be 00466fb7, not just any transparent colour.
    const std::pair<int, uint32> expected[] = {
        { TextButton::buttonColourId,                  0xffccccff },
        { ComboBox::buttonColourId,                    0xffbbbbff },
        { ComboBox::outlineColourId,                   0xb2808080 },   // grey at alpha 0.7 (178.5 rounds down in float)
        { ScrollBar::backgroundColourId,               0x00000000 },
        { ScrollBar::thumbColourId,                    0xffffffff },
        { Slider::backgroundColourId,                  0xffffffff },
        { Slider::textBoxOutlineColourId,              0x00466fb7 },
        { ProgressBar::backgroundColourId,             0xffffffff },
        { ProgressBar::foregroundColourId,             0xffaaaaee },
        { PopupMenu::backgroundColourId,               0xffffffff },
        { PopupMenu::highlightedTextColourId,          0xffffffff },
        { PopupMenu::highlightedBackgroundColourId,    0xe6808080 },   // grey at alpha 0.9
        { TextEditor::focusedOutlineColourId,          0xffccccff },
    };

    // The casts give the braced list one element type; from four different pointer types the loop
    // could not deduce one.
    for (QuillmorLookAndFeelBase* lnf : { (QuillmorLookAndFeelBase*) &plate, (QuillmorLookAndFeelBase*) &lnf1970s,
                                          (QuillmorLookAndFeelBase*) &lnf1980s, (QuillmorLookAndFeelBase*) &lnf2010s })
        for (auto& [id, argb] : expected)
            EXPECT_EQ (lnf->findColour (id).getARGB(), argb) << "colour id 0x" << std::hex << id;

    // Only the three era styles are listed here, since the loop reads ringColours through their
    // shared base. The values are those right after construction, before any colour scheme is
    // applied.
    for (QuillmorPlateEraLookAndFeel* era : { (QuillmorPlateEraLookAndFeel*) &lnf1970s,
                                              (QuillmorPlateEraLookAndFeel*) &lnf1980s,
                                              (QuillmorPlateEraLookAndFeel*) &lnf2010s })
        for (auto ring : era->ringColours)
            EXPECT_EQ (ring.getARGB(), 0x00000000u);
}

// The button colour has alpha 0, so whatever shows up is the hover or press overlay alone, and its
// alpha can be read straight from the image.
TEST (LookAndFeelControls, TransparentButtonShowsOnlyAFaintOverlayUnderTheMouseAndWhenPressed)
{
    QuillmorPlateLookAndFeel plate;
    juce::TextButton button ("mixLockButton");
    button.setSize (80, 22);
    button.setColour (juce::TextButton::buttonColourId, transparentButton);

    const auto atRest = renderButton (plate, button, false, false);
    const auto over = renderButton (plate, button, true, false);
    // A press is drawn with `over` set as well, as the pointer is on the button while it is held
    // down.
    const auto down = renderButton (plate, button, true, true);
    saveArtefact (over, "button-plate-over");

    EXPECT_EQ (alpha (atRest, 40, 11), 0.0f);

    // contrasting(0.1) and (0.2) of a transparent dark colour: white at alpha 0.1 and 0.2.
    EXPECT_NEAR (alpha (over, 40, 11), 0.1f, 0.01f);
    EXPECT_NEAR (alpha (down, 40, 11), 0.2f, 0.01f);
    // Brightness is that of the colour without its alpha, so a white overlay reads close to 1 even
    // at alpha 0.1. This tells a white overlay from a dark one of equal alpha.
    EXPECT_GT (over.getPixelAt (40, 11).getBrightness(), 0.9f);

    // The pill's ends are round: corner size half the height.
    EXPECT_EQ (alpha (over, 1, 1), 0.0f);
    // At height 22 the corner radius is 11, centred on (11, 11). The middle of pixel (1, 1) lies
    // about 13.4 from there, outside the curve; on the middle row pixel (1, 11) is about 9.5 away
    // and so covered. The tolerance is wider because the pixel is close to the edge.
    EXPECT_NEAR (alpha (over, 1, 11), 0.1f, 0.02f);
}

// The button colour is opaque here, so an alpha of 0.5 in the middle of the pill can only come
// from the disabled state.
TEST (LookAndFeelControls, DisabledButtonPillIsHalfTransparent)
{
    QuillmorPlate1980sLookAndFeel lnf;
    juce::TextButton button;
    button.setSize (100, 30);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff3060c0));
    button.setEnabled (false);

    const auto image = renderButton (lnf, button, true, true);   // hover and press count for nothing
    EXPECT_NEAR (alpha (image, 50, 15), 0.5f, 0.01f);
}

TEST (LookAndFeelControls, OutlinedStylesRingThePillInTheirColour)
{
    QuillmorPlateLookAndFeel plate;
    QuillmorPlate1970sLookAndFeel lnf1970s;
    QuillmorPlate1980sLookAndFeel lnf1980s;
    QuillmorPlate2010sLookAndFeel lnf2010s;

    struct Case { const char* name; juce::LookAndFeel* lnf; juce::uint32 outline; };
    const Case cases[] = {
        { "plate", &plate, 0x00000000 },
        { "1970s", &lnf1970s, 0xfffbb03b },
        { "1980s", &lnf1980s, 0x00000000 },
        { "2010s", &lnf2010s, 0xff000000 },
    };

    // The fill is transparent, so the ring is the only thing that can leave a pixel. An expected
    // outline of 0 therefore means that the style draws none.
    for (auto& c : cases)
    {
        juce::TextButton button;
        button.setSize (100, 40);
        button.setColour (juce::TextButton::buttonColourId, transparentButton);

        const auto image = renderButton (*c.lnf, button, false, false);
        saveArtefact (image, juce::String ("button-outline-") + c.name);

        // h = 40: a 4-pixel line centred on the rectangle inset by 2, so x 0 to 4 on the middle row.
        EXPECT_EQ (image.getPixelAt (1, 20).getARGB(), c.outline) << c.name;
        // Top edge at half the width, where the pill is straight: the same 4-pixel line covers
        // rows 0 to 4.
        EXPECT_EQ (image.getPixelAt (50, 1).getARGB(), c.outline) << c.name;
        EXPECT_EQ (image.getPixelAt (50, 20).getARGB(), 0x00000000u) << c.name;
        // x = 10 is well past the ring's inner edge at 4, so a line that grew much too thick would
        // be caught here and not only at the centre.
        EXPECT_EQ (image.getPixelAt (10, 20).getARGB(), 0x00000000u) << c.name;
    }
}

TEST (LookAndFeelControls, ComboBoxWithTheEditorsTransparentColoursDrawsNothingButItsText)
{
    QuillmorPlateLookAndFeel plate;
    juce::ComboBox box ("modeComboBox");
    box.setSize (200, 28);

    // Captures the box by reference, so a second call draws it with whatever colours have been set
    // in the meantime. Only drawComboBox runs: the item text belongs to the box's child label and
    // isn't painted here.
    auto renderBox = [&]
    {
        return render (200, 28, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
        {
            // The button area is the square at the right end, from x = 172 (200 - 28) and 28
            // pixels wide and high.
            plate.drawComboBox (g, 200, 28, false, 200 - 28, 0, 28, 28, box);
        });
    };

    const auto stock = renderBox();
    saveArtefact (stock, "combobox-plate-stock");

    // Stock colours: a lozenge and two arrows in the button area; the arrow colour inside the upper one.
    const auto arrow = box.findColour (juce::ComboBox::arrowColourId);
    // x = 186 is the middle column of the button area. Rows 9 and 18 fall inside the upper and
    // lower arrow, and row 14 in the gap between them.
    EXPECT_EQ (stock.getPixelAt (172 + 14, 9), arrow);
    EXPECT_EQ (stock.getPixelAt (172 + 14, 18), arrow);
    EXPECT_NE (stock.getPixelAt (172 + 14, 14), arrow);

    for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                     juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId })
        box.setColour (id, juce::Colour (0x00466fb7));

    const auto transparent = renderBox();

    // An assertion that stops at the first bad pixel, as a failure could otherwise be reported up
    // to 5600 times (200 by 28).
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ (transparent.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

// White text on opaque black makes the red channel equal to text alpha times glyph coverage. One
// fully covered pixel reaches 1.0 only if the text isn't dimmed; at half alpha the maximum would
// be about 0.5.
TEST (LookAndFeelControls, DisabledLabelTextKeepsFullAlpha)
{
    QuillmorPlateLookAndFeel plate;
    juce::Label label ("hint", "DECAY");
    label.setSize (170, 22);
    label.setFont (juce::Font ("FuturaTf", "Regular", 22.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    // With the outline transparent, the brightest pixel must come from the text.
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label.setEnabled (false);

    const auto image = render (170, 22, juce::Colours::black, [&] (juce::Graphics& g) { plate.drawLabel (g, label); });
    saveArtefact (image, "label-disabled");

    float brightest = 0.0f;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 170; ++x)
            brightest = juce::jmax (brightest, image.getPixelAt (x, y).getFloatRed());

    EXPECT_EQ (brightest, 1.0f);
}

TEST (LookAndFeelControls, SliderTextBoxTakesItsFontAndColoursFromTheSlider)
{
    QuillmorPlateLookAndFeel plate;
    QuillmorPlate2010sLookAndFeel lnf2010s;

    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setSize (120, 120);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff112233));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff445566));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff778899));

    // createSliderTextBox returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<juce::Label> plateBox (plate.createSliderTextBox (slider));
    std::unique_ptr<juce::Label> eraBox (lnf2010s.createSliderTextBox (slider));

    // The text box type differs by style: the plate look has its own nested class, the 2010s look
    // uses the free-standing one. The cast gives null for any other label.
    EXPECT_NE (dynamic_cast<QuillmorPlateLookAndFeel::SliderLabelComp*> (plateBox.get()), nullptr);
    EXPECT_NE (dynamic_cast<QuillmorPlateSliderLabelComp*> (eraBox.get()), nullptr);

    EXPECT_FLOAT_EQ (plateBox->getFont().getHeight(), 36.0f);   // width / 60 * 18
    EXPECT_FLOAT_EQ (eraBox->getFont().getHeight(), 34.0f);     // width / 60 * 17
    EXPECT_EQ (plateBox->getFont().getTypefaceName(), "FuturaTf");
    EXPECT_EQ (plateBox->getJustificationType(), juce::Justification::centred);

    EXPECT_EQ (plateBox->findColour (juce::Label::textColourId).getARGB(), 0xff112233u);
    EXPECT_EQ (plateBox->findColour (juce::Label::backgroundColourId).getARGB(), 0xff445566u);
    EXPECT_EQ (plateBox->findColour (juce::Label::outlineColourId).getARGB(), 0xff778899u);
    // The TextEditor ids are checked on the label because a JUCE label passes its explicitly set
    // colours on to the editor it opens for typing.
    EXPECT_EQ (plateBox->findColour (juce::TextEditor::textColourId).getARGB(), 0xff112233u);
    EXPECT_EQ (plateBox->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff445566u);
    EXPECT_EQ (plateBox->findColour (juce::TextEditor::outlineColourId).getARGB(), 0xff778899u);

    // The bar style keeps the label clear and the editor background at alpha 0.7.
    slider.setSliderStyle (juce::Slider::LinearBar);
    // A new box is made after the style change, as the colours under test are those chosen at
    // creation. The slider's background colour is opaque, so the editor's alpha of 178 is 0.7 of
    // 255 (178.5) rounded down.
    std::unique_ptr<juce::Label> barBox (plate.createSliderTextBox (slider));
    EXPECT_EQ (barBox->findColour (juce::Label::backgroundColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (barBox->findColour (juce::TextEditor::backgroundColourId).getAlpha(), 178);
}

// JUCE's default wheel handler passes the event up to the parent component. A parent that counts
// wheel events therefore shows whether the label let one through.
TEST (LookAndFeelControls, SliderTextBoxSwallowsTheMouseWheel)
{
    struct WheelCounter : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    };

    QuillmorPlateLookAndFeel plate;
    juce::Slider slider;
    slider.setSize (60, 60);

    // One parent for each label keeps the counts apart. The plain label is the control case:
    // without its count of 1, a 0 for the text box could just mean that the event never travels at
    // all.
    WheelCounter plainParent, textBoxParent;
    juce::Label plainLabel;
    std::unique_ptr<juce::Label> textBox (plate.createSliderTextBox (slider));
    plainParent.addAndMakeVisible (plainLabel);
    textBoxParent.addAndMakeVisible (*textBox);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseWheelDetails wheel { 0.0f, 0.5f, false, false, false };

    for (juce::Label* label : { &plainLabel, textBox.get() })
    {
        // The event is built by hand and given straight to the label, so no window or real pointer
        // is needed.
        const juce::MouseEvent event (source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, label, label,
                                      juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 0, false);
        label->mouseWheelMove (event, wheel);
    }

    EXPECT_EQ (plainParent.wheels, 1);    // a plain label passes the wheel on
    EXPECT_EQ (textBoxParent.wheels, 0);
}

TEST (LookAndFeelControls, LinearSlidersFillUpToTheirPosition)
{
    QuillmorPlateLookAndFeel plate;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (200, 20);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colours::black);
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff404040));
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00ff00));
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffff0000));

    auto draw = [&] (juce::Slider::SliderStyle style)
    {
        slider.setSliderStyle (style);
        return render (200, 20, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
        {
            // The last three numbers are pixel positions, not slider values: the current position
            // at x = 120, the minimum at 40 and the maximum at 160.
            plate.drawLinearSlider (g, 0, 0, 200, 20, 120.0f, 40.0f, 160.0f, style, slider);
        });
    };

    const auto horizontal = draw (juce::Slider::LinearHorizontal);
    saveArtefact (horizontal, "linear-slider-horizontal");
    EXPECT_EQ (horizontal.getPixelAt (60, 10).getARGB(), 0xff00ff00u);    // filled part
    EXPECT_EQ (horizontal.getPixelAt (180, 10).getARGB(), 0xff404040u);   // rest of the track
    EXPECT_EQ (horizontal.getPixelAt (120, 2).getARGB(), 0xffff0000u);    // thumb at the position
    // Row 1 is above the track, so the slider's background shows there even left of the position.
    EXPECT_EQ (horizontal.getPixelAt (60, 1).getARGB(), 0xff000000u);     // background

    const auto bar = draw (juce::Slider::LinearBar);
    // The bar style has no separate track: the thumb colour fills up to x = 120 and the background
    // colour takes the rest.
    EXPECT_EQ (bar.getPixelAt (60, 10).getARGB(), 0xffff0000u);
    EXPECT_EQ (bar.getPixelAt (180, 10).getARGB(), 0xff000000u);

    const auto twoValue = draw (juce::Slider::TwoValueHorizontal);
    saveArtefact (twoValue, "linear-slider-two-value");
    // The markers sit on either side of the middle row, so the minimum is sampled at row 8 and the
    // maximum at row 12. Of the colours set above, only the thumb's has a red part over 0.4; the
    // track's is 0x40, about 0.25.
    EXPECT_GT (red (twoValue, 40, 8), 0.4f);    // the minimum's marker
    EXPECT_GT (red (twoValue, 160, 12), 0.4f);  // the maximum's marker
}

TEST (LookAndFeelControls, RealControlsPaintTheirTextInEveryStyle)
{
    QuillmorPlateLookAndFeel plate;
    QuillmorPlate1970sLookAndFeel lnf1970s;
    QuillmorPlate1980sLookAndFeel lnf1980s;
    QuillmorPlate2010sLookAndFeel lnf2010s;
    Palette paletteA, paletteB;
    setupColourScheme (paletteA, paletteB, lnf1970s, lnf1980s, lnf2010s);

    // JUCE looks typefaces up through the default look-and-feel, whichever one a control uses. The
    // cache is cleared so that fonts resolved under the previous default aren't reused.
    juce::LookAndFeel::setDefaultLookAndFeel (&plate);
    juce::Typeface::clearTypefaceCache();

    juce::Component panel;
    panel.setSize (4 * 300, 190);

    // Owns the controls, as the panel only refers to its children. Declared after the panel, it is
    // destroyed first, and each control then takes itself off a panel that still exists.
    juce::OwnedArray<juce::Component> controls;
    QuillmorLookAndFeelBase* styles[] = { &plate, &lnf1970s, &lnf1980s, &lnf2010s };

    for (int i = 0; i < 4; ++i)
    {
        // Each style gets a column 300 pixels wide, with its controls starting 10 pixels in.
        const int x = i * 300 + 10;

        auto* button = new juce::TextButton ("Default Preset");
        controls.add (button);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff285076));
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->setBounds (x, 10, 275, 30);

        auto* box = new juce::ComboBox ("modeComboBox");
        controls.add (box);
        box->addItem ("Chrome", 1);
        box->setSelectedId (1, juce::dontSendNotification);
        box->setColour (juce::ComboBox::textColourId, juce::Colours::white);
        for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                         juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId })
            box->setColour (id, juce::Colour (0x00466fb7));   // as the editor sets it: only the text shows
        box->setBounds (x, 50, 200, 28);

        auto* label = new juce::Label ("hint", "PREDELAY");
        controls.add (label);
        label->setFont (QuillmorLookAndFeelBase::makeFont (24.0f));
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setBounds (x, 88, 150, 22);

        auto* knob = new juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        controls.add (knob);
        knob->setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::black);
        knob->setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::white);
        knob->setValue (7.0, juce::dontSendNotification);
        knob->setBounds (x + 200, 110, 70, 70);

        for (auto* c : { (juce::Component*) button, (juce::Component*) box, (juce::Component*) label, (juce::Component*) knob })
        {
            c->setLookAndFeel (styles[i]);
            panel.addAndMakeVisible (c);
        }
    }

    const auto image = render (panel.getWidth(), panel.getHeight(), juce::Colour (0xff1c5c99), [&] (juce::Graphics& g)
    {
        // Paints the panel and all its children into the image without a window on screen.
        panel.paintEntireComponent (g, true);
    });
    saveArtefact (image, "controls-all-styles");

    // Brightness is the largest colour channel, so the limit of 0.95 keeps out both the panel's
    // blue (0x99, 0.6) and the button colour (0x76, about 0.46).
    auto whitePixels = [&] (juce::Rectangle<int> area)
    {
        int white = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                white += image.getPixelAt (x, y).getBrightness() > 0.95f ? 1 : 0;
        return white;
    };

    // White text inside each button and combo box.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_GT (whitePixels ({ i * 300 + 20, 12, 255, 26 }), 30) << "button, style " << i;
        EXPECT_GT (whitePixels ({ i * 300 + 10, 50, 200, 28 }), 30) << "combo box, style " << i;
    }

    // The look-and-feels are locals of this test, so each control lets go of its style before they
    // are destroyed.
    for (auto* c : controls)
        c->setLookAndFeel (nullptr);

    // Puts JUCE's own default back before `plate` goes out of scope, since the default is a global
    // that later tests would otherwise find dangling. Clearing the cache again keeps typefaces
    // found through `plate` from reaching them.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}
