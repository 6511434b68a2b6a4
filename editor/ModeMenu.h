#pragma once

#include <juce_core/juce_core.h>

// The mode menu's item order and the one-line description of each plate mode.
namespace ModeMenu
{
    constexpr int numModes = 12;

    // Mode indices in the order the menu shows them; item id = mode index + 1.
    constexpr int displayOrder[numModes] = { 0, 1, 2, 3, 5, 4, 6, 8, 9, 7, 10, 11 };

    // The menu id for a normalised Type value: trunc (floor (24 v)). Ids that no
    // item has (0, 13 and above) select nothing.
    int itemIdForTypeValue (float typeValue) noexcept;

    // The Type value that selects the mode of a menu id exactly.
    inline float typeValueForItemId (int itemId) noexcept { return (float) itemId / 24.0f; }

    // The mode whose description is shown for a normalised Type value
    // (negative results count as the first mode, results above the last as the first too).
    int describedModeForTypeValue (float typeValue) noexcept;

    juce::String description (int mode);
}
