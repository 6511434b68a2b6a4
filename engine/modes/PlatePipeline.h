#pragma once

class PlateEngine;

// The shared plate network. Every mode is one ModeDescription: its values and
// the few places where its wiring differs. The pipeline stages are written
// once (PlatePipeline.cpp) and read the description as they run.

struct DecayTables
{
    // 31 entries each, one per whole second of Decay from 0 to 30 s.
    float top[31];        // decayTopTime
    float upper[31];      // decayUpperTime
    float low[31];        // decayLowTime
    float toneHigh[31];   // toneHighGain
    float toneMid[31];    // toneMidGain
    float toneLow[31];    // toneLowGain
};

enum class PairStep { swap, none };

struct PeakingSettings
{
    bool enabled;
    float frequency, q, gainDb;
};

struct ModeDescription
{
    // Rate class: full-rate networks run at the host rate (half of it above 50 kHz)
    // in 64-sample blocks, the others at half (a quarter) in 32-sample blocks.
    bool fullRate;
    int numLines;                  // 16 or 32
    bool twoSegments;              // segment A in front of segment B
    bool monoInput;                // 0.5·L + 0.5·R into both pre-delay lines
    float wetGain;                 // W

    // setSize: factor = sizeScale (s, internalRate), the line length scale including internalRate/48000.
    float (*sizeScale) (float s, float internalRate);
    float ratio, baseLength, subtractedBlock;
    int lineDelayShortening;       // lineDelay[k] = ⌊L_k⌋ − this (0 in most modes)
    int diffuserLineStep;          // allpass delays from lines step·j (left) and step·j + 1 (right)
    void (*buildTapTables) (PlateEngine&);   // two-segment modes only

    const DecayTables* decayTables;
    float normaliserConstant;

    float crossoverLowHz, crossoverMidHz, crossoverHighHz;
    float toneLowHz, toneHighHz;
    int dispersionStagesLeft, dispersionStagesRight;
    int highRateDispersionOmitted[2];   // stages the left and right chains leave out above 50 kHz (0: none)
    float dispersionCornerHz;
    float dispersionRateFactor;    // the corner is designed at this multiple of internalRate
    float preEmphasisCorner;
    float diffuserGain;
    int numLfos;                   // 2 or 4

    // Injection: the diffusion stage (1..10) whose output line k receives, 0 for none.
    // Two-segment modes add it to the segment-A read (a line without injection
    // bypasses segment A); single-segment modes add it inside segment B at the
    // chain sum of that stage.
    signed char injectionStage[32];

    int tapLineLeft, tapLineRight; // lines feeding the wet pair
    PairStep pairStep;

    float noiseDepth;              // full-rate modes
    float saturationTrim;          // 1 means none
    PeakingSettings peaking;

    // Resamplers of a full-rate mode above 50 kHz (left; right is the next one).
    int fullRateDecimator, fullRateInterpolator;
};

// The five mode operations, written once for every description.
void preparePlateMode (PlateEngine&, const ModeDescription&);
void setPlateSize (PlateEngine&, const ModeDescription&, float sizeFactor);
void setPlateDecay (PlateEngine&, const ModeDescription&);
void processPlate (PlateEngine&, const ModeDescription&, bool highRateClass,
                   const float* const* inputs, float* const* outputs, int numSamples);

// Scale helpers shared by several modes.
float halfPlusHalfSizeScale (float s, float internalRate) noexcept;   // (s + 1)·0.5

// The paired tap-table rule of the 16-line two-segment modes: line 2j's segment-A
// tap is CL[j+2], line 2j+1's CL[j+2] + 1; segment B takes the rest of ⌊L_k⌋
// less `segmentBShortening`; the odd lines' modulated base uses CR.
void buildPairedTapTables (PlateEngine&, int segmentBShortening);

// The 4-line tap-table rule of the 32-line two-segment modes: line 4j + i's
// segment-A tap is CL[j+2] + (0, 1, 0, 3)[i]; segment B takes the rest of
// ⌊L_k⌋ less one network block (32); the modulated base uses CL for i = 0, 2
// and CR for i = 1, 3.
void buildFourLineTapTables (PlateEngine&);

// Table entry i interpolated at d seconds, clamped to the table (d = 30 gives entry 30).
float lookUpDecayTable (const float (&table)[31], float seconds) noexcept;
