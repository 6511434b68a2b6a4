/*
 * Turns normalised parameter values into the gains, filter coefficients, LFO rates and delay
 * lengths of the reverb, and owns the memory its delay lines use. A value enters through
 * setParameterNormalized, is converted to plain units, and parameterChanged hands it to an apply
 * or design method or to a mode function that receives the whole engine. Several results also
 * depend on the host or internal rate, so setSampleRate stores the rates, clears the audio state
 * and derives them again. A type change goes through switchMode, which resets before it prepares
 * the mode.
 */
#include "PlateEngine.h"

#include <algorithm>
#include <cmath>

#include "dsp/Designs.h"
#include "modes/ModeDispatch.h"

namespace
{
    constexpr float halfPi = 3.14159265358979f * 0.5f;

    // Buffer sizes: everything at the host rate holds 128 floats, everything at the internal rate 64.
    constexpr int hostRateFloats = 128;
    constexpr int internalRateFloats = 64;

    // Network line sizes at construction and once the engine has been reset.
    // Some modes' longer taps pass the end of their line at some sizes and
    // rates; the masked read then takes the sample at the delay modulo the
    // line's length, and that wrap is part of those modes' sound.
    constexpr int preDelayLineSize = 65000;
    constexpr int diffuserLineSize = 32000;
    constexpr int segmentBBuiltSize = 64000;
    constexpr int segmentABuiltSize = 32000;
    constexpr int segmentBShortLines = 32000;   // lines 0 to 15
    constexpr int segmentBLongLines = 64000;    // lines 16 to 31
    constexpr int segmentALines = 16000;

    // Both tables are geometric, with a constant factor of about 0.852 here and 1.174 below.
    // Entries at the same index multiply to about 1, as in 0.618034 * 1.618034, so a change to one
    // table should be matched in the other.
    const float modDepthRatios[4] { 1.0f, 0.85179967f, 0.72556263f, 0.618034f };
    const float lfoRateRatios[4] { 1.0f, 1.173985f, 1.3782408f, 1.618034f };

    bool isValidIndex (int index) noexcept { return index >= 0 && index < numParameters; }
}

//==============================================================================
PlateEngine::PlateEngine()
{
    modeReady.store (false, std::memory_order_relaxed);
    mode = 0;
    lastMode = 0;

    allocateScratchBuffers();

    hostRate = 48000.0f;
    internalRate = 24000.0f;
    networkBlock = 32.0f;

    for (auto& line : preDelayLines)  line.resize (preDelayLineSize);
    for (auto& line : segmentB)       line.resize (segmentBBuiltSize);
    for (auto& line : segmentA)       line.resize (segmentABuiltSize);

    for (int j = 0; j < 10; ++j)
    {
        diffuserLines[j].resize (diffuserLineSize);
        diffuserLines[10 + j].resize (diffuserLineSize);
    }

    placeDelayLines();

    // plainValueOf falls back on these records further down, so they have to be filled before the
    // first apply or design call.
    for (int i = 0; i < numParameters; ++i)
        initParameterInfo (parameters[i], i);

    decaySeconds = 3.0f;
    sizeFactor = 1.0f;
    hostBlockPos = 0;

    computeSmoothingCoefficients();

    // Until the owner applies the parameters, everything they govern follows
    // their defaults (plainValueOf), so no design ever sees the start markers.
    applyMix (plainValueOf (mixIndex));
    applyWidth (plainValueOf (widthIndex));
    // Decibels become a linear factor: 0 gives 1, 6 gives about 2 and -20 gives 0.1. Gains and
    // frequencies are all stored before the two designs, which read them from the members.
    lowShelfGain = std::pow (10.0f, plainValueOf (lowEQGainIndex) / 20.0f);
    highShelfGain = std::pow (10.0f, plainValueOf (highEQGainIndex) / 20.0f);
    lowShelfFreq = plainValueOf (lowEQFreqIndex);
    highShelfFreq = plainValueOf (highEQFreqIndex);
    designLowShelf();
    designHighShelf();
    decaySeconds = plainValueOf (decayIndex);
    sizeFactor = plainValueOf (sizeIndex) * 0.01f;

    mode = 0;
    prepareMode (*this);
}

