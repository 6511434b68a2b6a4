#include "core/QuillmorPlate.h"

#include "core/StateXml.h"

// Host state, preset files and clipboard text: one XML element, applied two ways.

namespace
{
// The editor's size limits; a stored size outside them would open an unusable window.
constexpr int minEditorWidth = 550, maxEditorWidth = 1237;
constexpr int minEditorHeight = 290, maxEditorHeight = 652;

bool readBoolText (const juce::String& text)
{
    const auto c = text.trimStart()[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

juce::File presetBaseFolder()
{
   #if JUCE_WINDOWS
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
   #else
    // The common folder (/opt) is not writable by users on Linux; presets live per user.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #endif
}
} // namespace

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

void QuillmorPlate::buildStateXml (juce::XmlElement& xml)
{
    xml.setAttribute ("pluginVersion", quillmorPluginVersion);
    xml.setAttribute ("presetName", presetName);

    for (int i = 0; i < numParameters; ++i)
        xml.setAttribute (juce::Identifier (parameterHostName (i)), StateXml::numberText ((double) getParameter (i)));
}

void QuillmorPlate::applyStateXml (const juce::XmlElement& xml)
{
    applyStateAttributes (xml, StateXml::Attributes (xml));
}

void QuillmorPlate::applyStateAttributes (const juce::XmlElement& xml, const StateXml::Attributes& attributes)
{
    if (! StateXml::hasStateTag (xml))
        return;

    presetName = StateXml::readPresetName (attributes);

    for (int i = 0; i < numParameters; ++i)
        if (const auto value = StateXml::readNormalised (attributes, parameterHostName (i)))
            setParameter (i, *value);

    announceParameterChange();
}

void QuillmorPlate::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml (StateXml::tagName);
    buildStateXml (xml);
    xml.setAttribute ("mixLock", mixLock ? 1 : 0);
    xml.setAttribute ("uiWidth", uiWidth);
    xml.setAttribute ("uiHeight", uiHeight);
    StateXml::writeBinary (xml, destData);
}

void QuillmorPlate::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = StateXml::parseBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    const StateXml::Attributes attributes (*xml);
    applyStateAttributes (*xml, attributes);

    // The host restores, but its clients still need the restored values to show them and to
    // start automation from them: the LV2 client passes on only what it is told.
    if (StateXml::hasStateTag (*xml))
        for (int i = 0; i < numParameters; ++i)
            sendParamChangeMessageToListeners (i, getParameter (i));

    // The lock and the editor size are read whatever the element's tag is.
    const auto* lock = attributes.find ("mixLock");
    mixLock = lock != nullptr && readBoolText (*lock);

    if (const auto* width = attributes.find ("uiWidth"))
        uiWidth = juce::jlimit (minEditorWidth, maxEditorWidth, width->getIntValue());

    if (const auto* height = attributes.find ("uiHeight"))
        uiHeight = juce::jlimit (minEditorHeight, maxEditorHeight, height->getIntValue());
}

juce::String QuillmorPlate::presetToText()
{
    juce::XmlElement xml (StateXml::tagName);
    buildStateXml (xml);
    return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

void QuillmorPlate::applyPresetXml (const juce::XmlElement& xml)
{
    if (! StateXml::hasStateTag (xml))
        return;

    const StateXml::Attributes attributes (xml);
    presetName = StateXml::readPresetName (attributes);

    // Mix last, and only while the mix lock is off; the host hears of every value.
    auto applyOne = [this, &attributes] (int index)
    {
        beginParameterChangeGesture (index);
        const float value = StateXml::readNormalised (attributes, parameterHostName (index)).value_or (getParameter (index));
        setParameter (index, value);
        sendParamChangeMessageToListeners (index, value);
        endParameterChangeGesture (index);
    };

    for (int i = 1; i < numParameters; ++i)
        applyOne (i);

    if (! mixLock)
        applyOne (mixIndex);
}

void QuillmorPlate::presetFromText (const juce::String& text)
{
    // Clipboard text has the preset files' cap.
    if (text.getNumBytesAsUTF8() <= (size_t) StateXml::maxPresetTextBytes)
        applyPresetText (text);
}

void QuillmorPlate::applyPresetText (const juce::String& text)
{
    if (const auto xml = StateXml::parse (text))
        applyPresetXml (*xml);
}

bool QuillmorPlate::savePresetFile (const juce::File& file)
{
    juce::XmlElement xml (StateXml::tagName);
    buildStateXml (xml);
    return xml.writeTo (file, juce::XmlElement::TextFormat());
}

void QuillmorPlate::loadPresetFile (juce::File file)
{
    if (const auto text = StateXml::readPresetFileText (file))
        applyPresetText (*text);
}

juce::File QuillmorPlate::getPresetFolder (int kind) const
{
    static const char* const kinds[] = { "Factory", "User", "Designer" };
    const auto base = presetBaseFolder();

    if (kind < 0 || kind > 2 || base == juce::File())
        return {};

   #if JUCE_WINDOWS
    if (! base.isDirectory())
        return {};
   #endif
    // Elsewhere the base is the user's configuration folder, which a fresh account may not have
    // yet: the path is still given, and creating the preset folders creates it too.

    return base.getChildFile ("Quillmor DSP, LLC/QuillmorPlate/Presets").getChildFile (kinds[kind]);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
