// Rotary knobs of the four look-and-feels, rendered off-screen and measured
// pixel by pixel: disc radius, pointer extent, thickness and angle, the ring
// colours of the era styles and the disabled pointer colour.

#include "LookAndFeelTestSupport.h"

#include "editor/ColourScheme.h"
#include "editor/QuillmorPlate1970sLookAndFeel.h"
#include "editor/QuillmorPlate1980sLookAndFeel.h"
#include "editor/QuillmorPlate2010sLookAndFeel.h"
#include "editor/QuillmorPlateLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace LookAndFeelTestSupport;

namespace
{
    // Angles run clockwise from straight up. The sweep covers 1.6 pi, or 288 degrees, from lower
    // left (216 degrees) to lower right (504 - 360 = 144), and its midpoint, 2 pi, points straight
    // up.
    constexpr float startAngle = juce::MathConstants<float>::pi * 1.2f;
    constexpr float endAngle = juce::MathConstants<float>::pi * 2.8f;
    // Allowed error in pixel coverage, about 20 of 255 levels, for anti-aliasing and for curved
    // rims being compared with straight spans.
    constexpr float tolerance = 0.08f;

    // Pure red and pure green keep the shapes apart: the red channel measures the visible disc and
    // the green channel the pointer.
    const juce::Colour discColour (0xffff0000);
    const juce::Colour pointerColour (0xff00ff00);

    enum class Style { plate, era1970s, era1980s, era2010s };

    // Used in artefact file names and failure messages. The return after the switch covers values
    // outside the enum.
    const char* nameOf (Style s)
    {
        switch (s)
        {
            case Style::plate:    return "plate";
            case Style::era1970s: return "1970s";
            case Style::era1980s: return "1980s";
            case Style::era2010s: return "2010s";
        }
        return "?";
    }

    // Callers dereference the result without a check, so a new Style needs its own case here as
    // well as in nameOf.
    std::unique_ptr<QuillmorLookAndFeelBase> makeLookAndFeel (Style s)
    {
        switch (s)
        {
            case Style::plate:    return std::make_unique<QuillmorPlateLookAndFeel>();
            case Style::era1970s: return std::make_unique<QuillmorPlate1970sLookAndFeel>();
            case Style::era1980s: return std::make_unique<QuillmorPlate1980sLookAndFeel>();
            case Style::era2010s: return std::make_unique<QuillmorPlate2010sLookAndFeel>();
        }
        return nullptr;
    }

    // The plate knob draws its disc in the outline colour, the era knobs in their rings.
    void setDiscColour (QuillmorLookAndFeelBase& lnf, juce::Slider& slider, juce::Colour c)
    {
        // Set for every style, since the cast below tells the plate from the era knobs: it yields
        // null for the plate. Filling all rings with one colour makes an era knob read as a single
        // solid disc out to its radius.
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, c);

        if (auto* era = dynamic_cast<QuillmorPlateEraLookAndFeel*> (&lnf))
            era->ringColours.fill (c);
    }

    // The position is passed straight to the drawing call and not set as the slider's value. The
    // slider supplies the colours and the enabled state.
    juce::Image renderKnob (QuillmorLookAndFeelBase& lnf, juce::Slider& slider, int w, int h, float position)
    {
        return render (w, h, juce::Colours::black, [&] (juce::Graphics& g)
        {
            lnf.drawRotarySlider (g, 0, 0, w, h, position, startAngle, endAngle, slider);
        });
    }

    // Expected geometry in pixels. The radius and both pointer ends are distances from the centre
    // of the component.
    struct KnobCase
    {
        Style style;
        int width, height;
        float radius, pointerInner, pointerOuter, pointerThickness;
    };

    // GoogleTest prints the parameter with this operator when a case fails. It must stay in the
    // same namespace as KnobCase to be found by argument-dependent lookup.
    std::ostream& operator<< (std::ostream& os, const KnobCase& c)
    {
        return os << nameOf (c.style) << " " << c.width << "x" << c.height;
    }

    class KnobGeometry : public testing::TestWithParam<KnobCase> {};
}

