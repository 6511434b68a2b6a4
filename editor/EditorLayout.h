#pragma once

#include <juce_graphics/juce_graphics.h>

// Proportional layout of the editor window. Every rectangle is stored for the
// design size 825 x 435 and multiplied by one scale factor (window width / 825).
namespace EditorLayout
{
    constexpr int designWidth = 825;
    constexpr int designHeight = 435;
    constexpr int minimumWidth = 550;
    constexpr int minimumHeight = 290;
    constexpr int maximumWidth = 1237;
    constexpr int maximumHeight = 652;
    // 825/435 in single precision, widened to double.
    constexpr double aspectRatio = (double) (825.0f / 435.0f);

    constexpr int numKnobs = 11;
    constexpr int numCaptions = 10; // captions of knobs 1 ... 10; the Mix caption is the lock button

    inline float scaleForWidth (int width) noexcept { return (float) width / (float) designWidth; }

    // The scale for a window of any size: width / 825, unless the window is too short for the
    // design at that scale (a host that hands a size without asking the limits first), when
    // the height decides, so that nothing is cut off. Sizes of the design's aspect ratio,
    // whose height is the width's share rounded either way, keep width / 825.
    inline float scaleForSize (int width, int height) noexcept
    {
        return juce::jmin (scaleForWidth (width), (float) (height + 1) / (float) designHeight);
    }

    // trunc (scale * k) taken in single precision, each coordinate independently.
    inline int scaled (float scale, int k) noexcept { return (int) (scale * (float) k); }

    inline juce::Rectangle<int> scaled (float scale, int x, int y, int w, int h) noexcept
    {
        return { scaled (scale, x), scaled (scale, y), scaled (scale, w), scaled (scale, h) };
    }

    struct Placement
    {
        juce::Rectangle<int> bounds;
        float fontHeight = 0.0f; // 0 where the look-and-feel chooses the font
    };

    struct Layout
    {
        Placement eqLabel, modLabel, mixLockButton;
        Placement knobs[numKnobs];
        Placement valueLabels[numKnobs];
        Placement captions[numCaptions]; // captions[i - 1] belongs to knob i
        Placement modeLabel, modeComboBox, presetsLabel, presetsSelect;
        Placement previousPresetButton, nextPresetButton;
    };

    Layout compute (float scale);

    // Region of the hint text (and of the repaints that follow hint or mode changes).
    juce::Rectangle<int> hintRepaintArea (float scale);
}
