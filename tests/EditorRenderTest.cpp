// Renders the whole editor without a display and inspects the pixels: window
// shading, the five panels, the title, the about text and the hint line.

#include "EditorTestFixture.h"

namespace
{
    // Counts the pixels in area with a brightness above 0.8, which stands for light text on the
    // dark window. The area is clipped to the image first, so one that lies outside gives 0.
    int brightPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.8f)
                    ++count;

        return count;
    }

    // Turns a design-size point into a pixel with the same scaling and cutting as the layout, so a
    // probe keeps its place relative to the controls at every size.
    juce::Point<int> at (float scale, int x, int y)
    {
        return { EditorLayout::scaled (scale, x), EditorLayout::scaled (scale, y) };
    }

    struct RenderCase { int width, height; const char* file; };
}

class EditorRender : public EditorTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P (EditorRender, DrawsPaletteBackgroundPanelsTitleAboutAndHint)
{
    const auto c = GetParam();
    processor->uiWidth = c.width;
    processor->uiHeight = c.height;
    auto& ed = openEditor();
    // Every probe and area below depends on the scale, so a window that opened at another size
    // ends the test here.
    ASSERT_EQ (ed.getWidth(), c.width);
    ASSERT_EQ (ed.getHeight(), c.height);

    const auto image = render (ed);
    // Written before the pixel checks, so the picture is there to look at when one of them fails.
    savePng (image, c.file);
    const float s = ed.scale;

    // The five panels, sampled beside their knobs and captions.
    struct Probe { int x, y; juce::uint32 argb; };
    // The colours are compared exactly, so each probe must hit plain panel. A control or caption
    // moved over one of these points breaks the test even if the panel is right.
    for (const auto& p : { Probe { 28, 150, 0xFF1C5C99 }, Probe { 160, 200, 0xFF235688 },
                           Probe { 378, 200, 0xFF285076 }, Probe { 507, 210, 0xFF2A4864 },
                           Probe { 718, 210, 0xFF293E52 } })
    {
        const auto pt = at (s, p.x, p.y);
        EXPECT_EQ (image.getPixelAt (pt.x, pt.y).getARGB(), p.argb) << "panel probe at " << p.x << "," << p.y;
    }

    // Between the panels the window shading runs from black towards 0xFF202020.
    const auto top = image.getPixelAt (at (s, 145, 90).x, at (s, 145, 90).y);
    const auto bottom = image.getPixelAt (at (s, 140, 430).x, at (s, 140, 430).y);
    EXPECT_EQ (top.getAlpha(), 255);
    EXPECT_LT (top.getBrightness(), 0.05f);
    EXPECT_GT (bottom.getBrightness(), top.getBrightness());
    EXPECT_LE (bottom.getRed(), 0x20);
    EXPECT_EQ (bottom.getRed(), bottom.getBlue()); // grey, not the construction palette's blue

    // The title is drawn on a scale of its own, 19/15 of the window's. At design size its area
    // starts at x = 26 and is 349 pixels wide.
    const float t = s * (19.0f / 15.0f);
    const auto titleArea = EditorLayout::scaled (t, 21, 10, 276, 55);
    const auto aboutArea = EditorLayout::scaled (s, 425, 10, 370, 60);
    const auto hintArea = EditorLayout::scaled (s, 25, 360, 800, 60);
    const auto emptyStrip = EditorLayout::scaled (s, 0, 330, 15, 100);

    // The thresholds are shares of the area, so they suit all three sizes. At design size the
    // title needs more than 349 * 69 / 50 = 481 bright pixels.
    EXPECT_GT (brightPixels (image, titleArea), titleArea.getWidth() * titleArea.getHeight() / 50) << "title";
    EXPECT_GT (brightPixels (image, aboutArea), aboutArea.getWidth() * aboutArea.getHeight() / 100) << "about text";
    EXPECT_GT (brightPixels (image, hintArea), 0) << "mode description";
    // The counter-check: this strip left of the controls holds no text, so the background alone
    // must not count as bright.
    EXPECT_EQ (brightPixels (image, emptyStrip), 0);
}

// The design size, the smallest and the largest size allowed.
INSTANTIATE_TEST_SUITE_P (Sizes, EditorRender,
                          ::testing::Values (RenderCase { 825, 435, "editor-825x435.png" },
                                             RenderCase { 550, 290, "editor-550x290.png" },
                                             RenderCase { 1237, 652, "editor-1237x652.png" }));

TEST_F (EditorTest, ClosingAnotherInstancesWindowLeavesThisOneLookingTheSame)
{
    auto& ed = openEditor();
    const auto before = render (ed);

    {
        // The inner block destroys the other editor, and then its processor, before the second
        // picture is taken.
        QuillmorPlate otherProcessor;
        QuillmorPlateEditor other (otherProcessor); // takes over the process-wide default style
    }

    const auto after = render (ed);
    // All differing pixels are counted, so a failure tells a small detail from a whole changed
    // style.
    int differing = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                ++differing;

    EXPECT_EQ (differing, 0);
}