PlateEngine::~PlateEngine()
{
    releaseScratchBuffers();
}

// Every line gets its place in lineMemory, sized for the allocation reset()
// gives it: a line built longer keeps a buffer of its own until the first
// reset moves it in, and from then on no reset allocates.
void PlateEngine::placeDelayLines()
{
    struct Place { ModDelayLine* line; int floats; };
    // Needs room for one entry per line added below, so it has to grow with the line arrays.
    Place places[86];
    int count = 0;
    std::size_t total = 0;
    const auto add = [&] (ModDelayLine& line, int longest)
    {
        places[count++] = { &line, ModDelayLine::storageFor (longest) };
        total += static_cast<std::size_t> (places[count - 1].floats);
    };

    for (auto& line : preDelayLines) add (line, preDelayLineSize);
    for (auto& line : diffuserLines) add (line, diffuserLineSize);
    // The lines built longer than reset() leaves them come last: their part
    // stays untouched (not resident) until that first reset.
    for (int k = 16; k < 32; ++k) add (segmentB[k], segmentBLongLines);
    for (int k = 0; k < 16; ++k) add (segmentB[k], segmentBShortLines);
    for (auto& line : segmentA) add (line, segmentALines);

    // Without the shared block no line is attached, and each one stays with the storage its resize
    // gave it.
    if (! lineMemory.allocate (total))
        return;

    float* next = lineMemory.get();
    for (int i = 0; i < count; ++i)
    {
        places[i].line->attach (next, places[i].floats);
        next += places[i].floats;
    }
}

// A buffer group added here also needs its line in releaseScratchBuffers and in reset, which
// zeroes all seven groups.
void PlateEngine::allocateScratchBuffers()
{
    for (auto& b : hostBuffers)     b.allocate (hostRateFloats);
    for (auto& b : tapBuffers)      b.allocate (internalRateFloats);
    for (auto& b : diffuserOutputs) b.allocate (internalRateFloats);
    for (auto& b : scratchBuffers)  b.allocate (hostRateFloats);
    for (auto& b : lineBuffers)     b.allocate (internalRateFloats);
    for (auto& b : widthBands)      b.allocate (hostRateFloats);
    for (auto& b : noiseBuffers)    b.allocate (hostRateFloats);
}

void PlateEngine::releaseScratchBuffers()
{
    for (auto& b : hostBuffers)     b.release();
    for (auto& b : tapBuffers)      b.release();
    for (auto& b : diffuserOutputs) b.release();
    for (auto& b : scratchBuffers)  b.release();
    for (auto& b : lineBuffers)     b.release();
    for (auto& b : widthBands)      b.release();
    for (auto& b : noiseBuffers)    b.release();
}

//==============================================================================
void PlateEngine::setParameterNormalized (int index, float value)
{
    // NaN has to be turned away before the clamp, which would let it through. Infinities are
    // ignored too, not clamped to an end of the range.
    if (! isValidIndex (index) || ! std::isfinite (value))
        return;

    value = std::clamp (value, 0.0f, 1.0f);
    auto& info = parameters[index];

    // Stops a repeated value from redoing the work, which for the type parameter would mean a full
    // reset. A negative normalisedValue marks a parameter as unset, and no clamped value equals
    // it, so a first call with 0 still takes effect.
    if (value == info.normalisedValue)
        return;

    info.normalisedValue = value;
    toPlain (info);
    parameterChanged (index);
}

float PlateEngine::getDefaultNormalized (int index) const
{
    return isValidIndex (index) ? defaultNormalized (parameters[index]) : 0.0f;
}

// Does no range check, so the caller must pass a valid index.
float PlateEngine::plainValueOf (int index) const noexcept
{
    const auto& info = parameters[index];
    const bool hasBeenSet = info.normalisedValue >= 0.0f && std::isfinite (info.plainValue);
    return hasBeenSet ? info.plainValue : info.defaultValue;
}

