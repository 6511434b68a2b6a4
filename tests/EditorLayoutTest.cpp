// The editor's proportional layout and its size limits, checked on the real window.

#include "EditorTestFixture.h"

namespace
{
    using R = juce::Rectangle<int>;

    // One control and its rectangle. The control is reached through a function because the table
    // is built without an editor and applied to whichever one is open. The control text serves
    // only to label failures.
    struct LayoutRow
    {
        const char* control;
        std::function<juce::Component& (QuillmorPlateEditor&)> get;
        R atDesignSize;
    };

    // Expected rectangles in a window of 825 by 435, where the scale is 1. The numbers are written
    // out here instead of being taken from the editor, so an accidental change to the layout shows
    // up as a failure.
    std::vector<LayoutRow> designTable()
    {
        std::vector<LayoutRow> rows = {
            { "eqLabel", [] (auto& e) -> juce::Component& { return e.eqLabel; }, { 560, 98, 90, 22 } },
            { "modLabel", [] (auto& e) -> juce::Component& { return e.modLabel; }, { 715, 98, 80, 22 } },
            { "mixLockButton", [] (auto& e) -> juce::Component& { return e.mixLockButton; }, { 40, 98, 80, 22 } },
            { "modeLabel", [] (auto& e) -> juce::Component& { return e.modeLabel; }, { 20, 340, 70, 24 } },
            { "modeComboBox", [] (auto& e) -> juce::Component& { return e.modeComboBox; }, { 90, 338, 200, 28 } },
            { "presetsLabel", [] (auto& e) -> juce::Component& { return e.presetsLabel; }, { 375, 340, 90, 24 } },
            { "presetsSelect", [] (auto& e) -> juce::Component& { return e.presetsSelect; }, { 470, 337, 275, 30 } },
            { "previousPresetButton", [] (auto& e) -> juce::Component& { return e.previousPresetButton; }, { 753, 344, 16, 16 } },
            { "nextPresetButton", [] (auto& e) -> juce::Component& { return e.nextPresetButton; }, { 778, 344, 16, 16 } },
        };

        // Knobs and value labels are listed by slider index, so entry i of both arrays belongs to
        // sliders[i].
        const R knobs[] = { { 50, 120, 60, 60 }, { 50, 235, 60, 60 }, { 170, 125, 170, 170 }, { 400, 120, 60, 60 },
                            { 400, 235, 60, 60 }, { 730, 145, 50, 50 }, { 730, 245, 50, 50 }, { 530, 145, 50, 50 },
                            { 530, 245, 50, 50 }, { 620, 145, 50, 50 }, { 620, 245, 50, 50 } };
        const R values[] = { { 45, 180, 70, 20 }, { 35, 295, 90, 20 }, { 170, 295, 170, 20 }, { 395, 180, 70, 20 },
                             { 395, 295, 70, 20 }, { 720, 195, 70, 20 }, { 720, 295, 70, 20 }, { 515, 195, 80, 20 },
                             { 515, 295, 90, 20 }, { 600, 195, 90, 20 }, { 600, 295, 90, 20 } };
        // One entry fewer than the knobs: the mix lock button sits above knob 0 in place of a
        // caption. captions[i] therefore belongs to knob i + 1; captions[0] at y 214, for example,
        // stands above knob 1 at y 235.
        const R captions[] = { { 30, 214, 100, 22 }, { 170, 98, 170, 22 }, { 390, 98, 80, 22 }, { 380, 214, 100, 22 },
                               { 725, 124, 60, 22 }, { 725, 224, 60, 22 }, { 510, 124, 90, 22 }, { 510, 224, 90, 22 },
                               { 600, 124, 90, 22 }, { 600, 224, 90, 22 } };

        // The index is captured by value because the functions are called after this loop has
        // ended. The bounds 11 here and 10 below must match the array lengths.
        for (size_t i = 0; i < 11; ++i)
        {
            rows.push_back ({ "knob", [i] (auto& e) -> juce::Component& { return *e.sliders[i]; }, knobs[i] });
            rows.push_back ({ "value label", [i] (auto& e) -> juce::Component& { return e.valueLabels[i]; }, values[i] });
        }

        for (size_t i = 0; i < 10; ++i)
            rows.push_back ({ "caption", [i] (auto& e) -> juce::Component& { return e.captionLabels[i]; }, captions[i] });

        return rows;
    }
}

