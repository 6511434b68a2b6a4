/*
 * Converts a normalised Type value to a menu id or a mode, and a mode to its description. Both
 * conversions start from 24 times the value, but only the menu id is limited here.
 */
#include "editor/ModeMenu.h"

#include "core/ParameterInfo.h"

#include <cmath>

namespace ModeMenu
{
namespace
{
    // Indexed by mode, not by menu position: the fifth menu item is mode 5, Aluminum.
    const char* const descriptions[numModes] = {
        "Chrome: medium attack, bright",
        "Steel: medium attack, dark",
        "Cobalt: soft attack, dark, resonant",
        "Brass: sharp attack, bright tone",
        "Copper: soft attack, high modal density, dark",
        "Aluminum: medium attack, high modal density, bright",
        "Unobtanium: soft attack, high modal density, somewhat longer decay at high frequencies",
        "Osmium: mono input, soft attack, super dark, resonant, long bass decay",
        "Adamantium: mono input, medium attack, bright, airy",
        "Titanium: mono input, soft attack, darker, big bass decay",
        "Radium: parallel stereo, medium attack, bright",
        "Lithium: soft attack, high modal density, dark",
    };

    // floor (24 v), kept within int range so that odd stored values cannot overflow the cast.
    float scaledFloor (float typeValue) noexcept
    {
        // A NaN would pass through the limit below and make the cast to int undefined; 0 is an id
        // that no item has.
        if (! std::isfinite (typeValue))
            return 0.0f;

        // For example 0.21 gives 5.04 and so id 5, which is mode 4.
        return juce::jlimit (-1000.0f, 1000.0f, std::floor (24.0f * typeValue));
    }
}

int itemIdForTypeValue (float typeValue) noexcept
{
    return (int) scaledFloor (typeValue);
}

int describedModeForTypeValue (float typeValue) noexcept
{
    return plateModeFromType (24.0f * typeValue);
}

juce::String description (int mode)
{
    return descriptions[juce::isPositiveAndBelow (mode, numModes) ? mode : 0];
}
}
