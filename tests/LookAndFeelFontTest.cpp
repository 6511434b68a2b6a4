// The embedded typeface: its serialized data, that every look-and-feel hands
// it out for every font, that fonts resolve to it once the plate look-and-feel
// is the default, and the font sizes the look-and-feels derive from heights.

#include "LookAndFeelTestSupport.h"

#include "editor/EmbeddedTypeface.h"
#include "editor/QuillmorPlate1970sLookAndFeel.h"
#include "editor/QuillmorPlate1980sLookAndFeel.h"
#include "editor/QuillmorPlate2010sLookAndFeel.h"
#include "editor/QuillmorPlateLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace LookAndFeelTestSupport;

namespace
{
    // The name is checked in the raw stream, on each look-and-feel's own face and on the faces
    // that fonts resolve to, so the tests can recognise the embedded face without access to its
    // pointer.
    const juce::String embeddedName ("League Spartan SemiBold");

    // Builds fresh objects on each call and hands ownership to the caller. The order matters only
    // in that entries 0 and 1 are separate objects, which the test of one parsed copy per object
    // relies on.
    std::vector<std::unique_ptr<QuillmorLookAndFeelBase>> allLookAndFeels()
    {
        std::vector<std::unique_ptr<QuillmorLookAndFeelBase>> all;
        all.push_back (std::make_unique<QuillmorPlateLookAndFeel>());
        all.push_back (std::make_unique<QuillmorPlate1970sLookAndFeel>());
        all.push_back (std::make_unique<QuillmorPlate1980sLookAndFeel>());
        all.push_back (std::make_unique<QuillmorPlate2010sLookAndFeel>());
        return all;
    }

    // Makes a look-and-feel the process-wide default for one scope, as the editor does.
    struct ScopedDefaultLookAndFeel
    {
        // Keeps no reference to lnf, so the caller must declare the look-and-feel before this
        // object: locals are destroyed in reverse order, and the default is then reset while lnf
        // is still alive.
        explicit ScopedDefaultLookAndFeel (juce::LookAndFeel& lnf)
        {
            juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
            // JUCE caches faces by name and style and asks the default look-and-feel only on a
            // miss. Without this, a family looked up earlier would keep its old face.
            juce::Typeface::clearTypefaceCache();
        }

        ~ScopedDefaultLookAndFeel()
        {
            // Null brings back JUCE's built-in default, not whatever default was set before this
            // scope, so these scopes are not meant to be nested.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            // The embedded face would otherwise stay cached under names such as "FuturaTf" and
            // turn up in later tests.
            juce::Typeface::clearTypefaceCache();
        }
    };
}

