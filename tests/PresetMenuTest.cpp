// The preset menu built from real folders under a temporary HOME, choosing items
// from it, and the "Save as..." flow with the dialogs' answers injected.

#include "EditorTestFixture.h"

namespace
{
    // One line per menu entry; sub-menu entries are indented.
    std::vector<std::string> describe (const juce::PopupMenu& menu, const std::string& indent = {})
    {
        // Separators and headers are printed without an id. A leaf line reads "4 A" and gains "
        // (state!)" when the item is disabled or ticked, so comparing with plain text also proves
        // that the items are enabled and unticked.
        std::vector<std::string> lines;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSeparator)
                lines.push_back (indent + "----");
            else if (item.isSectionHeader)
                lines.push_back (indent + "# " + item.text.toStdString());
            else if (item.subMenu != nullptr)
            {
                lines.push_back (indent + "> " + item.text.toStdString());
                for (auto& line : describe (*item.subMenu, indent + "  "))
                    lines.push_back (line);
            }
            else
                lines.push_back (indent + std::to_string (item.itemID) + " " + item.text.toStdString()
                                 + (item.isEnabled && ! item.isTicked ? "" : " (state!)"));
        }

        return lines;
    }

    void touch (const juce::File& f, const juce::String& text = "not a preset")
    {
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
    }

    // These three ids come first, so presets are numbered from 4 and the entry with id n belongs
    // to presetPaths[n - 4].
    const std::vector<std::string> actionItems = { "1 Copy to clipboard", "2 Paste from clipboard", "3 Save as..." };
}

class PresetMenuTest : public EditorTest
{
protected:
    // Saving takes the name from the processor's state, so the name is swapped in for the write
    // and put back afterwards; tests can then still expect "Default" after preparing files. The
    // helper returns void because ASSERT_TRUE needs that.
    void savePreset (const juce::File& file, const juce::String& name)
    {
        const auto previous = processor->presetName;
        processor->presetName = name;
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (processor->savePresetFile (file));
        processor->presetName = previous;
    }

    // Answers the save dialog with `chosen` and records the other dialogs.
    void answerSaveDialogWith (QuillmorPlateEditor& ed, const juce::File& chosen, bool replaceAnswer = true)
    {
        // `chosen` is copied into the closure since the hook runs after this helper has returned.
        // Calling done at once keeps the save flow inside presetMenuItemChosen, so tests can check
        // the result on the next line without running the message loop.
        ed.dialogs.chooseSaveFile = [this, chosen] (const juce::File& start, std::function<void (const juce::File&)> done)
        {
            saveDialogStart = start;
            done (chosen);
        };
        ed.dialogs.confirmOverwrite = [this, replaceAnswer] (const juce::File& f, std::function<void (bool)> done)
        {
            overwriteQuestions.add (f);
            done (replaceAnswer);
        };
        ed.dialogs.reportSaveFailure = [this] (const juce::File& f) { failures.add (f); };
    }

    juce::File saveDialogStart;
    // Both lists grow across the saves of a test; a test that saves several times has to clear
    // them or count what is already there.
    juce::Array<juce::File> overwriteQuestions, failures;
};

TEST_F (PresetMenuTest, OpeningTheEditorCreatesMissingFoldersAndListsEmptySections)
{
    for (int kind : { 0, 1, 2 })
        ASSERT_FALSE (presetFolder (kind).exists());

    auto& ed = openEditor();

    for (int kind : { 0, 1, 2 })
        EXPECT_TRUE (presetFolder (kind).isDirectory()) << kind;

    auto expected = actionItems;
    // The menu order differs from the folder numbers: user presets are kind 1, then come kind 0
    // and kind 2. An empty section still shows its separator and header.
    for (const char* header : { "USER PRESETS:", "QUILLMOR PRESETS:", "DESIGNER PRESETS:" })
    {
        expected.push_back ("----");
        expected.push_back (std::string ("# ") + header);
    }

    EXPECT_EQ (describe (ed.presetMenu), expected);
    EXPECT_EQ (ed.presetPaths.size(), 0);
}

TEST_F (PresetMenuTest, AFreshAccountWithoutAConfigurationFolderStillGetsItsPresetFolders)
{
    const auto config = home.folder.getChildFile (".config");
    // The preset folders live below .config, so this removes a parent they need; opening the
    // editor must then create the missing levels too.
    ASSERT_TRUE (config.deleteRecursively());

    openEditor();

    for (int kind : { 0, 1, 2 })
    {
        EXPECT_TRUE (presetFolder (kind).isDirectory()) << kind;
        EXPECT_TRUE (presetFolder (kind).isAChildOf (config)) << presetFolder (kind).getFullPathName();
    }

    // A preset saved there is listed by the next window.
    savePreset (presetFolder (1).getChildFile ("Mine.qpreset"), "Mine");
    editor.reset();
    auto& ed = openEditor();
    EXPECT_EQ (ed.presetPaths, juce::Array<juce::File> { presetFolder (1).getChildFile ("Mine.qpreset") });
}

