/*
 * Builds the plugin window and keeps its controls and the processor in step. User edits arrive in
 * the listener methods, which set the parameter, announce it and reread its text; changes from the
 * processor arrive in changeListenerCallback and are written to the controls without notification,
 * so the two paths do not feed each other. Knobs and value labels carry their parameter index as
 * component name. One scale factor, derived from the window size, drives the layout and the
 * painting. Presets are loaded or saved through the menu, whose dialogs answer later and so must
 * allow for a closed window.
 */
#include "editor/QuillmorPlateEditor.h"

#include "core/QuillmorPlate.h"
#include "editor/ModeMenu.h"

namespace
{
    // The mode's index comes straight after the knobs' indices. refreshFromProcessor reads it from
    // an array of numKnobs + 1 entries, so it must not exceed numKnobs.
    constexpr int typeParameter = 11;

    // Entry i belongs to knob i + 1, because knob 0 has the MIX lock button as its heading:
    // "DECAY" is entry 1 and names knob 2.
    const char* const captionTexts[EditorLayout::numCaptions] = {
        "PREDELAY", "DECAY", "SIZE", "WIDTH", "Rate", "Depth", "LowFreq", "LowGain", "HighFreq", "HighGain"
    };

    // Indexed by knob, which is also the parameter index. updateHintText shows these texts at the
    // bottom of the window as well.
    const char* const knobTooltips[EditorLayout::numKnobs] = {
        "MIX: controls the balance of the input signal with the reverb. Click on the mix label above the knob to lock or unlock the mix level (the mix knob is currently unlocked)",
        "PREDELAY: sets the amount of delay before reverb",
        "DECAY: sets the reverb decay time for mid frequencies",
        "SIZE: sets the relative size of the plate",
        "WIDTH: adjusts the stereo width. 0% = mono, 100% = full stereo, 200% = extra wide",
        "Mod Rate: controls the rate of modulation within the reverb",
        "Mod Depth: controls the amount of modulation within the reverb",
        "EQ Low Freq: controls crossover frequency of the low EQ",
        "EQ Low Gain: controls boost/cut gain of the low EQ",
        "EQ High Freq: controls crossover frequency of the high EQ",
        "EQ High Gain: controls boost/cut gain of the high EQ",
    };

    // In the same order as the tooltips. The value labels do not use these suffixes; their text
    // comes from the processor.
    const char* const knobSuffixes[EditorLayout::numKnobs] = {
        " % ", " ms ", " s ", " % ", " % ", " Hz ", " % ", " Hz ", " dB ", " Hz ", " dB "
    };

    const char* const mixUnlockedTooltip =
        "MIX: controls the balance of the input signal with the reverb. Click on the mix label above the slider to lock or unlock the mix level (the mix slider is currently unlocked)";
    const char* const mixLockedTooltip =
        "MIX: controls the balance of the input signal with the reverb. Click on the mix label above the slider to lock or unlock the mix level (the mix slider is currently locked)";

    const char* const resizeCornerHint = "Click and drag on corner to resize plugin window";
    const char* const previousPresetHint = "Click to select the previous preset in the preset list";
    const char* const nextPresetHint = "Click to select the next preset in the preset list";

    // The alpha of both is zero, so they add no fill at rest, although a look-and-feel may still
    // derive a hover tint from them.
    const juce::Colour transparentGrey (0x00797979);
    const juce::Colour transparentBlue (0x00466FB7);
    const juce::Colour knobOutline (0xFFFBB03B);

    juce::Font editorFont (float height)
    {
        return juce::Font ("FuturaTf", "Regular", height);
    }

    // The name "7" gives 7, while a name without a leading number gives 0. A control that reaches
    // the listeners with such a name would be taken for the first knob, so names must be set
    // before listeners can fire.
    int indexFromName (const juce::Component& c)
    {
        return c.getName().getIntValue();
    }

    struct WindowSize { int width, height; };

    // Each side is limited by itself, so the result may depart from the fixed aspect ratio.
    WindowSize clampedToLimits (int width, int height)
    {
        return { juce::jlimit (EditorLayout::minimumWidth, EditorLayout::maximumWidth, width),
                 juce::jlimit (EditorLayout::minimumHeight, EditorLayout::maximumHeight, height) };
    }

    // The legacy gesture calls are deprecated in the framework, but they are the
    // ones that reach the host for parameters declared through the legacy API.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    void beginGesture (juce::AudioProcessor& p, int index) { p.beginParameterChangeGesture (index); }
    void endGesture (juce::AudioProcessor& p, int index) { p.endParameterChangeGesture (index); }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

}

