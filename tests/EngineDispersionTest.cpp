/*
 * Runs three copies of the same pair of filter chains side by side: one stage by stage as the
 * reference, one through disperseBlock with its wide flag set and one with it clear. The copies
 * keep their filter state from block to block, so an error in the state a kernel stores also
 * spoils later blocks. Outputs are compared after each block and the stored states at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/modes/Dispersion.h"

// Both dispersion kernels must give, bit for bit (signed zeros included),
// what the allpass stages give one after another through processBlock: for
// chain lengths that fill their tiles, leave padding lanes, leave one chain
// with fewer tiles than the other or none at all, for the symmetric
// allpasses every mode uses and for general first-order sections, over both
// network block lengths.
namespace
{
    struct Chains
    {
        std::vector<FirstOrderFilter> left, right;
    };

    Chains makeChains (int countLeft, int countRight, bool symmetric)
    {
        Chains c { std::vector<FirstOrderFilter> (static_cast<size_t> (countLeft)),
                   std::vector<FirstOrderFilter> (static_cast<size_t> (countRight)) };
        unsigned seed = 5;
        // The shift leaves 24 bits, which a float holds exactly, so the division by 2 to the 24th
        // gives values from 0 to just under 1. The fixed seed makes every run build the same
        // filters.
        auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float> (seed >> 8) / 16777216.0f; };
        for (auto* chain : { &c.left, &c.right })
            for (auto& f : *chain)
            {
                // Lies between -0.97 and -0.67, inside the unit circle, so the symmetric sections
                // stay stable however many are chained.
                const float g = -0.97f + 0.3f * next();
                if (symmetric)
                    f.setCoefficients (g, g, 1.0f);
                else
                    f.setCoefficients (g, 0.8f * next() - 0.4f, 0.9f + 0.2f * next());
            }
        return c;
    }

    template <int N>
    void checkKernels (int countLeft, int countRight, bool symmetric)
    {
        Chains reference = makeChains (countLeft, countRight, symmetric);
        // Copied before any block runs, so the three sets start with equal coefficients and equal
        // state.
        Chains wide = reference, fourLanes = reference;
        unsigned seed = 17;
        // Reads the seed as a signed number and scales it by about 2 to the -31, giving noise
        // between -1 and 1.
        auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float> (static_cast<int> (seed)) * 4.656613e-10f; };

        for (int block = 0; block < 6; ++block)
        {
            std::vector<float> x0 (N), x1 (N);
            for (int i = 0; i < N; ++i)
            {
                // Runs of signed zeros, then noise.
                const bool zeros = block < 2 && i < N / 2;
                // In the first half of blocks 0 and 1 the left input alternates 0.0f and -0.0f
                // while the right is -0.0f throughout. A kernel that loses the sign of a zero
                // passes a float comparison but fails the memcmp below.
                x0[static_cast<size_t> (i)] = zeros ? (i % 2 != 0 ? -0.0f : 0.0f) : next();
                x1[static_cast<size_t> (i)] = zeros ? -0.0f : next();
            }
            std::vector<float> w0 = x0, w1 = x1, f0 = x0, f1 = x1;

            // Each stage works in place on the output of the one before, which is the order the
            // kernels have to reproduce.
            for (auto& f : reference.left) f.processBlock (x0.data(), x0.data(), N);
            for (auto& f : reference.right) f.processBlock (x1.data(), x1.data(), N);
            disperseBlock<N> (wide.left.data(), countLeft, w0.data(), wide.right.data(), countRight, w1.data(), true);
            disperseBlock<N> (fourLanes.left.data(), countLeft, f0.data(), fourLanes.right.data(), countRight, f1.data(), false);

            const auto bytes = sizeof (float) * N;
            SCOPED_TRACE (testing::Message() << "N " << N << " stages " << countLeft << "/" << countRight
                                             << (symmetric ? " symmetric" : " general") << " block " << block);
            EXPECT_EQ (std::memcmp (w0.data(), x0.data(), bytes), 0) << "left, eight lanes";
            EXPECT_EQ (std::memcmp (w1.data(), x1.data(), bytes), 0) << "right, eight lanes";
            EXPECT_EQ (std::memcmp (f0.data(), x0.data(), bytes), 0) << "left, four lanes";
            EXPECT_EQ (std::memcmp (f1.data(), x1.data(), bytes), 0) << "right, four lanes";
        }

        for (size_t j = 0; j < reference.left.size(); ++j)
        {
            // EXPECT_EQ compares by value, so unlike the output check this one accepts zeros of
            // opposite sign.
            EXPECT_EQ (wide.left[j].z, reference.left[j].z);
            EXPECT_EQ (fourLanes.left[j].z, reference.left[j].z);
        }
        for (size_t j = 0; j < reference.right.size(); ++j)
        {
            EXPECT_EQ (wide.right[j].z, reference.right[j].z);
            EXPECT_EQ (fourLanes.right[j].z, reference.right[j].z);
        }
    }
}

TEST (EngineDispersion, KernelsMatchTheStagesOneAfterAnother)
{
    // 27 and 18 are multiples of neither 4 nor 8, 12 is a multiple of 4 alone, and 16 and 8 fit
    // both widths. With a count of 0 the kernel must leave that channel's samples as they are,
    // since the reference runs no stage on them.
    const int counts[][2] { { 27, 18 }, { 30, 20 }, { 20, 30 }, { 12, 12 }, { 16, 8 }, { 8, 16 },
                            { 4, 15 }, { 1, 3 }, { 0, 7 }, { 24, 0 }, { 0, 0 },
                            { 32, 4 }, { 31, 32 }, { 35, 18 }, { 33, 36 }, { 40, 0 } };
    for (const auto& c : counts)
        for (const bool symmetric : { true, false })
        {
            checkKernels<32> (c[0], c[1], symmetric);
            checkKernels<64> (c[0], c[1], symmetric);
        }
}
