#include "editor/QuillmorPlateEditor.h"

#include "core/QuillmorPlate.h"

QuillmorPlateEditor::QuillmorPlateEditor (QuillmorPlate& processor)
    : AudioProcessorEditor (processor), plate (processor)
{
    setSize (plate.uiWidth, plate.uiHeight);
}

QuillmorPlateEditor::~QuillmorPlateEditor() = default;

void QuillmorPlateEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black); }
