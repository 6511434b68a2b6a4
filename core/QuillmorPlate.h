#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/PlateEngine.h"
#include "core/EngineHandOff.h"
#include "core/ParameterInfo.h"
#include "core/PluginVersion.h"

class ChangeRelay;
namespace StateXml { class Attributes; }

// The audio processor the host adapter creates: owns the reverb engine, answers the host's
// callbacks, and carries the preset name, editor size and mix lock. Its index-based parameter
// functions are the one implementation of the parameters; the framework's clients reach them
// through twelve HostParameter objects.
class QuillmorPlate : public juce::AudioProcessor,
                      public juce::ChangeBroadcaster
{
public:
    QuillmorPlate();
    ~QuillmorPlate() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int estimatedBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    //==============================================================================
    // Parameters, index based: 0 Mix … 11 Type, normalised 0 to 1 on the host side.
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    using juce::AudioProcessor::getParameterName;
    juce::String getParameterID (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    using juce::AudioProcessor::getParameterText;
    float getParameterDefaultValue (int index) override;

    // The one way a parameter changes, from any thread (host, editor, state, presets): the value
    // of record changes at once; the engine takes it as EngineHandOff describes.
    void setParameter (int index, float newValue) override;

    // The text getParameterText gives, for any normalised value of parameter `index`.
    juce::String getParameterTextFor (int index, float normalisedValue) const;

    // Range, curve and default of parameter `index` (never changes).
    const ParameterInfo& getParameterShape (int index) const { return parameterShapes[index]; }

    // Unit text used to strip a typed unit (" %", " ms", …; "" for Type).
    juce::String getParameterUnit (int index) const;
    // Typed text to a normalised value, clamped to the parameter's range.
    float parseParameterText (int index, const juce::String& text) const;

    //==============================================================================
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    //==============================================================================
    // Host state, presets and clipboard (all share one XML element).
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void buildStateXml (juce::XmlElement& xml);
    void applyStateXml (const juce::XmlElement& xml);

    juce::String presetToText();
    void presetFromText (const juce::String& text);
    bool savePresetFile (const juce::File& file);
    void loadPresetFile (juce::File file);

    // 0 Factory, 1 User, 2 Designer; an empty path when the base folder does not exist.
    juce::File getPresetFolder (int kind) const;

    juce::String getPresetName() const;

    // The editor tells the host about its own parameter changes.
    using juce::AudioProcessor::sendParamChangeMessageToListeners;

    // Holds the engine for the calling thread (never the audio thread) with every pending change
    // applied, e.g. to read its state; blocks that start meanwhile pass through dry.
    EngineHandOff::ExclusiveAccess accessEngine() { return EngineHandOff::ExclusiveAccess (handOff); }

    //==============================================================================
    PlateEngine engine;
    juce::String presetName;
    int uiWidth = 825;
    int uiHeight = 435;
    bool mixLock = false;

private:
    void applyStateAttributes (const juce::XmlElement& xml, const StateXml::Attributes& attributes);
    void applyPresetXml (const juce::XmlElement& xml);
    void applyPresetText (const juce::String& text);
    void announceParameterChange();

    // Curves and ranges of the twelve parameters, never written after construction: texts are
    // made from these and the values of record, so reading them never races the audio thread.
    ParameterInfo parameterShapes[numParameters];

    EngineHandOff handOff { engine };

    // Posting a message from the audio thread would lock and may allocate; changes made off the
    // message thread are relayed from a message-thread timer instead.
    ChangeRelay* changeRelay = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmorPlate)
};
