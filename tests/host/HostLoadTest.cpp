// The built plug-ins loaded through the framework's own VST3 and LV2 hosting: identity,
// parameters, layouts, audio and state.

#include "HostSupport.h"

#include <cmath>
#include <memory>

using namespace hosttest;

namespace
{
// Normalised defaults; the next table holds the same defaults as plain values, and entry i of both
// belongs to parameterNames[i]. The last entry shows the link: 1/24 normalised is Type 1.
const float defaultValues[] = { 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.36534455f, 0.0f, 0.34877393f, 0.5f, 0.5f, 0.5f, 1.0f / 24.0f };
const float plainDefaults[] = { 100.0f, 0.0f, 3.0f, 100.0f, 100.0f, 0.5f, 0.0f, 700.0f, 0.0f, 10000.0f, 0.0f, 1.0f };

// Names and default values; where the format carries the plug-in's own texts, those too.
void checkParameters (juce::AudioPluginInstance& instance, bool formatShowsTexts)
{
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (parameterNames[i]);
        auto* p = parameterNamed (instance, parameterNames[i]);
        // A failed ASSERT leaves only this function, so the calling test still goes on to its next
        // check.
        ASSERT_NE (p, nullptr);
        EXPECT_TRUE (p->isAutomatable());
        if (formatShowsTexts)
        {
            EXPECT_NEAR (p->getValue(), defaultValues[i], 1.0e-6f);
            EXPECT_EQ (p->getCurrentValueAsText(), defaultTexts[i]);
        }
        else
        {
            // LV2 hosts see plain values (percent, milliseconds, …), which the host formats itself.
            EXPECT_NEAR (p->getCurrentValueAsText().getFloatValue(), plainDefaults[i], 1.0e-3f);
        }
    }

    // What follows compares display texts, so it applies only where the format passes on the
    // plug-in's own.
    if (! formatShowsTexts)
        return;

    auto* type = parameterNamed (instance, "Type");
    // 12/24 is step 12 of the types. The default is put back afterwards, because the audio check
    // that runs later expects default settings.
    type->setValueNotifyingHost (12.0f / 24.0f);
    EXPECT_EQ (type->getCurrentValueAsText(), "Lithium");
    type->setValueNotifyingHost (1.0f / 24.0f);

    auto* preDelay = parameterNamed (instance, "PreDelay");
    preDelay->setValueNotifyingHost (1.0f);
    // Full scale is 500 ms. The trailing space is part of the plug-in's text and so of the
    // comparison.
    EXPECT_EQ (preDelay->getCurrentValueAsText(), "500.0 ms ");
    preDelay->setValueNotifyingHost (0.0f);
}

// Only asks whether a layout would be accepted and leaves the current one in place. Mono may widen
// to stereo, but stereo to mono must be refused.
void checkLayouts (juce::AudioPluginInstance& instance)
{
    using Set = juce::AudioChannelSet;
    struct Row { Set in, out; bool accepted; };
    const Row rows[] = { { Set::mono(), Set::mono(), true }, { Set::mono(), Set::stereo(), true },
                         { Set::stereo(), Set::stereo(), true }, { Set::stereo(), Set::mono(), false } };

    for (const auto& row : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.in);
        layout.outputBuses.add (row.out);
        EXPECT_EQ (instance.checkBusesLayoutSupported (layout), row.accepted)
            << row.in.getDescription() << " -> " << row.out.getDescription();
    }
}

// A sine through the default settings: every sample finite, output not silent.
void checkAudio (juce::AudioPluginInstance& instance)
{
    instance.prepareToPlay (48000.0, 256);
    // processBlock works in place, so the buffer needs room for the larger side: mono in and
    // stereo out takes two channels.
    juce::AudioBuffer<float> buffer (juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), 256);
    juce::MidiBuffer midi;
    double energy = 0.0;
    int position = 0;

    for (int block = 0; block < 40; ++block)
    {
        // The previous call left its output in the buffer, so the input is written afresh for each
        // block.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, 0.25f * std::sin (0.05f * (float) (position + i)));
        // Carries the sine's phase across blocks: the second starts at sample 256, without a jump
        // that would add a click.
        position += 256;

        instance.processBlock (buffer, midi);

        for (int ch = 0; ch < instance.getTotalNumOutputChannels(); ++ch)
            for (int i = 0; i < 256; ++i)
            {
                const float s = buffer.getSample (ch, i);
                // Stops at the first bad sample and names it; a NaN left in would spread through
                // the energy sum and hide where it began.
                ASSERT_TRUE (std::isfinite (s)) << "channel " << ch << " sample " << i;
                energy += (double) s * s;
            }
    }

    instance.releaseResources();
    // Over 40 blocks of 256, which is 10,240 samples, the input sine has an energy of about 10,240
    // x 0.25 x 0.25 / 2 = 320 per channel, so 1.0 is a low bar that only near silence misses. Mix
    // is 100 by default, so the energy comes from the reverb and not from the dry sine.
    EXPECT_GT (energy, 1.0);
}
} // namespace

