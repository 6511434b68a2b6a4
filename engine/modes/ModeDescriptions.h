#pragma once

#include "PlatePipeline.h"

// One function per built mode; each returns that mode's description
// (defined in the mode's own file).
const ModeDescription& chromeDescription();
const ModeDescription& steelDescription();
const ModeDescription& cobaltDescription();
const ModeDescription& brassDescription();
const ModeDescription& copperDescription();
const ModeDescription& aluminumDescription();
const ModeDescription& unobtaniumDescription();
const ModeDescription& lithiumDescription();
const ModeDescription& adamantiumDescription();
const ModeDescription& radiumDescription();
const ModeDescription& osmiumDescription();
const ModeDescription& titaniumDescription();