TEST (LookAndFeelFont, EmbeddedDataIsAZlibTypefaceStreamForCodes1To255)
{
    const auto* bytes = static_cast<const juce::uint8*> (EmbeddedTypeface::data());
    // Fatal, because the next checks read the first two bytes directly.
    ASSERT_GT (EmbeddedTypeface::size(), 2u);

    // RFC 1950 header: deflate, and the check bits make the first two bytes a multiple of 31.
    EXPECT_EQ (bytes[0] & 0x0f, 8);
    // The bytes are promoted to int before the shift, so nothing is lost. For example, the common
    // header 0x78 0x9C gives 0x789C = 30876 = 31 * 996, remainder 0.
    EXPECT_EQ (((bytes[0] << 8) | bytes[1]) % 31, 0);

    // The false argument means the stream reads the embedded bytes in place without copying them.
    // The decompressor below in turn refers to this stream, so it has to be declared after it.
    juce::MemoryInputStream compressed (EmbeddedTypeface::data(), EmbeddedTypeface::size(), false);
    juce::GZIPDecompressorInputStream in (compressed);

    // The reads from here on follow the layout of the stream field by field. Swapping, adding or
    // dropping one shifts every later value.
    EXPECT_EQ (in.readString(), embeddedName);
    EXPECT_FALSE (in.readBool());   // bold
    EXPECT_FALSE (in.readBool());   // italic

    // Measured as a fraction of the font height, like the advances and outlines below.
    const float ascent = in.readFloat();
    EXPECT_GT (ascent, 0.6f);
    EXPECT_LT (ascent, 0.9f);
    EXPECT_EQ (in.readShort(), 32);  // default character: the blank

    // Fatal, since the loop below reads exactly this many glyph records. With another count it
    // would run into the kerning data or stop short of it.
    ASSERT_EQ (in.readInt(), 255);

    // Counts glyphs with a non-empty path. The bound checked after the loop is 94 codes in '!' to
    // '~' plus 95 in 0xA1 to 0xFF less the soft hyphen, so 188.
    int withOutline = 0;

    for (int expectedCode = 1; expectedCode <= 255; ++expectedCode)
    {
        // readShort is signed, and the cast through uint16 keeps a large code positive. A mismatch
        // ends the test, because the reader would no longer stand at the start of a record.
        ASSERT_EQ ((int) (juce::uint16) in.readShort(), expectedCode);

        // Zero is allowed, as control codes need no width.
        const float advance = in.readFloat();
        EXPECT_GE (advance, 0.0f) << "code " << expectedCode;
        EXPECT_LT (advance, 1.5f) << "code " << expectedCode;

        // A new path for each code keeps the bounds to one glyph. Loading runs to the path's own
        // end marker, so it must happen for blank glyphs too, or the next code would be read from
        // the wrong place.
        juce::Path outline;
        outline.loadPathFromStream (in);

        if (! outline.isEmpty())
        {
            ++withOutline;
            // Outlines sit on the baseline within one font height.
            const auto bounds = outline.getBounds();
            // Y grows downwards with the baseline at 0, so the top lies less than one height above
            // it and the bottom less than half a height below.
            EXPECT_GT (bounds.getY(), -1.0f) << "code " << expectedCode;
            EXPECT_LT (bounds.getBottom(), 0.5f) << "code " << expectedCode;
        }
    }

    // Every printable code from '!' to '~' and from 0xA1 up has ink, bar the soft hyphen.
    EXPECT_GE (withOutline, (0x7e - 0x20) + (0xff - 0xa0) - 1);

    EXPECT_EQ (in.readInt(), 0);     // no kerning pairs
    EXPECT_TRUE (in.isExhausted());
}

// Compares raw pointers rather than names, so a second face that merely carries the same name
// would fail here.
TEST (LookAndFeelFont, EveryLookAndFeelHandsOutItsOwnEmbeddedTypefaceForAnyFont)
{
    const auto all = allLookAndFeels();
    // Family, style and height all vary, including a default sans and a monospaced font, to show
    // that none of them affects the choice.
    const juce::Font fonts[] = { juce::Font ("FuturaTf", "Regular", 24.0f),
                                 juce::Font ("Arial", 12.0f, juce::Font::bold | juce::Font::italic),
                                 juce::Font (15.0f),
                                 juce::Font (juce::Font::getDefaultMonospacedFontName(), 9.0f, juce::Font::plain) };

    for (auto& lnf : all)
    {
        ASSERT_NE (lnf->embeddedTypeface, nullptr);
        EXPECT_EQ (lnf->embeddedTypeface->getName(), embeddedName);

        for (auto& font : fonts)
            EXPECT_EQ (lnf->getTypefaceForFont (font).get(), lnf->embeddedTypeface.get())
                << font.getTypefaceName();
    }

    // One parsed copy per look-and-feel object.
    EXPECT_NE (all[0]->embeddedTypeface.get(), all[1]->embeddedTypeface.get());
}

TEST (LookAndFeelFont, FontsResolveToTheEmbeddedTypefaceThroughTheDefaultLookAndFeel)
{
    QuillmorPlateLookAndFeel plate;
    QuillmorPlate1980sLookAndFeel lnf1980s;
    // Declared after plate so that it is undone first, and before any font is made so that the
    // lookups below already go through plate. The 1980s object is not the default, yet its fonts
    // must resolve to the embedded face as well.
    ScopedDefaultLookAndFeel scoped (plate);

    juce::TextButton button;
    button.setSize (275, 30);
    juce::ComboBox box;
    box.setSize (200, 28);
    juce::Slider slider;
    slider.setSize (120, 120);
    // The look-and-feel returns a newly allocated label that the caller has to delete.
    std::unique_ptr<juce::Label> textBox (lnf1980s.createSliderTextBox (slider));

    const juce::Font fonts[] = { lnf1980s.getTextButtonFont (button, button.getHeight()),
                                 plate.getComboBoxFont (box),
                                 textBox->getFont(),
                                 juce::Font ("FuturaTf", "Regular", 22.0f),
                                 juce::Font (13.0f, juce::Font::bold),   // e.g. tooltips and menus
                                 juce::Font() };

    for (auto& font : fonts)
    {
        // This call performs the lookup; until then a font made from a name is just a request.
        auto face = font.getTypefacePtr();
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), embeddedName) << font.getTypefaceName();
    }
}

