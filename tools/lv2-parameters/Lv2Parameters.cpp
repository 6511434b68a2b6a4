// Rewrites the parameter descriptions in the LV2 bundle's dsp.ttl from the plug-in's own
// parameter objects, saying what the framework's Turtle writer leaves out or gets wrong:
// each parameter's symbol (what hosts such as jalv set it by), its unit, and Type's mode names
// at the numbers that select them (the writer puts them at normalised values on a plain range,
// and marks them with port properties, which the LV2 specification allows on ports only).
// A curve (Decay's taper, the skews) cannot be said: hosts show plain values on a straight scale.
//
//   QuillmorLv2Parameters <bundle>/dsp.ttl

#include <juce_events/juce_events.h>

#include "core/HostParameter.h"
#include "core/QuillmorPlate.h"

#include <cmath>
#include <cstdio>

namespace
{
juce::String number (double v)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.6g", v);
    return text;
}

const char* unitUri (const juce::String& label)
{
    if (label == "%")  return "units:pc";
    if (label == "ms") return "units:ms";
    if (label == "s")  return "units:s";
    if (label == "Hz") return "units:hz";
    if (label == "dB") return "units:db";
    return nullptr;
}

juce::String describe (const HostParameter& p)
{
    const auto& r = p.getNormalisableRange();
    const auto id = p.getParameterID();
    juce::String ttl;
    ttl << "plug:" << id << "\n"
        << "\ta lv2:Parameter ;\n"
        << "\trdfs:label \"" << p.getName (1024) << "\" ;\n"
        << "\tlv2:symbol \"" << id << "\" ;\n"
        << "\trdfs:range atom:Float ;\n";

    if (p.index == typeIndex)
    {
        // One entry per mode, at the number that selects it (mode m at m + 1).
        ttl << "\tlv2:default " << number (r.convertFrom0to1 (p.getDefaultValue())) << " ;\n"
            << "\tlv2:minimum 1 ;\n"
            << "\tlv2:maximum " << numPlateModes << " ;\n"
            << "\tlv2:scalePoint ";

        for (int mode = 0; mode < numPlateModes; ++mode)
        {
            const float value = (float) (mode + 1);
            ttl << (mode > 0 ? " , " : "") << "[\n"
                << "\t\trdfs:label \"" << p.getText (r.convertTo0to1 (value), 1024) << "\" ;\n"
                << "\t\trdf:value " << number (value) << " ;\n"
                << "\t]";
        }

        return ttl << " .\n\n";
    }

    ttl << "\tlv2:default " << number (r.convertFrom0to1 (p.getDefaultValue())) << " ;\n"
        << "\tlv2:minimum " << number (r.start) << " ;\n"
        << "\tlv2:maximum " << number (r.end);

    if (const auto* unit = unitUri (p.getLabel()))
        ttl << " ;\n\tunits:unit " << unit;

    return ttl << " .\n\n";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: QuillmorLv2Parameters <bundle>/dsp.ttl\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    auto text = file.loadFileAsString();

    QuillmorPlate plate;

    for (auto* parameter : plate.getParameters())
    {
        const auto* p = dynamic_cast<const HostParameter*> (parameter);
        if (p == nullptr)
            continue;

        // The framework's block for this parameter: from its subject to the blank line after it.
        const auto subject = "plug:" + p->getParameterID() + "\n\ta lv2:Parameter ;\n";
        const int start = text.indexOf (subject);
        const int end = start < 0 ? -1 : text.indexOf (start, ".\n\n");

        if (end < 0)
        {
            std::fprintf (stderr, "QuillmorLv2Parameters: no description of %s in %s\n",
                          p->getParameterID().toRawUTF8(), file.getFullPathName().toRawUTF8());
            return 1;
        }

        text = text.replaceSection (start, end + 3 - start, describe (*p));
    }

    if (! file.replaceWithText (text, false, false, "\n"))
    {
        std::fprintf (stderr, "QuillmorLv2Parameters: cannot write %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }

    return 0;
}
