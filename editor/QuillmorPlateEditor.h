#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

#include "editor/ColourScheme.h"
#include "editor/EditorLayout.h"
#include "editor/PresetMenu.h"
#include "editor/QuillmorSlider.h"
#include "editor/QuillmorPlateLookAndFeel.h"
#include "editor/QuillmorPlate1970sLookAndFeel.h"
#include "editor/QuillmorPlate1980sLookAndFeel.h"
#include "editor/QuillmorPlate2010sLookAndFeel.h"

class QuillmorPlate;

// The plug-in window: eleven knobs with captions and editable values, the mode
// menu, the mix lock, the preset browser and a hint area that shows the hovered
// control's tooltip text. Everything is laid out for the design size and scaled
// uniformly by the resize corner.
class QuillmorPlateEditor : public juce::AudioProcessorEditor,
                            public juce::ChangeListener,
                            public juce::Slider::Listener,
                            public juce::ComboBox::Listener,
                            public juce::Button::Listener,
                            public juce::Label::Listener,
                            public juce::Timer
{
public:
    explicit QuillmorPlateEditor (QuillmorPlate& processor);
    ~QuillmorPlateEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override;
    void timerCallback() override {}

    void layoutControls();
    void refreshFromProcessor();
    void updateHintText();
    void getModeDescription();
    void applyStyle2010s();

    void buildPresetMenu();
    void presetMenuItemChosen (int result);
    static void presetMenuCallback (int result, QuillmorPlateEditor* editor);

    // Second half of "Save as...": called with the file confirmed in the save dialog.
    void savePresetAs (const juce::File& chosen);

    // The dialogs of the preset menu; replaceable so the save flow can run without a display.
    struct Dialogs
    {
        // Shows the save dialog; calls back with the chosen file, or an empty file on cancel.
        std::function<void (const juce::File& startFolder, std::function<void (const juce::File&)>)> chooseSaveFile;
        // Asks whether an existing file may be replaced; calls back with the answer.
        std::function<void (const juce::File&, std::function<void (bool)>)> confirmOverwrite;
        std::function<void (const juce::File&)> reportSaveFailure;
    };

    Dialogs dialogs;

    QuillmorPlate& plate;

    // Declared before the controls so that the controls go first on destruction.
    QuillmorPlate1970sLookAndFeel lookAndFeel1970s;
    QuillmorPlate1980sLookAndFeel lookAndFeel1980s;
    QuillmorPlate2010sLookAndFeel lookAndFeel2010s;
    QuillmorPlateLookAndFeel plateLookAndFeel;

    Palette paletteA {}, paletteB {};
    const Palette* activePalette = &paletteA;

    float scale = 1.0f;
    juce::String aboutText, modeDescription, hintText, lastHintText;
    int hintId = 0, lastHintId = 0;
    bool hintChanged = false;
    int lastDescribedMode = -1;

    juce::File factoryPresetFolder, userPresetFolder, designerPresetFolder;
    juce::PopupMenu presetMenu;
    juce::Array<juce::File> presetPaths;
    // Before any preset is chosen the first step lands on the first or the last file.
    int presetIndex = -1;

    juce::ComponentBoundsConstrainer resizeLimits;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;

    std::array<std::unique_ptr<QuillmorSlider>, EditorLayout::numKnobs> sliders;
    std::array<juce::Label, EditorLayout::numCaptions> captionLabels;
    juce::Label eqLabel, modLabel;
    std::array<juce::Label, EditorLayout::numKnobs> valueLabels;
    juce::TextButton mixLockButton { "mixLockButton" };
    juce::Label modeLabel, presetsLabel;
    juce::ComboBox modeComboBox { "modeComboBox" };
    juce::TextButton presetsSelect { "presetsSelect" };
    juce::ShapeButton previousPresetButton { "maximize", juce::Colours::white, juce::Colours::white, juce::Colours::white };
    juce::ShapeButton nextPresetButton { "maximize", juce::Colours::white, juce::Colours::white, juce::Colours::white };

protected:
    // Whether the mouse is over a control, as the hint area sees it.
    virtual bool isHovered (const juce::Component& c, bool includeChildren) const;

private:
    void stepPreset (int delta);
    void drawTitle (juce::Graphics&, float titleScale) const;
    void writePreset (const PresetMenu::SaveTarget& target);
    juce::Colour paletteColour (int entry) const;
    void installDefaultDialogs();
    static juce::Array<QuillmorPlateEditor*>& openEditors();

    std::unique_ptr<juce::FileChooser> saveChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmorPlateEditor)
};
