/*
 * Supplies this style's font proportions, with the button outline off.
 */
#include "QuillmorPlate1980sLookAndFeel.h"

QuillmorPlate1980sLookAndFeel::QuillmorPlate1980sLookAndFeel()
    : QuillmorPlateEraLookAndFeel ({ 24.0f, 20.0f, 24.0f, 17.0f, 17.0f, false, {} }, false)
{
}
