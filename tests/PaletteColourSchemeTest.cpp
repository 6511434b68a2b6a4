// The two palettes, the era ring colours and the colours applyColourScheme
// gives the editor's controls.

#include "LookAndFeelTestSupport.h"

#include "editor/ColourScheme.h"
#include "editor/QuillmorPlate1970sLookAndFeel.h"
#include "editor/QuillmorPlate1980sLookAndFeel.h"
#include "editor/QuillmorPlate2010sLookAndFeel.h"
#include "editor/QuillmorSlider.h"
#include "core/ParameterInfo.h"

#include <gtest/gtest.h>

#include <memory>

using juce::uint32;

namespace
{
    // Entry k: { paletteA, paletteB }.
    constexpr uint32 expectedPalettes[paletteSize][2] = {
        /*  0 */ { 0xFF000000, 0xFF000000 },
        /*  1 */ { 0xFF000025, 0xFF202020 },
        /*  2 */ { 0xFF000000, 0x00000000 },
        /*  3 */ { 0xFF000000, 0xFFFFFFFF },
        /*  4 */ { 0xFFFFFFFF, 0xFFFFFFFF },
        /*  5 */ { 0xFF8060FF, 0xFFFFFFFF },
        /*  6 */ { 0xFFFFFFFF, 0xFFFFFFFF },
        /*  7 */ { 0xFFFFFFFF, 0xFFFFFFFF },
        /*  8 */ { 0xFFFFFFFF, 0xFFFFFFFF },
        /*  9 */ { 0x00000000, 0xFFB8B8B8 },
        /* 10 */ { 0x00000000, 0x00000000 },
        /* 11 */ { 0x00000000, 0x00000000 },
        /* 12 */ { 0x00000000, 0x00000000 },
        /* 13 */ { 0x00000000, 0x00000000 },
        /* 14 */ { 0x00000000, 0x00000000 },
        /* 15 */ { 0xFF8060FF, 0xFF000000 },
        /* 16 */ { 0xFF8060FF, 0xFF000000 },
        /* 17 */ { 0x00000000, 0x00000000 },
        /* 18 */ { 0xFFA040FF, 0xFF1C5C99 },
        /* 19 */ { 0xFFA040FF, 0xFF000000 },
        /* 20 */ { 0xFF8060FF, 0xFF235688 },
        /* 21 */ { 0xFF8060FF, 0xFF000000 },
        /* 22 */ { 0xFF6080FF, 0xFF285076 },
        /* 23 */ { 0xFF6080FF, 0xFF000000 },
        /* 24 */ { 0xFF40A0FF, 0xFF293E52 },
        /* 25 */ { 0xFF40A0FF, 0xFF000000 },
        /* 26 */ { 0xFF20C0FF, 0xFF2A4864 },
        /* 27 */ { 0xFF20C0FF, 0xFF000000 },
        /* 28 */ { 0xFF6080FF, 0xFF000000 },
        /* 29 */ { 0x00000000, 0x00000000 },
        /* 30 */ { 0xFF6080FF, 0xFFFFFFFF },
        /* 31 */ { 0xFF6080FF, 0xFFFFFFFF },
        /* 32 */ { 0xFFFFFFFF, 0xFFFFFFFF },
    };

    struct Scheme
    {
        // The members are declared further down but are all constructed before this body runs, so
        // setupColourScheme receives finished palettes and look-and-feels to fill.
        Scheme() { setupColourScheme (paletteA, paletteB, lnf1970s, lnf1980s, lnf2010s); }

        Palette paletteA, paletteB;
        QuillmorPlate1970sLookAndFeel lnf1970s;
        QuillmorPlate1980sLookAndFeel lnf1980s;
        QuillmorPlate2010sLookAndFeel lnf2010s;
    };

