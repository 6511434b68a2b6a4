// What jalv (a plain LV2 host) rendered from the built plug-in with controls set by symbol:
// tools/check-jalv.sh records it (through jackd's dummy driver) and points this test at the
// recordings. A metronome's short beeps go in; with Mix set to 0 only the beeps come out, with
// Mix 100 and a long Decay the reverb fills the time between them.

#include "HostSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>

namespace
{
// Share of 10 ms frames whose peak is above -60 dBFS, counted from the first such frame (the
// recording starts before the metronome's first beep reaches the plug-in), and the loudest
// peak (dBFS).
struct Activity { double activeShare = 0.0; float loudestDb = -300.0f; int frames = 0; };

Activity activityOf (const juce::File& file)
{
    Activity a;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return a;

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

    const int frame = (int) reader->sampleRate / 100;
    int active = 0, counted = 0;
    for (int start = 0; start + frame <= audio.getNumSamples(); start += frame, ++a.frames)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            peak = std::max (peak, audio.getMagnitude (ch, start, frame));
        const float db = juce::Decibels::gainToDecibels (peak, -300.0f);
        const bool isActive = db > -60.0f;
        if (isActive || counted > 0)
        {
            ++counted;
            active += isActive ? 1 : 0;
        }
        a.loudestDb = std::max (a.loudestDb, db);
    }

    a.activeShare = counted > 0 ? (double) active / counted : 0.0;
    return a;
}
} // namespace

TEST (HostJalv, ControlsSetBySymbolAreHeardInTheOutput)
{
    const auto* folder = std::getenv ("QUILLMOR_JALV_RECORDINGS");
    if (folder == nullptr)
        GTEST_SKIP() << "no recordings (tools/check-jalv.sh makes them)";

    const auto dry = activityOf (juce::File (folder).getChildFile ("dry.wav"));
    const auto wet = activityOf (juce::File (folder).getChildFile ("wet.wav"));
    ASSERT_GT (dry.frames, 200);
    ASSERT_GT (wet.frames, 200);

    // Mix=0: the beeps pass, and nothing sounds between them.
    EXPECT_GT (dry.loudestDb, -20.0f);
    EXPECT_LT (dry.activeShare, 0.15) << "the reverb was heard with Mix=0";

    // Mix=100 Decay=10: the reverb sounds through the whole recording.
    EXPECT_GT (wet.activeShare, 0.8) << "no reverb between the beeps with Mix=100 Decay=10";
}