TEST_F (PresetMenuTest, SectionsListPresetsAndOneLevelOfSubFoldersWithIdsMatchingThePathList)
{
    const auto user = presetFolder (1);
    savePreset (user.getChildFile ("A.qpreset"), "A");
    // Two files to leave out: one with another extension, one with the right extension but a name
    // that starts with a dot.
    touch (user.getChildFile ("B.txt"));
    touch (user.getChildFile (".hidden.qpreset"));
    savePreset (user.getChildFile ("Sub/C.qpreset"), "C");
    touch (user.getChildFile ("Sub/notes.txt"));
    // Two levels down, while sub-folders are read one level deep, so X appears nowhere in the
    // menu.
    savePreset (user.getChildFile ("Sub/Deeper/X.qpreset"), "X");
    // A folder without presets still gets a sub-menu, with nothing in it.
    user.getChildFile ("Empty").createDirectory();
    // A dotted folder next to a folder named like its first part: each lists its own presets.
    savePreset (user.getChildFile ("v1/E.qpreset"), "E");
    savePreset (user.getChildFile ("v1.2/D.qpreset"), "D");
    savePreset (presetFolder (0).getChildFile ("F.qpreset"), "F");
    savePreset (presetFolder (2).getChildFile ("G.qpreset"), "G");

    auto& ed = openEditor();

    // Ids run on through sub-menus and sections, and a section's own presets come before its
    // sub-folders: A is 4, C 5, E 6, D 7, then F 8 and G 9.
    auto expected = actionItems;
    for (const std::string line : { "----", "# USER PRESETS:", "4 A", "> Empty", "> Sub", "  5 C",
                                    "> v1", "  6 E", "> v1.2", "  7 D",
                                    "----", "# QUILLMOR PRESETS:", "8 F",
                                    "----", "# DESIGNER PRESETS:", "9 G" })
        expected.push_back (line);

    EXPECT_EQ (describe (ed.presetMenu), expected);

    const juce::File paths[] = { user.getChildFile ("A.qpreset"), user.getChildFile ("Sub/C.qpreset"),
                                 user.getChildFile ("v1/E.qpreset"), user.getChildFile ("v1.2/D.qpreset"),
                                 presetFolder (0).getChildFile ("F.qpreset"), presetFolder (2).getChildFile ("G.qpreset") };
    ASSERT_EQ (ed.presetPaths.size(), 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (ed.presetPaths[k], paths[k]) << "id " << k + 4;
}

TEST_F (PresetMenuTest, ChoosingAPresetLoadsItAndSteppingContinuesFromThere)
{
    // The file "B.qpreset" holds the name "Preset B", so the checks below tell the name read from
    // the file apart from the file name.
    for (const char* name : { "A", "B", "C" })
        savePreset (presetFolder (1).getChildFile (juce::String (name) + ".qpreset"), juce::String ("Preset ") + name);

    auto& ed = openEditor();
    // Id 5 minus the first preset id 4 gives index 1, the second file.
    ed.presetMenuItemChosen (5);

    EXPECT_EQ (ed.presetIndex, 1);
    EXPECT_EQ (processor->getPresetName(), juce::String ("Preset B"));
    EXPECT_EQ (ed.presetsSelect.getButtonText(), juce::String ("Preset B"));

    ed.nextPresetButton.triggerClick();
    // triggerClick posts the click as a message, so the loop has to run before its effect can be
    // seen. The step goes from index 1 to 2.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (processor->getPresetName(), juce::String ("Preset C"));

    // An id past the end of the list loads nothing.
    ed.presetMenuItemChosen (40);
    EXPECT_EQ (processor->getPresetName(), juce::String ("Preset C"));
}

TEST_F (PresetMenuTest, SaveCutsLongNamesReplacesTheExtensionAndListsTheNewFile)
{
    const juce::String forty = "0123456789012345678901234567890123456789";
    const juce::String thirtyTwo = forty.substring (0, 32);

    struct Case { juce::String typed, expectedName; };
    // The limit applies to the name without its extension. Forty characters are cut to 31, whereas
    // exactly 32 stay whole, although that entry is also 40 characters long with its ".qpreset". A
    // foreign extension such as ".txt" is dropped, a missing one is added.
    for (const auto& c : { Case { forty, forty.substring (0, 31) },
                           Case { thirtyTwo + ".qpreset", thirtyTwo },
                           Case { "Bright Room.txt", "Bright Room" },
                           Case { "No Extension", "No Extension" } })
    {
        auto& ed = openEditor();
        const auto folder = presetFolder (1);
        // The hooks live in this editor's dialogs object, so a newly opened editor needs them set
        // again.
        answerSaveDialogWith (ed, folder.getChildFile (c.typed));

        ed.presetMenuItemChosen (PresetMenu::saveId);

        const auto written = folder.getChildFile (c.expectedName + ".qpreset");
        EXPECT_EQ (saveDialogStart, folder);
        EXPECT_TRUE (written.existsAsFile()) << c.typed;
        // For the typed name with ".qpreset" both paths are the same file, which must exist, so
        // the check is skipped there.
        if (c.typed != written.getFileName())
            EXPECT_FALSE (folder.getChildFile (c.typed).exists()) << "nothing is written under the typed name";
        EXPECT_EQ (processor->getPresetName(), c.expectedName);
        EXPECT_EQ (ed.presetsSelect.getButtonText(), c.expectedName);
        EXPECT_TRUE (ed.presetPaths.contains (written)) << "the menu is rebuilt after a save";
        EXPECT_TRUE (overwriteQuestions.isEmpty());
        EXPECT_TRUE (failures.isEmpty());

        // What was written reads back as that preset.
        processor->presetName = "Other";
        processor->loadPresetFile (written);
        EXPECT_EQ (processor->getPresetName(), c.expectedName);
        editor.reset();
    }
}

TEST_F (PresetMenuTest, SaveAsksBeforeReplacingAFileTheDialogDidNotWarnAbout)
{
    const auto folder = presetFolder (1);
    const auto existing = folder.getChildFile ("Hall.qpreset");
    savePreset (existing, "Hall");
    const auto original = existing.loadFileAsString();

    auto& ed = openEditor();
    // Both saves store the name "Hall", so the changed parameter is what makes the new file
    // content differ from the original.
    processor->setParameter (2, 0.9f);

    // "Hall.txt" becomes Hall.qpreset, which exists: declining keeps file and name.
    answerSaveDialogWith (ed, folder.getChildFile ("Hall.txt"), false);
    ed.presetMenuItemChosen (PresetMenu::saveId);
    ASSERT_EQ (overwriteQuestions.size(), 1);
    EXPECT_EQ (overwriteQuestions[0], existing);
    EXPECT_EQ (existing.loadFileAsString(), original);
    EXPECT_EQ (processor->getPresetName(), juce::String ("Default"));
    EXPECT_EQ (ed.presetsSelect.getButtonText(), juce::String ("Default"));

    // Accepting replaces it.
    answerSaveDialogWith (ed, folder.getChildFile ("Hall.txt"), true);
    ed.presetMenuItemChosen (PresetMenu::saveId);
    EXPECT_NE (existing.loadFileAsString(), original);
    EXPECT_EQ (processor->getPresetName(), juce::String ("Hall"));

    // The file the dialog itself confirmed is not asked about a second time.
    overwriteQuestions.clear();
    // The chosen path already ends in ".qpreset" and is written as it stands, so the dialog's own
    // overwrite question covers it. The list was cleared because it still held the questions from
    // the two saves above.
    answerSaveDialogWith (ed, existing, false);
    ed.presetMenuItemChosen (PresetMenu::saveId);
    EXPECT_TRUE (overwriteQuestions.isEmpty());
}

TEST_F (PresetMenuTest, FailedSaveIsReportedAndKeepsTheName)
{
    auto& ed = openEditor();
    const auto blocker = home.folder.getChildFile ("plain-file");
    touch (blocker);
    // Its parent is a plain file, so the path cannot be created whatever the permissions are. The
    // name is short and has the right extension, so the reported path equals the chosen one.
    const auto impossible = blocker.getChildFile ("Unsaveable.qpreset");
    const auto pathsBefore = ed.presetPaths;

    answerSaveDialogWith (ed, impossible);
    ed.presetMenuItemChosen (PresetMenu::saveId);

    ASSERT_EQ (failures.size(), 1);
    EXPECT_EQ (failures[0], impossible);
    EXPECT_EQ (processor->getPresetName(), juce::String ("Default"));
    EXPECT_EQ (ed.presetsSelect.getButtonText(), juce::String ("Default"));
    EXPECT_EQ (ed.presetPaths, pathsBefore);
}

TEST_F (PresetMenuTest, CancelledSaveChangesNothing)
{
    auto& ed = openEditor();
    // An empty File stands for a cancelled dialog.
    answerSaveDialogWith (ed, juce::File());
    ed.presetMenuItemChosen (PresetMenu::saveId);

    EXPECT_EQ (processor->getPresetName(), juce::String ("Default"));
    EXPECT_EQ (presetFolder (1).getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (failures.isEmpty());
}