QuillmorPlateEditor::QuillmorPlateEditor (QuillmorPlate& p)
    : juce::AudioProcessorEditor (p), plate (p)
{
    // Comes before the controls are built, because fonts find their typeface through this
    // process-wide default. The destructor passes it on to another open window.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&plateLookAndFeel);
    openEditors().add (this);

    // The processor numbers the folders factory, user, designer, which differs from the order
    // PresetMenu::Folders expects.
    factoryPresetFolder = plate.getPresetFolder (0);
    userPresetFolder = plate.getPresetFolder (1);
    designerPresetFolder = plate.getPresetFolder (2);

    // An empty File stands for no folder and is skipped; the others are created so that the menu
    // and the save dialog have a place to look.
    for (auto* folder : { &userPresetFolder, &designerPresetFolder, &factoryPresetFolder })
        if (*folder != juce::File() && ! folder->isDirectory())
            folder->createDirectory();

    aboutText = juce::String ("Version ") + quillmorPluginVersion + "\nwww.quillmor.example.com\n";

    setupColourScheme (paletteA, paletteB, lookAndFeel1970s, lookAndFeel1980s, lookAndFeel2010s);
    // paletteColour reads through this pointer, so it must be set, and the palettes set up, before
    // the first colour lookup below.
    activePalette = &paletteA;

    // The name and text set here are placeholders; callers put their own in afterwards.
    auto initLabel = [this] (juce::Label& label)
    {
        label.setName ("hint");
        label.setText ("label", juce::dontSendNotification);
        addAndMakeVisible (label);
    };

    for (auto& caption : captionLabels)
    {
        initLabel (caption);
        caption.setLookAndFeel (&plateLookAndFeel);
    }

    for (auto* section : { &eqLabel, &modLabel })
    {
        initLabel (*section);
        section->setLookAndFeel (&plateLookAndFeel);
        section->setJustificationType (juce::Justification::centred);
        section->setColour (juce::Label::textColourId, paletteColour (8));
    }

    eqLabel.setText ("EQ", juce::dontSendNotification);
    modLabel.setText ("MOD", juce::dontSendNotification);

    for (int i = 0; i < EditorLayout::numCaptions; ++i)
    {
        auto& caption = captionLabels[(size_t) i];
        caption.setText (captionTexts[i], juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        caption.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
    }

    // All knobs exist before the next loop runs. Value labels are added later and therefore lie in
    // front of a knob wherever the two overlap.
    for (int i = 0; i < EditorLayout::numKnobs; ++i)
    {
        sliders[(size_t) i] = std::make_unique<QuillmorSlider> (juce::String (i));
        addAndMakeVisible (*sliders[(size_t) i]);
    }

    for (int i = 0; i < EditorLayout::numKnobs; ++i)
    {
        auto& label = valueLabels[(size_t) i];
        initLabel (label);
        // Must follow initLabel, whose name "hint" would be read as index 0 by labelTextChanged.
        label.setName (juce::String (i));
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
        // One click starts editing. The last argument discards the typed text when focus is lost,
        // so clicking elsewhere leaves the parameter alone.
        label.setEditable (true, true, true);
        label.addListener (this);
    }

    for (int i = 0; i < EditorLayout::numKnobs; ++i)
    {
        auto& knob = *sliders[(size_t) i];
        // Knobs work on the normalised parameter value; units appear only in the texts the
        // processor supplies.
        knob.setRange (0.0, 1.0, 0.001);
        // A starting style only: applyStyle2010s gives the knobs their final look-and-feels at the
        // end of construction.
        knob.setLookAndFeel (&lookAndFeel1980s);
        knob.setTooltip (knobTooltips[i]);
        knob.setTextValueSuffix (knobSuffixes[i]);
        knob.addListener (this);
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        // The separate value labels show the values, so the slider's own text box is turned off.
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 70, 20);
        knob.setColour (juce::Slider::rotarySliderFillColourId, paletteColour (0));
        knob.setColour (juce::Slider::rotarySliderOutlineColourId, knobOutline);
        knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
        knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xFF466FB7));
        knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xFF466FB7));
        knob.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xFF466FB7));
        knob.setPopupMenuEnabled (true);
        // Sent without notification, so opening the window does not write the parameter back or
        // report a change to the host.
        knob.setValue (plate.getParameter (i), juce::dontSendNotification);
    }

    // Knobs are coloured in groups: mix, predelay and modulation here, then size and width, then
    // the four EQ knobs. Knob 2, the decay, is in no list and keeps knobOutline at this point.
    for (int i : { 0, 1, 5, 6 })
        sliders[(size_t) i]->setColour (juce::Slider::rotarySliderOutlineColourId, paletteColour (11));
    for (int i : { 3, 4 })
        sliders[(size_t) i]->setColour (juce::Slider::rotarySliderOutlineColourId, paletteColour (23));
    for (int i : { 7, 8, 9, 10 })
        sliders[(size_t) i]->setColour (juce::Slider::rotarySliderOutlineColourId, paletteColour (27));

    addAndMakeVisible (mixLockButton);
    mixLockButton.setLookAndFeel (&plateLookAndFeel);
    mixLockButton.setButtonText ("MIX");
    mixLockButton.addListener (this);
    mixLockButton.setColour (juce::TextButton::buttonColourId, transparentGrey);
    mixLockButton.setColour (juce::TextButton::buttonOnColourId, transparentGrey);
    mixLockButton.setColour (juce::TextButton::textColourOnId, paletteColour (12));
    mixLockButton.setColour (juce::TextButton::textColourOffId, paletteColour (12));
    // The button flips its own state before buttonClicked runs, so the handler reads the new state
    // and must not toggle it again.
    mixLockButton.setClickingTogglesState (true);
    mixLockButton.setTooltip ("MIX lock: click to lock and unlock the mix knob.\nthe knob will fade in color when muted");
    mixLockButton.setWantsKeyboardFocus (false);
    mixLockButton.setToggleState (plate.mixLock, juce::dontSendNotification);

    modeLabel.setName ("hint");
    modeLabel.setText ("MODE: ", juce::dontSendNotification);
    addAndMakeVisible (modeLabel);
    modeLabel.setJustificationType (juce::Justification::centredLeft);
    modeLabel.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);

    addAndMakeVisible (modeComboBox);
    modeComboBox.setLookAndFeel (&plateLookAndFeel);
    modeComboBox.setTooltip ("mode: selects the reverb algorithm to use");
    modeComboBox.setJustificationType (juce::Justification::centredLeft);
    for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                     juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId })
        modeComboBox.setColour (id, transparentBlue);
    // The item id is tied to the mode, not to its place in the list, so the display order can
    // change freely. The 1 is added because a combo box uses id 0 for nothing selected; mode 0
    // becomes id 1. ModeMenu's conversions must use the same numbering.
    for (int mode : ModeMenu::displayOrder)
        modeComboBox.addItem (plateModeName (mode), mode + 1);
    // Must follow the addItem loop, since an id that is not in the list yet cannot be selected.
    modeComboBox.setSelectedId (ModeMenu::itemIdForTypeValue (plate.getParameter (typeParameter)), juce::dontSendNotification);
    modeComboBox.setTextWhenNothingSelected ("Chrome");
    modeComboBox.addListener (this);
    modeComboBox.setWantsKeyboardFocus (false);

    presetsLabel.setName ("hint");
    presetsLabel.setText ("PRESETS: ", juce::dontSendNotification);
    addAndMakeVisible (presetsLabel);
    presetsLabel.setJustificationType (juce::Justification::centredLeft);

    addAndMakeVisible (presetsSelect);
    presetsSelect.setLookAndFeel (&lookAndFeel1980s);
    const auto presetName = plate.getPresetName();
    presetsSelect.setButtonText (presetName.isEmpty() ? juce::String ("Default") : presetName);
    presetsSelect.addListener (this);
    presetsSelect.setColour (juce::TextButton::buttonColourId, transparentGrey);
    presetsSelect.setColour (juce::TextButton::buttonOnColourId, transparentGrey);
    presetsSelect.setColour (juce::TextButton::textColourOnId, juce::Colours::transparentBlack);
    presetsSelect.setColour (juce::TextButton::textColourOffId, juce::Colours::transparentBlack);
    presetsSelect.setTooltip ("PRESETS: displays name of currently active preset \nclick on preset name to bring up preset menu/library");
    presetsSelect.setWantsKeyboardFocus (false);

    {
        // The triangles are drawn in a unit square. setShape is told to keep their proportions,
        // and layoutControls gives the buttons their real size.
        juce::Path left, right;
        left.addTriangle (0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f);
        right.addTriangle (0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
        previousPresetButton.setShape (left, true, true, false);
        nextPresetButton.setShape (right, true, true, false);
        previousPresetButton.addListener (this);
        nextPresetButton.addListener (this);
        addAndMakeVisible (previousPresetButton);
        addAndMakeVisible (nextPresetButton);
    }

    // Needs the three folders set at the top of the constructor; it fills both the menu and
    // presetPaths.
    buildPresetMenu();
    hintId = 0;
    lastHintId = 0;

    // The corner keeps a pointer to resizeLimits, so the limits set just after this apply to it as
    // well. It is created before setSize so that resized() can place it.
    resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, &resizeLimits);
    addAndMakeVisible (*resizeCorner);
    resizeLimits.setSizeLimits (EditorLayout::minimumWidth, EditorLayout::minimumHeight,
                                EditorLayout::maximumWidth, EditorLayout::maximumHeight);
    resizeLimits.setFixedAspectRatio (EditorLayout::aspectRatio);

    // The framework, and through it the host, uses the corner's limits: a host may resize the
    // window (its frame, its zoom) as the corner does. The corner stays the only one.
    setConstrainer (&resizeLimits);
    setResizable (true, false);

    // A stored size can come from anywhere (old projects, hand-edited state), so
    // it is held to the same limits as the corner.
    const auto size = clampedToLimits (plate.uiWidth, plate.uiHeight);
    setSize (size.width, size.height);
    // Laid out explicitly, because resized() does so only when the scale differs from the stored
    // one, and the first size may give the value scale already had.
    scale = EditorLayout::scaleForSize (getWidth(), getHeight());
    layoutControls();

    // Registered once the controls exist, because the callback writes to every knob and value
    // label.
    plate.addChangeListener (this);

    for (int i = 0; i < EditorLayout::numKnobs; ++i)
        valueLabels[(size_t) i].setText (plate.getParameterText (i), juce::dontSendNotification);

    // Runs after the controls have been set up because it replaces their look-and-feels and moves
    // on to the second palette.
    applyStyle2010s();
    getModeDescription();
    installDefaultDialogs();
    // Every 50 milliseconds, that is 20 times a second, until the destructor stops it.
    startTimer (50);
}