    // The editor's controls as far as the colour scheme reaches them.
    struct Controls
    {
        // Wires targets to this object's own controls. The pointers in it own nothing and stay
        // valid as long as this object lives.
        Controls()
        {
            // A knob and its value label share one index, and the tests rely on that pairing.
            for (int i = 0; i < 11; ++i)
            {
                knobs[(size_t) i] = std::make_unique<QuillmorSlider> (juce::String (i));
                valueLabels[(size_t) i] = std::make_unique<juce::Label> ("hint", "label");
                targets.knobs[(size_t) i] = knobs[(size_t) i].get();
                targets.valueLabels[(size_t) i] = valueLabels[(size_t) i].get();
            }

            // A separate loop, because there is one caption fewer than there are knobs; index 10
            // would be past the end of both caption arrays.
            for (int i = 0; i < 10; ++i)
            {
                captions[(size_t) i] = std::make_unique<juce::Label> ("hint", "label");
                targets.captionLabels[(size_t) i] = captions[(size_t) i].get();
            }

            targets.eqLabel = &eqLabel;
            targets.modLabel = &modLabel;
            targets.mixLockButton = &mixLockButton;
            targets.modeLabel = &modeLabel;
            targets.modeComboBox = &modeComboBox;
            targets.presetsLabel = &presetsLabel;
            targets.presetsSelect = &presetsSelect;
            targets.previousPresetButton = &previousPresetButton;
            targets.nextPresetButton = &nextPresetButton;
        }

        // These arrays own the controls, while targets holds plain pointers to them. Pointers are
        // needed here because JUCE components cannot be copied and each is built with a name.
        std::array<std::unique_ptr<QuillmorSlider>, 11> knobs;
        std::array<std::unique_ptr<juce::Label>, 11> valueLabels;
        std::array<std::unique_ptr<juce::Label>, 10> captions;
        juce::Label eqLabel, modLabel, modeLabel, presetsLabel;
        juce::TextButton mixLockButton { "mixLockButton" }, presetsSelect { "presetsSelect" };
        juce::ComboBox modeComboBox { "modeComboBox" };
        // A ShapeButton has no outline until setShape is called, so a test that draws one must do
        // that first.
        juce::ShapeButton previousPresetButton { "maximize", juce::Colours::white, juce::Colours::white, juce::Colours::white };
        juce::ShapeButton nextPresetButton { "maximize", juce::Colours::white, juce::Colours::white, juce::Colours::white };
        ColourSchemeControls targets;
    };

    // findColour returns the component's own colour if one was set and otherwise falls back to its
    // look-and-feel, so this gives a value in either case.
    uint32 argb (const juce::Component& c, int id) { return c.findColour (id).getARGB(); }
}

TEST (PaletteColourScheme, BothPalettesHoldTheirThirtyThreeColours)
{
    Palette paletteA, paletteB;

    // Checks the state before setup, so that the values compared below are known to come from
    // setupColourScheme.
    for (int k = 0; k < paletteSize; ++k)
        ASSERT_EQ (paletteA[(size_t) k].getARGB(), 0u);   // transparent until the scheme is set up

    QuillmorPlate1970sLookAndFeel lnf1970s;
    QuillmorPlate1980sLookAndFeel lnf1980s;
    QuillmorPlate2010sLookAndFeel lnf2010s;
    setupColourScheme (paletteA, paletteB, lnf1970s, lnf1980s, lnf2010s);

    // Column 0 of the table is paletteA and column 1 paletteB. Entry 1, for instance, expects
    // 0xFF000025 in the first and 0xFF202020 in the second.
    for (int k = 0; k < paletteSize; ++k)
    {
        EXPECT_EQ (paletteA[(size_t) k].getARGB(), expectedPalettes[k][0]) << "paletteA entry " << k;
        EXPECT_EQ (paletteB[(size_t) k].getARGB(), expectedPalettes[k][1]) << "paletteB entry " << k;
    }

    // The preset triangles' hover colour: alpha 0.5 x 255 rounds to 128.
    EXPECT_EQ (paletteB[PaletteEntry::presetText].withAlpha (0.5f).getARGB(), 0x80FFFFFFu);
}

