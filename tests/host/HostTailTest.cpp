// The tail the built VST3 reports, held against the sound: after a full-scale burst the reverb
// has died away (below -80 dBFS) by the time the host would stop processing.

#include "HostSupport.h"

#include <cmath>

using namespace hosttest;

TEST (HostVst3, TheReportedTailOutlastsTheReverbOfLongAndSlowSettings)
{
    const auto loaded = findVst3();
    ASSERT_NE (loaded.description, nullptr);

    constexpr double rate = 48000.0;
    constexpr int block = 512;

    // Type values select modes by (mode + 1) / 24: Chrome has the longest tables, Copper a late
    // decay slower than its tables say.
    struct Case { const char* name; float type, decay, preDelay; };
    for (const auto& c : { Case { "Chrome, longest Decay and pre-delay", 1.0f / 24.0f, 1.0f, 1.0f },
                           Case { "Copper, Decay 3 s", 5.0f / 24.0f, 0.5f, 0.0f },
                           Case { "Unobtanium, longest Decay", 7.0f / 24.0f, 1.0f, 0.0f } })
    {
        SCOPED_TRACE (c.name);
        auto instance = instantiate (loaded, rate);
        ASSERT_NE (instance, nullptr);

        parameterNamed (*instance, "Type")->setValueNotifyingHost (c.type);
        parameterNamed (*instance, "Decay")->setValueNotifyingHost (c.decay);
        parameterNamed (*instance, "PreDelay")->setValueNotifyingHost (c.preDelay);
        instance->prepareToPlay (rate, block);

        // What the host reads: getTailSamples through the framework's VST3 hosting.
        const double tail = instance->getTailLengthSeconds();
        ASSERT_GT (tail, 30.5);
        ASSERT_TRUE (std::isfinite (tail));

        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        juce::Random random (7);
        const int burst = (int) rate / 2;
        const int total = burst + (int) (tail * rate);
        const int lastQuarterSecond = total - (int) rate / 4;
        float loudest = 0.0f, endPeak = 0.0f;

        for (int pos = 0; pos < total; pos += block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (ch, i, pos + i < burst ? random.nextFloat() * 2.0f - 1.0f : 0.0f);

            instance->processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    const float s = std::abs (buffer.getSample (ch, i));
                    ASSERT_TRUE (std::isfinite (s));
                    if (pos + i >= burst)
                        loudest = std::max (loudest, s);
                    if (pos + i >= lastQuarterSecond)
                        endPeak = std::max (endPeak, s);
                }
        }

        instance->releaseResources();
        EXPECT_GT (juce::Decibels::gainToDecibels (loudest), -20.0f) << "the reverb sounds after the burst";
        EXPECT_LT (juce::Decibels::gainToDecibels (endPeak, -300.0f), -80.0f) << "tail " << tail << " s";
    }
}
