// What the open editor sends to the processor and the host, and how it follows
// the processor: knob drags, typed values, the mode menu, the mix lock, preset
// stepping, restored state and the hint area.

#include "EditorTestFixture.h"

namespace
{
    using Event = HostRecorder::Event;

    // Blocks for about ms milliseconds while posted messages are handled. Work that reaches the
    // editor through the message queue has not happened until this has run, so checks on its
    // effect must come after it.
    void runMessageLoop (int ms = 30)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    // Button clicks arrive as posted messages, as they do from a real mouse click.
    void click (juce::Button& b)
    {
        b.triggerClick();
        runMessageLoop();
    }

    // Builds a left-button event for calling a component's mouse handlers directly. Both positions
    // are in c's own coordinates, with c as event component and as original component. downPos is
    // the press point and stays the same through a drag, while pos moves.
    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::Point<float> downPos, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                 &c, &c, now, downPos, now, 1, dragged };
    }

    // Returns the saved state of a throwaway processor after change has been applied to it, so the
    // processor under test is untouched until restore() is called. Whatever change leaves alone is
    // saved with a new processor's defaults. The text is MemoryBlock's own encoding, which carries
    // the size, so only MemoryBlock::fromBase64Encoding can read it back.
    juce::String stateWith (std::function<void (QuillmorPlate&)> change)
    {
        QuillmorPlate other;
        change (other);
        juce::MemoryBlock block;
        other.getStateInformation (block);
        return block.toBase64Encoding();
    }

    // Decodes text from stateWith() and loads it the way a host restores a session, through
    // setStateInformation.
    void restore (QuillmorPlate& p, const juce::String& state)
    {
        juce::MemoryBlock block;
        block.fromBase64Encoding (state);
        p.setStateInformation (block.getData(), (int) block.getSize());
    }
}

using EditorBehaviourTest = EditorTest;

TEST_F (EditorBehaviourTest, KnobDragSendsOneGestureWithEveryValueAndTheLabelFollows)
{
    auto& ed = openEditor();
    auto& size = *ed.sliders[3];
    const auto centre = size.getLocalBounds().getCentre().toFloat();

    size.mouseDown (mouseAt (size, centre, centre, false));
    std::vector<juce::String> labelTexts;

    // Negative y is upwards. Each offset is measured from the press point and does not add to the
    // one before: the last one, 60 pixels, ends at 0.74, where a sum of all three (120 pixels)
    // would give 0.98.
    for (float dy : { -20.0f, -40.0f, -60.0f })
    {
        size.mouseDrag (mouseAt (size, centre.translated (0.0f, dy), centre, true));
        labelTexts.push_back (ed.valueLabels[3].getText());
        EXPECT_EQ (labelTexts.back(), processor->getParameterText (3));
    }

    size.mouseUp (mouseAt (size, centre.translated (0.0f, -60.0f), centre, true));

    // Begin, end and at least two changes. This has to be an ASSERT, because front() and back()
    // are undefined on an empty list.
    ASSERT_GE (recorder.events.size(), 4u);
    EXPECT_EQ (recorder.events.front(), (Event { HostRecorder::begin, 3, 0.0f }));
    EXPECT_EQ (recorder.events.back(), (Event { HostRecorder::end, 3, 0.0f }));

    // Size starts at 0.5, so the first change must already lie above that. The loop leaves out the
    // begin and end events, and the strict comparison also rejects the same value sent twice.
    float last = 0.5f;
    for (size_t k = 1; k + 1 < recorder.events.size(); ++k)
    {
        const auto& e = recorder.events[k];
        EXPECT_EQ (e.kind, HostRecorder::change);
        EXPECT_EQ (e.index, 3);
        EXPECT_GT (e.value, last) << "dragging up raises Size step by step";
        last = e.value;
    }

    EXPECT_EQ (processor->getParameter (3), last);
    // A full turn of the range takes 250 pixels, so 60 pixels add 0.24 and the knob ends near
    // 0.74.
    EXPECT_NEAR (last, 0.5f + 60.0f / 250.0f, 0.002f);
    EXPECT_NE (labelTexts.front(), labelTexts.back());
}