QuillmorPlateEditor::~QuillmorPlateEditor()
{
    // An open menu may still refer to this window's button and look-and-feel, so it goes first.
    juce::PopupMenu::dismissAllActiveMenus();
    plate.removeChangeListener (this);
    // Dropping the chooser ends a save dialog that is still open. Its callback also holds a
    // SafePointer, so a late answer finds no editor.
    saveChooser.reset();

    // Fonts are resolved through the process-wide default look-and-feel. When this
    // window's style is the default, it passes to the newest window still open, so
    // closing one instance's window does not change the text of another's.
    auto& editors = openEditors();
    // Removed before the default is passed on; otherwise getLast() could return the very window
    // that is closing.
    editors.removeFirstMatchingValue (this);

    if (&juce::Desktop::getInstance().getDefaultLookAndFeel() == &plateLookAndFeel && ! editors.isEmpty())
        juce::Desktop::getInstance().setDefaultLookAndFeel (&editors.getLast()->plateLookAndFeel);

    // The window's peer must not keep the constrainer, which goes with this object.
    setConstrainer (nullptr);

    // Controls must let go of the look-and-feels before these are destroyed.
    for (auto* c : getChildren())
        c->setLookAndFeel (nullptr);
    stopTimer();
}

// One list shared by every editor in the process, in order of opening, so the last entry is the
// newest window.
juce::Array<QuillmorPlateEditor*>& QuillmorPlateEditor::openEditors()
{
    static juce::Array<QuillmorPlateEditor*> editors; // touched on the message thread only
    return editors;
}

