/*
 * Checks how the processor's state goes out to a host and comes back: exact round trips, the byte
 * layout of the chunk, tolerant reading of odd XML, rejection of malformed chunks and what
 * listeners are told. Tests take a chunk from getStateInformation or build one from XML text, hand
 * it to setStateInformation, and compare the processor with an unrestored one or with literal
 * values. The chunk helper repeats the framework's layout, so it must stay in step with the layout
 * test. Change messages arrive through the message loop, which has to run before they are counted.
 */
#include <gtest/gtest.h>

#include "core/QuillmorPlate.h"

#include <cstring>
#include <functional>

// JUCE marks the index-based parameter calls used throughout as deprecated.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// A host chunk as the framework writes it: magic, text length, text, zero byte.
juce::MemoryBlock chunk (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // writeInt is little-endian, so this number is stored as the bytes "VC2!"; the text length
    // follows at byte 4 and the text at byte 8.
    out.writeInt (0x21324356);
    out.writeInt ((int) xmlText.getNumBytesAsUTF8());
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte (0);
    return block;
}

void restore (QuillmorPlate& plate, const juce::MemoryBlock& block)
{
    plate.setStateInformation (block.getData(), (int) block.getSize());
}

// Includes values that a short decimal form would not bring back bit for bit, such as the largest
// float below 1, and both ends of the range. The last one, 5/24, selects mode 4.
const float unusualValues[numParameters] = { 0.1f, 0.123456789f, 0.97f, 0.333333343f, 0.0f, 1.0f,
                                             0.7071f, 0.01f, 0.99999994f, 0.25f, 0.6f, 5.0f / 24.0f };

void setUnusualValues (QuillmorPlate& plate)
{
    for (int i = 0; i < numParameters; ++i)
        plate.setParameter (i, unusualValues[i]);
}

struct Recorder : juce::AudioProcessorListener
{
    // Kept as text in order of arrival, so one comparison checks values, order and the absence of
    // gestures.
    juce::StringArray events;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.add ("set " + juce::String (index) + " " + juce::String (value));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + juce::String (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + juce::String (index)); }
};
} // namespace

TEST (StateHost, RoundTripBetweenTwoInstancesIsExact)
{
    QuillmorPlate source;
    setUnusualValues (source);
    // Contains characters that XML has to escape inside an attribute.
    source.presetName = "Wide <Hall> & \"Room\"";
    source.mixLock = true;
    source.uiWidth = 1000;
    source.uiHeight = 527;

    juce::MemoryBlock block;
    source.getStateInformation (block);

    QuillmorPlate copy;
    restore (copy, block);

    for (int i = 0; i < numParameters; ++i)
    {
        const float a = source.getParameter (i), b = copy.getParameter (i);
        // Compares the bits, since == would take 0 and -0 as equal.
        EXPECT_EQ (std::memcmp (&a, &b, sizeof (float)), 0) << "parameter " << i << ": " << a << " vs " << b;
        EXPECT_EQ (copy.getParameterText (i), source.getParameterText (i));
    }

    EXPECT_EQ (copy.getPresetName(), source.getPresetName());
    EXPECT_TRUE (copy.mixLock);
    EXPECT_EQ (copy.uiWidth, 1000);
    EXPECT_EQ (copy.uiHeight, 527);
    // The mode is derived from the 5/24 parameter, so this shows that restoring reaches the engine
    // and not just the stored number.
    EXPECT_EQ (copy.engine.mode, 4);
}