// Each pixel along a line is compared with the share of it that the ideal shape would cover, which
// places an edge to a fraction of a pixel. With width 61 and radius 28 the right rim is at 30.5 +
// 28 = 58.5, so pixel 57 should be full, 58 half red and 59 empty.
TEST_P (KnobGeometry, DiscAndPointerHaveTheirSizes)
{
    const auto c = GetParam();
    auto lnf = makeLookAndFeel (c.style);
    juce::Slider slider;
    setDiscColour (*lnf, slider, discColour);
    slider.setColour (juce::Slider::rotarySliderFillColourId, pointerColour);

    // Half-way the pointer stands straight up.
    const auto image = renderKnob (*lnf, slider, c.width, c.height, 0.5f);
    saveArtefact (image, juce::String ("knob-geometry-") + nameOf (c.style) + "-"
                             + juce::String (c.width) + "x" + juce::String (c.height));

    // Kept as a float so that odd sizes have their centre in the middle of a pixel: 61 gives 30.5.
    const float cx = 0.5f * (float) c.width;
    const float cy = 0.5f * (float) c.height;
    // For even sizes this row lies half a pixel below the true centre. At radius 28 that shortens
    // the half chord by less than 0.005, well within the tolerance.
    const int centreRow = (int) cy;

    // Left and right rims along the row through the centre.
    for (int px = (int) (cx + c.radius) - 2; px <= (int) (cx + c.radius) + 2; ++px)
        EXPECT_NEAR (red (image, px, centreRow), overlap (px, cx - c.radius, cx + c.radius), tolerance)
            << "right rim, x " << px;

    for (int px = (int) (cx - c.radius) - 2; px <= (int) (cx - c.radius) + 2; ++px)
        EXPECT_NEAR (red (image, px, centreRow), overlap (px, cx - c.radius, cx + c.radius), tolerance)
            << "left rim, x " << px;

    // Pointer width across a row half-way along it.
    const float half = 0.5f * c.pointerThickness;
    // Half-way between the pointer's ends, away from both. For the 60 x 60 plate this is 30 -
    // 21.05 = 8.95, so row 8.
    const int midRow = (int) (cy - 0.5f * (c.pointerInner + c.pointerOuter));

    // A thickness of 6.72 around 30 spans 26.64 to 33.36, so pixels 26 and 33 should each be 0.36
    // green and those between them full. One more pixel on each side must be empty.
    for (int px = (int) (cx - half) - 1; px <= (int) (cx + half) + 1; ++px)
        EXPECT_NEAR (green (image, px, midRow), overlap (px, cx - half, cx + half), tolerance)
            << "pointer width, x " << px;

    // Pointer length down the centre column.
    const int column = (int) cx;

    // The column has to lie wholly inside the pointer for its coverage to depend on length alone.
    // That holds even for the thinnest one: 2.07 around 25 reaches 26.035, past the end of pixel
    // column 25. For the 60 x 60 plate the span is 1.9 to 16, so row 1 should be 0.1 green and row
    // 16 empty.
    for (int py = (int) (cy - c.pointerOuter) - 1; py <= (int) (cy - c.pointerInner) + 1; ++py)
        EXPECT_NEAR (green (image, column, py), overlap (py, cy - c.pointerOuter, cy - c.pointerInner), tolerance)
            << "pointer length, y " << py;
}

// The expected values scale with the radius r. The plate pointer runs from 0.5 r to r + 0.1 and is
// 0.24 r thick; the era pointers run from 0.55 r to r and are 0.09 r thick. With r = 83 that gives
// 41.5, 83.1 and 19.92 against 45.65, 83 and 7.47.
INSTANTIATE_TEST_SUITE_P (LookAndFeelKnob, KnobGeometry, testing::Values (
    // r = min(w / 2, h / 2) - 2 with integer halves: 61 x 61 is 28, not 28.5.
    KnobCase { Style::plate,    60,  60,  28.0f, 14.0f,  28.1f, 6.72f },
    KnobCase { Style::plate,    61,  61,  28.0f, 14.0f,  28.1f, 6.72f },
    KnobCase { Style::plate,    61,  60,  28.0f, 14.0f,  28.1f, 6.72f },
    KnobCase { Style::plate,   170, 170,  83.0f, 41.5f,  83.1f, 19.92f },
    KnobCase { Style::era2010s, 60,  60,  28.0f, 15.4f,  28.0f, 2.52f },
    KnobCase { Style::era2010s, 170, 170, 83.0f, 45.65f, 83.0f, 7.47f },
    KnobCase { Style::era1980s, 50,  50,  23.0f, 12.65f, 23.0f, 2.07f },
    KnobCase { Style::era1970s, 61,  61,  28.0f, 15.4f,  28.0f, 2.52f }));