// Only later lookups follow a change of activePalette. Colours already set on controls are copies
// and have to be set again, as applyStyle2010s does.
juce::Colour QuillmorPlateEditor::paletteColour (int entry) const
{
    return (*activePalette)[(size_t) entry];
}

//==============================================================================
void QuillmorPlateEditor::resized()
{
    // Null until the constructor has made the corner.
    if (resizeCorner != nullptr)
        resizeCorner->setBounds (getWidth() - 16, getHeight() - 16, 16, 16);

    // The host as well as the corner sizes the window, and not always to the aspect ratio:
    // every change of size is stored, and the layout follows whenever the scale changes.
    if (getWidth() != plate.uiWidth || getHeight() != plate.uiHeight)
    {
        plate.uiWidth = getWidth();
        plate.uiHeight = getHeight();
    }

    const auto newScale = EditorLayout::scaleForSize (getWidth(), getHeight());

    if (newScale != scale)
    {
        scale = newScale;
        layoutControls();
    }
}

void QuillmorPlateEditor::layoutControls()
{
    // Knobs are created in one loop with no layout in between, so the first one tells whether all
    // of them exist. A resize that comes earlier has nothing to place.
    if (sliders[0] == nullptr)
        return;

    // Fonts and bounds come from the same computed layout, so text and boxes keep their
    // proportions at each scale.
    const auto layout = EditorLayout::compute (scale);

    for (int i = 0; i < EditorLayout::numCaptions; ++i)
        captionLabels[(size_t) i].setFont (editorFont (layout.captions[i].fontHeight));
    for (int i = 0; i < EditorLayout::numKnobs; ++i)
        valueLabels[(size_t) i].setFont (editorFont (layout.valueLabels[i].fontHeight));
    eqLabel.setFont (editorFont (layout.eqLabel.fontHeight));
    modLabel.setFont (editorFont (layout.modLabel.fontHeight));
    modeLabel.setFont (juce::Font ("FuturaTf", layout.modeLabel.fontHeight, juce::Font::plain));
    presetsLabel.setFont (juce::Font ("FuturaTf", layout.presetsLabel.fontHeight, juce::Font::plain));

    // The labels' inner margins shrink and grow with the window like everything
    // else, so a value that fits at one size fits at every size.
    const juce::BorderSize<int> labelBorder (EditorLayout::scaled (scale, 1), EditorLayout::scaled (scale, 5),
                                             EditorLayout::scaled (scale, 1), EditorLayout::scaled (scale, 5));
    for (auto& label : captionLabels)
        label.setBorderSize (labelBorder);
    for (auto& label : valueLabels)
        label.setBorderSize (labelBorder);

    eqLabel.setBounds (layout.eqLabel.bounds);
    modLabel.setBounds (layout.modLabel.bounds);
    mixLockButton.setBounds (layout.mixLockButton.bounds);

    for (int i = 0; i < EditorLayout::numKnobs; ++i)
    {
        // Caption i - 1 heads knob i, as in captionTexts: entry 0, "PREDELAY", is placed with knob
        // 1. Knob 0 is headed by mixLockButton, placed above.
        if (i > 0)
            captionLabels[(size_t) i - 1].setBounds (layout.captions[i - 1].bounds);
        sliders[(size_t) i]->setBounds (layout.knobs[i].bounds);
        valueLabels[(size_t) i].setBounds (layout.valueLabels[i].bounds);
    }

    modeLabel.setBounds (layout.modeLabel.bounds);
    modeComboBox.setBounds (layout.modeComboBox.bounds);
    presetsLabel.setBounds (layout.presetsLabel.bounds);
    presetsSelect.setBounds (layout.presetsSelect.bounds);
    previousPresetButton.setBounds (layout.previousPresetButton.bounds);
    nextPresetButton.setBounds (layout.nextPresetButton.bounds);
}