TEST (StateHost, ChunkLayoutAndAttributesOfAFreshInstance)
{
    QuillmorPlate plate;
    juce::MemoryBlock block;
    plate.getStateInformation (block);

    const auto* bytes = static_cast<const char*> (block.getData());
    // The reads below touch the eight header bytes, so a shorter block must stop the test here.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // Eight bytes of header plus the closing zero byte make the 9.
    EXPECT_EQ ((size_t) length + 9, block.getSize());
    EXPECT_EQ (bytes[8 + length], 0);

    const juce::String text (juce::CharPointer_UTF8 (bytes + 8), (size_t) length);
    EXPECT_TRUE (text.startsWith ("<QuillmorPlate pluginVersion=\"1.5.0dot25\" presetName=\"Default\" Mix=\"1\" PreDelay=\"0\" Decay=\"0.5\""));
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.endsWith ("mixLock=\"0\" uiWidth=\"825\" uiHeight=\"435\"/>"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    const char* order[] = { "pluginVersion", "presetName", "Mix", "PreDelay", "Decay", "Size", "Width", "ModRate",
                            "ModDepth", "LowEQFreq", "LowEQGain", "HighEQFreq", "HighEQGain", "Type",
                            "mixLock", "uiWidth", "uiHeight" };
    ASSERT_EQ (xml->getNumAttributes(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ (xml->getAttributeName (i), order[i]);
    // One twenty-fourth as a float, written with enough digits to read back as the same float.
    EXPECT_EQ (xml->getStringAttribute ("Type"), "0.041666667908430099487");
}

// How host state written by hand or by other versions is applied.
TEST (StateHost, AppliesTheElementAsTheHostRestoresIt)
{
    struct Case
    {
        const char* what;
        juce::String xml;
        // `before` had the same preparation as the restored instance but no restore, so a check
        // can ask what stayed the same.
        std::function<void (QuillmorPlate&, const QuillmorPlate& before)> check;
    };

    const auto unchangedParameters = [] (QuillmorPlate& p, const QuillmorPlate& before)
    {
        for (int i = 0; i < numParameters; ++i)
            EXPECT_EQ (p.getParameter (i), const_cast<QuillmorPlate&> (before).getParameter (i)) << i;
    };

    const Case cases[] = {
        { "tag and attribute names in another case",
          "<quillmorplate PRESETNAME=\"Low\" mix=\"0.25\" type=\"0.125\" MIXLOCK=\" no\" UIWIDTH=\"700\"/>",
          [] (QuillmorPlate& p, const QuillmorPlate&) {
              EXPECT_EQ (p.getPresetName(), "Low");
              EXPECT_EQ (p.getParameter (mixIndex), 0.25f);
              // 0.125 is 3/24 and gives mode 2, as 5/24 gives mode 4 above.
              EXPECT_EQ (p.engine.mode, 2);
              EXPECT_FALSE (p.mixLock);
              EXPECT_EQ (p.uiWidth, 700);
          } },
        { "another tag without attributes",
          "<SomethingElse/>",
          [=] (QuillmorPlate& p, const QuillmorPlate& before) {
              unchangedParameters (p, before);
              EXPECT_EQ (p.getPresetName(), "Before");
              // The lock was true before: a readable element without the attribute turns it off,
              // even under another tag, while an absent size keeps the old one.
              EXPECT_FALSE (p.mixLock);
              EXPECT_EQ (p.uiWidth, 900);
              EXPECT_EQ (p.uiHeight, 480);
          } },
        { "another tag still carries the lock and size",
          "<SomethingElse Mix=\"0.3\" presetName=\"X\" mixLock=\"1\" uiWidth=\"1100\" uiHeight=\"600\"/>",
          [=] (QuillmorPlate& p, const QuillmorPlate& before) {
              unchangedParameters (p, before);
              EXPECT_EQ (p.getPresetName(), "Before");
              EXPECT_TRUE (p.mixLock);
              EXPECT_EQ (p.uiWidth, 1100);
              EXPECT_EQ (p.uiHeight, 600);
          } },
        { "absent attributes keep values, absent name empties it",
          "<QuillmorPlate Decay=\"0.75\"/>",
          [] (QuillmorPlate& p, const QuillmorPlate&) {
              EXPECT_EQ (p.getPresetName(), "");
              EXPECT_EQ (p.getParameter (decayIndex), 0.75f);
              EXPECT_EQ (p.getParameter (mixIndex), 0.6f);
              EXPECT_FALSE (p.mixLock);
              EXPECT_EQ (p.uiWidth, 900);
          } },
        { "values that are not finite or not numbers change nothing, others are clamped",
          "<QuillmorPlate Mix=\"nan\" Size=\"inf\" Width=\"1e400\" Decay=\"-1e400\" PreDelay=\"1.5\" ModDepth=\"-0.5\" LowEQGain=\"abc\"/>",
          [] (QuillmorPlate& p, const QuillmorPlate&) {
              EXPECT_EQ (p.getParameter (mixIndex), 0.6f);
              EXPECT_EQ (p.getParameter (sizeIndex), 0.4f);
              EXPECT_EQ (p.getParameter (widthIndex), 0.5f);
              // -1e400 overflows to minus infinity, so it is dropped rather than clamped to 0; the
              // finite 1.5 and -0.5 are the ones that are clamped.
              EXPECT_EQ (p.getParameter (decayIndex), 0.5f);
              EXPECT_EQ (p.getParameter (preDelayIndex), 1.0f);
              EXPECT_EQ (p.getParameter (modDepthIndex), 0.0f);
              EXPECT_EQ (p.getParameter (lowEQGainIndex), 0.5f);
              for (int i = 0; i < numParameters; ++i)
                  EXPECT_TRUE (std::isfinite (p.engine.parameters[i].plainValue)) << i;
          } },
        { "text that is not a decimal number counts as absent; numbers may carry white space",
          "<QuillmorPlate Mix=\"0x10\" Width=\"\" Decay=\"1,5\" PreDelay=\"0.5e\" ModDepth=\" .25 \" LowEQGain=\"+2.5E-1\" HighEQGain=\"1.\"/>",
          [] (QuillmorPlate& p, const QuillmorPlate&) {
              // A parser that stops at the first odd character would read Mix as 0, Decay as 1 and
              // PreDelay as 0.5. Here the whole text has to be a number, so these parameters keep
              // their values.
              EXPECT_EQ (p.getParameter (mixIndex), 0.6f);
              EXPECT_EQ (p.getParameter (widthIndex), 0.5f);
              EXPECT_EQ (p.getParameter (decayIndex), 0.5f);
              EXPECT_EQ (p.getParameter (preDelayIndex), 0.0f);
              EXPECT_EQ (p.getParameter (modDepthIndex), 0.25f);
              EXPECT_EQ (p.getParameter (lowEQGainIndex), 0.25f);
              EXPECT_EQ (p.getParameter (highEQGainIndex), 1.0f);
          } },
        { "thousands of unknown attributes before the known ones; the first of two matches counts",
          [] {
              // Built by a lambda called on the spot. MIX and Mix both match without regard to
              // case; the first one gives 0.125.
              juce::MemoryOutputStream xml;
              xml << "<QuillmorPlate";
              for (int i = 0; i < 20000; ++i)
                  xml << " unknown" << i << "=\"" << i << "\"";
              xml << " MIX=\"0.125\" Mix=\"0.75\" presetname=\"Found\" uiwidth=\"1000\"/>";
              return xml.toString();
          }(),
          [] (QuillmorPlate& p, const QuillmorPlate&) {
              EXPECT_EQ (p.getParameter (mixIndex), 0.125f);
              EXPECT_EQ (p.getPresetName(), "Found");
              EXPECT_EQ (p.uiWidth, 1000);
          } },
        { "a very long preset name is cut",
          "<QuillmorPlate presetName=\"" + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 100000) + "\"/>",
          [] (QuillmorPlate& p, const QuillmorPlate&) {
              // The limit counts characters, not bytes: 256 two-byte characters take 512 bytes.
              EXPECT_EQ (p.getPresetName(), juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 256));
          } },
        { "editor size is kept within the editor's limits",
          "<QuillmorPlate uiWidth=\"100000\" uiHeight=\"-4\"/>",
          [] (QuillmorPlate& p, const QuillmorPlate&) {
              EXPECT_EQ (p.uiWidth, 1237);
              EXPECT_EQ (p.uiHeight, 290);
          } },
        { "a document type declaration is refused",
          "<!DOCTYPE q [<!ENTITY a \"aaaa\">]><QuillmorPlate presetName=\"&a;\" Mix=\"0\" mixLock=\"1\"/>",
          [=] (QuillmorPlate& p, const QuillmorPlate& before) {
              // Mix="0" stands in a well-formed element, yet the parameter stays at 0.6, as the
              // declaration before it is enough to refuse it.
              unchangedParameters (p, before);
              EXPECT_EQ (p.getPresetName(), "Before");
              EXPECT_TRUE (p.mixLock);
          } },
        { "child content is not read, however deep or odd",
          "<QuillmorPlate Mix=\"0\"><?\?>text" + juce::String::repeatedString ("<a>", 100000) + "</QuillmorPlate>",
          [] (QuillmorPlate& p, const QuillmorPlate&) { EXPECT_EQ (p.getParameter (mixIndex), 0.0f); } },
        { "malformed text",
          "<QuillmorPlate Mix=\"0\" presetName=\"Unclosed",
          [=] (QuillmorPlate& p, const QuillmorPlate& before) {
              // In the case above the root's start tag is complete and its attributes count. Here
              // that tag never closes, so even the finished Mix="0" is not applied.
              unchangedParameters (p, before);
              EXPECT_EQ (p.getPresetName(), "Before");
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QuillmorPlate before, plate;
        // Values not set here stay at their defaults, which is where the 0.5 expected for Decay,
        // Width and LowEQGain comes from. The lock starts as true so that clearing it can be seen.
        for (auto* p : { &before, &plate })
        {
            p->setParameter (mixIndex, 0.6f);
            p->setParameter (sizeIndex, 0.4f);
            p->presetName = "Before";
            p->uiWidth = 900;
            p->uiHeight = 480;
            p->mixLock = true;
        }
        restore (plate, chunk (c.xml));
        c.check (plate, before);
    }
}

TEST (StateHost, MalformedChunksChangeNothing)
{
    QuillmorPlate plate;
    plate.setParameter (mixIndex, 0.3f);
    plate.mixLock = true;

    auto good = chunk ("<QuillmorPlate Mix=\"0.9\" mixLock=\"0\"/>");
    auto badMagic = good;
    static_cast<char*> (badMagic.getData())[0] = 'X';
    auto zeroLength = good;
    // The text is 38 bytes long, so its length sits in byte 4 alone and clearing that byte makes
    // it 0.
    static_cast<char*> (zeroLength.getData())[4] = 0;
    auto negativeLength = good;
    // Byte 7 is the top byte of the little-endian length; 0x80 sets the sign bit.
    static_cast<juce::uint8*> (negativeLength.getData())[7] = 0x80;

    for (const auto* block : { &badMagic, &zeroLength, &negativeLength })
        restore (plate, *block);
    plate.setStateInformation (good.getData(), 8);
    plate.setStateInformation (nullptr, 0);

    EXPECT_EQ (plate.getParameter (mixIndex), 0.3f);
    EXPECT_TRUE (plate.mixLock);

    // A length beyond the block reads what is there.
    auto truncated = good;
    // Byte 5 counts in steps of 256, so the length becomes 38 + 4096 = 4134, far past the end of
    // the block.
    static_cast<juce::uint8*> (truncated.getData())[5] = 0x10;
    restore (plate, truncated);
    EXPECT_EQ (plate.getParameter (mixIndex), 0.9f);
    EXPECT_FALSE (plate.mixLock);
}

// The host's clients are told every restored value (the LV2 client passes on only what it is
// told), without gestures: nothing is being edited.
TEST (StateHost, RestoringTellsTheHostEveryValueWithoutGesturesAndPostsOneFinalChangeMessage)
{
    QuillmorPlate source;
    setUnusualValues (source);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    QuillmorPlate plate;
    Recorder recorder;
    plate.addListener (&recorder);

    struct Counter : juce::ChangeListener
    {
        int count = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    } counter;
    plate.addChangeListener (&counter);

    restore (plate, block);
    // Change messages are delivered asynchronously, and several posted before delivery arrive as
    // one callback.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    juce::StringArray expected;
    for (int i = 0; i < numParameters; ++i)
        expected.add ("set " + juce::String (i) + " " + juce::String (source.getParameter (i)));
    // Comparing the whole list also proves that there is no begin or end entry and that values
    // come in index order.
    EXPECT_EQ (recorder.events, expected);
    EXPECT_EQ (counter.count, 1);

    // A state with another root tag restores nothing and tells nothing.
    recorder.events.clear();
    juce::MemoryBlock other;
    // copyXmlToBinary writes the same kind of chunk, so the root tag is what keeps the parameters
    // from being restored.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), other);
    restore (plate, other);
    EXPECT_TRUE (recorder.events.isEmpty()) << recorder.events.joinIntoString (", ");

    // The same state again changes no value but still posts the final change message.
    restore (plate, block);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (counter.count, 2);

    // Both listeners are declared after plate and so destroyed before it, while plate holds plain
    // pointers to them.
    plate.removeChangeListener (&counter);
    plate.removeListener (&recorder);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
