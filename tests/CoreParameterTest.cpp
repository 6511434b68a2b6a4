/*
 * Pins the conversions between a parameter's normalised value, its plain value and its text. The
 * curve tests fill a ParameterInfo through record(), set normalisedValue, run toPlain and read
 * plainValue back, then feed that to toNormalizedClamped for the return trip. The tests of
 * defaults, units and typed text go through a QuillmorPlate instead, so they also cover its
 * index-based calls. Expected texts are compared exactly, spaces included.
 */
#include <gtest/gtest.h>

#include "core/ParameterInfo.h"
#include "core/ParameterText.h"
#include "core/QuillmorPlate.h"

#include <cmath>
#include <limits>

// The index-based parameter calls used below are marked deprecated in JUCE; the matching end macro
// closes the last test.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
ParameterInfo record (int index)
{
    ParameterInfo info;
    initParameterInfo (info, index);
    return info;
}

// toPlain works in place, reading normalisedValue and writing plainValue, so the input has to be
// stored before the call.
float plainAt (int index, float normalised)
{
    auto info = record (index);
    info.normalisedValue = normalised;
    toPlain (info);
    return info.plainValue;
}
} // namespace

TEST (CoreParameters, DefaultsNamesAndTextsOfAFreshProcessor)
{
    struct Row { const char* hostName; float defaultNormalised; const char* text; };
    // Row i is checked against parameter i, so the rows must stay in index order. The trailing
    // space belongs to the text, except for the two EQ frequencies and Type.
    const Row rows[numParameters] = {
        { "Mix",        1.0f,        "100.0 % " },
        { "PreDelay",   0.0f,        "0.0 ms " },
        { "Decay",      0.5f,        "3.0 s " },
        { "Size",       0.5f,        "100.0 % " },
        { "Width",      0.5f,        "100.0 % " },
        { "ModRate",    0.36534455f, "0.50 Hz " },
        { "ModDepth",   0.0f,        "0.0 % " },
        { "LowEQFreq",  0.34877393f, "700 Hz" },
        { "LowEQGain",  0.5f,        "0.0 dB " },
        { "HighEQFreq", 0.5f,        "10000 Hz" },
        { "HighEQGain", 0.5f,        "0.0 dB " },
        { "Type",       1.0f / 24.0f, "Chrome" },
    };

    QuillmorPlate plate;

    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (rows[i].hostName);
        EXPECT_EQ (plate.getParameterName (i), rows[i].hostName);
        EXPECT_EQ (plate.getParameterID (i), rows[i].hostName);
        EXPECT_NEAR (plate.getParameterDefaultValue (i), rows[i].defaultNormalised, 1.0e-6f);
        EXPECT_EQ (plate.getParameter (i), plate.getParameterDefaultValue (i));
        EXPECT_EQ (plate.getParameterText (i), rows[i].text);
    }

    EXPECT_EQ (plate.getParameterName (numParameters), "");
    EXPECT_EQ (plate.getParameterName (-1), "");
}

TEST (CoreParameters, SkewsFollowFromTheMidpoints)
{
    // The skew puts the midpoint at normalised 0.5. For the pre-delay, 100 ms in a range of 0 to
    // 500 is a proportion of 0.2, and log 0.5 / log 0.2 gives 0.43068.
    EXPECT_FLOAT_EQ (record (preDelayIndex).skew, 0.43067655f);
    EXPECT_FLOAT_EQ (record (modRateIndex).skew, 0.41991591f);
    EXPECT_FLOAT_EQ (record (lowEQFreqIndex).skew, 0.98556459f);
    EXPECT_FLOAT_EQ (record (highEQFreqIndex).skew, 0.98556459f);
    EXPECT_EQ (record (mixIndex).skew, 1.0f);

    // A range of no width has no proportion to take a logarithm of, since it would divide by zero;
    // the skew must come out as 1.
    auto flat = record (mixIndex);
    flat.maximum = flat.minimum;
    setSkewFromMidpoint (flat, 5.0f);
    EXPECT_EQ (flat.skew, 1.0f);
}

