/*
 * Turns a scale factor into pixel rectangles and font heights for the editor's controls. The
 * design-size numbers, from tables or written in place, pass through one helper and come back by
 * value in a Layout, so nothing is kept between calls and a new scale simply needs a new call.
 */
#include "editor/EditorLayout.h"

namespace EditorLayout
{
namespace
{
    struct Entry { int x, y, w, h, font; };

    // Design-size rectangles and font heights, indexed by parameter.
    constexpr Entry knobTable[numKnobs] = {
        { 50, 120, 60, 60, 0 },   { 50, 235, 60, 60, 0 },   { 170, 125, 170, 170, 0 },
        { 400, 120, 60, 60, 0 },  { 400, 235, 60, 60, 0 },  { 730, 145, 50, 50, 0 },
        { 730, 245, 50, 50, 0 },  { 530, 145, 50, 50, 0 },  { 530, 245, 50, 50, 0 },
        { 620, 145, 50, 50, 0 },  { 620, 245, 50, 50, 0 },
    };

    constexpr Entry valueLabelTable[numKnobs] = {
        { 45, 180, 70, 20, 22 },  { 35, 295, 90, 20, 22 },  { 170, 295, 170, 20, 22 },
        { 395, 180, 70, 20, 22 }, { 395, 295, 70, 20, 22 }, { 720, 195, 70, 20, 22 },
        { 720, 295, 70, 20, 22 }, { 515, 195, 80, 20, 22 }, { 515, 295, 90, 20, 22 },
        { 600, 195, 90, 20, 22 }, { 600, 295, 90, 20, 22 },
    };

    // PreDelay ... HighEQGain
    constexpr Entry captionTable[numCaptions] = {
        { 30, 214, 100, 22, 24 }, { 170, 98, 170, 22, 24 }, { 390, 98, 80, 22, 22 },
        { 380, 214, 100, 22, 22 }, { 725, 124, 60, 22, 22 }, { 725, 224, 60, 22, 22 },
        { 510, 124, 90, 22, 22 }, { 510, 224, 90, 22, 22 }, { 600, 124, 90, 22, 22 },
        { 600, 224, 90, 22, 22 },
    };

    // Rectangle values are truncated to whole pixels, while the font height stays fractional. At
    // scale 1.25 the Mix value label { 45, 180, 70, 20, 22 } becomes 56, 225, 87, 25 with a font
    // height of 27.5. A font of 0 stays 0 at any scale, which keeps its special meaning.
    Placement place (float scale, const Entry& e)
    {
        return { scaled (scale, e.x, e.y, e.w, e.h), (float) e.font * scale };
    }
}

Layout compute (float scale)
{
    Layout l;
    l.eqLabel = place (scale, { 560, 98, 90, 22, 24 });
    l.modLabel = place (scale, { 715, 98, 80, 22, 24 });
    l.mixLockButton = place (scale, { 40, 98, 80, 22, 0 });

    for (int i = 0; i < numKnobs; ++i)
    {
        l.knobs[i] = place (scale, knobTable[i]);
        l.valueLabels[i] = place (scale, valueLabelTable[i]);
    }

    // A loop of its own, since there is one caption fewer than knobs; running to numKnobs would
    // read past the table.
    for (int i = 0; i < numCaptions; ++i)
        l.captions[i] = place (scale, captionTable[i]);

    l.modeLabel = place (scale, { 20, 340, 70, 24, 24 });
    l.modeComboBox = place (scale, { 90, 338, 200, 28, 0 });
    l.presetsLabel = place (scale, { 375, 340, 90, 24, 24 });
    l.presetsSelect = place (scale, { 470, 337, 275, 30, 0 });
    l.previousPresetButton = place (scale, { 753, 344, 16, 16, 0 });
    l.nextPresetButton = place (scale, { 778, 344, 16, 16, 0 });
    return l;
}

juce::Rectangle<int> hintRepaintArea (float scale)
{
    // In design units this spans x 25 to 935, beyond the window's 825, so it reaches the right
    // edge at any scale.
    return scaled (scale, 25, 360, 910, 60);
}
}