TEST_F (EditorBehaviourTest, TypedValueGoesThroughTheProcessorWithoutAGesture)
{
    auto& ed = openEditor();

    // A bare number, a number with its unit, text that is no number, and a number far too large.
    // The expected value comes from the processor's own parser, so this checks that the editor
    // uses that parser, not what the parser returns.
    for (const char* typed : { "250", "250 ms", "nonsense", "99999" })
    {
        // The recorder keeps adding to its list, so it is emptied for the whole-list comparison at
        // the end of each round.
        recorder.events.clear();
        auto& label = ed.valueLabels[1];
        label.showEditor();
        // The text editor exists only while the label is being edited, and the next line
        // dereferences it.
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);
        label.getCurrentTextEditor()->setText (typed, false);
        // The false means the contents are not discarded, so closing the text editor commits the
        // typed text as Return would.
        label.hideEditor (false);

        const float expected = processor->parseParameterText (1, typed);
        EXPECT_EQ (processor->getParameter (1), expected) << typed;
        EXPECT_EQ (label.getText(), processor->getParameterText (1)) << typed;
        EXPECT_NEAR (ed.sliders[1]->getValue(), expected, 0.0005) << typed;

        // Comparing the whole list rules out gesture events and a second change sent back by the
        // refreshed slider. One change is expected in each round, even if the parsed value equals
        // the one already stored.
        const std::vector<Event> onlyTheValue = { { HostRecorder::change, 1, expected } };
        EXPECT_EQ (recorder.events, onlyTheValue) << typed;
    }
}

TEST_F (EditorBehaviourTest, ModeMenuSendsIdOver24InsideOneGestureAndDescribesTheMode)
{
    auto& ed = openEditor();
    // The synchronous notification runs the editor's handler before the call returns, so no
    // message loop is needed before the checks.
    ed.modeComboBox.setSelectedId (6, juce::sendNotificationSync); // Aluminum

    // Item id 6 is sent as 6 / 24 = 0.25. The divisor is 24 although the menu has 12 items, so the
    // listed modes fill only the lower half of the range.
    const std::vector<Event> expected = { { HostRecorder::begin, 11, 0.0f },
                                          { HostRecorder::change, 11, 6.0f / 24.0f },
                                          { HostRecorder::end, 11, 0.0f } };
    EXPECT_EQ (recorder.events, expected);
    EXPECT_EQ (processor->getParameter (11), 6.0f / 24.0f);

    // The hint is read only after a paint. Nothing is hovered here, so it falls back to the mode
    // description, with id 12.
    render (ed);
    EXPECT_EQ (ed.hintText, juce::String ("Aluminum: medium attack, high modal density, bright"));
    EXPECT_EQ (ed.hintId, 12);
}

TEST_F (EditorBehaviourTest, ModeMenuOrderAndTheSelectionForStoredTypeValues)
{
    {
        auto& ed = openEditor();
        const char* order[] = { "Chrome", "Steel", "Cobalt", "Brass", "Aluminum", "Copper", "Unobtanium",
                                "Adamantium", "Titanium", "Osmium", "Radium", "Lithium" };
        // Ids do not follow menu positions: the fifth item has id 6, the sixth id 5, and id 8
        // stands tenth. Code that took the position for the id would pick the wrong mode.
        const int ids[] = { 1, 2, 3, 4, 6, 5, 7, 9, 10, 8, 11, 12 };
        ASSERT_EQ (ed.modeComboBox.getNumItems(), 12);
        for (int k = 0; k < 12; ++k)
        {
            EXPECT_EQ (ed.modeComboBox.getItemText (k), juce::String (order[k]));
            EXPECT_EQ (ed.modeComboBox.getItemId (k), ids[k]);
        }
        // openEditor() constructs the new editor before it releases the old one, so without this
        // reset two editors would share the processor for a moment. The reference ed is dangling
        // from here on.
        editor.reset();
    }

    // The stored value times 24 is the item id. 0 and 13 match no item, so nothing is selected (id
    // 0), and the box text and the description both fall back to Chrome.
    struct Case { float type; int selectedId; const char* description; };
    for (const auto& c : { Case { 1.0f / 24.0f, 1, "Chrome: medium attack, bright" },
                           Case { 0.0f, 0, "Chrome: medium attack, bright" },
                           Case { 8.0f / 24.0f, 8, "Osmium: mono input, soft attack, super dark, resonant, long bass decay" },
                           Case { 12.0f / 24.0f, 12, "Lithium: soft attack, high modal density, dark" },
                           Case { 13.0f / 24.0f, 0, "Chrome: medium attack, bright" } })
    {
        // Set before the window opens, so this checks what a new editor makes of the stored value,
        // not how an open one follows a change.
        processor->setParameter (11, c.type);
        auto& ed = openEditor();
        EXPECT_EQ (ed.modeComboBox.getSelectedId(), c.selectedId) << c.type;
        EXPECT_EQ (ed.modeComboBox.getTextWhenNothingSelected(), juce::String ("Chrome"));
        EXPECT_EQ (ed.modeDescription, juce::String (c.description)) << c.type;
        editor.reset();
    }
}