using EditorLayoutTest = EditorTest;

TEST_F (EditorLayoutTest, DesignSizePlacesEveryControlAtItsDesignRectangle)
{
    auto& ed = openEditor();
    // At any other scale every rectangle below would fail, so the test stops here instead.
    ASSERT_EQ (ed.scale, 1.0f);

    for (const auto& row : designTable())
        EXPECT_EQ (row.get (ed).getBounds(), row.atDesignSize) << row.control << " " << row.get (ed).getName();

    // The corner takes the last 16 pixels each way: 825 - 16 = 809 and 435 - 16 = 419.
    EXPECT_EQ (ed.resizeCorner->getBounds(), R (809, 419, 16, 16));
}

TEST_F (EditorLayoutTest, MinimumWidthTruncatesEachScaledCoordinate)
{
    // 550 by 290 is two thirds of the design size and also the smallest size allowed. It is stored
    // before opening because the editor takes its size from the processor.
    processor->uiWidth = 550;
    processor->uiHeight = 290;
    auto& ed = openEditor();
    ASSERT_EQ (ed.scale, 550.0f / 825.0f);

    struct Row { juce::Component& c; R expected; };
    // Position and size are each cut, not rounded. The value label's width is 70 * 2/3 = 46.67 and
    // becomes 46, and the EQ label's height is 22 * 2/3 = 14.67 and becomes 14.
    for (const auto& row : { Row { *ed.sliders[0], { 33, 80, 40, 40 } },
                             Row { ed.valueLabels[0], { 30, 120, 46, 13 } },
                             Row { *ed.sliders[2], { 113, 83, 113, 113 } },
                             Row { ed.eqLabel, { 373, 65, 60, 14 } },
                             Row { ed.modeComboBox, { 60, 225, 133, 18 } },
                             Row { ed.presetsSelect, { 313, 224, 183, 20 } },
                             Row { ed.nextPresetButton, { 518, 229, 10, 10 } } })
        EXPECT_EQ (row.c.getBounds(), row.expected) << row.c.getName();

    EXPECT_EQ (ed.resizeCorner->getBounds(), R (534, 274, 16, 16)) << "the corner is not scaled";
    EXPECT_FLOAT_EQ (ed.valueLabels[0].getFont().getHeight(), 22.0f * ed.scale);
}

TEST_F (EditorLayoutTest, CornerDragKeepsAspectRatioWithinLimitsAndStoresTheSize)
{
    auto& ed = openEditor();

    struct Drag { R requested; int expectedWidth; };
    // The first two requests stop at the largest and smallest width. The third is within the width
    // limits but too flat: it keeps its width, and the height follows from the ratio, about 1000 *
    // 435 / 825 = 527 instead of 300.
    for (const auto& drag : { Drag { { 0, 0, 2000, 1100 }, 1237 }, Drag { { 0, 0, 100, 50 }, 550 },
                              Drag { { 0, 0, 1000, 300 }, 1000 } })
    {
        // The four flags are top, left, bottom and right. Stretching bottom and right is what a
        // drag on the lower right corner does, and it decides which edges the constrainer may
        // move.
        ed.resizeLimits.setBoundsForComponent (&ed, drag.requested, false, false, true, true);

        EXPECT_EQ (ed.getWidth(), drag.expectedWidth);
        // Whole pixels cannot hold the ratio exactly, hence the tolerance: 1237 / 652 is 1.8972,
        // against 825 / 435 = 1.8966.
        EXPECT_NEAR ((double) ed.getWidth() / ed.getHeight(), EditorLayout::aspectRatio, 0.01);
        EXPECT_GE (ed.getHeight(), 290);
        EXPECT_LE (ed.getHeight(), 652);
        EXPECT_EQ (processor->uiWidth, ed.getWidth());
        EXPECT_EQ (processor->uiHeight, ed.getHeight());
        EXPECT_EQ (ed.scale, (float) ed.getWidth() / 825.0f);
        EXPECT_EQ (ed.sliders[2]->getWidth(), (int) (ed.scale * 170.0f)) << "laid out again for the new width";
    }
}

