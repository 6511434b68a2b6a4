// What hosts show and do with the parameters of the built plug-ins: the text of any value,
// typed values, Type's steps, units and ids through VST3; plain values and a
// state round trip through LV2.

#include "HostSupport.h"

#include <cmath>

using namespace hosttest;

namespace
{
// Texts the plug-in gives for values other than the current one (the value, then its text).
struct TextCase { const char* parameter; float value; const char* text; };
const TextCase textCases[] = {
    { "Mix", 0.25f, "25.0 % " },           { "PreDelay", 0.5f, "100.0 ms " },  { "PreDelay", 1.0f, "500.0 ms " },
    { "Decay", 0.0f, "0.5 s " },           { "Decay", 0.76f, "6.0 s " },       { "Decay", 0.88f, "13.5 s " },
    { "Decay", 0.97f, "25.0 s " },         { "Decay", 1.0f, "30.0 s " },       { "Size", 0.75f, "150.0 % " },
    { "Width", 0.0f, "0.0 % " },           { "ModRate", 0.5f, "1.00 Hz " },    { "ModDepth", 1.0f, "100.0 % " },
    { "LowEQFreq", 0.5f, "1000 Hz" },      { "LowEQGain", 0.0f, "-12.0 dB " }, { "HighEQFreq", 0.5f, "10000 Hz" },
    { "HighEQGain", 1.0f, "12.0 dB " },    { "Type", 2.0f / 24.0f, "Steel" },  { "Type", 12.0f / 24.0f, "Lithium" },
    { "Type", 13.0f / 24.0f, "Chrome" },   { "Type", 0.0f, "Chrome" },
};

const char* const modeNames[] = { "Chrome", "Steel", "Cobalt", "Brass", "Copper", "Aluminum",
                                  "Unobtanium", "Osmium", "Adamantium", "Titanium", "Radium", "Lithium" };

juce::String plainText (juce::AudioProcessorParameter& p) { return p.getCurrentValueAsText(); }

// Sets values on the host side and lets the plug-in take them (LV2 delivers them with a block).
void processOneBlock (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}
} // namespace

TEST (HostVst3, TheTextOfAnyValueIsThePluginsOwnAndParsesBackToIt)
{
    const auto loaded = findVst3();
    ASSERT_NE (loaded.description, nullptr);
    auto instance = instantiate (loaded);
    ASSERT_NE (instance, nullptr);

    // The table's texts, asked for while every parameter stays at its default.
    for (const auto& c : textCases)
    {
        SCOPED_TRACE (testing::Message() << c.parameter << " at " << c.value);
        auto* p = parameterNamed (*instance, c.parameter);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getText (c.value, 128), c.text);
    }

    const float values[] = { 0.0f, 0.1f, 0.33f, 0.5f, 0.77f, 0.94f, 1.0f };

    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (parameterNames[i]);
        auto* p = parameterNamed (*instance, parameterNames[i]);

        for (float v : values)
        {
            SCOPED_TRACE (v);
            const auto text = p->getText (v, 128);

            // The text the plug-in shows once the value is set is the one given for it before.
            p->setValueNotifyingHost (v);
            EXPECT_EQ (plainText (*p), text);

            // Typed back, the text gives a value that shows the same text.
            const float parsed = p->getValueForText (text);
            EXPECT_GE (parsed, 0.0f);
            EXPECT_LE (parsed, 1.0f);
            EXPECT_EQ (p->getText (parsed, 128), text);
        }

        p->setValueNotifyingHost (p->getDefaultValue());
    }
}

TEST (HostVst3, TypedValuesAreReadInTheParametersUnitsAndClamped)
{
    const auto loaded = findVst3();
    ASSERT_NE (loaded.description, nullptr);
    auto instance = instantiate (loaded);
    ASSERT_NE (instance, nullptr);

    // Typed text, and the text of the value it gives; text without a number gives the bottom
    // of the range (the host reports a typed value as accepted whatever it is).
    struct Typed { const char* parameter; const char* typed; const char* shows; };
    for (const auto& t : { Typed { "Decay", "8", "8.0 s " }, Typed { "Decay", "+ 3", "3.0 s " },
                           Typed { "Decay", "99 s", "30.0 s " }, Typed { "Decay", "abc", "0.5 s " },
                           Typed { "PreDelay", "250 ms", "250.0 ms " }, Typed { "Mix", "999", "100.0 % " },
                           Typed { "LowEQGain", "abc", "0.0 dB " }, Typed { "LowEQGain", "-30", "-12.0 dB " },
                           Typed { "HighEQFreq", "5000 Hz", "5000 Hz" }, Typed { "Type", "Titanium", "Titanium" },
                           Typed { "Type", "radium", "Radium" }, Typed { "Type", "5", "Copper" } })
    {
        SCOPED_TRACE (testing::Message() << t.parameter << " typed \"" << t.typed << "\"");
        auto* p = parameterNamed (*instance, t.parameter);
        const float v = p->getValueForText (t.typed);
        ASSERT_TRUE (std::isfinite (v));
        ASSERT_GE (v, 0.0f);
        ASSERT_LE (v, 1.0f);
        EXPECT_EQ (p->getText (v, 128), t.shows);
    }
}

