#include "core/QuillmorPlate.h"

#include "editor/QuillmorPlateEditor.h"
#include "engine/modes/ModeDispatch.h"
#include "core/ChangeRelay.h"
#include "core/HostParameter.h"
#include "core/ParameterText.h"
#include "core/ReverbTail.h"
#include "core/ThreadRoles.h"

#include <cmath>

namespace
{
// The three channel configurations: 1 in/1 out, 1 in/2 out, 2 in/2 out.
bool isAcceptedChannelPair (int numInputs, int numOutputs)
{
    return (numInputs == 1 && numOutputs == 1)
        || (numInputs == 1 && numOutputs == 2)
        || (numInputs == 2 && numOutputs == 2);
}

// Left/right channel pointers of a block: a single channel feeds (or receives) both sides.
struct ChannelMap
{
    const float* inputs[2] {};
    float* outputs[2] {};
    bool valid = false;
};

ChannelMap mapChannels (juce::AudioBuffer<float>& buffer, int numInputs, int numOutputs)
{
    ChannelMap map;
    const int available = buffer.getNumChannels();
    const int ins = juce::jmin (numInputs, available);
    const int outs = juce::jmin (numOutputs, available);

    if (ins < 1 || outs < 1)
        return map;

    map.inputs[0] = buffer.getReadPointer (0);
    map.inputs[1] = buffer.getReadPointer (ins == 1 ? 0 : 1);
    map.outputs[0] = buffer.getWritePointer (0);
    map.outputs[1] = buffer.getWritePointer (outs == 1 ? 0 : 1);
    map.valid = true;
    return map;
}

// Left then right per sample, so that with one output channel the right side's value remains.
void passThrough (const ChannelMap& map, int numSamples)
{
    const float* inL = map.inputs[0];
    const float* inR = map.inputs[1];
    float* outL = map.outputs[0];
    float* outR = map.outputs[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const float l = inL[i];
        const float r = inR[i];
        outL[i] = l;
        outR[i] = r;
    }
}
} // namespace

//==============================================================================
QuillmorPlate::QuillmorPlate()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    ThreadRoles::noteIfMessageThread();
    changeRelay = ChangeRelay::startFor (*this);

    for (int i = 0; i < numParameters; ++i)
        initParameterInfo (parameterShapes[i], i);

    // The clients use these instead of their legacy wrapper, whose texts and parsing are those
    // of the current value only.
    for (int i = 0; i < numParameters; ++i)
        addParameter (new HostParameter (*this, i));

    engine.setSampleRate (48000);

    // Every record starts at the marker −1, so all twelve defaults are applied, Type last.
    for (int i = 0; i < numParameters; ++i)
    {
        const float d = engine.getDefaultNormalized (i);

        if (! (d == handOff.value (i)))
        {
            setParameter (i, d);
        }
    }

    presetName = "Default";
    setLatencySamples (0);
    uiWidth = 825;
    uiHeight = 435;
    mixLock = false;
}

QuillmorPlate::~QuillmorPlate()
{
    // First of all: from here on no timer callback reaches this processor.
    changeRelay->detachAndRelease();
}

//==============================================================================
const juce::String QuillmorPlate::getName() const { return "QuillmorPlate"; }

void QuillmorPlate::prepareToPlay (double, int)
{
    {
        const EngineHandOff::ExclusiveAccess access (handOff);
        engine.reset();
    }

    handOff.setAudioRunning (true);

    // The LV2 client tells its host only of values it is told about, and it prepares the
    // processor once, when the host creates the instance (not on the audio thread): tell it
    // every value then, so the host's controls start from the real settings.
    if (wrapperType == wrapperType_LV2)
        for (int i = 0; i < numParameters; ++i)
            sendParamChangeMessageToListeners (i, getParameter (i));
}

void QuillmorPlate::releaseResources()
{
    handOff.setAudioRunning (false);
    handOff.applyPendingNow();
}

void QuillmorPlate::reset()
{
    // On the audio thread the next block clears the engine; elsewhere it is cleared at once.
    handOff.requestReset();

    if (! handOff.isAudioThread())
        handOff.applyPendingNow();
}

bool QuillmorPlate::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.inputBuses.size() != 1 || layouts.outputBuses.size() != 1)
        return false;

    return isAcceptedChannelPair (layouts.getMainInputChannelSet().size(),
                                  layouts.getMainOutputChannelSet().size());
}

