#pragma once

#include <atomic>

#include "core/ParameterInfo.h"
#include "dsp/AlignedBuffer.h"
#include "dsp/DelayLine.h"
#include "dsp/LineMemory.h"
#include "dsp/DenormalOffset.h"
#include "dsp/Filters.h"
#include "dsp/HalfBandResampler.h"
#include "dsp/NoiseSeed.h"
#include "dsp/PairRotation.h"
#include "dsp/SineLfo.h"

// All reverb state of one plug-in instance: the parameter records, the current
// plate mode and its rates, the values derived from the parameters, and every
// delay line, filter, oscillator, resampler and block buffer of the networks.
// The mode models (engine/modes/) read and write these members directly.
struct ModeDescription;

class PlateEngine
{
public:
    PlateEngine();
    ~PlateEngine();

    PlateEngine (const PlateEngine&) = delete;
    PlateEngine& operator= (const PlateEngine&) = delete;

    //==============================================================================
    // Parameters
    ParameterInfo parameters[numParameters];

    // Ignores non-finite values, clamps to [0, 1], drops a value equal to the
    // stored one; otherwise stores it, derives the plain value and applies it.
    void setParameterNormalized (int index, float value);
    float getDefaultNormalized (int index) const;

    // Recomputes what parameter `index` governs from its plain value.
    void parameterChanged (int index);

    // Follows a new host rate (a no-op when unchanged; rates of 0 or below are ignored).
    void setSampleRate (int rate);

    // Clears the audio state and brings the network lines to their working sizes.
    void reset();

    // The rate classes: a host rate above 50000 Hz takes the high-rate class
    // (128-sample host blocks, processHighRate); 50000 Hz itself is normal.
    static bool isHighRateClass (float hostRate) noexcept { return hostRate > 50000.0f; }

    // The network's rate: full-rate modes run at the host rate (half of it in
    // the high-rate class), the others at half (a quarter).
    static float internalRateFor (bool fullRate, float hostRate) noexcept
    {
        const bool high = isHighRateClass (hostRate);
        return fullRate ? (high ? hostRate * 0.5f : hostRate) : (high ? hostRate * 0.25f : hostRate * 0.5f);
    }

    // internalRate and networkBlock (64 full-rate, 32 otherwise) for the current host rate.
    void applyRateClass (bool fullRate) noexcept
    {
        internalRate = internalRateFor (fullRate, hostRate);
        networkBlock = fullRate ? 64.0f : 32.0f;
    }

    // The plain value a derivation should use: the record's value once the record
    // has been set, its default before that (so the start markers never reach a design).
    float plainValueOf (int index) const noexcept;

    //==============================================================================
    // Mode and rates
    std::atomic<bool> modeReady { false };   // raised with release, tested with acquire
    int mode = 0;
    int lastMode = 0;
    bool highRate = false;
    float hostRate = 48000.0f;
    float internalRate = 24000.0f;
    float networkBlock = 32.0f;
    int hostBlockPos = 0;
    int hostBlockLength = 64;   // the host block the framing is currently counting

    //==============================================================================
    // Values derived from the parameters
    float wetLevel = 1.0f, dryLevel = 0.0f;
    float preDelaySamples = 2.0f;
    float decaySeconds = 3.0f;
    float sizeFactor = 1.0f;
    float widthTerms[4] { 1.0f, 0.0f, 1.0f, 0.0f };
    float modDepthTerms[4] {};
    float lowShelfFreq = 700.0f, lowShelfGain = 1.0f;
    float highShelfFreq = 10000.0f, highShelfGain = 1.0f;

    // Smoothing
    float sampleSmoothing = 0.0f;
    float blockSmoothing = 0.0f;
    float widthSplitCoefficient = 0.0f;
    float wetGain = 0.0f, dryGain = 0.0f;
    float modDepthSmoothed[4] {};

