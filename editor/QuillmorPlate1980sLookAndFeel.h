#pragma once

#include "QuillmorPlateEraLookAndFeel.h"

// Ring knobs and plain pill buttons: the preset-name button.
class QuillmorPlate1980sLookAndFeel : public QuillmorPlateEraLookAndFeel
{
public:
    QuillmorPlate1980sLookAndFeel();
};
