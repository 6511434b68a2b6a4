#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class QuillmorPlate1970sLookAndFeel;
class QuillmorPlate1980sLookAndFeel;
class QuillmorPlate2010sLookAndFeel;

constexpr int paletteSize = 33;

// 33 ARGB colours; a default-constructed palette is all transparent black.
using Palette = std::array<juce::Colour, paletteSize>;

// What the editor reads each palette entry for; entries without a name here
// are read by nothing.
namespace PaletteEntry
{
    enum : int
    {
        background               = 0,   // window fill and gradient start; knob fill while building
        gradientEnd              = 1,
        knobPointer              = 3,   // rotary fill of every knob
        title                    = 4,   // "Q" and "uillmor"
        titlePlate               = 5,   // "Plate"
        aboutText                = 7,
        captionText              = 8,   // captions, "EQ", "MOD", "MODE: ", "PRESETS: "
        valueText                = 9,   // value labels and their text editors
        initialKnobOutline       = 11,  // Mix, PreDelay, ModRate, ModDepth while building
        initialMixLockText       = 12,
        mixOutline               = 15,
        preDelayOutline          = 16,
        panel1                   = 18,
        panel2                   = 20,
        panel3                   = 22,
        sizeWidthOutline         = 23,
        panel5                   = 24,
        modOutline               = 25,
        panel4                   = 26,
        eqOutline                = 27,
        modeText                 = 30,
        presetText               = 31,  // preset name and the preset stepping triangles
        hintText                 = 32
    };
}

// Fills both palettes and the ring colours of the three era look-and-feels.
// Entries the scheme leaves transparent are not written.
void setupColourScheme (Palette& paletteA, Palette& paletteB,
                        QuillmorPlate1970sLookAndFeel&,
                        QuillmorPlate1980sLookAndFeel&,
                        QuillmorPlate2010sLookAndFeel&);

// The editor's controls that applyColourScheme colours. Knobs and value
// labels are indexed by parameter (0 Mix ... 10 HighEQGain); captions by
// parameter minus one (PreDelay ... HighEQGain). Null entries are skipped.
struct ColourSchemeControls
{
    std::array<juce::Slider*, 11> knobs {};
    std::array<juce::Label*, 10> captionLabels {};
    std::array<juce::Label*, 11> valueLabels {};
    juce::Label* eqLabel = nullptr;
    juce::Label* modLabel = nullptr;
    juce::TextButton* mixLockButton = nullptr;
    juce::Label* modeLabel = nullptr;
    juce::ComboBox* modeComboBox = nullptr;
    juce::Label* presetsLabel = nullptr;
    juce::TextButton* presetsSelect = nullptr;
    juce::ShapeButton* previousPresetButton = nullptr;
    juce::ShapeButton* nextPresetButton = nullptr;
};

// Colours the controls from the palette in force. The Decay knob's outline is
// left alone (its look-and-feel draws rings instead), and nothing is repainted.
void applyColourScheme (const Palette& activePalette, const ColourSchemeControls&);
