/*
 * Builds the preset menu together with a matching list of files, and turns a chosen save location
 * into a preset name and file. Each preset's menu id is derived from its place in the list, across
 * all sections and sub-menus, so a menu result can only be looked up in the list filled by the
 * same build.
 */
#include "editor/PresetMenu.h"

namespace PresetMenu
{
namespace
{
    // Listed in name order, the order a user expects to browse in; the raw
    // directory order on Linux file systems is effectively random.
    juce::Array<juce::File> listChildren (const juce::File& folder, int whatToLookFor)
    {
        // A folder that does not exist gives an empty section under its header, not an error.
        if (! folder.isDirectory())
            return {};

        auto children = folder.findChildFiles (whatToLookFor | juce::File::ignoreHiddenFiles, false, "*");

        std::sort (children.begin(), children.end(), [] (const juce::File& a, const juce::File& b)
        {
            // Natural order compares runs of digits as numbers, so "Hall 2" comes before "Hall
            // 10", and it ignores case. Names it holds equal, such as "hall" and "Hall", are
            // settled by the plain comparison, which keeps their order fixed.
            const auto order = a.getFileName().compareNatural (b.getFileName());
            return order != 0 ? order < 0 : a.getFileName() < b.getFileName();
        });

        return children;
    }

    bool isPresetFile (const juce::File& f)
    {
        return f.existsAsFile() && f.hasFileExtension (presetExtension);
    }

    void addPreset (juce::PopupMenu& menu, juce::Array<juce::File>& presetPaths, const juce::File& file)
    {
        // The file must be added before the id is worked out: the first one makes the size 1 and
        // gets firstPresetId itself, so an id leads back to presetPaths[id - firstPresetId].
        presetPaths.add (file);
        menu.addItem (firstPresetId + presetPaths.size() - 1, file.getFileNameWithoutExtension());
    }

    void addSection (juce::PopupMenu& menu, juce::Array<juce::File>& presetPaths,
                     const juce::File& folder, const juce::String& header)
    {
        menu.addSeparator();
        menu.addSectionHeader (header);

        for (const auto& child : listChildren (folder, juce::File::findFilesAndDirectories))
        {
            if (child.isDirectory())
            {
                // The sub-menu is read from the folder itself and carries its full
                // name, so a dot in the name neither hides nor redirects it.
                juce::PopupMenu subMenu;

                // Goes one level deep: folders inside this one are not listed.
                for (const auto& file : listChildren (child, juce::File::findFiles))
                    if (isPresetFile (file))
                        addPreset (subMenu, presetPaths, file);

                // Added even when the folder holds no presets; JUCE then shows the entry disabled.
                menu.addSubMenu (child.getFileName(), subMenu);
            }
            else if (isPresetFile (child))
            {
                addPreset (menu, presetPaths, child);
            }
        }
    }
}

void build (juce::PopupMenu& menu, juce::Array<juce::File>& presetPaths, const Folders& folders)
{
    // Both are emptied together, since leftover paths would shift the ids of the new items.
    menu.clear();
    presetPaths.clear();

    menu.addItem (copyId, "Copy to clipboard");
    menu.addItem (pasteId, "Paste from clipboard");
    menu.addItem (saveId, "Save as...");

    addSection (menu, presetPaths, folders.user, "USER PRESETS:");
    addSection (menu, presetPaths, folders.factory, "QUILLMOR PRESETS:");
    addSection (menu, presetPaths, folders.designer, "DESIGNER PRESETS:");
}

SaveTarget saveTargetFor (const juce::File& chosen)
{
    auto name = chosen.getFileNameWithoutExtension();

    if (name.length() > maximumNameLength)
        name = name.substring (0, maximumNameLength - 1);

    // Uses the name after any shortening, so the returned name and the file name agree, and puts
    // the preset extension in place of the one chosen.
    return { name, chosen.getParentDirectory().getChildFile (name + presetExtension) };
}
}
