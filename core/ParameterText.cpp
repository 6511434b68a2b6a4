/*
 * Turns plain values into display text and typed text back into a normalised value. Display rounds
 * to fixed decimals or tens of hertz, so typing a shown text back can land on a slightly different
 * value.
 */
#include "core/ParameterText.h"

#include <cmath>

namespace
{
juce::String withDecimals (float value, int places, const char* suffix)
{
    return juce::String ((double) value, places) + suffix;
}

// Tens of hertz: 700 shows "700 Hz", 1234 shows "1230 Hz" (ties round to even).
juce::String frequencyText (float hz)
{
    const float tens = std::nearbyint (hz * 0.1f);
    return juce::String ((double) tens * 10.0) + " Hz";
}
} // namespace

juce::String parameterDisplayText (int index, float p)
{
    switch (index)
    {
        case mixIndex:        return withDecimals (p, 1, " % ");
        case preDelayIndex:   return withDecimals (p, 1, " ms ");
        case decayIndex:      return withDecimals (p, 1, " s ");
        case sizeIndex:       return withDecimals (p, 1, " % ");
        case widthIndex:      return withDecimals (p, 1, " % ");
        case modRateIndex:    return withDecimals (p, 2, " Hz ");
        case modDepthIndex:   return withDecimals (p, 1, " % ");
        case lowEQFreqIndex:  return frequencyText (p);
        case lowEQGainIndex:  return withDecimals (p, 1, " dB ");
        case highEQFreqIndex: return frequencyText (p);
        case highEQGainIndex: return withDecimals (p, 1, " dB ");
        // Shows the mode that runs: 3.7 floors to 3, less 1 is mode 2, "Cobalt", while 13 and
        // above show "Chrome".
        case typeIndex:       return plateModeName (plateModeFromType (p));
        default:              return {};
    }
}

const char* parameterUnitText (int index)
{
    switch (index)
    {
        case mixIndex:
        case sizeIndex:
        case widthIndex:
        case modDepthIndex:   return " %";
        case preDelayIndex:   return " ms";
        case decayIndex:      return " s";
        case modRateIndex:
        case lowEQFreqIndex:
        case highEQFreqIndex: return " Hz";
        case lowEQGainIndex:
        case highEQGainIndex: return " dB";
        default:              return "";
    }
}

float parseTypedValue (const ParameterInfo& info, const juce::String& unit, const juce::String& text)
{
    auto t = text.trimStart();

    // A trailing space, as in "5.0 ms ", prevents this match, but the scan below stops at the
    // first space anyway.
    if (unit.isNotEmpty() && t.endsWith (unit))
        t = t.dropLastCharacters (unit.length());

    // The scan below does not accept a plus, so one left in front would turn "+3" into 0.
    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    // Without a leading number, as in "abc", the section is empty and reads as 0, which is then
    // clamped into the range.
    const double v = t.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();
    return toNormalizedClamped (info, (float) v);
}
