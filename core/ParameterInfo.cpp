/*
 * Converts parameter values between the normalised 0 to 1 scale and plain units, and names
 * parameters and modes. initParameterInfo fills a record from the parameterSpecs table; after that
 * toPlain reads the record's normalisedValue and curve and writes plainValue, while
 * toNormalizedClamped and defaultNormalized go the other way through plainToNormalized. The curve
 * cases of the two directions have to stay inverses of each other, or a value would shift when it
 * is converted there and back.
 */
#include "core/ParameterInfo.h"

#include <algorithm>
#include <cmath>

namespace
{
struct ParameterSpec
{
    const char* hostName;
    const char* recordName;
    const char* recordUnit;
    float minimum, maximum, defaultValue;
    int curveKind;
    float skewMidpoint;   // used by the skewed kinds only
};

// A row's position is the parameter's index, which shortNames in HostParameter.cpp and the pending
// bits of EngineHandOff follow too. Type has to stay last, because applyPending relies on index
// order.
const ParameterSpec parameterSpecs[numParameters] = {
    { "Mix",        " Mix ",        " ",    0.0f,   100.0f,   100.0f,   linearCurve, 0.0f },
    { "PreDelay",   " PreDelay ",   " ms ", 0.0f,   500.0f,   0.0f,     skewedCurve, 100.0f },
    { "Decay",      " Decay ",      " s ",  0.5f,   30.0f,    3.0f,     taperCurve,  0.0f },
    { "Size",       " Size ",       " % ",  0.0f,   200.0f,   100.0f,   linearCurve, 0.0f },
    { "Width",      " Width ",      " % ",  0.0f,   200.0f,   100.0f,   linearCurve, 0.0f },
    { "ModRate",    " ModRate ",    " Hz ", 0.05f,  5.0f,     0.5f,     skewedCurve, 1.0f },
    { "ModDepth",   " ModDepth ",   " % ",  0.0f,   100.0f,   0.0f,     linearCurve, 0.0f },
    { "LowEQFreq",  " EQLowFreq ",  " Hz ", 20.0f,  2000.0f,  700.0f,   skewedCurve, 1000.0f },
    { "LowEQGain",  " EQLowGain ",  " dB ", -12.0f, 12.0f,    0.0f,     linearCurve, 0.0f },
    { "HighEQFreq", " EQHighFreq ", " Hz ", 200.0f, 20000.0f, 10000.0f, skewedCurve, 10000.0f },
    { "HighEQGain", " EQHighGain ", " dB ", -12.0f, 12.0f,    0.0f,     linearCurve, 0.0f },
    { "Type",       " Type ",       " ",    0.0f,   24.0f,    1.0f,     scaledCurve, 0.0f },
};

// Normalised positions and the plain seconds they map to. Both have to rise strictly, since the
// taper functions divide by the differences between neighbours.
const float decayTaperX[5] = { 0.5f, 0.76f, 0.82f, 0.88f, 0.94f };
const float decayTaperY[5] = { 3.0f, 6.0f, 9.0f, 13.5f, 20.0f };

const char* const plateModeNames[numPlateModes] = {
    "Chrome", "Steel", "Cobalt", "Brass", "Copper", "Aluminum",
    "Unobtanium", "Osmium", "Adamantium", "Titanium", "Radium", "Lithium"
};

// x^(1/s) as exp (ln x / s), and x itself for x <= 0 (keeps 0 exact and avoids ln 0).
float rootOfSkew (float x, float s)
{
    return x > 0.0f ? std::exp (std::log (x) / s) : x;
}

float taperToPlain (const ParameterInfo& p, float n)
{
    const float* x = p.taperX;
    const float* y = p.taperY;

    // Tested from the top, so one comparison per segment is enough. 0.79 lies between 0.76 and
    // 0.82 and gives 6 + 3 * 0.03 / 0.06 = 7.5 s.
    if (n > x[4]) return y[4] + (p.maximum - y[4]) * (n - x[4]) / (1.0f - x[4]);
    if (n > x[3]) return y[3] + (y[4] - y[3]) * (n - x[3]) / (x[4] - x[3]);
    if (n > x[2]) return y[2] + (y[3] - y[2]) * (n - x[2]) / (x[3] - x[2]);
    if (n > x[1]) return y[1] + (y[2] - y[1]) * (n - x[1]) / (x[2] - x[1]);
    if (n > x[0]) return y[0] + (y[1] - y[0]) * (n - x[0]) / (x[1] - x[0]);
    return p.minimum + (y[0] - p.minimum) * n / x[0];
}

float taperToNormalized (const ParameterInfo& p, float v)
{
    const float* x = p.taperX;
    const float* y = p.taperY;

    // The same segments with x and y swapped: 7.5 s gives 0.76 + 0.06 * 1.5 / 3 = 0.79.
    if (v > y[4]) return x[4] + (1.0f - x[4]) * (v - y[4]) / (p.maximum - y[4]);
    if (v > y[3]) return x[3] + (x[4] - x[3]) * (v - y[3]) / (y[4] - y[3]);
    if (v > y[2]) return x[2] + (x[3] - x[2]) * (v - y[2]) / (y[3] - y[2]);
    if (v > y[1]) return x[1] + (x[2] - x[1]) * (v - y[1]) / (y[2] - y[1]);
    if (v > y[0]) return x[0] + (x[1] - x[0]) * (v - y[0]) / (y[1] - y[0]);
    return x[0] * (v - p.minimum) / (y[0] - p.minimum);
}

float plainToNormalized (const ParameterInfo& p, float v)
{
    const float lo = p.minimum, hi = p.maximum;

    switch (p.curveKind)
    {
        case skewedCurve:
            // v must not be below the minimum: pow of a negative base with a fractional exponent
            // is NaN. toNormalizedClamped ensures this by clamping first.
            return std::pow ((v - lo) / (hi - lo), p.skew);

        case bipolarSkewedCurve:
        {
            // Both signs are scaled by the maximum, so this kind needs a range that is symmetric
            // about 0.
            const float b = v / hi;
            return v >= 0.0f ? 0.5f + 0.5f * std::pow (b, p.skew)
                             : 0.5f - 0.5f * std::pow (-b, p.skew);
        }

        case taperCurve:
            return taperToNormalized (p, v);

        case linearCurve:
        case scaledCurve:
        default:
            return (v - lo) / (hi - lo);
    }
}
} // namespace

