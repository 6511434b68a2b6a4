#pragma once

// Every DSP building block of the engine in one include.
#include "AlignedBuffer.h"
#include "DelayLine.h"
#include "DenormalOffset.h"
#include "Designs.h"
#include "Filters.h"
#include "HalfBandResampler.h"
#include "NoiseSeed.h"
#include "PairRotation.h"
#include "SineLfo.h"
#include "SoftClip.h"
