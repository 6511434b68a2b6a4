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
    // Strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF). The framework's
    // strings size a copy by decoding and then copy the bytes, so a malformed or overlong
    // sequence makes it read or write past the end of a buffer.
    auto* s = reinterpret_cast<const unsigned char*> (text.toRawUTF8());

    while (*s != 0)
    {
        const unsigned lead = *s++;

        if (lead < 0x80)
            continue;

        int extra = 0;
        unsigned lo = 0x80, hi = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)      extra = 1;
        else if (lead == 0xe0)                 { extra = 2; lo = 0xa0; }
        else if (lead == 0xed)                 { extra = 2; hi = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef) extra = 2;
        else if (lead == 0xf0)                 { extra = 3; lo = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3) extra = 3;
        else if (lead == 0xf4)                 { extra = 3; hi = 0x8f; }
        else                                   return false;

        if (*s < lo || *s > hi)   // the end of the text fails here too
            return false;

        for (++s; --extra > 0; ++s)
            if (*s < 0x80 || *s > 0xbf)
                return false;
    }

    return true;
}

// Every hexadecimal character reference must end with ';': on any other character the
// framework's parser steps over it, and when that is the end of the text it reads on past it.
bool hexReferencesAreClosed (const char* raw)
{
    for (auto* p = std::strstr (raw, "&#"); p != nullptr; p = std::strstr (p + 2, "&#"))
    {
        if (p[2] != 'x' && p[2] != 'X')
            continue;

        auto* q = p + 3;
        while (juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *q) >= 0)
            ++q;

        if (*q != ';')
            return false;
    }

    return true;
}

bool isAcceptableText (const juce::String& text)
{
    // Malformed UTF-8 would let the framework's character iteration step past the end of the
    // text, so it is checked on the raw bytes before anything walks the characters.
    if (! isValidUtf8 (text) || ! hexReferencesAreClosed (text.toRawUTF8()))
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
    return name != nullptr ? *name : juce::String();
}

const juce::String* findAttribute (const juce::XmlElement& xml, juce::StringRef name)
{
    // A character reference outside Unicode decodes to bytes that are not UTF-8; such a value
    // counts as absent, since every string operation on it would be unsafe.
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        if (xml.getAttributeName (i).equalsIgnoreCase (name))
            return isValidUtf8 (xml.getAttributeValue (i)) ? &xml.getAttributeValue (i) : nullptr;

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