TEST (CoreParameters, CurvesMapKnownPoints)
{
    // Decay gets seven points because its slope changes along the way: 0.5 to 0.76 spans 3 s,
    // while the shorter step from 0.76 to 0.88 spans 7.5 s. A tolerance of zero demands the exact
    // float.
    struct Row { int index; float normalised; float plain; float tolerance; };
    const Row rows[] = {
        { decayIndex, 0.0f, 0.5f, 1.0e-6f },      { decayIndex, 0.5f, 3.0f, 1.0e-6f },
        { decayIndex, 0.76f, 6.0f, 1.0e-4f },     { decayIndex, 0.88f, 13.5f, 1.0e-4f },
        { decayIndex, 0.94f, 20.0f, 1.0e-4f },    { decayIndex, 0.97f, 25.0f, 1.0e-4f },
        { decayIndex, 1.0f, 30.0f, 1.0e-5f },
        { preDelayIndex, 0.5f, 100.0f, 1.0e-3f }, { preDelayIndex, 0.0f, 0.0f, 0.0f },
        { preDelayIndex, 1.0f, 500.0f, 1.0e-3f },
        { modRateIndex, 0.5f, 1.0f, 1.0e-5f },
        { lowEQFreqIndex, 0.5f, 1000.0f, 0.01f }, { highEQFreqIndex, 0.5f, 10000.0f, 0.1f },
        { mixIndex, 0.25f, 25.0f, 0.0f },         { lowEQGainIndex, 0.0f, -12.0f, 0.0f },
        { typeIndex, 0.5f, 12.0f, 0.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "index " << row.index << " n " << row.normalised);
        EXPECT_NEAR (plainAt (row.index, row.normalised), row.plain, row.tolerance);
    }
}

TEST (CoreParameters, InverseCurvesUndoTheCurvesAndClamp)
{
    for (int i = 0; i < numParameters; ++i)
    {
        auto info = record (i);

        // A step of 1/64 is exact in binary, so the loop lands on 1.0 itself and the upper end is
        // tested too.
        for (float n = 0.0f; n <= 1.0f; n += 1.0f / 64.0f)
        {
            SCOPED_TRACE (testing::Message() << "index " << i << " n " << n);
            info.normalisedValue = n;
            toPlain (info);
            EXPECT_NEAR (toNormalizedClamped (info, info.plainValue), n, 2.0e-5f);
        }

        EXPECT_EQ (toNormalizedClamped (info, info.minimum - 1000.0f), toNormalizedClamped (info, info.minimum));
        EXPECT_EQ (toNormalizedClamped (info, info.maximum + 1000.0f), toNormalizedClamped (info, info.maximum));
        // NaN comes through the clamp as NaN, so a caller that cannot use it has to check for it.
        EXPECT_TRUE (std::isnan (toNormalizedClamped (info, std::numeric_limits<float>::quiet_NaN())));
    }
}

TEST (CoreParameters, BipolarSkewedCurveIsSymmetric)
{
    ParameterInfo info;
    info.minimum = -10.0f;
    info.maximum = 10.0f;
    info.curveKind = bipolarSkewedCurve;
    info.skew = 0.5f;

    for (float n : { 0.0f, 0.1f, 0.3f, 0.5f, 0.8f, 1.0f })
    {
        info.normalisedValue = n;
        toPlain (info);
        const float up = info.plainValue;
        // Mirroring about 0.5 must flip only the sign: 0.3 and 0.7 give opposite plain values.
        // This overwrites plainValue, which is why the first result is kept in up.
        info.normalisedValue = 1.0f - n;
        toPlain (info);
        EXPECT_NEAR (up, -info.plainValue, 1.0e-5f);
        EXPECT_NEAR (toNormalizedClamped (info, up), n, 1.0e-5f);
    }
}