TEST (PaletteColourScheme, RingColoursOfTheEraStyles)
{
    Scheme s;

    // Five colours from dark red to amber, then seven rings of one very dark red.
    const uint32 rings1970s[12] = { 0xFF9C0000, 0xFFC1272D, 0xFFF15A24, 0xFFF7931E, 0xFFFBB03B, 0xFF170000,
                                    0xFF170000, 0xFF170000, 0xFF170000, 0xFF170000, 0xFF170000, 0xFF170000 };
    // Coloured and black rings alternate. From one coloured ring to the next, red rises by 0x20
    // and green falls by 0x20, from 20C0FF to C020FF.
    const uint32 rings1980s[12] = { 0xFF20C0FF, 0xFF000000, 0xFF40A0FF, 0xFF000000, 0xFF6080FF, 0xFF000000,
                                    0xFF8060FF, 0xFF000000, 0xFFA040FF, 0xFF000000, 0xFFC020FF, 0xFF000000 };

    // The 2010s rings are expected to be opaque black. That differs from their initial transparent
    // state, so the check fails if setup skips them.
    for (size_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ (s.lnf1970s.ringColours[i].getARGB(), rings1970s[i]) << "1970s ring " << i;
        EXPECT_EQ (s.lnf1980s.ringColours[i].getARGB(), rings1980s[i]) << "1980s ring " << i;
        EXPECT_EQ (s.lnf2010s.ringColours[i].getARGB(), 0xFF000000u) << "2010s ring " << i;
    }
}

TEST (PaletteColourScheme, ApplyingPaletteBColoursEveryControl)
{
    using namespace juce;

    Scheme s;
    Controls c;
    // A marker colour set before the scheme is applied. It must still be there afterwards, which
    // shows that applyColourScheme leaves the Decay outline alone. Set after the call, it would
    // prove nothing.
    c.knobs[decayIndex]->setColour (Slider::rotarySliderOutlineColourId, Colour (0xFFFBB03B));

    applyColourScheme (s.paletteB, c.targets);

    // Knob outlines and pointers.
    const uint32 outlines[11] = { 0xFF000000, 0xFF000000, 0xFFFBB03B /* Decay, untouched */, 0xFF000000,
                                  0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000 };

    // Decay is exempt for its outline alone; its pointer and value label are expected to take the
    // scheme's colours like the others.
    for (size_t i = 0; i < 11; ++i)
    {
        EXPECT_EQ (argb (*c.knobs[i], Slider::rotarySliderOutlineColourId), outlines[i]) << "knob " << i;
        EXPECT_EQ (argb (*c.knobs[i], Slider::rotarySliderFillColourId), 0xFFFFFFFFu) << "knob " << i;
        EXPECT_EQ (argb (*c.valueLabels[i], Label::textColourId), 0xFFB8B8B8u) << "value label " << i;
        // An editable label passes its own colours on to the text editor it opens, so the editor's
        // text and selected text are coloured on the label too. Typing a value then keeps the look
        // of the label.
        EXPECT_EQ (argb (*c.valueLabels[i], TextEditor::textColourId), 0xFFB8B8B8u) << "value label " << i;
        EXPECT_EQ (argb (*c.valueLabels[i], TextEditor::highlightedTextColourId), 0xFFB8B8B8u) << "value label " << i;
    }

    for (auto& caption : c.captions)
        EXPECT_EQ (argb (*caption, Label::textColourId), 0xFFFFFFFFu);

    for (auto* label : { &c.eqLabel, &c.modLabel, &c.modeLabel, &c.presetsLabel })
        EXPECT_EQ (argb (*label, Label::textColourId), 0xFFFFFFFFu);

    // The text must look the same whether or not the button is toggled on, so both colour ids are
    // checked.
    EXPECT_EQ (argb (c.mixLockButton, TextButton::textColourOnId), 0xFFFFFFFFu);
    EXPECT_EQ (argb (c.mixLockButton, TextButton::textColourOffId), 0xFFFFFFFFu);
    EXPECT_EQ (argb (c.modeComboBox, ComboBox::textColourId), 0xFFFFFFFFu);
    EXPECT_EQ (argb (c.presetsSelect, TextButton::textColourOnId), 0xFFFFFFFFu);
    EXPECT_EQ (argb (c.presetsSelect, TextButton::textColourOffId), 0xFFFFFFFFu);
}

