/*
 * Supplies this style's font proportions and its amber button outline.
 */
#include "QuillmorPlate1970sLookAndFeel.h"

QuillmorPlate1970sLookAndFeel::QuillmorPlate1970sLookAndFeel()
    : QuillmorPlateEraLookAndFeel ({ 20.0f, 17.0f, 24.0f, 17.0f, 17.0f, true, juce::Colour (0xfffbb03b) }, false)
{
}
