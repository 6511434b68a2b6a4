#include "core/QuillmorPlate.h"

#include "editor/QuillmorPlateEditor.h"
#include "engine/modes/ModeDispatch.h"

QuillmorPlate::QuillmorPlate()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    for (int i = 0; i < numParameters; ++i)
        engine.setParameterNormalized (i, engine.getDefaultNormalized (i));
}

QuillmorPlate::~QuillmorPlate() = default;

bool QuillmorPlate::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int ins = layouts.getMainInputChannels();
    const int outs = layouts.getMainOutputChannels();
    return (ins == 1 && outs == 1) || (ins == 1 && outs == 2) || (ins == 2 && outs == 2);
}

void QuillmorPlate::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const float rate = (float) getSampleRate();
    engine.setSampleRate ((int) rate);

    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();
    const float* inputs[2] = { buffer.getReadPointer (0), buffer.getReadPointer (ins == 1 ? 0 : 1) };
    float* outputs[2] = { buffer.getWritePointer (0), buffer.getWritePointer (outs == 1 ? 0 : 1) };

    if (rate > 50000.0f)
        processHighRate (engine, inputs, outputs, buffer.getNumSamples());
    else
        processNormalRate (engine, inputs, outputs, buffer.getNumSamples());
}

juce::AudioProcessorEditor* QuillmorPlate::createEditor() { return new QuillmorPlateEditor (*this); }

const juce::String QuillmorPlate::getParameterName (int index)
{
    static const char* const names[numParameters] = { "Mix", "PreDelay", "Decay", "Size", "Width", "ModRate", "ModDepth",
                                                      "LowEQFreq", "LowEQGain", "HighEQFreq", "HighEQGain", "Type" };
    return (index >= 0 && index < numParameters) ? names[index] : "";
}

float QuillmorPlate::getParameter (int index)
{
    return (index >= 0 && index < numParameters) ? engine.parameters[index].normalisedValue : 0.0f;
}

const juce::String QuillmorPlate::getParameterText (int index)
{
    return (index >= 0 && index < numParameters) ? juce::String (engine.parameters[index].plainValue, 1) : juce::String();
}

void QuillmorPlate::setParameter (int index, float value)
{
    if (index < 0 || index >= numParameters || value == engine.parameters[index].normalisedValue)
        return;
    if (index == typeIndex)
    {
        const juce::ScopedLock sl (getCallbackLock());
        engine.setParameterNormalized (index, value);
    }
    else
    {
        engine.setParameterNormalized (index, value);
    }
    sendChangeMessage();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new QuillmorPlate(); }
