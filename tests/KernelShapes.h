#pragma once

#include <vector>

#include "engine/modes/ModeDescriptions.h"

// The network shapes the modes use, built from Chrome's description so that
// they exist whether or not a mode of that shape has been written yet: one
// segment with summing junctions (16 and 32 lines, with and without junctions
// on the wet lines), 32 lines of two segments, and the 64-sample blocks of the
// full-rate class; then the other built modes. Shared by the
// kernel test and the benchmark.
namespace kernelshapes
{
    inline void fourLineTapTables (PlateEngine& e) { buildFourLineTapTables (e); }

    struct Shape
    {
        const char* name;
        ModeDescription description;
    };

    inline ModeDescription withLines (ModeDescription d, int numLines, bool twoSegments, int firstInjected)
    {
        d.numLines = numLines;
        d.twoSegments = twoSegments;
        d.numLfos = numLines == 32 ? 4 : 2;
        d.diffuserLineStep = numLines / 8;
        d.buildTapTables = ! twoSegments ? nullptr : numLines == 32 ? fourLineTapTables : d.buildTapTables;
        const int linesPerStage = numLines / 8;
        for (int k = 0; k < 32; ++k)
            d.injectionStage[k] = static_cast<signed char> (k < numLines && k >= firstInjected ? k / linesPerStage + 2 : 0);
        d.tapLineLeft = 1;
        d.tapLineRight = numLines - 2;   // a tap in the second half too
        return d;
    }

    inline float threeHalvesSizeScale (float s, float internalRate) noexcept { return (s + 1.0f) * 1.5f * internalRate * (1.0f / 48000.0f); }
    inline float thirdsSizeScale (float s, float internalRate) noexcept { return (0.667f * s + 0.333f) * internalRate * (1.0f / 48000.0f); }

    // 32 lines at the lengths of the 32-line modes.
    inline ModeDescription longLines (ModeDescription d, float ratio, float base)
    {
        d.sizeScale = threeHalvesSizeScale;
        d.ratio = ratio;
        d.baseLength = base;
        d.subtractedBlock = 0.0f;
        return d;
    }

    inline ModeDescription fullRate (ModeDescription d, float ratio, float base)
    {
        d.fullRate = true;
        d.ratio = ratio;
        d.baseLength = base;
        d.subtractedBlock = 64.0f;
        d.noiseDepth = 0.1f;
        d.saturationTrim = 0.5f;
        return d;
    }

    inline std::vector<Shape> shapes()
    {
        const ModeDescription chrome = chromeDescription();
        ModeDescription radiumLike = fullRate (withLines (chrome, 16, true, 2), 116.70803f, 15989.0f);
        radiumLike.pairStep = PairStep::none;
        ModeDescription osmiumLike = fullRate (withLines (chrome, 16, false, 2), 107.30872f, 15989.0f);
        osmiumLike.sizeScale = thirdsSizeScale;
        osmiumLike.monoInput = true;
        ModeDescription aluminumLike = longLines (withLines (chrome, 32, false, 4), 146.07834f, 31699.0f);
        aluminumLike.lineDelayShortening = 32;
        return {
            { "Chrome", chrome },
            { "Steel", steelDescription() },
            { "16 lines, one segment, wet lines without junctions", withLines (chrome, 16, false, 2) },
            { "16 lines, one segment, junctions on every line", withLines (chrome, 16, false, 0) },
            { "32 lines, one segment", aluminumLike },
            { "32 lines, two segments", longLines (withLines (chrome, 32, true, 4), 132.6318f, 31699.0f) },
            { "32 lines, two segments, shorter lines", longLines (withLines (chrome, 32, true, 4), 123.711296f, 29567.0f) },
            { "full rate, 16 lines, one segment", osmiumLike },
            { "full rate, 16 lines, two segments", fullRate (withLines (chrome, 16, true, 2), 120.78102f, 16547.0f) },
            { "full rate, 16 lines, two segments, pairs unswapped", radiumLike },
            { "Cobalt", cobaltDescription() },
            { "Brass", brassDescription() },
            { "Copper", copperDescription() },
            { "Aluminum", aluminumDescription() },
            { "Unobtanium", unobtaniumDescription() },
            { "Lithium", lithiumDescription() },
        };
    }
}
