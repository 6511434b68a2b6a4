#pragma once

#include <juce_core/juce_core.h>

#include "core/ParameterInfo.h"

// Display text of parameter `index` for its plain value ("100.0 % ", "700 Hz", "Chrome", …).
juce::String parameterDisplayText (int index, float plainValue);

// The unit that typed text may end with: " %", " ms", " s", " Hz", " dB"; "" for Type and others.
const char* parameterUnitText (int index);

// Typed text ("250 ms", "+ 3", "abc") to the record's normalised value, clamped to its range.
float parseTypedValue (const ParameterInfo& info, const juce::String& unit, const juce::String& text);
