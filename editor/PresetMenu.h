#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Builds the preset popup menu from the three preset folders and works out
// where a preset chosen in the save dialog is written.
namespace PresetMenu
{
    enum ItemId
    {
        dismissedId = 0,
        copyId = 1,
        pasteId = 2,
        saveId = 3,
        firstPresetId = 4 // item id of presetPaths[k] is firstPresetId + k
    };

    constexpr const char* presetExtension = ".qpreset";
    constexpr int maximumNameLength = 32; // longer names are cut to maximumNameLength - 1

    struct Folders
    {
        juce::File user, factory, designer;
    };

    // Empties and refills the menu and the list of preset files (in menu order).
    void build (juce::PopupMenu& menu, juce::Array<juce::File>& presetPaths, const Folders& folders);

    struct SaveTarget
    {
        juce::String name;
        juce::File file;
    };

    // The preset name and file for a file confirmed in the save dialog: the name cut
    // to fit the length limit and the extension replaced by the preset extension.
    SaveTarget saveTargetFor (const juce::File& chosen);
}