TEST (LookAndFeelKnob, PointerTurnsFromStartToEndAngle)
{
    QuillmorPlateLookAndFeel lnf;
    juce::Slider slider;
    setDiscColour (lnf, slider, discColour);
    slider.setColour (juce::Slider::rotarySliderFillColourId, pointerColour);

    // Centre of a 170 x 170 knob and the middle of its pointer: (41.5 + 83.1) / 2 = 62.3.
    const float cx = 85.0f, cy = 85.0f, alongPointer = 62.3f;

    for (float position : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        const auto image = renderKnob (lnf, slider, 170, 170, position);
        const double angle = startAngle + position * (endAngle - startAngle);

        // Turns a clockwise angle from straight up into a pixel. The cosine is subtracted because
        // y grows downwards: at position 0.5 the angle is 2 pi and the sample lies in row floor
        // (85 - 62.3) = 22.
        auto sampleAt = [&] (double a)
        {
            const auto x = (int) std::floor (cx + alongPointer * std::sin (a));
            const auto y = (int) std::floor (cy - alongPointer * std::cos (a));
            return green (image, x, y);
        };

        // The pointer has to be at the expected angle, while the points opposite it and a quarter
        // turn on must show the red disc.
        EXPECT_GT (sampleAt (angle), 0.9f) << "position " << position;
        EXPECT_LT (sampleAt (angle + juce::MathConstants<double>::pi), 0.1f) << "position " << position;
        EXPECT_LT (sampleAt (angle + 0.5 * juce::MathConstants<double>::pi), 0.1f) << "position " << position;
    }
}

TEST (LookAndFeelKnob, RingKnobDrawsTwelveRingsOutermostFirst)
{
    QuillmorPlate2010sLookAndFeel lnf;
    juce::Slider slider;
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::white);

    // Hues 30 degrees apart give each ring its own colour, so a swapped or shifted ring shows up.
    // Index 0 is the outermost.
    for (int i = 0; i < 12; ++i)
        lnf.ringColours[(size_t) i] = juce::Colour::fromHSV ((float) i / 12.0f, 1.0f, 1.0f, 1.0f);

    // At half-way the pointer stands upright, which leaves the row to the left of the centre free
    // for sampling.
    const auto image = renderKnob (lnf, slider, 170, 170, 0.5f);
    saveArtefact (image, "knob-rings-2010s-170x170");

    // 170 x 170: r = 83, rings 83, 76.08 ... 6.92 apart by r / 12; sampled left of the centre.
    const float cx = 85.0f, step = 83.0f / 12.0f;

    for (int i = 0; i < 12; ++i)
    {
        // Radius at the middle of ring i, over three pixels from either edge and so clear of
        // anti-aliasing. Ring 0 gives 79.54 and column 5; ring 11 gives 3.46 and column 81.
        const float middle = 83.0f - ((float) i + 0.5f) * step;
        const auto pixel = image.getPixelAt ((int) std::floor (cx - middle), 85);
        const auto expected = lnf.ringColours[(size_t) i];

        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 2) << "ring " << i;
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 2) << "ring " << i;
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 2) << "ring " << i;
    }

    // Outside the outer ring nothing is drawn.
    EXPECT_EQ (image.getPixelAt (0, 85), juce::Colours::black);
}

