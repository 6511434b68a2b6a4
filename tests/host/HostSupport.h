/*
 * Loads a built plug-in through JUCE's hosting formats, creates instances of it and looks up their
 * parameters by name. A test calls findVst3 or findLv2, then instantiate, then parameterNamed on
 * the instance. Failure comes back as a null pointer at each step, so the caller has to check
 * before going on.
 */
#pragma once

// Loading the built plug-ins through the framework's own VST3 and LV2 hosting.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace hosttest
{
inline const char* const parameterNames[] = { "Mix", "PreDelay", "Decay", "Size", "Width", "ModRate", "ModDepth",
                                              "LowEQFreq", "LowEQGain", "HighEQFreq", "HighEQGain", "Type" };
// Pairs by index with parameterNames, so both lists must keep the same order.
inline const char* const defaultTexts[] = { "100.0 % ", "0.0 ms ", "3.0 s ", "100.0 % ", "100.0 % ", "0.50 Hz ", "0.0 % ",
                                            "700 Hz", "0.0 dB ", "10000 Hz", "0.0 dB ", "Chrome" };

struct Loaded
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::PluginDescription> description;
};

inline Loaded findVst3()
{
    Loaded loaded { std::make_unique<juce::VST3PluginFormat>(), nullptr };
    juce::OwnedArray<juce::PluginDescription> found;
    loaded.format->findAllTypesForFile (found, QUILLMOR_VST3_PATH);

    // Anything but exactly one type leaves description null, so several types fail just as none
    // does.
    if (found.size() == 1)
        loaded.description = std::make_unique<juce::PluginDescription> (*found[0]);

    return loaded;
}

inline Loaded findLv2()
{
    Loaded loaded { std::make_unique<juce::LV2PluginFormat>(), nullptr };
    const auto identifiers = loaded.format->searchPathsForPlugins (juce::FileSearchPath (QUILLMOR_LV2_BUNDLE_DIR), true);

    for (const auto& identifier : identifiers)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        loaded.format->findAllTypesForFile (found, identifier);

        // Matches by name, since the search covers the whole directory; if several match, the last
        // one is kept.
        for (auto* d : found)
            if (d->name == "QuillmorPlate")
                loaded.description = std::make_unique<juce::PluginDescription> (*d);
    }

    return loaded;
}

// Dereferences description, so check it first. The expectation here is non-fatal: a failed
// creation is reported and null is still returned.
inline std::unique_ptr<juce::AudioPluginInstance> instantiate (const Loaded& loaded, double rate = 48000.0)
{
    juce::String error;
    auto instance = loaded.format->createInstanceFromDescription (*loaded.description, rate, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

inline juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;

    return nullptr;
}

} // namespace hosttest
