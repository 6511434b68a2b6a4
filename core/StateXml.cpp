#include "core/StateXml.h"

#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

namespace StateXml
{
namespace
{
constexpr juce::uint32 xmlChunkMagic = 0x21324356;
} // namespace

bool isValidUtf8 (const juce::String& text)
{
    // The byte length is taken with strlen: the framework's own count decodes characters and
    // stops short on malformed input.
    const char* raw = text.toRawUTF8();
    return juce::CharPointer_UTF8::isValidString (raw, (int) std::strlen (raw));
}

bool isAcceptableText (const juce::String& text)
{
    // Malformed UTF-8 would let the framework's character iteration step past the end of the
    // text, so it is checked on the raw bytes before anything walks the characters.
    if (! isValidUtf8 (text))
        return false;

    return ! (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"));
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (! isAcceptableText (text))
        return {};

    // Only the outer element is read: the state lives in its attributes, and the framework's
    // parser can loop forever on some child content (a processing instruction followed by
    // text) and recurses once per nesting level.
    return juce::XmlDocument (text).getDocumentElement (true);
}

std::optional<juce::String> readPresetFileText (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return std::nullopt;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    // Read through the stream with a cap: the size may change after the check, and special
    // files report no size at all.
    juce::MemoryBlock data;

    if (in.readIntoMemoryBlock (data, maxPresetFileBytes + 1) > (size_t) maxPresetFileBytes)
        return std::nullopt;

    // A zero byte past the end: the framework's decoding looks one byte beyond a file that
    // holds nothing but a byte order mark.
    const auto size = (int) data.getSize();
    data.append ("", 1);
    return juce::String::createStringFromData (data.getData(), size);
}

std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlChunkMagic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return {};

    return parse (juce::String::fromUTF8 (static_cast<const char*> (data) + 8,
                                          juce::jmin (sizeInBytes - 8, length)));
}

void writeBinary (const juce::XmlElement& xml, juce::MemoryBlock& dest)
{
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto length = text.getNumBytesAsUTF8();

    dest.setSize (8 + length + 1);
    auto* bytes = static_cast<char*> (dest.getData());
    const juce::uint32 header[2] = { juce::ByteOrder::swapIfBigEndian (xmlChunkMagic),
                                     juce::ByteOrder::swapIfBigEndian ((juce::uint32) length) };
    std::memcpy (bytes, header, sizeof (header));
    std::memcpy (bytes + 8, text.toRawUTF8(), length);
    bytes[8 + length] = 0;
}

juce::String numberText (double value)
{
    // The classic locale keeps the decimal point whatever locale the host has set.
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out.precision (20);
    out << value;
    return out.str();
}

bool hasStateTag (const juce::XmlElement& xml)
{
    return xml.getTagName().equalsIgnoreCase (tagName);
}

juce::String readPresetName (const juce::XmlElement& xml)
{
    const auto* name = findAttribute (xml, "presetName");

    // A character reference beyond the Unicode range decodes to bytes that are not UTF-8.
    return name != nullptr && isValidUtf8 (*name) ? *name : juce::String();
}

const juce::String* findAttribute (const juce::XmlElement& xml, juce::StringRef name)
{
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        if (xml.getAttributeName (i).equalsIgnoreCase (name))
            return &xml.getAttributeValue (i);

    return nullptr;
}

std::optional<float> readNormalised (const juce::XmlElement& xml, juce::StringRef name)
{
    const auto* text = findAttribute (xml, name);

    if (text == nullptr)
        return std::nullopt;

    const double v = text->getDoubleValue();

    if (! std::isfinite (v))
        return std::nullopt;

    return (float) juce::jlimit (0.0, 1.0, v);
}
} // namespace StateXml
