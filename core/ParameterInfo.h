#pragma once

// The twelve automatable parameters: their records, curves and the Type-to-mode rule.
// Plain C++ so the engine can hold the records by value.

enum ParameterIndex
{
    mixIndex = 0,
    preDelayIndex,
    decayIndex,
    sizeIndex,
    widthIndex,
    modRateIndex,
    modDepthIndex,
    lowEQFreqIndex,
    lowEQGainIndex,
    highEQFreqIndex,
    highEQGainIndex,
    typeIndex,
    numParameters
};

enum CurveKind
{
    linearCurve = 0,
    skewedCurve = 1,
    bipolarSkewedCurve = 2,
    scaledCurve = 3,
    taperCurve = 4
};

enum PlateMode
{
    chromeMode = 0,
    steelMode,
    cobaltMode,
    brassMode,
    copperMode,
    aluminumMode,
    unobtaniumMode,
    osmiumMode,
    adamantiumMode,
    titaniumMode,
    radiumMode,
    lithiumMode,
    numPlateModes
};

struct ParameterInfo
{
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    float plainValue = -10000.0f;     // marker: not set yet
    float normalisedValue = -1.0f;    // marker: the first assignment always takes effect
    int curveKind = linearCurve;
    float skew = 1.0f;
    float taperX[5] {};
    float taperY[5] {};
    const char* name = "";
    const char* unit = "";
};

// Fills the record of parameter `index` (range, curve, taper, name, unit) and sets the markers.
void initParameterInfo (ParameterInfo& info, int index);

// plainValue := curve (normalisedValue).
void toPlain (ParameterInfo& info);

// The normalised value of a plain value, clamped to the record's range first (a NaN stays NaN).
float toNormalizedClamped (const ParameterInfo& info, float plain);

// Chooses the skew so that the normalised value 0.5 gives the plain value `mid`.
void setSkewFromMidpoint (ParameterInfo& info, float mid);

// The normalised value of the record's default (the inverse curve, unclamped).
float defaultNormalized (const ParameterInfo& info);

// The mode number a Type plain value (0 to 24) asks for: floor (p) − 1, at
// least 0. Numbers of 12 and above name no mode and fall back to Chrome, but a
// change between them still counts as a change of the request.
int requestedModeNumber (float typePlainValue) noexcept;

// Type's plain value to the PlateMode that runs: the requested number where it
// names a mode; anything outside the twelve bands selects Chrome.
int plateModeFromType (float typePlainValue) noexcept;

// "Chrome" … "Lithium"; an empty text outside 0 to 11.
const char* plateModeName (int mode);

// The host-facing parameter name ("Mix", "PreDelay", …); an empty text outside 0 to 11.
const char* parameterHostName (int index);