TEST_F (EditorBehaviourTest, MixLockDimsTheKnobAndOnlyClicksChangeItsLook)
{
    {
        auto& ed = openEditor();
        auto& mix = *ed.sliders[0];

        click (ed.mixLockButton);
        EXPECT_TRUE (processor->mixLock);
        EXPECT_TRUE (ed.mixLockButton.getToggleState());
        EXPECT_FLOAT_EQ (mix.getAlpha(), 0.6f);
        EXPECT_TRUE (mix.getTooltip().endsWith ("(the mix slider is currently locked)"));

        click (ed.mixLockButton);
        EXPECT_FALSE (processor->mixLock);
        EXPECT_FLOAT_EQ (mix.getAlpha(), 1.0f);
        EXPECT_TRUE (mix.getTooltip().endsWith ("(the mix slider is currently unlocked)"));

        // A restored lock while the window is open changes neither the toggle nor the knob.
        restore (*processor, stateWith ([] (QuillmorPlate& p) { p.mixLock = true; }));
        // Lets any refresh posted by the restore run first. Without it the checks below could pass
        // only because the refresh had not happened yet.
        runMessageLoop();
        EXPECT_TRUE (processor->mixLock);
        EXPECT_FALSE (ed.mixLockButton.getToggleState());
        EXPECT_FLOAT_EQ (mix.getAlpha(), 1.0f);
        editor.reset();
    }

    // Only the editor was closed. The processor still holds the restored lock, and the new window
    // takes its toggle state from there.
    auto& reopened = openEditor();
    EXPECT_TRUE (reopened.mixLockButton.getToggleState());
    EXPECT_FLOAT_EQ (reopened.sliders[0]->getAlpha(), 1.0f);
    EXPECT_TRUE (reopened.sliders[0]->getTooltip().endsWith ("(the mix knob is currently unlocked)"));
}

TEST_F (EditorBehaviourTest, RestoredStateRefreshesControlsAndSizeButNotTheShownPresetName)
{
    auto& ed = openEditor();
    // 1100 by 580 is the design size of 825 by 435 times 4/3, so the restored window has the
    // design proportions and is not adjusted by the size limits.
    restore (*processor, stateWith ([] (QuillmorPlate& p)
    {
        p.setParameter (2, 0.25f);
        p.setParameter (11, 4.0f / 24.0f);
        p.presetName = "Restored";
        p.uiWidth = 1100;
        p.uiHeight = 580;
    }));
    runMessageLoop();

    EXPECT_NEAR (ed.sliders[2]->getValue(), 0.25, 1e-6);
    EXPECT_EQ (ed.valueLabels[2].getText(), processor->getParameterText (2));
    EXPECT_EQ (ed.modeComboBox.getSelectedId(), 4);
    EXPECT_EQ (ed.modeDescription, juce::String ("Brass: sharp attack, bright tone"));
    EXPECT_EQ (ed.getWidth(), 1100);
    EXPECT_EQ (ed.scale, 1100.0f / 825.0f);
    // Each coordinate is scaled and cut to a whole pixel: 170 * 4/3 = 226.67 becomes 226, and 125
    // * 4/3 = 166.67 becomes 166.
    EXPECT_EQ (ed.sliders[2]->getBounds(), EditorLayout::scaled (ed.scale, 170, 125, 170, 170));
    // The open window keeps the name it showed before, although the processor's name is now
    // "Restored". Only the reopened window below picks it up.
    EXPECT_EQ (ed.presetsSelect.getButtonText(), juce::String ("Default"));
    for (const auto& e : recorder.events)
        EXPECT_EQ (e.kind, HostRecorder::change) << "refreshing starts no gesture: " << e;
    // The exact count also shows that the refreshed controls do not send their new values back,
    // since each echo would add one more change event.
    EXPECT_EQ (recorder.events.size(), (size_t) numParameters) << "the restore tells the host each value once";

    editor.reset();
    EXPECT_EQ (openEditor().presetsSelect.getButtonText(), juce::String ("Restored"));
}

TEST_F (EditorBehaviourTest, EmptyPresetNameShowsDefault)
{
    processor->presetName = {};
    EXPECT_EQ (openEditor().presetsSelect.getButtonText(), juce::String ("Default"));
}