TEST (CoreParameters, TypeSelectsModesAndFallsBackToChrome)
{
    struct Row { float normalised; const char* name; };
    // The fraction is dropped, not rounded: 1.5 / 24 becomes plain 1.5 and stays Chrome, where
    // rounding up would give Steel. Plain 0 and values from 13 up fall back to Chrome.
    const Row rows[] = {
        { 0.0f, "Chrome" },         { 1.0f / 24.0f, "Chrome" },  { 2.0f / 24.0f, "Steel" },
        { 1.5f / 24.0f, "Chrome" }, { 7.0f / 24.0f, "Unobtanium" }, { 8.0f / 24.0f, "Osmium" }, { 12.0f / 24.0f, "Lithium" },
        { 13.0f / 24.0f, "Chrome" }, { 1.0f, "Chrome" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (parameterDisplayText (typeIndex, plainAt (typeIndex, row.normalised)), row.name) << row.normalised;

    // Modes count from 0 but Type values from 1, hence m + 1.
    for (int m = 0; m < numPlateModes; ++m)
        EXPECT_EQ (plateModeFromType (plainAt (typeIndex, (float) (m + 1) / 24.0f)), m);

    // No value converts to an index outside the twelve modes.
    const float inf = std::numeric_limits<float>::infinity();
    // Converting a float that does not fit an int is undefined in C++, so the range has to be
    // tested before the conversion.
    for (float plain : { -inf, inf, std::numeric_limits<float>::quiet_NaN(), -5.0f, 0.999f, 13.0f, 1.0e9f, 3.0e38f })
        EXPECT_EQ (plateModeFromType (plain), chromeMode) << plain;

    EXPECT_STREQ (plateModeName (12), "");
    EXPECT_STREQ (plateModeName (-1), "");
}

TEST (CoreParameters, DisplayTextFormatting)
{
    struct Row { int index; float plain; const char* text; };
    // EQ frequencies lose their last digit to rounding (1234 shows as 1230), and a small negative
    // gain keeps its sign when it rounds to zero.
    const Row rows[] = {
        { lowEQFreqIndex, 1234.0f, "1230 Hz" },  { lowEQFreqIndex, 20.0f, "20 Hz" },
        { highEQFreqIndex, 19996.0f, "20000 Hz" }, { highEQFreqIndex, 200.0f, "200 Hz" },
        { lowEQGainIndex, -0.04f, "-0.0 dB " },  { highEQGainIndex, 11.96f, "12.0 dB " },
        { modRateIndex, 4.999f, "5.00 Hz " },    { preDelayIndex, 250.04f, "250.0 ms " },
        { decayIndex, 29.99f, "30.0 s " },
    };

    for (const auto& row : rows)
        EXPECT_EQ (parameterDisplayText (row.index, row.plain), row.text) << row.index << " " << row.plain;
}

TEST (CoreParameters, UnitsAndTypedValues)
{
    QuillmorPlate plate;

    const char* units[numParameters] = { " %", " ms", " s", " %", " %", " Hz", " %", " Hz", " dB", " Hz", " dB", "" };
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (plate.getParameterUnit (i), units[i]);
    EXPECT_EQ (plate.getParameterUnit (12), "");

    struct Row { int index; const char* text; float expected; };
    // Text without a number reads as 0, which is 0.5 on the gain's range of -12 to 12 dB. Reading
    // stops at a comma: "50,5" counts as 50 of 200 %, so 0.25, whereas 50.5 would give 0.2525.
    const Row rows[] = {
        { preDelayIndex, "250 ms", toNormalizedClamped (record (preDelayIndex), 250.0f) },
        { decayIndex, "+ 3", 0.5f },
        { decayIndex, "  ++3 s", 0.5f },
        { lowEQGainIndex, "abc", 0.5f },
        { mixIndex, "999", 1.0f },
        { mixIndex, "100.0 % ", 1.0f },
        { mixIndex, "-5 %", 0.0f },
        { lowEQGainIndex, "-6 dB", 0.25f },
        { sizeIndex, "50,5", 0.25f },
        { typeIndex, "3", 3.0f / 24.0f },
    };

    for (const auto& row : rows)
        EXPECT_NEAR (plate.parseParameterText (row.index, row.text), row.expected, 1.0e-6f) << row.text;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
