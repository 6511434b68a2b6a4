// Feeds arbitrary bytes to the three readers of outside state: the host chunk, clipboard text
// and preset files. None may crash or hang, and every parameter must stay finite and in range.
//
// The first byte picks the reader; the rest is the input:
//   0: the bytes as a host chunk, as they are
//   1: the bytes wrapped in a well-formed chunk header (gets past the magic number)
//   2: the bytes as clipboard text (UTF-8)
//   3: the bytes as a preset file

#include "core/QuillmorPlate.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
QuillmorPlate* plate = nullptr;
juce::File presetFile;

void checkInvariants()
{
    for (int i = 0; i < numParameters; ++i)
    {
        const auto& record = plate->engine.parameters[i];

        if (! (record.normalisedValue >= 0.0f && record.normalisedValue <= 1.0f)
            || ! std::isfinite (record.plainValue)
            || ! (record.plainValue >= record.minimum && record.plainValue <= record.maximum))
            std::abort();
    }

    if (plate->engine.mode < 0 || plate->engine.mode >= numPlateModes)
        std::abort();

    if (plate->uiWidth < 550 || plate->uiWidth > 1237 || plate->uiHeight < 290 || plate->uiHeight > 652)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Torn down by hand at exit, processor first: as function-local statics the framework's
    // shutdown list (created inside the processor's constructor) would be destroyed before the
    // initialiser that walks it.
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    plate = new QuillmorPlate();
    presetFile = juce::File::createTempFile (".qpreset");
    std::atexit ([]
    {
        delete plate;
        plate = nullptr;
        delete juceInitialiser;
        presetFile.deleteFile();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const auto* bytes = reinterpret_cast<const char*> (data + 1);
    const auto length = size - 1;

    switch (data[0] % 4)
    {
        case 0:
            plate->setStateInformation (bytes, (int) length);
            break;

        case 1:
        {
            juce::MemoryBlock chunk;
            juce::MemoryOutputStream out (chunk, false);
            out.writeInt (0x21324356);
            out.writeInt ((int) length);
            out.write (bytes, length);
            out.writeByte (0);
            plate->setStateInformation (chunk.getData(), (int) chunk.getSize());
            break;
        }

        case 2:
            plate->presetFromText (juce::String::fromUTF8 (bytes, (int) length));
            break;

        case 3:
            presetFile.replaceWithData (bytes, length);
            plate->loadPresetFile (presetFile);
            break;
    }

    checkInvariants();
    return 0;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
