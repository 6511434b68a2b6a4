#include <gtest/gtest.h>

#include <cstring>

#include "EngineTestSupport.h"
#include "KernelShapes.h"

// Every network shape the modes use (KernelShapes.h) must give, bit for bit,
// what its stages give run one after another line by line (vectorKernels
// off): with the eight-lane kernels and with the four-lane ones.
using namespace enginetest;

namespace
{
    using kernelshapes::Shape;

    enum class Kernels { wide, fourLanes, plain };

    // An impulse, a noise burst and silence, with a Size and a Decay move on
    // the way, at the given host rate and starting Size.
    Stereo renderShape (const ModeDescription& d, int rate, float size, Kernels kernels)
    {
        auto e = makeEngine (rate, chromeMode);
        e->wideVectors = kernels == Kernels::wide;
        e->vectorKernels = kernels != Kernels::plain;
        setPlain (*e, modDepthIndex, 80.0f);
        setPlain (*e, modRateIndex, 3.0f);
        setPlain (*e, sizeIndex, size);
        preparePlateMode (*e, d);

        const auto length = static_cast<size_t> (rate / 4);
        Stereo in = noise (length, 11);
        for (size_t i = length / 8; i < length; ++i)
            in.left[i] = in.right[i] = 0.0f;
        in.left[length / 2] = 1.0f;

        Stereo out (length);
        const bool highRate = rate > 50000;
        const int calls[] { 64, 200, 37 };
        for (size_t pos = 0, call = 0; pos < length;)
        {
            if (pos >= length / 3 && pos - length / 3 < 256)
            {
                setPlain (*e, sizeIndex, size > 100.0f ? size - 60.0f : size + 60.0f);
                setPlateSize (*e, d, e->sizeFactor);   // the engine's own setSize serves its current mode
                setPlain (*e, decayIndex, 1.5f);
                setPlateDecay (*e, d);
            }
            const size_t n = std::min (length - pos, static_cast<size_t> (calls[call++ % 3]));
            const float* inputs[2] { in.left.data() + pos, in.right.data() + pos };
            float* outputs[2] { out.left.data() + pos, out.right.data() + pos };
            processPlate (*e, d, highRate, inputs, outputs, static_cast<int> (n));
            pos += n;
        }
        return out;
    }

    size_t firstDifference (const Stereo& a, const Stereo& b)
    {
        for (size_t i = 0; i < a.size(); ++i)
            if (std::memcmp (&a.left[i], &b.left[i], sizeof (float)) != 0 || std::memcmp (&a.right[i], &b.right[i], sizeof (float)) != 0)
                return i;
        return a.size();
    }
}

TEST (EngineKernelShapes, EveryShapeMatchesItsStagesRunOneAfterAnother)
{
    struct Setting { int rate; float size; };
    const Setting settings[] { { 48000, 100.0f }, { 44100, 0.0f }, { 96000, 200.0f }, { 192000, 150.0f } };

    for (const Shape& shape : kernelshapes::shapes())
        for (const Setting& s : settings)
        {
            SCOPED_TRACE (testing::Message() << shape.name << ", " << s.rate << " Hz, Size " << s.size);
            const Stereo plain = renderShape (shape.description, s.rate, s.size, Kernels::plain);

            float peak = 0.0f;
            for (float v : plain.left)
                peak = std::max (peak, std::abs (v));
            ASSERT_GT (peak, 1.0e-3f) << "the shape should sound";

            for (const Kernels kernels : { Kernels::wide, Kernels::fourLanes })
            {
                const Stereo fast = renderShape (shape.description, s.rate, s.size, kernels);
                EXPECT_EQ (firstDifference (fast, plain), plain.size())
                    << (kernels == Kernels::wide ? "eight-lane kernels" : "four-lane kernels") << " part from the plain stages";
            }
        }
}