void QuillmorPlate::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const ChannelMap map = mapChannels (buffer, getTotalNumInputChannels(), getTotalNumOutputChannels());

    // Takes the engine without waiting, and with it every change made since the last block.
    const EngineHandOff::BlockAccess block (handOff);

    if (! block.entered())
    {
        // Another thread is setting up a mode or resetting the engine.
        if (map.valid && n > 0)
            passThrough (map, n);
        return;
    }

    const float rate = (float) getSampleRate();
    engine.setSampleRate ((int) rate);

    if (! map.valid || n <= 0)
        return;

    if (! engine.modeReady.load (std::memory_order_acquire))
    {
        passThrough (map, n);
        return;
    }

    if (PlateEngine::isHighRateClass (rate))
        processHighRate (engine, map.inputs, map.outputs, n);
    else
        processNormalRate (engine, map.inputs, map.outputs, n);
}

void QuillmorPlate::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const ChannelMap map = mapChannels (buffer, getTotalNumInputChannels(), getTotalNumOutputChannels());

    if (map.valid)
        passThrough (map, buffer.getNumSamples());
}

const juce::String QuillmorPlate::getInputChannelName (int channelIndex) const  { return juce::String (channelIndex + 1); }
const juce::String QuillmorPlate::getOutputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
bool QuillmorPlate::isInputChannelStereoPair (int) const  { return true; }
bool QuillmorPlate::isOutputChannelStereoPair (int) const { return true; }

double QuillmorPlate::getTailLengthSeconds() const { return reverbTailUpperBoundSeconds(); }
bool QuillmorPlate::acceptsMidi() const  { return false; }
bool QuillmorPlate::producesMidi() const { return false; }

juce::AudioProcessorEditor* QuillmorPlate::createEditor()
{
    ThreadRoles::noteMessageThread();
    return new QuillmorPlateEditor (*this);
}
bool QuillmorPlate::hasEditor() const { return true; }

//==============================================================================
int QuillmorPlate::getNumParameters() { return numParameters; }

const juce::String QuillmorPlate::getParameterName (int index) { return parameterHostName (index); }

// Stable, letter-first identifiers so that hosts which key parameters by id (VST3, LV2)
// never see clashing or renumbered ids.
juce::String QuillmorPlate::getParameterID (int index) { return parameterHostName (index); }

float QuillmorPlate::getParameter (int index)
{
    if (index < 0 || index >= numParameters)
        return 0.0f;

    return handOff.value (index);
}

const juce::String QuillmorPlate::getParameterText (int index)
{
    if (index < 0 || index >= numParameters)
        return {};

    return getParameterTextFor (index, handOff.value (index));
}

juce::String QuillmorPlate::getParameterTextFor (int index, float normalisedValue) const
{
    if (index < 0 || index >= numParameters)
        return {};

    auto record = parameterShapes[index];
    record.normalisedValue = normalisedValue;
    toPlain (record);
    return parameterDisplayText (index, record.plainValue);
}

float QuillmorPlate::getParameterDefaultValue (int index)
{
    if (index < 0 || index >= numParameters)
        return 0.0f;

    return engine.getDefaultNormalized (index);
}

void QuillmorPlate::setParameter (int index, float newValue)
{
    if (index < 0 || index >= numParameters || ! std::isfinite (newValue))
        return;

    const float value = juce::jlimit (0.0f, 1.0f, newValue);

    if (! handOff.store (index, value))
        return;

    // A mode switch resets and sets up the engine: never on the audio thread when it comes from
    // elsewhere (blocks pass dry meanwhile). Any change reaches the engine at once while no audio
    // runs; otherwise the next block takes it.
    if (! handOff.isAudioThread() && (index == typeIndex || ! handOff.isAudioRunning()))
        handOff.applyPendingNow();

    announceParameterChange();
}

void QuillmorPlate::announceParameterChange()
{
    if (ThreadRoles::isMessageThread())
        sendChangeMessage();
    else
        changeRelay->markPending();
}

juce::String QuillmorPlate::getParameterUnit (int index) const { return parameterUnitText (index); }

float QuillmorPlate::parseParameterText (int index, const juce::String& text) const
{
    if (index < 0 || index >= numParameters)
        return 0.0f;

    return parseTypedValue (parameterShapes[index], parameterUnitText (index), text);
}

//==============================================================================
int QuillmorPlate::getNumPrograms() { return 0; }
int QuillmorPlate::getCurrentProgram() { return 0; }
void QuillmorPlate::setCurrentProgram (int) {}
const juce::String QuillmorPlate::getProgramName (int) { return {}; }
void QuillmorPlate::changeProgramName (int, const juce::String&) {}

juce::String QuillmorPlate::getPresetName() const { return presetName; }

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillmorPlate();
}
