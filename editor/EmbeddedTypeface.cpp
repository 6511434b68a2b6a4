/*
 * Wraps the font bytes built into the program as a JUCE typeface.
 */
#include "EmbeddedTypeface.h"

#include "QuillmorTypefaceData.h"

namespace EmbeddedTypeface
{
    const void* data() noexcept
    {
        return QuillmorTypefaceData::LeagueSpartanSemiBold_typeface;
    }

    size_t size() noexcept
    {
        return (size_t) QuillmorTypefaceData::LeagueSpartanSemiBold_typefaceSize;
    }

    juce::Typeface::Ptr create()
    {
        // CustomTypeface inflates the zlib stream itself.
        juce::MemoryInputStream stream (data(), size(), false);
        // The stream reads the embedded bytes in place, without copying them; the returned pointer
        // owns the new typeface by reference count.
        return new juce::CustomTypeface (stream);
    }
}
