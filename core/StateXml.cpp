#include "core/StateXml.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif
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

namespace
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
// Opened without blocking (a FIFO would wait for a writer for ever) and read only when it is a
// regular file: devices and pipes report no size and may never end.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t cap)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return std::nullopt;

    struct stat info {};
    std::optional<juce::MemoryBlock> result;

    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (juce::uint64) info.st_size <= cap)
    {
        // Read with the cap: the size may change after the check.
        juce::MemoryBlock data (cap + 1);
        size_t total = 0;

        for (;;)
        {
            const auto got = ::read (fd, static_cast<char*> (data.getData()) + total, cap + 1 - total);

            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;

            total += (size_t) got;
            if (total > cap)
                break;
        }

        if (total <= cap)
        {
            data.setSize (total);
            result = std::move (data);
        }
    }

    ::close (fd);
    return result;
}
#else
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t cap)
{
    if (! file.existsAsFile() || file.getSize() > (juce::int64) cap)
        return std::nullopt;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    juce::MemoryBlock data;

    if (in.readIntoMemoryBlock (data, (ssize_t) cap + 1) > cap)
        return std::nullopt;

    return data;
}
#endif
} // namespace

std::optional<juce::String> readPresetFileText (const juce::File& file)
{
    auto data = readRegularFile (file, (size_t) maxPresetFileBytes);

    if (! data)
        return std::nullopt;

    // A zero byte past the end: the framework's decoding looks one byte beyond a file that
    // holds nothing but a byte order mark.
    const auto size = (int) data->getSize();
    data->append ("", 1);
    return juce::String::createStringFromData (data->getData(), size);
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

namespace
{
const char* const stateAttributeNames[] = { "presetName", "Mix", "PreDelay", "Decay", "Size", "Width", "ModRate",
                                            "ModDepth", "LowEQFreq", "LowEQGain", "HighEQFreq", "HighEQGain", "Type",
                                            "mixLock", "uiWidth", "uiHeight" };

int stateAttributeSlot (juce::StringRef name)
{
    for (int i = 0; i < (int) std::size (stateAttributeNames); ++i)
        if (name.text.compareIgnoreCase (juce::CharPointer_UTF8 (stateAttributeNames[i])) == 0)
            return i;

    return -1;
}
} // namespace

Attributes::Attributes (const juce::XmlElement& xml)
{
    static_assert (std::size (stateAttributeNames) == numNames);

    // The framework offers attributes only by index or name, each lookup walking the list from
    // its start; on a copy, the first attribute is read and removed, which is constant time.
    juce::XmlElement copy (xml);

    for (int remaining = copy.getNumAttributes(); remaining > 0; --remaining)
    {
        const auto name = copy.getAttributeName (0);
        const int slot = stateAttributeSlot (name);

        if (slot >= 0 && ! present[slot])
        {
            present[slot] = true;
            found[slot] = copy.getAttributeValue (0);
        }

        copy.removeAttribute (juce::Identifier (name));
    }
}

const juce::String* Attributes::find (juce::StringRef name) const
{
    // A character reference outside Unicode decodes to bytes that are not UTF-8; such a value
    // counts as absent, since every string operation on it would be unsafe.
    const int slot = stateAttributeSlot (name);

    if (slot < 0 || ! present[slot] || ! isValidUtf8 (found[slot]))
        return nullptr;

    return &found[slot];
}

juce::String readPresetName (const Attributes& attributes)
{
    const auto* name = attributes.find ("presetName");
    return name != nullptr ? name->substring (0, maxPresetNameLength) : juce::String();
}

bool isDecimalNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    auto isDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };

    while (p.isWhitespace())
        ++p;

    if (*p == '+' || *p == '-')
        ++p;

    int digits = 0;
    while (isDigit (*p)) { ++p; ++digits; }

    if (*p == '.')
        for (++p; isDigit (*p); ++p)
            ++digits;

    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        if (! isDigit (*p))
            return false;

        while (isDigit (*p))
            ++p;
    }

    while (p.isWhitespace())
        ++p;

    return p.isEmpty();
}

std::optional<float> readNormalised (const Attributes& attributes, juce::StringRef name)
{
    const auto* text = attributes.find (name);

    if (text == nullptr || ! isDecimalNumber (*text))
        return std::nullopt;

    const double v = text->getDoubleValue();

    if (! std::isfinite (v))
        return std::nullopt;

    return (float) juce::jlimit (0.0, 1.0, v);
}
} // namespace StateXml
