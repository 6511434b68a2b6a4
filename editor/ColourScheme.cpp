/*
 * Holds two fixed colour tables, copies them into palettes and paints a given palette onto the
 * editor's controls. setupColourScheme has to run before its palettes are handed to
 * applyColourScheme, because until then their entries are transparent black. Ring colours take a
 * separate path: they go straight into the look-and-feel objects and do not depend on which
 * palette is applied.
 */
#include "ColourScheme.h"

#include "QuillmorPlate1970sLookAndFeel.h"
#include "QuillmorPlate1980sLookAndFeel.h"
#include "QuillmorPlate2010sLookAndFeel.h"
#include "core/ParameterInfo.h"

namespace
{
    using juce::uint32;

    // 0 marks an entry the scheme leaves transparent.
    constexpr uint32 paletteAValues[paletteSize] = {
        0xff000000, 0xff000025, 0xff000000, 0xff000000, 0xffffffff, 0xff8060ff, 0xffffffff, 0xffffffff,
        0xffffffff, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0xff8060ff,
        0xff8060ff, 0x00000000, 0xffa040ff, 0xffa040ff, 0xff8060ff, 0xff8060ff, 0xff6080ff, 0xff6080ff,
        0xff40a0ff, 0xff40a0ff, 0xff20c0ff, 0xff20c0ff, 0xff6080ff, 0x00000000, 0xff6080ff, 0xff6080ff,
        0xffffffff
    };

    // Eight values to a row, so the row number times eight gives its first index:
    // sizeWidthOutline, 23, is the last value of the third row, opaque black here and 0xff6080ff
    // in the table above.
    constexpr uint32 paletteBValues[paletteSize] = {
        0xff000000, 0xff202020, 0x00000000, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff,
        0xffffffff, 0xffb8b8b8, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0xff000000,
        0xff000000, 0x00000000, 0xff1c5c99, 0xff000000, 0xff235688, 0xff000000, 0xff285076, 0xff000000,
        0xff293e52, 0xff000000, 0xff2a4864, 0xff000000, 0xff000000, 0x00000000, 0xffffffff, 0xffffffff,
        0xffffffff
    };

    constexpr int numRings = QuillmorPlateEraLookAndFeel::numRings;

    constexpr uint32 rings1980s[numRings] = {
        0xff20c0ff, 0xff000000, 0xff40a0ff, 0xff000000, 0xff6080ff, 0xff000000,
        0xff8060ff, 0xff000000, 0xffa040ff, 0xff000000, 0xffc020ff, 0xff000000
    };

    // The array reference fixes the length, so a table of another size does not compile. A zero
    // entry leaves the palette as it was, which means transparent only if the palette was
    // default-constructed: filling a used palette would keep its old colours there.
    void fill (Palette& palette, const uint32 (&values)[paletteSize])
    {
        for (size_t i = 0; i < (size_t) paletteSize; ++i)
            if (values[i] != 0)
                palette[i] = juce::Colour (values[i]);
    }

    // Holds the null test in one place, so that the calls below can pass control pointers
    // unchecked.
    template <typename Component>
    void setColour (Component* c, int colourId, juce::Colour colour)
    {
        if (c != nullptr)
            c->setColour (colourId, colour);
    }
}

void setupColourScheme (Palette& paletteA, Palette& paletteB,
                        QuillmorPlate1970sLookAndFeel& lookAndFeel1970s,
                        QuillmorPlate1980sLookAndFeel& lookAndFeel1980s,
                        QuillmorPlate2010sLookAndFeel& lookAndFeel2010s)
{
    fill (paletteA, paletteAValues);
    fill (paletteB, paletteBValues);

    auto& r70 = lookAndFeel1970s.ringColours;
    // This constructor takes hue, saturation and brightness, not red, green and blue: hue 0 at
    // full saturation and brightness 0.61 is a red of about 156 out of 255. The cast selects the
    // overload with an 8-bit alpha, where 255 is opaque.
    r70[0] = juce::Colour (0.0f, 1.0f, 0.61f, (juce::uint8) 255);
    r70[1] = juce::Colour (0xffc1272d);
    r70[2] = juce::Colour (0xfff15a24);
    r70[3] = juce::Colour (0xfff7931e);
    r70[4] = juce::Colour (0xfffbb03b);

    // Starts after the five rings set one by one above; the remaining rings share a single dark
    // tone.
    for (size_t i = 5; i < (size_t) numRings; ++i)
        r70[i] = juce::Colour (0xff170000);

    for (size_t i = 0; i < (size_t) numRings; ++i)
    {
        lookAndFeel1980s.ringColours[i] = juce::Colour (rings1980s[i]);
        lookAndFeel2010s.ringColours[i] = juce::Colour (0xff000000);
    }
}