//==============================================================================
void QuillmorPlateEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refreshFromProcessor();
}

void QuillmorPlateEditor::refreshFromProcessor()
{
    // One entry more than there are knobs: the last holds the mode parameter.
    float values[EditorLayout::numKnobs + 1];
    juce::String texts[EditorLayout::numKnobs + 1];

    // The values and texts come from the processor's values of record, which are safe to read
    // while a block runs: no lock, so the host's audio callback never waits for a refresh.
    for (int i = 0; i <= EditorLayout::numKnobs; ++i)
    {
        values[i] = plate.getParameter (i);
        texts[i] = plate.getParameterText (i);
    }

    for (int i = 0; i < EditorLayout::numKnobs; ++i)
    {
        // Without dontSendNotification, sliderValueChanged would write the value back to the
        // processor and announce it as a user edit.
        sliders[(size_t) i]->setValue (values[i], juce::dontSendNotification);
        valueLabels[(size_t) i].setText (texts[i], juce::dontSendNotification);
    }

    modeComboBox.setSelectedId (ModeMenu::itemIdForTypeValue (values[typeParameter]), juce::dontSendNotification);

    // A restored state may carry another size; the window's own size (which resized() stores)
    // is left as the host or the corner made it.
    if (plate.uiWidth != getWidth() || plate.uiHeight != getHeight())
    {
        const auto size = clampedToLimits (plate.uiWidth, plate.uiHeight);
        setSize (size.width, size.height);
        // setSize calls resized(), which stores the size, but only if the size really changes. If
        // the window is already at its maximum and the restored size is larger, clamping gives the
        // current size and resized() does not run. These two lines then replace the oversized
        // values, which would otherwise bring every refresh back into this branch.
        plate.uiWidth = getWidth();
        plate.uiHeight = getHeight();
    }

    getModeDescription();
}

//==============================================================================
void QuillmorPlateEditor::sliderValueChanged (juce::Slider* slider)
{
    const int i = indexFromName (*slider);
    const auto v = (float) slider->getValue();

    // Setting the parameter changes the processor, and the message that follows tells its
    // listeners, the host among them. The label is read back last, so it shows the new value in
    // the processor's wording.
    plate.setParameter (i, v);
    plate.sendParamChangeMessageToListeners (i, v);
    valueLabels[(size_t) i].setText (plate.getParameterText (i), juce::dontSendNotification);
}

void QuillmorPlateEditor::sliderDragStarted (juce::Slider* slider)
{
    // Opens the gesture that sliderDragEnded closes, so the host can treat the whole drag as one
    // edit. The two calls must stay paired.
    beginGesture (plate, indexFromName (*slider));
}

void QuillmorPlateEditor::sliderDragEnded (juce::Slider* slider)
{
    endGesture (plate, indexFromName (*slider));
}

void QuillmorPlateEditor::labelTextChanged (juce::Label* label)
{
    const int i = indexFromName (*label);

    // The index comes from a component name and is about to address arrays, so anything outside 0
    // to numKnobs - 1 is dropped.
    if (! juce::isPositiveAndBelow (i, EditorLayout::numKnobs))
        return;

    // The processor turns typed text into a normalised value, the reverse of getParameterText.
    const auto v = plate.parseParameterText (i, label->getText());
    plate.setParameter (i, v);
    plate.sendParamChangeMessageToListeners (i, v);

    // Both controls are read back from the processor rather than set from the typed text, so the
    // user sees the value that was really stored. No notification is sent, which keeps
    // sliderValueChanged from repeating the edit.
    sliders[(size_t) i]->setValue (plate.getParameter (i), juce::dontSendNotification);
    valueLabels[(size_t) i].setText (plate.getParameterText (i), juce::dontSendNotification);
}

void QuillmorPlateEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &modeComboBox)
        return;

    // A choice from the list has no drag, so the gesture is opened and closed around the single
    // change.
    beginGesture (plate, typeParameter);
    const auto v = ModeMenu::typeValueForItemId (modeComboBox.getSelectedId());
    plate.setParameter (typeParameter, v);
    plate.sendParamChangeMessageToListeners (typeParameter, v);
    endGesture (plate, typeParameter);

    getModeDescription();
}

void QuillmorPlateEditor::buttonClicked (juce::Button* button)
{
    if (button == &presetsSelect)
    {
        // Returns at once; the choice arrives later in presetMenuCallback. forComponent keeps a
        // safe reference and passes null if the editor has been deleted by then.
        presetMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetsSelect),
                                  juce::ModalCallbackFunction::forComponent (presetMenuCallback, this));
    }
    else if (button == &mixLockButton)
    {
        // Already the state after the click, because the button toggles itself.
        const bool locked = mixLockButton.getToggleState();
        plate.mixLock = locked;
        sliders[0]->setAlpha (locked ? 0.6f : 1.0f);
        sliders[0]->setTooltip (locked ? mixLockedTooltip : mixUnlockedTooltip);
    }
    else if (button == &previousPresetButton)
    {
        stepPreset (-1);
    }
    else if (button == &nextPresetButton)
    {
        stepPreset (1);
    }
}

void QuillmorPlateEditor::stepPreset (int delta)
{
    // Steps wrap around at both ends: with 5 presets, going forward from 4 gives 5, which becomes
    // 0, and going back from 0 gives -1, which becomes 4.
    presetIndex += delta;

    if (presetIndex < 0)
        presetIndex = presetPaths.size() - 1;
    else if (presetIndex >= presetPaths.size())
        presetIndex = 0;

    // An index outside the list (no presets at all) gives an empty file, which loads nothing.
    plate.loadPresetFile (presetPaths[presetIndex]);
    presetsSelect.setButtonText (plate.getPresetName());
    presetsSelect.repaint();
}

//==============================================================================
void QuillmorPlateEditor::getModeDescription()
{
    const int m = ModeMenu::describedModeForTypeValue (plate.getParameter (typeParameter));
    modeDescription = ModeMenu::description (m);

    // refreshFromProcessor calls this for each change message, so the hint area is repainted only
    // when the mode has changed.
    if (m != lastDescribedMode)
    {
        repaint (EditorLayout::hintRepaintArea (scale).getIntersection (getLocalBounds()));
        lastDescribedMode = m;
    }
}

void QuillmorPlateEditor::applyStyle2010s()
{
    // Switched first, since the scheme applied below is read through this pointer.
    activePalette = &paletteB;

    for (auto& knob : sliders)
        knob->setLookAndFeel (&plateLookAndFeel);
    // Knob 2, the decay, is the exception to the loop above.
    sliders[2]->setLookAndFeel (&lookAndFeel2010s);

    // Collects plain pointers to the controls for applyColourScheme; the editor remains their
    // owner.
    ColourSchemeControls controls;
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        controls.knobs[i] = sliders[i].get();
        controls.valueLabels[i] = &valueLabels[i];
    }
    for (size_t i = 0; i < captionLabels.size(); ++i)
        controls.captionLabels[i] = &captionLabels[i];
    controls.eqLabel = &eqLabel;
    controls.modLabel = &modLabel;
    controls.mixLockButton = &mixLockButton;
    controls.modeLabel = &modeLabel;
    controls.modeComboBox = &modeComboBox;
    controls.presetsLabel = &presetsLabel;
    controls.presetsSelect = &presetsSelect;
    controls.previousPresetButton = &previousPresetButton;
    controls.nextPresetButton = &nextPresetButton;
    applyColourScheme (*activePalette, controls);
    repaint();
}

bool QuillmorPlateEditor::isHovered (const juce::Component& c, bool includeChildren) const
{
    return c.isMouseOver (includeChildren);
}

void QuillmorPlateEditor::updateHintText()
{
    // The mode description is the fallback when the mouse is over none of the controls. It shares
    // id 12 with the mode box, so the id alone cannot tell those two hints apart.
    hintText = modeDescription;
    hintId = 12;

    for (int i = 0; i < EditorLayout::numKnobs; ++i)
    {
        if (isHovered (*sliders[(size_t) i], false))
        {
            hintText = sliders[(size_t) i]->getTooltip();
            hintId = i;
        }
    }

    // This chain runs after the knob loop and overrides it, so a control tested here wins over a
    // knob.
    if (isHovered (modeComboBox, false))
    {
        hintText = modeComboBox.getTooltip();
        hintId = 12;
    }
    else if (isHovered (presetsSelect, false))
    {
        hintText = presetsSelect.getTooltip();
        hintId = 13;
    }
    else if (isHovered (mixLockButton, true))
    {
        hintText = mixLockButton.getTooltip();
        hintId = 14;
    }
    else if (resizeCorner != nullptr && isHovered (*resizeCorner, true))
    {
        hintText = resizeCornerHint;
        hintId = 15;
    }
    else if (isHovered (previousPresetButton, true))
    {
        hintText = previousPresetHint;
        hintId = 16;
    }
    else if (isHovered (nextPresetButton, true))
    {
        hintText = nextPresetHint;
        hintId = 17;
    }

    // Compares the id first and the text second; the text test catches a new mode description
    // under an unchanged id. The first branch leaves lastHintText alone, so moving from knob 1 to
    // knob 2 reports a change twice, once for the id and once for the text, and the third call
    // reports none.
    if (hintId != lastHintId)
    {
        lastHintId = hintId;
        hintChanged = true;
    }
    else if (hintText != lastHintText)
    {
        lastHintText = hintText;
        hintChanged = true;
    }
    else
    {
        hintChanged = false;
    }
}

