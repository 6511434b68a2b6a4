#include "core/ParameterInfo.h"

#include <cmath>

// Placeholder table: every parameter linear over its range until the full model lands.
void initParameterInfo (ParameterInfo& info, int index)
{
    static const float ranges[numParameters][3] = {
        { 0, 100, 100 }, { 0, 500, 0 }, { 0.5f, 30, 3 }, { 0, 200, 100 }, { 0, 200, 100 }, { 0.05f, 5, 0.5f },
        { 0, 100, 0 },   { 20, 2000, 700 }, { -12, 12, 0 }, { 200, 20000, 10000 }, { -12, 12, 0 }, { 0, 24, 1 }
    };
    info = ParameterInfo {};
    if (index < 0 || index >= numParameters)
        return;
    info.minimum = ranges[index][0];
    info.maximum = ranges[index][1];
    info.defaultValue = ranges[index][2];
    info.curveKind = index == typeIndex ? scaledCurve : linearCurve;
}

void toPlain (ParameterInfo& info)
{
    const float n = info.normalisedValue;
    info.plainValue = info.curveKind == scaledCurve ? (info.maximum - info.minimum) * n
                                                    : info.minimum + (info.maximum - info.minimum) * n;
}

float toNormalizedClamped (const ParameterInfo& info, float plain)
{
    const float v = std::fmin (std::fmax (plain, info.minimum), info.maximum);
    return (v - info.minimum) / (info.maximum - info.minimum);
}

void setSkewFromMidpoint (ParameterInfo& info, float mid)
{
    if (info.maximum > info.minimum)
        info.skew = std::log (0.5f) / std::log ((mid - info.minimum) / (info.maximum - info.minimum));
}

float defaultNormalized (const ParameterInfo& info)
{
    return (info.defaultValue - info.minimum) / (info.maximum - info.minimum);
}

int plateModeFromType (float typePlainValue)
{
    const int k = (int) std::floor (typePlainValue) - 1;
    return (k >= 0 && k < numPlateModes) ? k : 0;
}

const char* plateModeName (int mode)
{
    static const char* const names[numPlateModes] = { "Chrome", "Steel", "Cobalt", "Brass", "Copper", "Aluminum",
                                                      "Unobtanium", "Osmium", "Adamantium", "Titanium", "Radium", "Lithium" };
    return (mode >= 0 && mode < numPlateModes) ? names[mode] : names[0];
}