TEST (LookAndFeelKnob, RingsStartTransparent)
{
    QuillmorPlate1980sLookAndFeel lnf;
    juce::Slider slider;
    slider.setColour (juce::Slider::rotarySliderFillColourId, pointerColour);

    // No ring colours were set, so the black found below the centre is the background showing
    // through.
    const auto image = renderKnob (lnf, slider, 60, 60, 0.5f);

    // Only the pointer shows: the disc below it is the untouched background.
    EXPECT_EQ (image.getPixelAt (30, 45), juce::Colours::black);
    // Row 8 lies within the pointer, which spans rows 2 to 14.6. This proves that the knob was
    // drawn at all.
    EXPECT_GT (green (image, 30, 8), 0.9f);
}

TEST (LookAndFeelKnob, DisabledPointerIsHalfTransparentGrey)
{
    for (auto style : { Style::plate, Style::era1970s, Style::era1980s, Style::era2010s })
    {
        auto lnf = makeLookAndFeel (style);
        juce::Slider slider;
        // A black disc adds nothing to the channels, so the sampled value comes from the pointer
        // alone.
        setDiscColour (*lnf, slider, juce::Colours::black);
        // Green must not show up in the result: the disabled state has to override the slider's
        // own pointer colour.
        slider.setColour (juce::Slider::rotarySliderFillColourId, pointerColour);
        slider.setEnabled (false);

        const auto image = renderKnob (*lnf, slider, 60, 60, 0.5f);

        // 0x80808080 over a black disc: grey at a quarter of full brightness.
        const auto pixel = image.getPixelAt (30, 8);
        // The grey level 128/255 is weighted by the same value as alpha: 0.502 * 0.502 = 0.252.
        const float expected = (128.0f / 255.0f) * (128.0f / 255.0f);

        EXPECT_NEAR (pixel.getFloatRed(), expected, 0.01f) << nameOf (style);
        EXPECT_NEAR (pixel.getFloatGreen(), expected, 0.01f) << nameOf (style);
        EXPECT_NEAR (pixel.getFloatBlue(), expected, 0.01f) << nameOf (style);
    }
}

TEST (LookAndFeelKnob, ArtefactOfEveryStyleInTheEditorColours)
{
    Palette paletteA, paletteB;
    QuillmorPlate1970sLookAndFeel lnf1970s;
    QuillmorPlate1980sLookAndFeel lnf1980s;
    QuillmorPlate2010sLookAndFeel lnf2010s;
    QuillmorPlateLookAndFeel plate;
    // Has to run before the palette entries are read below, as palettes start out transparent. The
    // plate is not passed in; it takes its colours from the slider.
    setupColourScheme (paletteA, paletteB, lnf1970s, lnf1980s, lnf2010s);

    juce::Slider slider;
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, paletteB[PaletteEntry::mixOutline]);
    slider.setColour (juce::Slider::rotarySliderFillColourId, paletteB[PaletteEntry::knobPointer]);

    const QuillmorLookAndFeelBase* styles[] = { &plate, &lnf1970s, &lnf1980s, &lnf2010s };
    // Four cells of 190 pixels, each with a large knob above a small one. Both are centred in the
    // cell: 10 + 85 and 65 + 30 are both 95.
    const auto sheet = render (4 * 190, 270, paletteB[PaletteEntry::panel1], [&] (juce::Graphics& g)
    {
        for (int i = 0; i < 4; ++i)
        {
            // The objects themselves are not const, so casting the const away from the pointers is
            // well defined.
            auto& lnf = const_cast<QuillmorLookAndFeelBase&> (*styles[i]);
            lnf.drawRotarySlider (g, i * 190 + 10, 10, 170, 170, 0.3f, startAngle, endAngle, slider);
            lnf.drawRotarySlider (g, i * 190 + 65, 195, 60, 60, 0.7f, startAngle, endAngle, slider);
        }
    });

    saveArtefact (sheet, "knobs-all-styles");
    // The centre of the first large knob. The sheet is meant to be looked at, and this check just
    // confirms that something was drawn over the panel colour.
    EXPECT_NE (sheet.getPixelAt (95, 95), paletteB[PaletteEntry::panel1]);
}