void QuillmorPlateEditor::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.fillAll (paletteColour (0));
    // Runs from the top left corner to a point 5 percent across at the bottom edge, so the
    // gradient is nearly vertical with a slight slant.
    g.setGradientFill (juce::ColourGradient (paletteColour (0), 0.0f, 0.0f,
                                             paletteColour (1), 0.05f * width, height, false));
    g.fillAll();

    // The title has its own scale, 19/15 of the window's: at scale 1 its font height is about 55.7
    // instead of 44.
    const float t = s * (19.0f / 15.0f);
    g.setFont (juce::Font ("FuturaTf", "Regular", 44.0f * t));
    g.setColour (paletteColour (4));
    drawTitle (g, t);

    struct Panel { int x, w, colour; };
    // Positions and widths are in design units and leave gaps of 20: the first panel ends at 25 +
    // 110 = 135 and the second starts at 155.
    for (const auto& panel : { Panel { 25, 110, 18 }, Panel { 155, 200, 20 }, Panel { 375, 110, 22 },
                               Panel { 505, 190, 26 }, Panel { 715, 80, 24 } })
    {
        g.setColour (paletteColour (panel.colour));
        g.fillRoundedRectangle ((float) panel.x * s, 85.0f * s, (float) panel.w * s, 240.0f * s, 20.5f * s);
    }

    g.setColour (paletteColour (32));
    g.setFont (juce::Font ("FuturaTf", "Regular", 22.0f * s));
    // Worked out during painting, so the hint drawn next matches the mouse position at this
    // moment.
    updateHintText();
    g.drawFittedText (hintText, EditorLayout::scaled (s, 25, 360, 800, 60), juce::Justification::bottomLeft, 2, 1.0f);

    // The current paint may be clipped to another part of the window, so a changed hint asks for
    // its own area again. This ends by itself, because updateHintText clears hintChanged once id
    // and text stay the same.
    if (hintChanged)
        repaint (EditorLayout::hintRepaintArea (s).getIntersection (getLocalBounds()));

    g.setColour (paletteColour (7));
    g.setFont (juce::Font ("FuturaTf", "Regular", 18.0f * s));
    g.drawFittedText (aboutText, EditorLayout::scaled (s, 425, 10, 370, 60), juce::Justification::bottomRight, 3, 1.0f);
}

// Measures with the font that paint() has just set, so that font must be in place before the call.
void QuillmorPlateEditor::drawTitle (juce::Graphics& g, float t) const
{
    // The three pieces sit at their design positions; a piece that would run into
    // the one before it (the embedded typeface is wider than the pieces' boxes
    // assume) is moved right, so the title always reads as one word and a name.
    const auto font = g.getCurrentFont();
    // gapAfter is a fraction of the font height: the negative value tucks the second piece under
    // the first, and 0.25 makes the space between the words.
    struct Piece { const char* text; int x, width, colour; float gapAfter; };
    float nextFree = 0.0f;

    for (const auto& piece : { Piece { "Q", 21, 30, 4, -0.04f }, Piece { "uillmor", 42, 115, 4, 0.25f },
                               Piece { "Plate", 155, 142, 5, 0.0f } })
    {
        auto box = EditorLayout::scaled (t, piece.x, 10, piece.width, 55);
        const auto textWidth = font.getStringWidthFloat (piece.text);
        // Moves a piece to the right but never to the left. At t = 1 the font height is 44; if "Q"
        // measures 30, the next free place is 21 + 30 - 1.76 = 49.24, and the second piece starts
        // at 49 instead of 42.
        box.setX (juce::jmax (box.getX(), juce::roundToInt (nextFree)));
        // Rounded up with one pixel to spare, because drawText is asked to shorten text that does
        // not fit with an ellipsis.
        box.setWidth (juce::jmax (box.getWidth(), (int) std::ceil (textWidth) + 1));

        g.setColour (paletteColour (piece.colour));
        g.drawText (piece.text, box, juce::Justification::left, true);
        nextFree = (float) box.getX() + textWidth + piece.gapAfter * font.getHeight();
    }
}