TEST_F (EditorLayoutTest, StoredSizeOutsideTheLimitsIsClampedAndWrittenBack)
{
    struct Case { int storedW, storedH, w, h; };
    // Too large, too small, and zero, which must open at the minimum instead of giving an empty
    // window.
    for (const auto& c : { Case { 3000, 1600, 1237, 652 }, Case { 100, 50, 550, 290 }, Case { 0, 0, 550, 290 } })
    {
        processor->uiWidth = c.storedW;
        processor->uiHeight = c.storedH;
        auto& ed = openEditor();

        EXPECT_EQ (ed.getWidth(), c.w);
        EXPECT_EQ (ed.getHeight(), c.h);
        // The processor must hold the size really shown, so that a later save does not carry the
        // rejected one.
        EXPECT_EQ (processor->uiWidth, c.w);
        EXPECT_EQ (processor->uiHeight, c.h);
        EXPECT_EQ (ed.scale, (float) c.w / 825.0f);
        // Closes this editor before the next round stores a new size and opens another.
        editor.reset();
    }
}

TEST_F (EditorLayoutTest, TheFrameworkAndTheCornerShareOneConstrainer)
{
    auto& ed = openEditor();

    // What the framework's clients ask before they let a host resize the window.
    EXPECT_TRUE (ed.isResizable());
    // The pointers are compared, not the limits: a second constrainer with equal settings could
    // later drift away from the one the corner uses.
    EXPECT_EQ (ed.getConstrainer(), &ed.resizeLimits);

    // The framework's own resizing goes through the corner's limits and aspect ratio.
    ed.setBoundsConstrained ({ 0, 0, 1000, 300 });
    // The same request as the flat one in the corner drag test, with the same result: the width
    // stays and the height is corrected.
    EXPECT_EQ (ed.getWidth(), 1000);
    EXPECT_NEAR ((double) ed.getWidth() / ed.getHeight(), EditorLayout::aspectRatio, 0.01);
    EXPECT_EQ (ed.scale, 1000.0f / 825.0f);

    // The base class can add a resize corner of its own when resizing is enabled. Counting the
    // children makes sure that only the editor's corner is there.
    int corners = 0;
    for (auto* child : ed.getChildren())
        corners += dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (corners, 1);
}

TEST_F (EditorLayoutTest, AnySizeAHostHandsOverKeepsEveryControlInsideTheWindow)
{
    auto& ed = openEditor();

    // Hosts that skip the size check: too short, too narrow, below and above the limits.
    struct Case { int w, h; float scale; };
    // The scale is the smaller of w / 825 and (h + 1) / 435. At 1000 x 300 the height decides,
    // with 301 / 435. The added pixel makes up for heights that were cut to whole pixels: 1000 x
    // 527 stands for a height of 527.27, and 527 / 435 would fall just below 1000 / 825 and shrink
    // a window that already has the right shape.
    for (const auto& c : { Case { 1000, 300, 301.0f / 435.0f }, Case { 1400, 435, 436.0f / 435.0f },
                           Case { 600, 600, 600.0f / 825.0f }, Case { 300, 160, 300.0f / 825.0f },
                           Case { 1600, 1600, 1600.0f / 825.0f }, Case { 1000, 527, 1000.0f / 825.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h);
        // setSize does not go through the constrainer, so sizes outside the limits really reach
        // the editor.
        ed.setSize (c.w, c.h);

        EXPECT_EQ (ed.scale, c.scale);
        EXPECT_EQ (processor->uiWidth, c.w);
        EXPECT_EQ (processor->uiHeight, c.h);
        EXPECT_EQ (ed.sliders[2]->getWidth(), (int) (c.scale * 170.0f)) << "laid out for the new size";
        // The corner follows the window and not the scaled layout, so it stays at the window's
        // edge even where the layout leaves space free.
        EXPECT_EQ (ed.resizeCorner->getBounds(), R (c.w - 16, c.h - 16, 16, 16));

        for (auto* child : ed.getChildren())
        {
            if (child->isVisible())
            {
                EXPECT_TRUE (ed.getLocalBounds().contains (child->getBounds()))
                    << child->getName() << " at " << child->getBounds().toString();
            }
        }

        // A refresh from the processor leaves the size the host gave.
        ed.refreshFromProcessor();
        // The refresh must not force the size back to the limits or the aspect ratio.
        EXPECT_EQ (ed.getBounds(), R (0, 0, c.w, c.h));
    }
}
