#pragma once

// One automatable parameter: its range, curve and current value. The records live inside the
// engine; the processor reads and writes them by index.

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

struct ParameterInfo
{
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    float plainValue = -10000.0f;
    float normalisedValue = -1.0f;
    int curveKind = linearCurve;
    float skew = 1.0f;
    float taperX[5] {};
    float taperY[5] {};
    const char* name = " ";
    const char* unit = " ";
};

void initParameterInfo (ParameterInfo& info, int index);
void toPlain (ParameterInfo& info);
float toNormalizedClamped (const ParameterInfo& info, float plain);
void setSkewFromMidpoint (ParameterInfo& info, float mid);
float defaultNormalized (const ParameterInfo& info);

constexpr int numPlateModes = 12;
int plateModeFromType (float typePlainValue);
const char* plateModeName (int mode);