void PlateEngine::parameterChanged (int index)
{
    if (! isValidIndex (index))
        return;

    const float p = plainValueOf (index);

    switch (index)
    {
        case mixIndex:        applyMix (p); break;
        case preDelayIndex:   applyPreDelay(); break;
        // The member is stored before the call because setDecay receives just the engine, not the
        // new value.
        case decayIndex:      decaySeconds = p; setDecay (*this); break;
        case sizeIndex:       sizeFactor = p * 0.01f; setSize (*this, sizeFactor); break;
        case widthIndex:      applyWidth (p); break;
        case modRateIndex:    applyModRate(); break;
        case modDepthIndex:   applyModDepth(); break;
        case lowEQFreqIndex:  lowShelfFreq = p; designLowShelf(); break;
        case lowEQGainIndex:  lowShelfGain = std::pow (10.0f, p / 20.0f); designLowShelf(); break;
        case highEQFreqIndex: highShelfFreq = p; designHighShelf(); break;
        case highEQGainIndex: highShelfGain = std::pow (10.0f, p / 20.0f); designHighShelf(); break;
        case typeIndex:       switchMode (p); break;
        default: break;
    }
}

// Equal-power crossfade: the squares of the two levels add up to 1. At 0 the output is all dry, at
// 50 both levels are about 0.707, and at 100 it is all wet.
void PlateEngine::applyMix (float plain)
{
    const float theta = plain * 0.01f * 3.14159265358979f * 0.5f;
    wetLevel = std::sin (theta);
    dryLevel = std::cos (theta);
}

// The result counts samples at the internal rate, so it must be renewed when that rate changes. 20
// ms at 24000 Hz gives 480 + 2 = 482.
void PlateEngine::applyPreDelay()
{
    preDelaySamples = plainValueOf (preDelayIndex) * internalRate / 1000.0f + 2.0f;
}

// At 0 all four terms are about 0.707, and at 100 they are 1, 0, 1, 0. Above 100 the clamp holds
// three of them still while term 1 goes negative: 150 would give an angle of 112.5 degrees and a
// term of about -0.38.
void PlateEngine::applyWidth (float plain)
{
    const float w = plain / 100.0f;
    const float a = std::min (w, 1.0f);
    const float thetaA = (a * 0.5f + 0.5f) * halfPi;
    const float thetaW = (w * 0.5f + 0.5f) * halfPi;
    widthTerms[0] = std::sin (thetaA);
    widthTerms[1] = std::cos (thetaW);
    widthTerms[2] = std::sin (thetaA);
    widthTerms[3] = std::cos (thetaA);
}

void PlateEngine::applyModRate()
{
    const float rate = plainValueOf (modRateIndex);
    // One thirty-second of the internal rate, so 24000 Hz gives 750 LFO steps per second. This
    // matches the starting networkBlock of 32.
    const float controlRate = internalRate * 0.03125f;

    for (int i = 0; i < 4; ++i)
        sineLfos[i].setRate (rate * lfoRateRatios[i], controlRate);
}

void PlateEngine::applyModDepth()
{
    // Scales with the ratio of the two rates, so either one changing calls for a new depth. Full
    // depth at 24000 over 48000 gives 64, and the four terms become about 64, 54.5, 46.4 and 39.6.
    const float depth = plainValueOf (modDepthIndex) * 0.01f * 128.0f * internalRate / hostRate;

    for (int i = 0; i < 4; ++i)
        modDepthTerms[i] = depth * modDepthRatios[i];
}

void PlateEngine::designLowShelf()
{
    // designScratch is shared with the high shelf and emphasis designs, so the result is copied to
    // both channels before another design overwrites it. The gain of the opposite side is held at
    // 1.
    designShelf (designScratch, lowShelfFreq, lowShelfGain, 1.0f, hostRate);
    lowShelf[0].copyCoefficients (designScratch);
    lowShelf[1].copyCoefficients (designScratch);
}

void PlateEngine::designHighShelf()
{
    designShelf (designScratch, highShelfFreq, 1.0f, highShelfGain, hostRate);
    highShelf[0].copyCoefficients (designScratch);
    highShelf[1].copyCoefficients (designScratch);
}

void PlateEngine::designEmphasis()
{
    // Both filters take the same c, so a change of corner or host rate moves them together.
    const float c = designOnePole (designScratch, preEmphasisCorner, hostRate);

    for (int ch = 0; ch < 2; ++ch)
    {
        preEmphasis[ch].setCoefficients (0.0f, c, 1.0f);
        deEmphasis[ch].setCoefficients (c, 1.0f, 0.0f);
    }
}

