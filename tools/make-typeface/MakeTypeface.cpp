// Converts a font file into JUCE's serialized custom-typeface stream (which
// CustomTypeface::writeToStream already deflates), holding one glyph for each
// character code 1 to 255 and no kerning pairs.
//
//   QuillmorMakeTypeface <font file> <output file> <typeface name>
//
// Control characters and codes the font lacks get an empty outline: the first
// with no advance, the second with the advance of the space, so that nothing
// falls back to the font's "missing glyph" box.

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
    constexpr juce::juce_wchar firstCode = 1;
    constexpr juce::juce_wchar lastCode = 255;

    bool isControlCode (juce::juce_wchar c)
    {
        return c < 0x20 || (c >= 0x7f && c < 0xa0);
    }

    float advanceOf (juce::Typeface& face, juce::juce_wchar c)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        return offsets.size() > 1 ? offsets[1] : 0.0f;
    }

    juce::Path outlineOf (juce::Typeface& face, juce::juce_wchar c)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);

        juce::Path path;

        if (! glyphs.isEmpty() && glyphs.getFirst() >= 0)
            face.getOutlineForGlyph (glyphs.getFirst(), path);

        return path;
    }

    // A character the font does not map comes back as the font's glyph 0.
    // Its outline is recognised by asking for a code point no font maps.
    bool isMissing (juce::Typeface& face, juce::juce_wchar c, const juce::Path& missingOutline, float missingAdvance)
    {
        return outlineOf (face, c) == missingOutline && advanceOf (face, c) == missingAdvance;
    }
}

int main (int argc, char* argv[])
{
    if (argc != 4)
    {
        std::cerr << "usage: QuillmorMakeTypeface <font file> <output file> <typeface name>\n";
        return 2;
    }

    const auto fontFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    const auto typefaceName = juce::String::fromUTF8 (argv[3]);

    juce::MemoryBlock fontData;

    if (! fontFile.loadFileAsData (fontData) || fontData.isEmpty())
    {
        std::cerr << "cannot read " << fontFile.getFullPathName() << "\n";
        return 1;
    }

    auto source = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());

    if (source == nullptr || advanceOf (*source, 'H') <= 0.0f)
    {
        std::cerr << "not a usable font: " << fontFile.getFullPathName() << "\n";
        return 1;
    }

    constexpr juce::juce_wchar unmappedCode = 0x10fffd; // private use, never in a text font
    const auto missingOutline = outlineOf (*source, unmappedCode);
    const auto missingAdvance = advanceOf (*source, unmappedCode);
    const auto spaceAdvance = advanceOf (*source, ' ');

    juce::CustomTypeface result;
    result.setCharacteristics (typefaceName, source->getAscent(), false, false, ' ');

    int numMissing = 0;

    for (auto c = firstCode; c <= lastCode; ++c)
    {
        if (isControlCode (c))
        {
            result.addGlyph (c, {}, 0.0f);
        }
        else if (c != ' ' && isMissing (*source, c, missingOutline, missingAdvance))
        {
            result.addGlyph (c, {}, spaceAdvance);
            ++numMissing;
        }
        else
        {
            result.addGlyph (c, outlineOf (*source, c), advanceOf (*source, c));
        }
    }

    juce::MemoryOutputStream stream;

    if (! result.writeToStream (stream))
    {
        std::cerr << "cannot serialise the typeface\n";
        return 1;
    }

    if (! outputFile.getParentDirectory().createDirectory()
        || ! outputFile.replaceWithData (stream.getData(), stream.getDataSize()))
    {
        std::cerr << "cannot write " << outputFile.getFullPathName() << "\n";
        return 1;
    }

    std::cout << outputFile.getFileName() << ": " << stream.getDataSize() << " bytes, ascent "
              << source->getAscent() << ", " << numMissing << " codes not in the font\n";
    return 0;
}