TEST (PaletteColourScheme, ApplyingPaletteAPicksEachKnobGroupsEntry)
{
    using namespace juce;

    // paletteA tells the knob groups apart: Mix/PreDelay 15/16, Size/Width 23, Mod 25, EQ 27.
    Scheme s;
    Controls c;
    applyColourScheme (s.paletteA, c.targets);

    // In paletteB the outline entries 15, 16, 23, 25 and 27 are all opaque black, so a knob using
    // the wrong one would pass there. Here the groups differ: knobs 3 and 4 expect 0xFF6080FF, 5
    // and 6 expect 0xFF40A0FF. Entries 15 and 16 are equal in both palettes, so this cannot tell
    // those two apart.
    const uint32 outlines[11] = { 0xFF8060FF, 0xFF8060FF, 0x00000000, 0xFF6080FF, 0xFF6080FF, 0xFF40A0FF,
                                  0xFF40A0FF, 0xFF20C0FF, 0xFF20C0FF, 0xFF20C0FF, 0xFF20C0FF };

    for (size_t i = 0; i < 11; ++i)
    {
        // No marker colour was set in this test, so the Decay knob would report a fallback colour.
        // Its zero in the table just keeps the indices aligned.
        if (i == decayIndex)
            continue;

        EXPECT_EQ (argb (*c.knobs[i], Slider::rotarySliderOutlineColourId), outlines[i]) << "knob " << i;
    }

    // In paletteB these controls are white like the captions; paletteA gives them a colour of
    // their own.
    EXPECT_EQ (argb (c.modeComboBox, ComboBox::textColourId), 0xFF6080FFu);
    EXPECT_EQ (argb (c.presetsSelect, TextButton::textColourOffId), 0xFF6080FFu);
}

TEST (PaletteColourScheme, PresetTrianglesTakeTheirColourAndHalfAlphaUnderTheMouse)
{
    Scheme s;
    Controls c;

    juce::Path triangle;
    // A unit triangle pointing right. The button scales it to its bounds, so its size here does
    // not matter.
    triangle.addTriangle (0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f);

    auto& next = c.nextPresetButton;
    // The first true resizes the button to the shape, here one unit, so setBounds has to come
    // afterwards. The second keeps the proportions when scaling, and the last argument turns the
    // shadow off.
    next.setShape (triangle, true, true, false);
    next.setBounds (0, 0, 16, 16);
    // The buttons are created white, the very colour expected from paletteB. Starting from red
    // makes sure that the white read below was set by applyColourScheme.
    next.setColours (juce::Colours::red, juce::Colours::red, juce::Colours::red);

    applyColourScheme (s.paletteB, c.targets);

    // Sets the state directly, with no real mouse involved. Each snapshot is painted at once, so
    // it has to be taken before the next change of state.
    next.setState (juce::Button::buttonNormal);
    const auto normal = next.createComponentSnapshot (next.getLocalBounds(), true, 1.0f);
    next.setState (juce::Button::buttonOver);
    const auto over = next.createComponentSnapshot (next.getLocalBounds(), true, 1.0f);
    LookAndFeelTestSupport::saveArtefact (over, "preset-triangle-over");

    // Row 8 runs through the middle of the 16-pixel button, where the triangle is longest, so
    // column 5 lies well inside it and is not blended with an edge.
    EXPECT_EQ (normal.getPixelAt (5, 8).getARGB(), 0xFFFFFFFFu);

    // 0x80FFFFFF, read back through the premultiplied image.
    const auto hover = over.getPixelAt (5, 8);
    EXPECT_EQ (hover.getAlpha(), 0x80);
    // Storing colour times alpha in 8 bits and dividing it out again can lose a level or so, hence
    // 0xFD rather than 0xFF. Alpha is stored as it is and must match exactly.
    EXPECT_GE (juce::jmin (hover.getRed(), hover.getGreen(), hover.getBlue()), 0xFD);
}