    //==============================================================================
    // Per-mode constants (prepareMode, setSize, setDecay)
    float preEmphasisCorner = 3183.0f;
    float diffuserGain = 0.75f, diffuserLateGain = 0.618f;
    float crossoverLow = 0.0f, crossoverMid = 0.0f, crossoverHigh = 0.0f;
    float toneLowCoefficient = 0.0f, toneHighCoefficient = 0.0f;
    float feedbackScale = 0.35355338f;
    float noiseDepth = 0.0f, saturationTrim = 1.0f, noiseFilterCoefficient = 0.0f;

    float lineLength[32] {};
    int lineDelay[32] {};
    float lineLengthSum = 0.0f;
    float diffuserLengthL[10] {}, diffuserLengthR[10] {};
    int diffuserDelayL[10] {}, diffuserDelayR[10] {};
    int chainSumL[10] {}, chainSumR[10] {};
    float modulatedTapBase[32] {};
    int segmentATap[32] {}, segmentBTap[32] {};

    float decayTopTime = 0.0f, decayUpperTime = 0.0f, decayLowTime = 0.0f;
    float toneLowGain = 1.0f, toneMidGain = 1.0f, toneHighGain = 1.0f;
    float decayLowGain[32] {}, decayMidGain[32] {}, decayUpperRatio[32] {}, decayTopRatio[32] {};
    float outputNormaliser = 1.0f;

    // The mode and internal rate the delay lines' circulating lengths were
    // fitted to (a change of either comes with a reset, which clears the lines).
    const ModeDescription* fittedMode = nullptr;
    float fittedRate = 0.0f;
    // Whether the lines' circles together outgrow a core's cache, so that each
    // network block asks for the runs of the next one ahead of time (a hint
    // that changes no value; lines that stay in the cache do better without).
    bool prefetchLines = true;
    bool fitLinesToReach = true;   // off: every line circulates through its whole allocation
    bool wideVectors = true;       // off: the four-lane kernels run even where the processor has eight lanes
    bool vectorKernels = true;     // off: the recursive stages run line by line and stage after stage through
                                   // the plain block operations, the form every kernel is held to

    // When set, this description runs in place of the current mode's model
    // (for trying a network shape that no mode has yet).
    const ModeDescription* descriptionOverride = nullptr;

    //==============================================================================
    // DSP objects
    LineMemory lineMemory;   // the delay lines' memory: declared before them, it outlives them
    ModDelayLine preDelayLines[2];
    ModDelayLine diffuserLines[20];
    ModDelayLine segmentB[32];
    ModDelayLine segmentA[32];
    BlockBiquad peakingFilters[2];
    OnePoleLowpass crossoverStates[3][32];
    OnePoleLowpass toneStates[4];
    OnePoleLowpass widthStates[2];
    FirstOrderFilter highShelf[2], lowShelf[2], preEmphasis[2], deEmphasis[2];
    SineLfo sineLfos[4];
    HalfBandResampler resamplers[16];
    DenormalOffset denormalOffsets[2];
    FirstOrderFilter dispersionFilters[8192];
    OnePoleLowpass noiseFilterStates[2];
    NoiseSeed noiseSeed;
    PairRotation pairRotations[16];   // one per adjacent line pair; reset() leaves them alone

    float designScratch[3] { 1.0f, 0.0f, 0.0f };
    float peakingScratch[5] { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };

    //==============================================================================
    // Block buffers (16-byte aligned, zeroed)
    AlignedBuffer hostBuffers[2];       // 128 each
    AlignedBuffer tapBuffers[2];        // 64
    AlignedBuffer diffuserOutputs[20];  // 64
    AlignedBuffer scratchBuffers[6];    // 128
    AlignedBuffer lineBuffers[34];      // 64: T_0..T_31, then the wet pair
    AlignedBuffer widthBands[4];        // 128
    AlignedBuffer noiseBuffers[2];      // 128: the filtered modulation noise of each side

    static constexpr int wetPairLeft = 32, wetPairRight = 33;

    void allocateScratchBuffers();
    void placeDelayLines();
    void releaseScratchBuffers();

private:
    void applyMix (float plain);
    void applyPreDelay();
    void applyWidth (float plain);
    void applyModRate();
    void applyModDepth();
    void designLowShelf();
    void designHighShelf();
    void designEmphasis();
    void computeSmoothingCoefficients();
    void switchMode (float typePlain);
};