TEST (HostVst3, TypeIsSteppedAndEveryStepShowsTheModeItSelects)
{
    const auto loaded = findVst3();
    ASSERT_NE (loaded.description, nullptr);
    auto instance = instantiate (loaded);
    ASSERT_NE (instance, nullptr);
    auto* type = parameterNamed (*instance, "Type");

    // 25 steps at m / 24: 1/24 … 12/24 select the twelve modes, the others fall back to Chrome.
    EXPECT_TRUE (type->isDiscrete());
    ASSERT_EQ (type->getNumSteps(), 25);
    for (int step = 0; step <= 24; ++step)
        EXPECT_EQ (type->getText ((float) step / 24.0f, 128),
                   step >= 1 && step <= 12 ? modeNames[step - 1] : "Chrome") << "step " << step;

    // Typing a mode's name selects it, at the value saved automation already uses.
    for (int mode = 0; mode < 12; ++mode)
        EXPECT_FLOAT_EQ (type->getValueForText (modeNames[mode]), (float) (mode + 1) / 24.0f) << modeNames[mode];

    for (int i = 0; i < 11; ++i)
        EXPECT_FALSE (parameterNamed (*instance, parameterNames[i])->isDiscrete()) << parameterNames[i];
}

TEST (HostVst3, UnitsDefaultsAndIdsAreWhatHostsKeep)
{
    const auto loaded = findVst3();
    ASSERT_NE (loaded.description, nullptr);
    auto instance = instantiate (loaded);
    ASSERT_NE (instance, nullptr);

    const char* const units[] = { "%", "ms", "s", "%", "%", "Hz", "%", "Hz", "dB", "Hz", "dB", "" };
    const float defaults[] = { 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.36534455f, 0.0f, 0.34877393f, 0.5f, 0.5f, 0.5f, 1.0f / 24.0f };

    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (parameterNames[i]);
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameterNamed (*instance, parameterNames[i]));
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getLabel(), units[i]);
        EXPECT_NEAR (p->getDefaultValue(), defaults[i], 1.0e-6f);

        EXPECT_EQ (p->getName (128), parameterNames[i]);

        // The id is the hash of the parameter's name (top bit clear), as it was before, so saved
        // automation still finds its parameter ("Mix" is 77372).
        const auto hash = (juce::uint32) juce::String (parameterNames[i]).hashCode() & 0x7fffffffu;
        EXPECT_EQ (p->getParameterID(), juce::String (hash));
    }

    EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter*> (parameterNamed (*instance, "Mix"))->getParameterID(), "77372");

    // The framework's bypass parameter keeps the framework's fixed id ('byps').
    auto* bypass = dynamic_cast<juce::HostedAudioProcessorParameter*> (instance->getBypassParameter());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getParameterID(), juce::String (0x62797073u));
}

TEST (HostLv2, HostsSeePlainValuesWithUnitsAndTypesModeNumbers)
{
    const auto loaded = findLv2();
    ASSERT_NE (loaded.description, nullptr);
    auto instance = instantiate (loaded);
    ASSERT_NE (instance, nullptr);

    // Setting plain values from the host reaches the plug-in: the VST3 texts are not there,
    // but the plain value the host shows is the plug-in's value.
    struct Plain { const char* parameter; float plain; };
    for (const auto& c : { Plain { "Decay", 12.0f }, Plain { "PreDelay", 250.0f }, Plain { "LowEQGain", -6.0f },
                           Plain { "HighEQFreq", 5000.0f }, Plain { "Type", 5.0f } })
    {
        SCOPED_TRACE (c.parameter);
        auto* p = parameterNamed (*instance, c.parameter);
        const float v = p->getValueForText (juce::String (c.plain));
        p->setValueNotifyingHost (v);
        processOneBlock (*instance);
        processOneBlock (*instance);
        EXPECT_NEAR (plainText (*p).getFloatValue(), c.plain, 1.0e-3f * std::abs (c.plain) + 1.0e-4f);
    }
}

TEST (HostLv2, AStateRestoredIntoAnotherInstanceIsWhatItsHostSees)
{
    const auto loaded = findLv2();
    ASSERT_NE (loaded.description, nullptr);
    auto source = instantiate (loaded);
    ASSERT_NE (source, nullptr);

    const float plains[] = { 40.0f, 123.0f, 9.0f, 150.0f, 30.0f, 2.0f, 60.0f, 300.0f, -3.0f, 4000.0f, 6.0f, 7.0f };
    for (int i = 0; i < 12; ++i)
    {
        auto* p = parameterNamed (*source, parameterNames[i]);
        p->setValueNotifyingHost (p->getValueForText (juce::String (plains[i])));
    }
    processOneBlock (*source);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // The other instance has been running (it has told its host its first values) when the
    // host restores the state into it.
    auto copy = instantiate (loaded);
    ASSERT_NE (copy, nullptr);
    processOneBlock (*copy);
    copy->setStateInformation (state.getData(), (int) state.getSize());
    processOneBlock (*copy);

    processOneBlock (*copy);

    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (parameterNames[i]);
        const float shown = plainText (*parameterNamed (*copy, parameterNames[i])).getFloatValue();
        EXPECT_NEAR (shown, plains[i], 1.0e-3f * std::abs (plains[i]) + 1.0e-3f);
        EXPECT_EQ (plainText (*parameterNamed (*copy, parameterNames[i])), plainText (*parameterNamed (*source, parameterNames[i])));
    }
}