TEST (LookAndFeelFont, FontHeightsFollowTheComponentHeight)
{
    QuillmorPlateLookAndFeel plate;
    QuillmorPlate1970sLookAndFeel lnf1970s;
    QuillmorPlate1980sLookAndFeel lnf1980s;
    QuillmorPlate2010sLookAndFeel lnf2010s;

    // The pointer does not own its look-and-feel; the four locals above outlive the table.
    struct Case { QuillmorLookAndFeelBase* lnf; int height; float buttonFont, comboFont; };

    // The plate uses the full height for buttons and 24/26 of it for combo boxes, so 28 gives
    // 25.846. The era styles use 17/24 for combo boxes, so 45 gives 31.875. Their buttons take
    // 0.85 of the height, except the 1980s row, where 30 gives 25 and not 25.5.
    const Case cases[] = {
        { &plate,    22, 22.0f, 22.0f / 26.0f * 24.0f },   // mixLockButton
        { &plate,    28, 28.0f, 25.846153f },               // modeComboBox
        { &lnf1980s, 30, 25.0f, 21.25f },                    // presetsSelect
        { &lnf1970s, 20, 17.0f, 20.0f / 24.0f * 17.0f },
        { &lnf2010s, 40, 34.0f, 40.0f / 24.0f * 17.0f },
        { &lnf2010s, 45, 38.25f, 31.875f },
    };

    for (auto& c : cases)
    {
        juce::TextButton button;
        button.setSize (100, c.height);
        juce::ComboBox box;
        box.setSize (100, c.height);

        // The height passed in is ignored: the component's own height decides.
        const auto buttonFont = c.lnf->getTextButtonFont (button, 1);
        const auto comboFont = c.lnf->getComboBoxFont (box);

        // EXPECT_FLOAT_EQ allows a few units in the last place, so the order of the multiplication
        // and division may differ from the table's.
        EXPECT_FLOAT_EQ (buttonFont.getHeight(), c.buttonFont) << "height " << c.height;
        EXPECT_FLOAT_EQ (comboFont.getHeight(), c.comboFont) << "height " << c.height;
        // The font keeps the family name it was asked for, even where it would be drawn with the
        // embedded face.
        EXPECT_EQ (buttonFont.getTypefaceName(), "FuturaTf");
        EXPECT_EQ (comboFont.getTypefaceStyle(), "Regular");
    }
}

TEST (LookAndFeelFont, TextDrawnThroughALabelUsesTheEmbeddedGlyphs)
{
    QuillmorPlateLookAndFeel plate;
    ScopedDefaultLookAndFeel scoped (plate);

    auto drawText = [] (const juce::Font& font)
    {
        return render (200, 40, juce::Colours::black, [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText ("Quillmor Plate", 0, 0, 200, 40, juce::Justification::centredLeft);
        });
    };

    // A label asking for any family draws exactly what the embedded typeface draws.
    const auto viaLookAndFeel = drawText (juce::Font ("FuturaTf", "Regular", 24.0f));
    // A font built from a typeface pointer skips the name lookup. It starts at a default height,
    // hence withHeight to match the 24 above.
    const auto direct = drawText (juce::Font (plate.embeddedTypeface).withHeight (24.0f));
    saveArtefact (viaLookAndFeel, "text-embedded-typeface");

    int inked = 0, differing = 0;

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
        {
            // The background is black, so a pixel brighter than half counts as covered by a glyph.
            inked += viaLookAndFeel.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
            differing += viaLookAndFeel.getPixelAt (x, y) != direct.getPixelAt (x, y) ? 1 : 0;
        }

    // Guards the comparison below: two blank images would also have no differing pixels.
    EXPECT_GT (inked, 200);
    EXPECT_EQ (differing, 0);
}
