#include "core/StateXml.h"

#include <cmath>

namespace StateXml
{
namespace
{
// An upper bound on element nesting; a state element has no children at all.
constexpr int maxMarkupOpenings = 1000;

constexpr juce::uint32 xmlChunkMagic = 0x21324356;
} // namespace

bool isAcceptableText (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return false;

    int openings = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<' && ++openings > maxMarkupOpenings)
            return false;

    return true;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (! isAcceptableText (text))
        return {};

    return juce::XmlDocument (text).getDocumentElement();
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

    return juce::String::createStringFromData (data.getData(), (int) data.getSize());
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

bool hasStateTag (const juce::XmlElement& xml)
{
    return xml.getTagName().equalsIgnoreCase (tagName);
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
