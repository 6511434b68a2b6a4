#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuillmorPlate;

// The plug-in's editor window. Placeholder: an empty window at the stored size.
class QuillmorPlateEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuillmorPlateEditor (QuillmorPlate& processor);
    ~QuillmorPlateEditor() override;

    void paint (juce::Graphics& g) override;

private:
    QuillmorPlate& plate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmorPlateEditor)
};
