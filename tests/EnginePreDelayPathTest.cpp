#include <gtest/gtest.h>

#include <cstring>

#include "EngineTestSupport.h"

// The vector kernels write and read the pre-delay lines in one pass, the
// plain form one after the other; the two must agree bit for bit at the
// shortest pre-delay (the read reaches into the block being written), at a
// long one, and while the write and the read cross the end of the ring.
using namespace enginetest;

TEST (EnginePreDelayPath, FusedPassMatchesSeparateWriteAndRead)
{
    struct Case { int mode; float preDelayMs; };
    const Case cases[] { { chromeMode, 0.0f }, { chromeMode, 0.5f }, { chromeMode, 20.0f }, { chromeMode, 500.0f },
                         { osmiumMode, 0.0f }, { osmiumMode, 0.3f }, { osmiumMode, 500.0f } };

    // 3 s: past the wrap of the pre-delay ring at either internal rate.
    const Stereo in = noise (3 * 48000, 5);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << ", pre-delay " << c.preDelayMs << " ms");
        Stereo out[2];
        for (int form = 0; form < 2; ++form)
        {
            auto e = makeEngine (48000, c.mode);
            e->vectorKernels = form == 1;
            setPlain (*e, preDelayIndex, c.preDelayMs);
            out[form] = render (*e, in, { 512, 37, 64 });
        }

        size_t first = in.size();
        for (size_t i = 0; i < in.size() && first == in.size(); ++i)
            if (std::memcmp (&out[0].left[i], &out[1].left[i], sizeof (float)) != 0
                || std::memcmp (&out[0].right[i], &out[1].right[i], sizeof (float)) != 0)
                first = i;
        EXPECT_EQ (first, in.size()) << "the fused pre-delay parts from the separate one";
    }
}
