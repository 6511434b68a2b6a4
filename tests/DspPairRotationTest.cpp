/*
 * Checks the plane rotation that PairRotation applies to two 32-sample lines: outA = a·cos − b·sin
 * and outB = a·sin + b·cos. A new record must pass both lines through bit for bit, and setAngle
 * has to run before processBlock for another angle to apply.
 */
#include <gtest/gtest.h>

#include "engine/dsp/AlignedBuffer.h"
#include "engine/dsp/PairRotation.h"

#include <random>

namespace
{
    constexpr float eighthOfPi = 0.39269909f;

    void fillRandom (float* x, unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        // Writes blockLength samples, so the 32-sample buffers below suffice only while
        // blockLength is at most 32.
        for (int i = 0; i < PairRotation::blockLength; ++i)
            x[i] = dist (rng);
    }
}

TEST (DspPairRotation, NewRecordIsTheIdentity)
{
    PairRotation rotation;
    AlignedBuffer a (32), b (32), outA (32), outB (32);
    fillRandom (a, 1);
    fillRandom (b, 2);
    rotation.processBlock (a, b, outA, outB);

    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ (outA[i], a[i]) << i;
        EXPECT_EQ (outB[i], b[i]) << i;
    }
}

TEST (DspPairRotation, EighthOfPiSendsASignalInTheFirstLinePartlyToTheSecond)
{
    PairRotation rotation;
    rotation.setAngle (eighthOfPi);
    EXPECT_EQ (rotation.sine, 0.38268346f);
    EXPECT_EQ (rotation.cosine, 0.9238795f);
    EXPECT_EQ (rotation.negSine, -0.38268346f);

    // b is never filled, so the expected values rely on AlignedBuffer starting at zero. Sample 31
    // then turns a = 32 into about 29.56 in a and 12.25 in b.
    AlignedBuffer a (32), b (32);
    for (int i = 0; i < 32; ++i)
        a[i] = static_cast<float> (i + 1);
    rotation.processBlock (a, b, a, b);

    for (int i = 0; i < 32; ++i)
    {
        EXPECT_FLOAT_EQ (a[i], 0.9238795f * static_cast<float> (i + 1)) << i;
        EXPECT_FLOAT_EQ (b[i], 0.38268346f * static_cast<float> (i + 1)) << i;
    }
}

TEST (DspPairRotation, InPlaceAndSeparateOutputsAgreeAndRotateByPlusTheta)
{
    PairRotation rotation;
    rotation.setAngle (eighthOfPi);

    AlignedBuffer a (32), b (32), outA (32), outB (32);
    fillRandom (a, 3);
    fillRandom (b, 4);
    rotation.processBlock (a, b, outA, outB);

    for (int i = 0; i < 32; ++i)
    {
        EXPECT_NEAR (outA[i], a[i] * rotation.cosine - b[i] * rotation.sine, 1.0e-6f) << i;
        EXPECT_NEAR (outB[i], a[i] * rotation.sine + b[i] * rotation.cosine, 1.0e-6f) << i;
    }

    // Overwrites its inputs, so it must come after the loop above, which still reads them. Exact
    // equality needs both a and b read before either is replaced.
    rotation.processBlock (a, b, a, b);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ (a[i], outA[i]) << i;
        EXPECT_EQ (b[i], outB[i]) << i;
    }
}
