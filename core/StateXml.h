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

// Text with a document type or entity declaration, or malformed UTF-8, is refused before
// parsing: the framework's parser expands entities recursively and resolves external entities
// from files, and its character iteration can step past the end of malformed UTF-8.
bool isAcceptableText (const juce::String& text);

bool isValidUtf8 (const juce::String& text);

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

// The attribute value whose name matches without regard to case.
const juce::String* findAttribute (const juce::XmlElement& xml, juce::StringRef name);

// The presetName attribute; empty when absent or not valid UTF-8.
juce::String readPresetName (const juce::XmlElement& xml);

// A normalised parameter value read from an attribute: nothing when absent or not finite,
// otherwise clamped to [0, 1].
std::optional<float> readNormalised (const juce::XmlElement& xml, juce::StringRef name);
} // namespace StateXml