//==============================================================================
void QuillmorPlateEditor::buildPresetMenu()
{
    // The folders go in the order user, factory, designer. They share one type, so the compiler
    // would not notice a swap.
    PresetMenu::build (presetMenu, presetPaths, { userPresetFolder, factoryPresetFolder, designerPresetFolder });
}

void QuillmorPlateEditor::presetMenuCallback (int result, QuillmorPlateEditor* editor)
{
    // The editor is null when the window closed while the menu was open.
    if (result != PresetMenu::dismissedId && editor != nullptr)
        editor->presetMenuItemChosen (result);
}

void QuillmorPlateEditor::presetMenuItemChosen (int result)
{
    switch (result)
    {
        case PresetMenu::dismissedId:
            return;

        case PresetMenu::copyId:
            juce::SystemClipboard::copyTextToClipboard (plate.presetToText());
            return;

        case PresetMenu::pasteId:
            // The clipboard may hold any text; the button then shows whatever name the processor
            // has afterwards.
            plate.presetFromText (juce::SystemClipboard::getTextFromClipboard());
            presetsSelect.setButtonText (plate.getPresetName());
            presetsSelect.repaint();
            return;

        case PresetMenu::saveId:
        {
            // The dialog answers later, when the editor may be gone, so the callback holds a
            // SafePointer instead of this. A cancelled dialog gives an empty File, which is
            // ignored.
            juce::Component::SafePointer<QuillmorPlateEditor> safeThis (this);
            dialogs.chooseSaveFile (userPresetFolder, [safeThis] (const juce::File& chosen)
            {
                if (safeThis != nullptr && chosen != juce::File())
                    safeThis->savePresetAs (chosen);
            });
            return;
        }

        default:
            break;
    }

    // Undoes the numbering of the menu: id 4 is index 0 and id 9 is index 5. Storing the index
    // lets the previous and next buttons carry on from the chosen preset.
    presetIndex = result - PresetMenu::firstPresetId;
    plate.loadPresetFile (presetPaths[presetIndex]);
    presetsSelect.setButtonText (plate.getPresetName());
    presetsSelect.repaint();
}

void QuillmorPlateEditor::savePresetAs (const juce::File& chosen)
{
    // Choosing "Hall.txt", for example, gives the target "Hall.qpreset", a file the save dialog
    // has not asked about.
    const auto target = PresetMenu::saveTargetFor (chosen);

    // The dialog warned only about the file the user confirmed; when the name was
    // cut or the extension replaced, the file actually written needs its own question.
    if (target.file != chosen && target.file.exists())
    {
        juce::Component::SafePointer<QuillmorPlateEditor> safeThis (this);
        // The answer comes after this method has returned, so target is captured by copy.
        dialogs.confirmOverwrite (target.file, [safeThis, target] (bool replace)
        {
            if (replace && safeThis != nullptr)
                safeThis->writePreset (target);
        });
        return;
    }

    writePreset (target);
}

void QuillmorPlateEditor::writePreset (const PresetMenu::SaveTarget& target)
{
    // The new name is set before the file is written, so the old one is kept to be restored if
    // saving fails. The button and the menu then stay as they were.
    const auto previousName = plate.getPresetName();
    plate.presetName = target.name;

    if (! plate.savePresetFile (target.file))
    {
        plate.presetName = previousName;
        dialogs.reportSaveFailure (target.file);
        return;
    }

    presetsSelect.setButtonText (target.name);
    presetsSelect.repaint();
    // Rereads the folders so that a newly saved preset appears in the menu and in presetPaths.
    buildPresetMenu();
}

void QuillmorPlateEditor::installDefaultDialogs()
{
    // The dialogs are stored as functions, and the save steps reach them only through these
    // fields, so each can be replaced without touching the preset logic.
    dialogs.chooseSaveFile = [this] (const juce::File& startFolder, std::function<void (const juce::File&)> done)
    {
        // Held in a member because launchAsync returns at once and the chooser must live until its
        // callback has run. Opening another dialog replaces the earlier chooser.
        saveChooser = std::make_unique<juce::FileChooser> ("Save preset as...", startFolder, "*.qpreset");
        saveChooser->launchAsync (juce::FileBrowserComponent::saveMode
                                      | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::warnAboutOverwriting,
                                  [done] (const juce::FileChooser& chooser) { done (chooser.getResult()); });
    };

    dialogs.confirmOverwrite = [this] (const juce::File& file, std::function<void (bool)> done)
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                          .withTitle ("Save preset as...")
                                          .withMessage ("The preset \"" + file.getFileName() + "\" already exists. Replace it?")
                                          .withButton ("Replace")
                                          .withButton ("Cancel")
                                          .withAssociatedComponent (this),
                                      [done] (int button) { done (button == 1); });
    };

    // Nothing waits for this message, so no callback is given.
    dialogs.reportSaveFailure = [this] (const juce::File& file)
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle ("Save preset as...")
                                          .withMessage ("The preset could not be saved to\n" + file.getFullPathName())
                                          .withButton ("OK")
                                          .withAssociatedComponent (this),
                                      nullptr);
    };
}