void initParameterInfo (ParameterInfo& info, int index)
{
    if (index < 0 || index >= numParameters)
        return;

    const auto& spec = parameterSpecs[index];

    // Clears what an earlier set-up may have left in the record, such as taper points.
    info = ParameterInfo {};
    info.minimum = spec.minimum;
    info.maximum = spec.maximum;
    info.defaultValue = spec.defaultValue;
    info.curveKind = spec.curveKind;
    info.name = spec.recordName;
    info.unit = spec.recordUnit;

    if (spec.curveKind == taperCurve)
    {
        for (int i = 0; i < 5; ++i)
        {
            info.taperX[i] = decayTaperX[i];
            info.taperY[i] = decayTaperY[i];
        }
    }

    if (spec.curveKind == skewedCurve)
        setSkewFromMidpoint (info, spec.skewMidpoint);
}

void toPlain (ParameterInfo& info)
{
    const float n = info.normalisedValue;
    const float lo = info.minimum, hi = info.maximum;

    switch (info.curveKind)
    {
        case linearCurve:
            info.plainValue = lo + (hi - lo) * n;
            break;

        case skewedCurve:
            info.plainValue = lo + (hi - lo) * rootOfSkew (n, info.skew);
            break;

        case bipolarSkewedCurve:
            if (n > 0.5f)
                info.plainValue = hi * rootOfSkew ((n - 0.5f) * 2.0f, info.skew);
            else if (n < 0.5f)
                info.plainValue = -hi * rootOfSkew ((0.5f - n) * 2.0f, info.skew);
            else
                info.plainValue = 0.0f;
            break;

        case scaledCurve:
            // The minimum is not added, so this is the inverse of plainToNormalized only for a
            // range that starts at 0, as Type's does.
            info.plainValue = (hi - lo) * n;
            break;

        case taperCurve:
            info.plainValue = taperToPlain (info, n);
            break;

        default:
            break;
    }
}

float toNormalizedClamped (const ParameterInfo& info, float plain)
{
    float v = plain;

    if (v < info.minimum)
        v = info.minimum;
    else if (v > info.maximum)
        v = info.maximum;

    return plainToNormalized (info, v);
}

void setSkewFromMidpoint (ParameterInfo& info, float mid)
{
    // Solves ((mid - minimum) / (maximum - minimum)) ^ skew = 0.5, so that mid sits at the centre
    // of the control. PreDelay, with midpoint 100 of 500, gets ln 0.5 / ln 0.2 = 0.431. mid has to
    // lie strictly between the ends, where the logarithm is finite and not 0.
    if (info.maximum > info.minimum)
        info.skew = std::log (0.5f) / std::log ((mid - info.minimum) / (info.maximum - info.minimum));
}

float defaultNormalized (const ParameterInfo& info)
{
    return plainToNormalized (info, info.defaultValue);
}

int requestedModeNumber (float typePlainValue) noexcept
{
    // Taken on a value kept inside a range where the conversion to int is
    // defined; a non-finite value asks for Chrome.
    const float bounded = std::isfinite (typePlainValue) ? std::clamp (typePlainValue, -1.0f, 1000.0f) : 0.0f;
    // Type 3.9 has floor 3 and gives mode 2; Type 0 and Type 1 both give 0, since max lifts the
    // -1.
    return std::max (0, (int) std::floor (bounded) - 1);
}

int plateModeFromType (float typePlainValue) noexcept
{
    const int k = requestedModeNumber (typePlainValue);
    // Numbers past the end of the list fall back to Chrome: Type 24 asks for 23.
    return k < numPlateModes ? k : chromeMode;
}

const char* plateModeName (int mode)
{
    return (mode >= 0 && mode < numPlateModes) ? plateModeNames[mode] : "";
}

const char* parameterHostName (int index)
{
    return (index >= 0 && index < numParameters) ? parameterSpecs[index].hostName : "";
}
