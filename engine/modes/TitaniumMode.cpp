#include "ModeDescriptions.h"

// Titanium: Osmium's network with its own size scale, length ratio, decay
// tables and upper tone split, its own interpolators above 50 kHz, and no
// peaking filter.
namespace
{
    const DecayTables titaniumTables
    {
        // top
        { 1.1f, 1.2f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f,
          1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f,
          1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f },
        // upper
        { 1.086f, 1.16f, 1.42f, 1.42f, 1.56f, 1.577f, 1.577f, 1.577f, 1.577f, 1.577f, 1.577f,
          1.577f, 1.577f, 1.577f, 1.577f, 1.577f, 1.577f, 1.577f, 1.577f, 1.577f, 1.577f,
          1.577f, 1.577f, 1.577f, 1.577f, 1.577f, 1.577f, 1.577f, 1.577f, 1.577f, 1.577f },
        // low: 1.27 times the Decay from 1 s on
        { 0.5f, 1.27f, 2.54f, 3.81f, 5.08f, 6.35f, 7.62f, 8.89f, 10.16f, 11.43f, 12.7f,
          13.97f, 15.24f, 16.51f, 17.78f, 19.05f, 20.32f, 21.59f, 22.86f, 24.13f, 25.4f,
          26.67f, 27.94f, 29.21f, 30.48f, 31.75f, 33.02f, 34.29f, 35.56f, 36.83f, 38.1f },
        // tone high
        { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
          0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
          0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
        // tone mid
        { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
          1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
        // tone low
        { 0.0f, 0.8f, 1.0f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f,
          1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f,
          1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f },
    };

    ModeDescription makeTitanium()
    {
        ModeDescription d = osmiumDescription();
        d.sizeScale = halfPlusHalfSizeScale;
        d.ratio = 116.70803f;
        d.decayTables = &titaniumTables;
        d.toneHighHz = 3500.0f;
        d.peaking = {};   // without its sibling's peaking filter
        d.fullRateInterpolator = 10;
        return d;
    }
}

const ModeDescription& titaniumDescription()
{
    static const ModeDescription description = makeTitanium();
    return description;
}
