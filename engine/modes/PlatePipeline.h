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

// The last step of the feedback mixing on each adjacent line pair (T_2p, T_2p+1):
// swap them, leave them, or rotate them by pairRotationAngle (pairRotations).
enum class PairStep { swap, none, rotate };

struct PeakingSettings
{
    bool enabled = false;
    float frequency = 1000.0f, q = 0.707f, gainDb = 0.0f;
};

// Every value has a neutral default, so a default-constructed description is
// a safe (if plain) network and a field a mode leaves out changes nothing:
// no trim, no noise, no peaking filter, no dispersion, no injection.
float halfPlusHalfSizeScale (float s, float internalRate) noexcept;   // (s + 1)·0.5·internalRate/48000
const DecayTables& neutralDecayTables() noexcept;                    // every band decays in the Decay time

struct ModeDescription
{
    // Rate class: full-rate networks run at the host rate (half of it above 50 kHz)
    // in 64-sample blocks, the others at half (a quarter) in 32-sample blocks.
    bool fullRate = false;
    int numLines = 16;             // 16 or 32
    bool twoSegments = true;       // segment A in front of segment B
    bool monoInput = false;        // 0.5·L + 0.5·R into both pre-delay lines
    float wetGain = 1.0f;          // W

    // setSize: factor = sizeScale (s, internalRate), the line length scale including internalRate/48000.
    float (*sizeScale) (float s, float internalRate) = halfPlusHalfSizeScale;
    float ratio = 100.0f, baseLength = 16000.0f, subtractedBlock = 0.0f;
    int lineDelayShortening = 0;   // lineDelay[k] = ⌊L_k⌋ − this (0 in most modes)
    int diffuserLineStep = 2;      // allpass delays from lines step·j (left) and step·j + 1 (right)
    void (*buildTapTables) (PlateEngine&) = nullptr;   // two-segment modes; none: the paired rule

    const DecayTables* decayTables = nullptr;   // none: neutralDecayTables()
    float normaliserConstant = 1.0f;
    // The normaliser k·√(lineLengthSum/115800) taken as the quotient of two
    // roots over 3·internalRate, which rounds differently in the last bits.
    bool normaliserAtInternalRate = false;

    float crossoverLowHz = 360.0f, crossoverMidHz = 3600.0f, crossoverHighHz = 8617.0f;
    float toneLowHz = 300.0f, toneHighHz = 3600.0f;
    int dispersionStagesLeft = 0, dispersionStagesRight = 0;
    int highRateDispersionOmitted[2] {};   // stages the left and right chains leave out above 50 kHz
    float dispersionCornerHz = 200.0f;
    // The corner is designed at this multiple of internalRate; 0 takes the rate
    // class's rule: twice internalRate in half-rate modes, internalRate itself
    // in full-rate modes.
    float dispersionRateFactor = 0.0f;
    float preEmphasisCorner = 3183.0f;
    float diffuserGain = 0.75f;
    int numLfos = 2;               // 2 or 4

    // Injection: the diffusion stage (1..10) whose output line k receives, 0
    // (or anything outside 1..10) for none. Two-segment modes add it to the
    // segment-A read (a line without injection bypasses segment A);
    // single-segment modes add it inside segment B at the chain sum of that stage.
    signed char injectionStage[32] {};

    int tapLineLeft = 1, tapLineRight = 0;   // lines feeding the wet pair
    PairStep pairStep = PairStep::swap;
    float pairRotationAngle = 0.0f;          // radians, for PairStep::rotate

    float noiseDepth = 0.0f;       // full-rate modes
    float saturationTrim = 1.0f;   // 1 means none
    PeakingSettings peaking;

    // Resamplers of a full-rate mode above 50 kHz (left; right is the next one).
    int fullRateDecimator = 2, fullRateInterpolator = 8;
};

// The diffusion stage line k of d takes, or 0 where it takes none.
inline int injectedStage (const ModeDescription& d, int line) noexcept
{
    const int stage = d.injectionStage[line];
    return stage >= 1 && stage <= 10 ? stage : 0;
}

// The five mode operations, written once for every description.
void preparePlateMode (PlateEngine&, const ModeDescription&);
void setPlateSize (PlateEngine&, const ModeDescription&, float sizeFactor);
void setPlateDecay (PlateEngine&, const ModeDescription&);
void processPlate (PlateEngine&, const ModeDescription&, bool highRateClass,
                   const float* const* inputs, float* const* outputs, int numSamples);

// The coefficients designed from the current rates (decay crossovers, output
// tone, dispersion and, in full-rate modes, the noise filter): set up by
// preparePlateMode and designed again after every host-rate change, so a mode
// sounds the same whichever came first. No allocation; filter states stay.
void designRateCoefficients (PlateEngine&, const ModeDescription&) noexcept;

// The paired tap-table rule of the 16-line two-segment modes: line 2j's segment-A
// tap is CL[j+2], line 2j+1's CL[j+2] + 1; segment B takes the rest of ⌊L_k⌋
// less `segmentBShortening`; the odd lines' modulated base uses CR.
void buildPairedTapTables (PlateEngine&, int segmentBShortening);

// The 4-line tap-table rule of the 32-line two-segment modes: line 4j + i's
// segment-A tap is CL[j+2] + (0, 1, 0, 3)[i]; segment B takes the rest of
// ⌊L_k⌋ less one network block (32); the modulated base uses CL for i = 0, 2
// and CR for i = 1, 3.
void buildFourLineTapTables (PlateEngine&);

// The rate at which a mode's dispersion corner is designed.
float dispersionDesignRate (const ModeDescription&, float internalRate) noexcept;

// The stages the left (side 0) or right (side 1) dispersion chain runs in the
// given rate class: the description's count, less what it omits above 50 kHz.
int dispersionStageCount (const ModeDescription&, int side, bool highRateClass) noexcept;

// Table entry i interpolated at d seconds, clamped to the table (d = 30 gives entry 30).
float lookUpDecayTable (const float (&table)[31], float seconds) noexcept;
