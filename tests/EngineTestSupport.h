#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/ParameterInfo.h"
#include "engine/PlateEngine.h"
#include "engine/modes/ModeDispatch.h"
#include "engine/modes/PlatePipeline.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

// Helpers shared by the engine tests: an engine set up like the processor sets
// it up (defaults applied), and rendering through the mode's process function.
namespace enginetest
{
    struct Stereo
    {
        std::vector<float> left, right;
        explicit Stereo (size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}
        size_t size() const { return left.size(); }
    };

    inline float typeValue (int mode) { return static_cast<float> (mode + 1) / 24.0f; }

    inline std::unique_ptr<PlateEngine> makeEngine (int rate = 48000, int mode = chromeMode)
    {
        auto engine = std::make_unique<PlateEngine>();
        engine->setSampleRate (48000);
        for (int i = 0; i < numParameters; ++i)
            engine->setParameterNormalized (i, engine->getDefaultNormalized (i));
        engine->setSampleRate (rate);
        engine->setParameterNormalized (typeIndex, typeValue (mode));
        return engine;
    }

    // Plain value to normalised through the record's own curve.
    inline void setPlain (PlateEngine& e, int index, float plain)
    {
        e.setParameterNormalized (index, toNormalizedClamped (e.parameters[index], plain));
    }

    // Renders `in` through the engine in calls of the given lengths (cycled), as the
    // processor does: the high-rate function above 50 kHz.
    inline Stereo render (PlateEngine& e, const Stereo& in, const std::vector<int>& callLengths = { 64 })
    {
        Stereo out (in.size());
        size_t pos = 0, call = 0;

        while (pos < in.size())
        {
            const size_t n = std::min (in.size() - pos, static_cast<size_t> (callLengths[call++ % callLengths.size()]));
            const float* inputs[2] { in.left.data() + pos, in.right.data() + pos };
            float* outputs[2] { out.left.data() + pos, out.right.data() + pos };

            if (PlateEngine::isHighRateClass (e.hostRate))
                processHighRate (e, inputs, outputs, static_cast<int> (n));
            else
                processNormalRate (e, inputs, outputs, static_cast<int> (n));

            pos += n;
        }

        return out;
    }

    inline Stereo impulse (size_t length, size_t at = 0)
    {
        Stereo s (length);
        s.left[at] = 1.0f;
        s.right[at] = 1.0f;
        return s;
    }

    // The left impulse response after one second of silence, once the gain glide has settled.
    inline std::vector<float> settledImpulseResponse (PlateEngine& e, size_t length, size_t at = 0)
    {
        render (e, Stereo (static_cast<size_t> (e.hostRate)));
        return render (e, impulse (length, at)).left;
    }

    inline Stereo noise (size_t length, unsigned seed = 1)
    {
        Stereo s (length);
        unsigned state = seed;
        auto next = [&state] { state = state * 1664525u + 1013904223u; return static_cast<float> (static_cast<int> (state)) * 4.656613e-10f * 0.5f; };
        for (size_t i = 0; i < length; ++i)
        {
            s.left[i] = next();
            s.right[i] = next();
        }
        return s;
    }

    // Subnormal values anywhere in the network's lines and filter states.
    inline int countSubnormals (const PlateEngine& e)
    {
        int subnormals = 0;
        auto count = [&subnormals] (float v) { subnormals += std::fpclassify (v) == FP_SUBNORMAL ? 1 : 0; };
        auto countLine = [&count] (const ModDelayLine& line)
        {
            for (int i = 0; i < line.getLength(); ++i)
                count (line.getBuffer()[i]);
            count (line.getLastOutput());
        };

        for (const auto& line : e.preDelayLines) countLine (line);
        for (const auto& line : e.diffuserLines) countLine (line);
        for (const auto& line : e.segmentA) countLine (line);
        for (const auto& line : e.segmentB) countLine (line);
        for (const auto& stage : e.crossoverStates)
            for (const auto& state : stage)
                count (state.y);
        for (const auto& f : e.dispersionFilters) count (f.z);
        for (const auto& r : e.resamplers)
            for (int k = 0; k < r.numSections; ++k)
                count (r.branchA[k].s), count (r.branchB[k].s);
        for (const auto* filters : { e.preEmphasis, e.deEmphasis, e.lowShelf, e.highShelf })
            count (filters[0].z), count (filters[1].z);
        for (const auto& f : e.peakingFilters) count (f.w1), count (f.w2);
        for (const auto& s : e.toneStates) count (s.y);
        for (const auto& s : e.widthStates) count (s.y);
        for (const auto& s : e.noiseFilterStates) count (s.y);
        return subnormals;
    }

    // The line sizes an engine works with after a reset (each a power of two).
    constexpr int segmentBSize (int line) { return line < 16 ? 32768 : 65536; }
    constexpr int segmentASize = 16384;
    constexpr int diffuserSize = 32768;
    constexpr int preDelaySize = 65536;

    // The furthest delay each line's reads ask for in the engine's current
    // geometry, for the wiring of description d: segment-A taps, segment-B
    // fixed taps, modulated reads (base plus the full modulation depth plus
    // the one sample the interpolation reads beyond), summing junctions, the
    // allpass delay parameters and the pre-delay at its longest. A read wraps
    // (the masked read takes the delay modulo the line's size) where its
    // reach is at or above its line's size.
    struct LineReach
    {
        int segmentA[32] {}, segmentB[32] {};
        int diffuserL[10] {}, diffuserR[10] {};
        int preDelay = 0;
    };

    inline LineReach furthestReads (const PlateEngine& e, const ModeDescription& d)
    {
        LineReach r;
        const float depth = 0.01f * e.parameters[modDepthIndex].maximum * 128.0f * e.internalRate / e.hostRate;
        const int half = d.numLines / 2;

        for (int k = 0; k < d.numLines; ++k)
        {
            const int stage = d.injectionStage[k];
            const float modulatedBase = d.twoSegments ? e.modulatedTapBase[k] : e.lineLength[k];
            const int fixed = d.twoSegments ? e.segmentBTap[k] : e.lineDelay[k];

            r.segmentB[k] = k < half ? fixed : static_cast<int> (std::floor (modulatedBase + depth)) + 1;
            if (d.twoSegments)
                r.segmentA[k] = stage > 0 ? e.segmentATap[k] : 0;
            else if (stage > 0)
                r.segmentB[k] = std::max (r.segmentB[k], (k & 1) ? e.chainSumR[stage] : e.chainSumL[stage]);
        }

        for (int j = 0; j < 10; ++j)
        {
            r.diffuserL[j] = e.diffuserDelayL[j];
            r.diffuserR[j] = e.diffuserDelayR[j];
        }

        r.preDelay = static_cast<int> (e.parameters[preDelayIndex].maximum * e.internalRate / 1000.0f + 2.0f);
        return r;
    }
}
