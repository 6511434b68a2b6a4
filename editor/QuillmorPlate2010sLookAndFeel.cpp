/*
 * Supplies a black button outline and, alone here, a true flag.
 */
#include "QuillmorPlate2010sLookAndFeel.h"

QuillmorPlate2010sLookAndFeel::QuillmorPlate2010sLookAndFeel()
    : QuillmorPlateEraLookAndFeel ({ 20.0f, 17.0f, 24.0f, 17.0f, 17.0f, true, juce::Colour (0xff000000) }, true)
{
}
