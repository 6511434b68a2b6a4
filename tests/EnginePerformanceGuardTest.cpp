/*
 * Renders half a second of fixed input through a fresh engine for each mode and rate, and compares
 * the result with a stored table by hash and by spaced samples. The table is matched to the cases
 * by position, and a disabled test prints a new one through the same render and sampling helpers,
 * so those helpers and the table must change together. Another test lets an impulse die away and
 * then inspects the engine's own state for subnormals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "EngineTestSupport.h"

// Golden output of every mode: a fixed input (an impulse and two noise
// bursts) with parameter moves during the render (modulation depth and rate,
// pre-delay, Size, Decay, Width, EQ), at three host rates and in irregular
// host calls. Any optimisation of the engine must leave this output alone,
// with the eight-lane kernels and with the four-lane ones: the whole render is
// hashed bit for bit, and a spread of samples is kept so a failure shows how
// far the output moved.
using namespace enginetest;

namespace
{
    constexpr int samplesPerChannel = 48;

    struct GuardCase
    {
        int mode;
        int rate;
        const char* name;
    };

    // The order matters: the reference table is indexed by position here, not by name or mode.
    // Inserting, removing or moving a case needs the table printed again, or later cases are
    // compared with another case's output.
    const GuardCase guardCases[] {
        { chromeMode, 44100, "Chrome 44.1 kHz" },
        { chromeMode, 48000, "Chrome 48 kHz" },
        { chromeMode, 96000, "Chrome 96 kHz" },
        { steelMode, 44100, "Steel 44.1 kHz" },
        { steelMode, 48000, "Steel 48 kHz" },
        { steelMode, 96000, "Steel 96 kHz" },
        { osmiumMode, 48000, "Osmium 48 kHz" },
        { osmiumMode, 96000, "Osmium 96 kHz" },
        { titaniumMode, 48000, "Titanium 48 kHz" },
        { titaniumMode, 96000, "Titanium 96 kHz" },
        { adamantiumMode, 48000, "Adamantium 48 kHz" },
        { adamantiumMode, 96000, "Adamantium 96 kHz" },
        { radiumMode, 48000, "Radium 48 kHz" },
        { radiumMode, 96000, "Radium 96 kHz" },
        { cobaltMode, 48000, "Cobalt 48 kHz" },
        { cobaltMode, 96000, "Cobalt 96 kHz" },
        { brassMode, 44100, "Brass 44.1 kHz" },
        { brassMode, 96000, "Brass 96 kHz" },
        { copperMode, 48000, "Copper 48 kHz" },
        { copperMode, 96000, "Copper 96 kHz" },
        { aluminumMode, 44100, "Aluminum 44.1 kHz" },
        { aluminumMode, 96000, "Aluminum 96 kHz" },
        { unobtaniumMode, 48000, "Unobtanium 48 kHz" },
        { unobtaniumMode, 96000, "Unobtanium 96 kHz" },
        { lithiumMode, 44100, "Lithium 44.1 kHz" },
        { lithiumMode, 96000, "Lithium 96 kHz" },
    };

    struct GuardRender
    {
        Stereo out;
        std::uint64_t hash = 0;
        float peak = 0.0f;
    };

    // Left and right get different impulses, so swapped or merged channels change the output. The
    // bursts are added at times in seconds, which keeps them at the same moment at each rate: the
    // first covers roughly samples 4800 to 7200 at 48 kHz.
    Stereo guardInput (int rate)
    {
        const auto length = static_cast<size_t> (rate / 2);
        Stereo in (length);
        in.left[5] = 1.0f;
        in.right[5] = -0.5f;

        const Stereo burst = noise (length, 7);
        auto addBurst = [&] (double from, double to, float gain)
        {
            for (auto i = static_cast<size_t> (from * rate); i < static_cast<size_t> (to * rate); ++i)
            {
                in.left[i] += gain * burst.left[i];
                in.right[i] += gain * burst.right[i];
            }
        };
        addBurst (0.10, 0.15, 1.0f);
        addBurst (0.30, 0.32, 0.5f);
        return in;
    }

    // Each call builds its own engine, so no tail or smoother state passes from one case or kernel
    // width to the next. The kernel choice and starting parameters are set before the first block.
    GuardRender renderGuard (const GuardCase& c, bool wideVectors)
    {
        auto e = makeEngine (c.rate, c.mode);
        e->wideVectors = wideVectors;
        setPlain (*e, modDepthIndex, 60.0f);
        setPlain (*e, modRateIndex, 2.0f);
        setPlain (*e, preDelayIndex, 20.0f);
        setPlain (*e, lowEQGainIndex, 4.0f);
        setPlain (*e, highEQGainIndex, -6.0f);

        const Stereo in = guardInput (c.rate);
        GuardRender g;
        g.out = Stereo (in.size());

        const int calls[] { 256, 100, 37 };
        size_t pos = 0, call = 0;
        bool firstMove = false, secondMove = false;

        while (pos < in.size())
        {
            // Time is taken at the start of a block, so a move lands on the first block boundary
            // at or after its moment. At 48 kHz the 0.2 s move is due at sample 9600 but happens
            // at 9688; changing the call sizes therefore changes the hash.
            const double t = static_cast<double> (pos) / c.rate;
            if (! firstMove && t >= 0.2)
            {
                firstMove = true;
                setPlain (*e, sizeIndex, 70.0f);
                setPlain (*e, decayIndex, 8.0f);
            }
            if (! secondMove && t >= 0.35)
            {
                secondMove = true;
                setPlain (*e, modDepthIndex, 100.0f);
                setPlain (*e, sizeIndex, 150.0f);
                setPlain (*e, decayIndex, 1.2f);
                setPlain (*e, widthIndex, 150.0f);
            }

            // The sizes repeat every 393 samples and the last call is cut to what remains: at 48
            // kHz, 61 rounds reach 23973 of 24000, leaving a call of 27.
            const size_t n = std::min (in.size() - pos, static_cast<size_t> (calls[call++ % 3]));
            const float* inputs[2] { in.left.data() + pos, in.right.data() + pos };
            float* outputs[2] { g.out.left.data() + pos, g.out.right.data() + pos };
            if (c.rate > 50000)
                processHighRate (*e, inputs, outputs, static_cast<int> (n));
            else
                processNormalRate (*e, inputs, outputs, static_cast<int> (n));
            pos += n;
        }

        // The hash takes left before right, sample by sample, and depends on that order. It works
        // on bit patterns, so even 0.0 and -0.0 count as different.
        std::uint64_t h = 14695981039346656037ull;
        for (size_t i = 0; i < g.out.size(); ++i)
            for (float v : { g.out.left[i], g.out.right[i] })
            {
                std::uint32_t bits;
                std::memcpy (&bits, &v, sizeof bits);
                h = (h ^ bits) * 1099511628211ull;
                // A NaN never becomes the peak, because std::max keeps its first argument when the
                // comparison is false; the test checks the sampled values for finiteness
                // separately.
                g.peak = std::max (g.peak, std::abs (v));
            }
        g.hash = h;
        return g;
    }

    // Spreads the positions evenly, offset by 11. For 24000 samples the step is 500, giving 11,
    // 511 and so on up to 23511. The last position stays in range only while the step exceeds 11,
    // so the length must be at least 576.
    size_t samplePosition (size_t length, int j)
    {
        return (length / samplesPerChannel) * static_cast<size_t> (j) + 11;
    }

    // The field order must match what DISABLED_PrintReference writes: hash, left samples, right
    // samples.
    struct GuardReference
    {
        std::uint64_t hash;
        float left[samplesPerChannel], right[samplesPerChannel];
    };

#include "EnginePerformanceGuardReference.inc"
}

TEST (EnginePerformanceGuard, ModesRenderTheReferenceOutput)
{
    for (size_t c = 0; c < std::size (guardCases); ++c)
    {
        const GuardCase& gc = guardCases[c];
        const GuardReference& ref = guardReferences[c];
        // Both kernel widths are held to the same entry, so they must also agree with each other
        // bit for bit.
        for (const bool wide : { true, false })
        {
            SCOPED_TRACE (wide ? "eight-lane kernels where the processor has them" : "four-lane kernels");
            const GuardRender g = renderGuard (gc, wide);

            // A near-silent render stops the test here, since the tolerance below scales with the
            // peak and would mean little.
            ASSERT_GT (g.peak, 0.01f) << gc.name;
            const float tolerance = 1.0e-6f * g.peak;

            for (int j = 0; j < samplesPerChannel; ++j)
            {
                const size_t i = samplePosition (g.out.size(), j);
                ASSERT_TRUE (std::isfinite (g.out.left[i]) && std::isfinite (g.out.right[i])) << gc.name << " sample " << i;
                EXPECT_NEAR (g.out.left[i], ref.left[j], tolerance) << gc.name << " left sample " << i;
                EXPECT_NEAR (g.out.right[i], ref.right[j], tolerance) << gc.name << " right sample " << i;
            }

            EXPECT_EQ (g.hash, ref.hash) << gc.name << ": the output is no longer bit-identical";
        }
    }
}

// Prints the reference table for EnginePerformanceGuardReference.inc; run with
// --gtest_also_run_disabled_tests after a deliberate change of the sound.
TEST (EnginePerformanceGuard, DISABLED_PrintReference)
{
    std::printf ("const GuardReference guardReferences[] {\n");
    for (const auto& gc : guardCases)
    {
        // Only the wide setting is printed; the four-lane form has to reproduce it.
        const GuardRender g = renderGuard (gc, true);
        std::printf ("    // %s\n    { 0x%016llxull,\n", gc.name, static_cast<unsigned long long> (g.hash));
        for (const auto* channel : { &g.out.left, &g.out.right })
        {
            std::printf ("      {");
            // Nine significant digits are enough to restore a float exactly when the table is
            // compiled.
            for (int j = 0; j < samplesPerChannel; ++j)
                std::printf ("%s%.8ef%s", j % 6 == 0 ? "\n        " : " ",
                             static_cast<double> ((*channel)[samplePosition (g.out.size(), j)]),
                             j + 1 < samplesPerChannel ? "," : "");
            std::printf (" },\n");
        }
        std::printf ("    },\n");
    }
    std::printf ("};\n");
}

// With flush-to-zero off, a subnormal anywhere in the network would make
// silence far dearer than sound; the alternating offsets must keep every
// delay line and filter state of a decayed tail out of the subnormal range.
TEST (EnginePerformanceGuard, SilentTailStaysOutOfTheSubnormalRange)
{
    const GuardCase cases[] { { chromeMode, 48000, "Chrome" }, { steelMode, 96000, "Steel 96 kHz" } };

    for (const auto& c : cases)
    {
        auto e = makeEngine (c.rate, c.mode);
        setPlain (*e, decayIndex, 0.5f);
        setPlain (*e, modDepthIndex, 50.0f);
        render (*e, impulse (static_cast<size_t> (c.rate)));
        render (*e, Stereo (static_cast<size_t> (c.rate) * 20));   // far below any float signal level

        // The count is made on the engine after the long silence, so it covers what the network
        // holds rather than what it put out.
        EXPECT_EQ (countSubnormals (*e), 0) << c.name;
    }
}
