#pragma once

#include "QuillmorPlateEraLookAndFeel.h"

// Ring knobs, pill buttons with an amber outline; built by the editor but
// assigned to no control.
class QuillmorPlate1970sLookAndFeel : public QuillmorPlateEraLookAndFeel
{
public:
    QuillmorPlate1970sLookAndFeel();
};