void applyColourScheme (const Palette& p, const ColourSchemeControls& c)
{
    using namespace juce;

    const auto outline = Slider::rotarySliderOutlineColourId;
    const auto& knobs = c.knobs;

    // Knobs are addressed by the parameter index constants, so the caller must fill the array by
    // the same constants or the outlines land on the wrong knobs.
    setColour (knobs[mixIndex], outline, p[PaletteEntry::mixOutline]);
    setColour (knobs[preDelayIndex], outline, p[PaletteEntry::preDelayOutline]);

    for (auto k : { lowEQFreqIndex, lowEQGainIndex, highEQFreqIndex, highEQGainIndex })
        setColour (knobs[(size_t) k], outline, p[PaletteEntry::eqOutline]);

    setColour (knobs[sizeIndex], outline, p[PaletteEntry::sizeWidthOutline]);
    setColour (knobs[widthIndex], outline, p[PaletteEntry::sizeWidthOutline]);
    setColour (knobs[modRateIndex], outline, p[PaletteEntry::modOutline]);
    setColour (knobs[modDepthIndex], outline, p[PaletteEntry::modOutline]);

    setColour (c.eqLabel, Label::textColourId, p[PaletteEntry::captionText]);
    setColour (c.modLabel, Label::textColourId, p[PaletteEntry::captionText]);

    for (auto* label : c.valueLabels)
    {
        // The first id colours the label at rest. The two TextEditor ids are set on the label
        // because a JUCE Label copies its explicitly set colours to the editor it opens for
        // typing; selected text keeps the same colour as the rest.
        setColour (label, Label::textColourId, p[PaletteEntry::valueText]);
        setColour (label, TextEditor::textColourId, p[PaletteEntry::valueText]);
        setColour (label, TextEditor::highlightedTextColourId, p[PaletteEntry::valueText]);
    }

    for (auto* knob : knobs)
        setColour (knob, Slider::rotarySliderFillColourId, p[PaletteEntry::knobPointer]);

    for (auto* caption : c.captionLabels)
        setColour (caption, Label::textColourId, p[PaletteEntry::captionText]);

    // White in both toggle states whichever palette is applied; with only one id set, the other
    // state would fall back to the look-and-feel's colour.
    setColour (c.mixLockButton, TextButton::textColourOnId, Colours::white);
    setColour (c.mixLockButton, TextButton::textColourOffId, Colours::white);

    setColour (c.modeLabel, Label::textColourId, p[PaletteEntry::captionText]);
    setColour (c.modeComboBox, ComboBox::textColourId, p[PaletteEntry::modeText]);
    setColour (c.presetsLabel, Label::textColourId, p[PaletteEntry::captionText]);

    setColour (c.presetsSelect, TextButton::textColourOnId, p[PaletteEntry::presetText]);
    setColour (c.presetsSelect, TextButton::textColourOffId, p[PaletteEntry::presetText]);

    const auto presetText = p[PaletteEntry::presetText];

    // A ShapeButton takes its colours through setColours and not by colour id, so the helper above
    // cannot serve and null is tested here. The order is normal, hover, pressed: only hovering
    // shows the triangle at half alpha.
    for (auto* button : { c.previousPresetButton, c.nextPresetButton })
        if (button != nullptr)
            button->setColours (presetText, presetText.withAlpha (0.5f), presetText);
}
