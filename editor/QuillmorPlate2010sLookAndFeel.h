#pragma once

#include "QuillmorPlateEraLookAndFeel.h"

// Ring knobs whose pointer fades under the mouse, black-outlined pill
// buttons: the Decay knob.
class QuillmorPlate2010sLookAndFeel : public QuillmorPlateEraLookAndFeel
{
public:
    QuillmorPlate2010sLookAndFeel();
};
