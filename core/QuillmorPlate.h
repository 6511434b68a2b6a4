#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/PlateEngine.h"

// The audio processor the host adapter creates, one per insert. Placeholder: parameters are
// reported and audio goes through the mode dispatch.
class QuillmorPlate : public juce::AudioProcessor,
                      public juce::ChangeBroadcaster
{
public:
    QuillmorPlate();
    ~QuillmorPlate() override;

    const juce::String getName() const override { return "QuillmorPlate"; }
    void prepareToPlay (double, int) override { engine.reset(); }
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumParameters() override { return numParameters; }
    const juce::String getParameterName (int index) override;
    juce::String getParameterID (int index) override { return getParameterName (index); }
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    void setParameter (int index, float value) override;

    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    PlateEngine engine;
    juce::String presetName { "Default" };
    int uiWidth = 825;
    int uiHeight = 435;
    bool mixLock = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmorPlate)
};
