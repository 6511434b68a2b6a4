#pragma once

// The tail the processor reports: how long after its input falls silent the plug-in can still
// produce sound. Hosts read it when they set up processing and are not told of a change (the
// framework's VST3 client has no notice for it), so it holds for every setting: twice the
// longest band decay of any mode at the longest Decay, plus one second, plus the longest
// pre-delay. Twice and the second cover the late decay, which in some modes is slower than
// their tables' 60 dB time: the reverb of a full-scale input is below -80 dBFS within it.
double reverbTailUpperBoundSeconds();

// The same rule for one mode, Decay and pre-delay (seconds).
double reverbTailSeconds (int mode, float decaySeconds, float preDelaySeconds);