TEST_F (EditorBehaviourTest, HintAreaShowsTheHoveredControlsTextOrTheModeDescription)
{
    auto& ed = openEditor();
    const auto description = ed.modeDescription;

    struct Case { const juce::Component* hovered; juce::String text; int id; };
    // The null case directly after the corner shows that the hint returns to the description when
    // the mouse leaves a control. The fallback and the mode menu share id 12, so only the text
    // tells them apart. A value label has no hint of its own and gets the fallback.
    const std::vector<Case> cases = {
        { ed.resizeCorner.get(), "Click and drag on corner to resize plugin window", 15 },
        { nullptr, description, 12 },
        { ed.sliders[3].get(), "SIZE: sets the relative size of the plate", 3 },
        { &ed.modeComboBox, "mode: selects the reverb algorithm to use", 12 },
        { &ed.presetsSelect, ed.presetsSelect.getTooltip(), 13 },
        { &ed.mixLockButton, ed.mixLockButton.getTooltip(), 14 },
        { &ed.previousPresetButton, "Click to select the previous preset in the preset list", 16 },
        { &ed.nextPresetButton, "Click to select the next preset in the preset list", 17 },
        { &ed.valueLabels[3], description, 12 },
    };

    for (const auto& c : cases)
    {
        ed.hovered = c.hovered;
        render (ed);
        EXPECT_EQ (ed.hintText, c.text);
        EXPECT_EQ (ed.hintId, c.id) << c.text;
    }

    // The hint settles: once id and text are remembered, painting again changes nothing.
    ed.hovered = ed.resizeCorner.get();
    // The last case left the hint at id 12, so moving to the corner (id 15) is a real change and
    // the first paint must report it.
    render (ed);
    EXPECT_TRUE (ed.hintChanged);
    render (ed);
    render (ed);
    EXPECT_FALSE (ed.hintChanged);
}

//==============================================================================
class EditorPresetStepping : public EditorTest
{
protected:
    // Three presets in the User folder, in menu order A, B, C.
    void writePresets()
    {
        for (const char* name : { "A", "B", "C" })
        {
            // The name is set before saving so that each file carries its own. step() identifies
            // the loaded preset by that name.
            processor->presetName = name;
            // A failed ASSERT leaves only this helper, not the calling test, which is why the
            // caller checks the number of paths itself.
            ASSERT_TRUE (processor->savePresetFile (presetFolder (1).getChildFile (juce::String (name) + ".qpreset")));
        }
        // A name that none of the files has. Otherwise the processor would still be called "C",
        // and a step that loaded nothing could pass for one that loaded C.
        processor->presetName = "Start";
    }

    // Clicks the buttons in order and returns the processor's preset name after each click,
    // checking along the way that the preset button shows the same name.
    juce::StringArray step (QuillmorPlateEditor& ed, std::initializer_list<juce::Button*> buttons)
    {
        juce::StringArray loaded;
        for (auto* b : buttons)
        {
            click (*b);
            loaded.add (processor->getPresetName());
            EXPECT_EQ (ed.presetsSelect.getButtonText(), processor->getPresetName());
        }
        return loaded;
    }
};

TEST_F (EditorPresetStepping, WrapsAroundThreeFilesFromTheFirstStepOn)
{
    auto& ed = openEditor();
    writePresets();
    // The files were written after the editor opened, so the list has to be rebuilt before
    // presetPaths can hold them.
    ed.buildPresetMenu();
    ASSERT_EQ (ed.presetPaths.size(), 3);

    auto* prev = &ed.previousPresetButton;
    auto* next = &ed.nextPresetButton;

    EXPECT_EQ (step (ed, { next }), juce::StringArray ("A")) << "the first step forward loads the first preset";
    // From A, back wraps to C, forward wraps to A, then come B and C, and the last step wraps to A
    // again.
    EXPECT_EQ (step (ed, { prev, next, next, next, next }), juce::StringArray ("C", "A", "B", "C", "A"));

    // -1 means that no preset has been chosen yet. Plain subtraction would give -2, so the first
    // step back needs its own handling to land on the last preset.
    ed.presetIndex = -1;
    EXPECT_EQ (step (ed, { prev }), juce::StringArray ("C")) << "the first step back loads the last preset";
}

TEST_F (EditorPresetStepping, WithNoPresetFilesNothingIsLoaded)
{
    auto& ed = openEditor();
    processor->presetName = "Kept";
    // The temporary HOME starts without presets, so the list is empty.
    ASSERT_EQ (ed.presetPaths.size(), 0);

    // With an empty list there is no index to wrap to, and a remainder by the list size would
    // divide by zero. Both directions must leave the processor as it was, with no change sent to
    // the host.
    EXPECT_EQ (step (ed, { &ed.nextPresetButton, &ed.previousPresetButton, &ed.previousPresetButton }),
               juce::StringArray ("Kept", "Kept", "Kept"));
    EXPECT_TRUE (recorder.events.empty());
}