void PlateEngine::computeSmoothingCoefficients()
{
    sampleSmoothing = smoothingCoefficientFromMs (50.0f, hostRate);
    // Steps once per network block instead of once per sample, so its rate is 24000 / 32 = 750 at
    // the start. The time stays 50 ms, as for the per-sample coefficient.
    blockSmoothing = smoothingCoefficientFromMs (50.0f, internalRate / networkBlock);
    widthSplitCoefficient = smoothingCoefficientFromHz (700.0f, hostRate);
}

//==============================================================================
void PlateEngine::switchMode (float typePlain)
{
    const int k = requestedModeNumber (typePlain);

    // Only a new mode number lowers the flag. The reset and the preparation below run either way.
    if (k != lastMode)
    {
        lastMode = k;
        modeReady.store (false, std::memory_order_release);
    }

    mode = plateModeFromType (typePlain);

    // Clearing first keeps the tail of the previous mode out of the new one.
    reset();
    prepareMode (*this);
}

void PlateEngine::setSampleRate (int rate)
{
    if (rate <= 0)
        return;

    const float r = static_cast<float> (rate);
    // An unchanged rate returns before the reset, so repeating the call does not cut off a
    // sounding tail.
    if (r == hostRate)
        return;

    hostRate = r;
    highRate = isHighRateClass (r);
    // Depends on the current mode as well as on the host rate. It is set before the calls below
    // because they read it.
    internalRate = internalRateFor (isFullRateMode (*this), r);

    reset();
    designEmphasis();
    followRate (*this);

    designPeaking (peakingScratch, 200.0f, 0.707f, 5.5f, hostRate);
    peakingFilters[0].setCoefficients (peakingScratch);
    peakingFilters[1].setCoefficients (peakingScratch);

    // Replays the stored values through the dispatcher. setParameterNormalized would return early
    // here, since the values themselves have not changed.
    parameterChanged (sizeIndex);
    parameterChanged (modRateIndex);
    applyModDepth();

    highShelfFreq = plainValueOf (highEQFreqIndex);
    highShelfGain = std::pow (10.0f, plainValueOf (highEQGainIndex) / 20.0f);
    designHighShelf();
    lowShelfFreq = plainValueOf (lowEQFreqIndex);
    lowShelfGain = std::pow (10.0f, plainValueOf (lowEQGainIndex) / 20.0f);
    designLowShelf();

    applyPreDelay();
    computeSmoothingCoefficients();
}

// Wipes the audio history and brings the segment lines back to their standard sizes. The parameter
// records and the gains, frequencies and levels derived from them are left as they are.
void PlateEngine::reset()
{
    for (auto& line : segmentA) line.clear();
    for (auto& line : segmentB) line.clear();

    for (auto& stage : crossoverStates)
        for (auto& state : stage)
            state.reset();

    for (auto& line : diffuserLines)  line.clear();
    for (auto& line : preDelayLines)  line.clear();

    for (int ch = 0; ch < 2; ++ch)
    {
        highShelf[ch].reset();
        lowShelf[ch].reset();
        preEmphasis[ch].reset();
        deEmphasis[ch].reset();
    }

    for (auto& state : toneStates) state.reset();

    // Runs on each reset, so the lines have the same sizes whatever they were before: the first 16
    // of segment B are short, the other 16 long.
    for (int k = 0; k < 16; ++k)  segmentB[k].resize (segmentBShortLines);
    for (int k = 16; k < 32; ++k) segmentB[k].resize (segmentBLongLines);
    for (auto& line : segmentA)   line.resize (segmentALines);

    for (int i = 0; i < 512; ++i)
        dispersionFilters[i].reset();

    for (auto& r : resamplers) r.reset();

    for (auto& b : hostBuffers)     b.zero();
    for (auto& b : tapBuffers)      b.zero();
    for (auto& b : widthBands)      b.zero();
    for (auto& b : noiseBuffers)    b.zero();
    for (auto& b : lineBuffers)     b.zero();
    for (auto& b : diffuserOutputs) b.zero();
    for (auto& b : scratchBuffers)  b.zero();
}