TEST (HostVst3, IdentityParametersLayoutsAndAudio)
{
    const auto loaded = findVst3();
    ASSERT_NE (loaded.description, nullptr) << QUILLMOR_VST3_PATH;

    const auto& d = *loaded.description;
    EXPECT_EQ (d.name, "QuillmorPlate");
    EXPECT_EQ (d.manufacturerName, "Quillmor DSP, LLC");
    EXPECT_EQ (d.category, "Fx|Reverb");
    EXPECT_EQ (d.version, "1.5.0");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto instance = instantiate (loaded);
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "QuillmorPlate");
    EXPECT_EQ (instance->getLatencySamples(), 0);

    // checkParameters restores the values it changes, so checkAudio runs on defaults. checkAudio
    // ends by releasing the instance, so the loop below changes layouts while it is not prepared.
    checkParameters (*instance, true);
    checkLayouts (*instance);
    checkAudio (*instance);

    // The three configurations all run.
    for (const auto& [ins, outs] : { std::pair { 1, 1 }, std::pair { 1, 2 }, std::pair { 2, 2 } })
    {
        SCOPED_TRACE (testing::Message() << ins << " -> " << outs);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));
        // An ASSERT, because the channel counts below and the buffer size in checkAudio depend on
        // the layout having been taken.
        ASSERT_TRUE (instance->setBusesLayout (layout));
        EXPECT_EQ (instance->getTotalNumInputChannels(), ins);
        EXPECT_EQ (instance->getTotalNumOutputChannels(), outs);
        checkAudio (*instance);
    }
}

TEST (HostVst3, StateRoundTripBetweenInstances)
{
    const auto loaded = findVst3();
    ASSERT_NE (loaded.description, nullptr);

    auto source = instantiate (loaded);
    ASSERT_NE (source, nullptr);

    // These expose rounding: 0.99999994f is the largest float below 1, and a state with too few
    // digits would bring it back as 1. None equals the default at its index, so a parameter the
    // state failed to carry would differ in the copy.
    const float values[] = { 0.1f, 0.123456789f, 0.97f, 0.333333343f, 0.0f, 1.0f,
                             0.7071f, 0.01f, 0.99999994f, 0.25f, 0.6f, 5.0f / 24.0f };
    for (int i = 0; i < 12; ++i)
        parameterNamed (*source, parameterNames[i])->setValueNotifyingHost (values[i]);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto copy = instantiate (loaded);
    ASSERT_NE (copy, nullptr);
    copy->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (parameterNames[i]);
        auto* a = parameterNamed (*source, parameterNames[i]);
        auto* b = parameterNamed (*copy, parameterNames[i]);
        EXPECT_EQ (b->getValue(), a->getValue());
        // Comparing with the original numbers too catches a source that altered a value when it
        // was set, which the copy would merely repeat.
        EXPECT_EQ (b->getValue(), values[i]);
        EXPECT_EQ (b->getCurrentValueAsText(), a->getCurrentValueAsText());
    }

}

TEST (HostLv2, IdentityParametersLayoutsAndAudio)
{
    const auto loaded = findLv2();
    ASSERT_NE (loaded.description, nullptr) << QUILLMOR_LV2_BUNDLE_DIR;

    const auto& d = *loaded.description;
    EXPECT_EQ (d.name, "QuillmorPlate");
    EXPECT_EQ (d.manufacturerName, "Quillmor DSP, LLC");
    EXPECT_EQ (d.category, "Reverb Plugin");
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto instance = instantiate (loaded);
    ASSERT_NE (instance, nullptr);

    // Parameter identifiers are the names, so saved sessions keep finding them.
    for (int i = 0; i < 12; ++i)
    {
        // The cast gives access to the identifier. It yields null for a null parameter as well, so
        // one assertion covers both cases.
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameterNamed (*instance, parameterNames[i]));
        ASSERT_NE (p, nullptr) << parameterNames[i];
        // Only the end is compared, so the identifier may carry a prefix before the name.
        EXPECT_TRUE (p->getParameterID().endsWith (parameterNames[i])) << p->getParameterID();
    }

    // With false the comparison is against plainDefaults, and the function returns before it
    // changes a parameter, so the audio check runs on untouched defaults.
    checkParameters (*instance, false);
    checkAudio (*instance);
}
