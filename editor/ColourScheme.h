#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class QuillmorPlate1970sLookAndFeel;
class QuillmorPlate1980sLookAndFeel;
class QuillmorPlate2010sLookAndFeel;

constexpr int paletteSize = 33;

// 33 ARGB colours; a default-constructed palette is all transparent black.
using Palette = std::array<juce::Colour, paletteSize>;

// What the editor reads each palette entry for. Entries without a name here
// are read by nothing.
enum PaletteEntry
{
    backgroundEntry          = 0,   // window fill and gradient start; knob fill while building
    gradientEndEntry         = 1,
    knobPointerEntry         = 3,   // rotary fill of every knob
    titleEntry               = 4,   // "Q" and "uillmor"
    titlePlateEntry          = 5,   // "Plate"
    aboutTextEntry           = 7,
    captionTextEntry         = 8,   // captions, "EQ", "MOD", "MODE: ", "PRESETS: "
    valueTextEntry           = 9,   // value labels and their text editors
    initialKnobOutlineEntry  = 11,  // Mix, PreDelay, ModRate, ModDepth while building
    initialMixLockTextEntry  = 12,
    mixOutlineEntry          = 15,
    preDelayOutlineEntry     = 16,
    panel1Entry              = 18,
    panel2Entry              = 20,
    panel3Entry              = 22,
    sizeWidthOutlineEntry    = 23,
    panel5Entry              = 24,
    modOutlineEntry          = 25,
    panel4Entry              = 26,
    eqOutlineEntry           = 27,
    modeTextEntry            = 30,
    presetTextEntry          = 31,  // preset name and the preset stepping triangles
    hintTextEntry            = 32
};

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
