#include <benchmark/benchmark.h>

#include "core/QuillmorPlate.h"

// Restoring host state that carries many attributes the plug-in does not know (a state written by
// a later version, or a hostile one): the time must grow with the size of the text, not faster.
namespace
{
juce::MemoryBlock chunkWithUnknownAttributes (int count)
{
    juce::MemoryOutputStream text;
    text << "<QuillmorPlate";
    for (int i = 0; i < count; ++i)
        text << " unknown" << i << "=\"" << i << "\"";
    text << " Mix=\"0.5\" Type=\"0.125\"/>";

    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getDataSize());
    out.write (text.getData(), text.getDataSize());
    out.writeByte (0);
    return block;
}

void restoreStateWithUnknownAttributes (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    QuillmorPlate plate;
    const auto block = chunkWithUnknownAttributes ((int) state.range (0));

    for (auto _ : state)
        plate.setStateInformation (block.getData(), (int) block.getSize());

    state.SetLabel (juce::String ((int) block.getSize() / 1024).toStdString() + " kB");
}
} // namespace

BENCHMARK (restoreStateWithUnknownAttributes)->Arg (2000)->Arg (20000)->Arg (40000)->Unit (benchmark::kMillisecond);
