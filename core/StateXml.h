#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// Reading the state element from text that comes from outside (host blobs, preset files,
// the clipboard), and case-insensitive attribute access on it.
namespace StateXml
{
inline constexpr const char* tagName = "QuillmorPlate";
inline constexpr juce::int64 maxPresetFileBytes = 1 << 20;

// Text with a document type or entity declaration, malformed UTF-8 or an unclosed hexadecimal
// character reference is refused before parsing: the framework's parser expands entities
// recursively and resolves external entities from files, and on the other two it reads past
// the end of the text.
bool isAcceptableText (const juce::String& text);

// Strict UTF-8: no malformed, overlong or surrogate sequences.
bool isValidUtf8 (const juce::String& text);

// Clipboard text and preset files above this size are not read.
inline constexpr int maxPresetTextBytes = (int) maxPresetFileBytes;

// Longest preset name kept (in characters); a longer one is cut where it is read.
inline constexpr int maxPresetNameLength = 256;

// The document element of `text` with its attributes (children are not read), or nothing
// when the text is refused or malformed.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

// The text of a preset file, or nothing when it is missing, not a regular file or too large.
std::optional<juce::String> readPresetFileText (const juce::File& file);

// Host-state chunk: magic, length, UTF-8 text; nothing when the chunk is malformed.
std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes);

// Writes the chunk: magic, length, the element on one line without declaration, a zero byte.
void writeBinary (const juce::XmlElement& xml, juce::MemoryBlock& dest);

// A number in general notation with up to 20 significant digits ("0.5", "1", "0.041666667…").
juce::String numberText (double value);

bool hasStateTag (const juce::XmlElement& xml);

// The values of the attributes that the state reads (presetName, the twelve parameters, mixLock,
// uiWidth, uiHeight), names matched without regard to case, the first match of each kept.
// Collected in one pass: the framework walks its attribute list from the start on every
// indexed or named lookup, which made an element with thousands of attributes take minutes.
class Attributes
{
public:
    explicit Attributes (const juce::XmlElement& xml);

    // The value of a state attribute; nothing when absent, when not valid UTF-8, or when `name`
    // is not one of the names above.
    const juce::String* find (juce::StringRef name) const;

private:
    static constexpr int numNames = 16;
    juce::String found[numNames];
    bool present[numNames] {};
};

// The presetName attribute, cut to maxPresetNameLength; empty when absent or not valid UTF-8.
juce::String readPresetName (const Attributes& attributes);

// A normalised parameter value read from an attribute: nothing when absent, not a decimal
// number ("0x10", "", "1,5") or not finite, otherwise clamped to [0, 1].
std::optional<float> readNormalised (const Attributes& attributes, juce::StringRef name);

// Optional sign, digits with at most one decimal point, optional exponent; white space around.
bool isDecimalNumber (const juce::String& text);
} // namespace StateXml
