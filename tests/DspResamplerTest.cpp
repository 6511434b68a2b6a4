/*
 * Checks a two-branch half-band filter that halves or doubles the sample rate, each branch being
 * four first-order allpass sections in cascade. When decimating, even inputs pass through branch A
 * and odd ones through branch B, and half of each is summed; when interpolating, both branches
 * take the same input and supply alternate outputs. The tests compare this with impulse responses
 * worked out in double precision, with fitted tone amplitudes and with sections run one by one.
 * Filter state carries over from call to call, so a signal must be fed in order and compared runs
 * must start from equal state.
 */
#include <gtest/gtest.h>

#include "tests/DspTestSupport.h"

#include "engine/dsp/HalfBandResampler.h"

#include <cmath>
#include <random>
#include <vector>

namespace
{
    using dsptest::twoPi;
    // Kept apart from the resampler's own coefficients, so a change there shows up in the two
    // impulse tests. The section-by-section test copies its coefficients from a resampler and
    // would not notice.
    const double branchA[4] = { 0.0358327888, 0.272040129, 0.572057188, 0.827124774 };
    const double branchB[4] = { 0.134090140, 0.424324870, 0.706292152, 0.941503108 };

    // Impulse response of four cascaded (a + z⁻¹)/(1 + a·z⁻¹) sections.
    std::vector<double> branchImpulseResponse (const double (&coefficients)[4], int length)
    {
        // Each section filters x in place and hands its output to the next one. For the first
        // section (a ≈ 0.0358) the impulse becomes 0.0358, 0.9987, −0.0358 and so on.
        std::vector<double> x ((size_t) length, 0.0);
        x[0] = 1.0;
        for (double a : coefficients)
        {
            double xPrev = 0, yPrev = 0;
            for (auto& v : x)
            {
                const double y = a * v + xPrev - a * yPrev;
                // The input has to be saved before v is overwritten, because the next step needs
                // the section's input, not its output.
                xPrev = v;
                yPrev = y;
                v = y;
            }
        }
        return x;
    }

    // Feeds the whole signal through r in blocks, so filter state runs on between calls. blockIn
    // must be even and divide in.size(), otherwise the last call would run past the end of the
    // vectors.
    std::vector<float> decimate (HalfBandResampler& r, const std::vector<float>& in, int blockIn)
    {
        std::vector<float> out (in.size() / 2);
        for (size_t i = 0; i < in.size(); i += (size_t) blockIn)
            r.decimateBlock (in.data() + i, out.data() + i / 2, blockIn, blockIn / 2);
        return out;
    }

    // The higher-rate count comes first in the block calls of both directions: here that is the
    // output count, 2 * blockIn, followed by the input count. blockIn must divide in.size().
    std::vector<float> interpolate (HalfBandResampler& r, const std::vector<float>& in, int blockIn)
    {
        std::vector<float> out (in.size() * 2);
        for (size_t i = 0; i < in.size(); i += (size_t) blockIn)
            r.interpolateBlock (in.data() + i, out.data() + 2 * i, 2 * blockIn, blockIn);
        return out;
    }

    std::vector<float> sine (double cyclesPerSample, int length)
    {
        std::vector<float> v ((size_t) length);
        for (int i = 0; i < length; ++i)
            v[(size_t) i] = (float) std::sin (twoPi * cyclesPerSample * i);
        return v;
    }

}

// A first-order allpass section has a gain of (a + 1)/(1 + a) = 1 for a constant, so both branches
// must settle to the input once their start-up transient has died away. The interpolator is
// checked at its last two samples because each comes from a different branch.
TEST (DspResampler, ConstantSettlesToItselfBothWays)
{
    for (float c : { 1.0f, -0.5f, 0.001f })
        for (int blockIn : { 128, 64, 32 })
        {
            HalfBandResampler down, up;
            const auto d = decimate (down, std::vector<float> (4096, c), blockIn);
            const auto u = interpolate (up, std::vector<float> (2048, c), blockIn);
            EXPECT_NEAR (d.back(), c, 1e-6f);
            EXPECT_NEAR (u[u.size() - 1], c, 1e-6f); // odd phase
            EXPECT_NEAR (u[u.size() - 2], c, 1e-6f); // even phase
        }
}

TEST (DspResampler, ImpulseReachesOneBranchPerInputPhase)
{
    constexpr int nIn = 64, nOut = 32;
    const auto hA = branchImpulseResponse (branchA, nOut);
    const auto hB = branchImpulseResponse (branchB, nOut);

    for (int position : { 0, 1 })
    {
        HalfBandResampler r;
        std::vector<float> in (nIn, 0.0f), out (nOut);
        in[(size_t) position] = 1.0f;
        r.decimateBlock (in.data(), out.data(), nIn, nOut);
        for (int i = 0; i < nOut; ++i)
        {
            // Output i combines input 2i through branch A with input 2i − 1 through branch B. An
            // impulse at position 1 therefore first appears in output 1 as 0.5 * hB[0], while
            // output 0 sees the odd sample from before the block, which is zero in a new
            // resampler.
            const double expected = position == 0 ? 0.5 * hA[(size_t) i] : (i >= 1 ? 0.5 * hB[(size_t) i - 1] : 0.0);
            ASSERT_NEAR (out[(size_t) i], expected, 1e-6) << "impulse at " << position << " output " << i;
        }
    }
}

// Unlike decimation, there is no factor of one half here: each output phase carries the full
// response of one branch, and branch B has no extra sample of delay.
TEST (DspResampler, InterpolatorInterleavesTheBranches)
{
    constexpr int nIn = 32;
    const auto hA = branchImpulseResponse (branchA, nIn);
    const auto hB = branchImpulseResponse (branchB, nIn);
    HalfBandResampler r;
    std::vector<float> in (nIn, 0.0f), out (2 * nIn);
    in[0] = 1.0f;
    r.interpolateBlock (in.data(), out.data(), 2 * nIn, nIn);
    for (int i = 0; i < nIn; ++i)
    {
        ASSERT_NEAR (out[(size_t) (2 * i)], hA[(size_t) i], 1e-6);
        ASSERT_NEAR (out[(size_t) (2 * i + 1)], hB[(size_t) i], 1e-6);
    }
}

TEST (DspResampler, PassbandKeptStopbandRejected)
{
    // Frequencies as cycles per input sample of the decimator (0.25 is the output Nyquist).
    struct Case { double frequency; double minGain; double maxGain; };
    // The two upper tones lie beyond the output Nyquist, so their limits bound how much alias may
    // remain. The limit is looser at 0.35, which is nearer the band edge at 0.25, than at 0.45.
    for (auto c : { Case { 0.01, 0.999, 1.001 }, Case { 0.15, 0.99, 1.01 }, Case { 0.35, 0.0, 1e-3 }, Case { 0.45, 0.0, 1e-4 } })
    {
        HalfBandResampler r;
        const auto out = decimate (r, sine (c.frequency, 16384), 64);
        // A tone above the output Nyquist folds to 0.5 − f cycles per output sample.
        const double outFrequency = c.frequency < 0.25 ? 2 * c.frequency : 2 * (0.5 - c.frequency);
        // The input has an amplitude of 1, so the fitted amplitude is the gain. For 0.35 it is
        // taken at 2 * (0.5 − 0.35) = 0.3 cycles per output sample, the same place where the 0.15
        // tone lands.
        const double gain = dsptest::fittedAmplitude (out, outFrequency);
        EXPECT_GE (gain, c.minGain) << c.frequency;
        EXPECT_LE (gain, c.maxGain) << c.frequency;
    }
}

TEST (DspResampler, InterpolatorRejectsTheImage)
{
    for (double f : { 0.02, 0.1, 0.2 }) // cycles per input sample
    {
        HalfBandResampler r;
        const auto out = interpolate (r, sine (f, 8192), 32);
        // Doubling the rate halves the tone's frequency and leaves an image mirrored about a
        // quarter of the output rate: f = 0.1 gives the tone at 0.05 and the image at 0.45. At f =
        // 0.2 the image moves in to 0.4, closer to the band edge, hence the looser limit.
        EXPECT_NEAR (dsptest::fittedAmplitude (out, f / 2), 1.0, 0.01) << f;
        EXPECT_LT (dsptest::fittedAmplitude (out, 0.5 - f / 2), f < 0.15 ? 1e-4 : 1e-3) << f;
    }
}

// The block sizes all divide the 1024 samples, as the helpers require. With blocks of 2 the
// decimator makes one output per call, so nearly every result depends on the state and the odd
// sample carried over from the call before.
TEST (DspResampler, BlockSplitDoesNotChangeTheSignal)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> signal (1024);
    for (auto& x : signal)
        x = dist (rng);

    HalfBandResampler wholeDown, wholeUp;
    const auto refDown = decimate (wholeDown, signal, 256);
    const auto refUp = interpolate (wholeUp, signal, 128);

    // Offsets flip per block, so split runs may differ by about 1e-15.
    for (int blockIn : { 2, 8, 64, 128 })
    {
        HalfBandResampler down, up;
        const auto d = decimate (down, signal, blockIn);
        const auto u = interpolate (up, signal, blockIn);
        for (size_t i = 0; i < d.size(); ++i)
            ASSERT_NEAR (d[i], refDown[i], 1e-6f) << "block " << blockIn << " sample " << i;
        for (size_t i = 0; i < u.size(); ++i)
            ASSERT_NEAR (u[i], refUp[i], 1e-6f) << "block " << blockIn << " sample " << i;
    }
}

TEST (DspResampler, ResetReturnsToTheFreshState)
{
    std::vector<float> noise (128), probe (128, 0.0f);
    std::mt19937 rng (4);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (auto& x : noise)
        x = dist (rng);
    // An odd position, so when decimating it enters through branch B and first reaches output 3 (2
    // · 3 − 1 = 5).
    probe[5] = 1.0f;

    for (bool decimating : { true, false })
    {
        HalfBandResampler fresh, used;
        // Two blocks, so the offsets are back at their starting sign.
        std::vector<float> scratch (256);
        for (int b = 0; b < 2; ++b)
        {
            if (decimating)
                used.decimateBlock (noise.data(), scratch.data(), 128, 64);
            else
                used.interpolateBlock (noise.data(), scratch.data(), 256, 128);
        }
        used.reset();

        // Decimation fills only the first 64 entries; the rest stay zero in both vectors, so
        // comparing them whole is still valid.
        std::vector<float> a (256), b (256);
        decimating ? fresh.decimateBlock (probe.data(), a.data(), 128, 64) : fresh.interpolateBlock (probe.data(), a.data(), 256, 128);
        decimating ? used.decimateBlock (probe.data(), b.data(), 128, 64) : used.interpolateBlock (probe.data(), b.data(), 256, 128);
        EXPECT_EQ (a, b) << (decimating ? "decimate" : "interpolate");
    }
}

// With silent input, the output shows only the small offset the resampler adds. It must be nonzero
// in every sample, stay below 1e-13 and change sign from one block to the next.
TEST (DspResampler, SilenceCarriesAlternatingOffsets)
{
    for (bool decimating : { true, false })
    {
        HalfBandResampler r;
        std::vector<float> silence (64, 0.0f), out (64);
        double previousMean = 0;
        for (int b = 0; b < 12; ++b)
        {
            decimating ? r.decimateBlock (silence.data(), out.data(), 64, 32) : r.interpolateBlock (silence.data(), out.data(), 64, 32);
            const int count = decimating ? 32 : 64;
            double mean = 0;
            for (int i = 0; i < count; ++i)
            {
                ASSERT_NE (out[(size_t) i], 0.0f);
                ASSERT_LT (std::abs (out[(size_t) i]), 1e-13f);
                mean += out[(size_t) i] / count;
            }
            if (b > 0)
            {
                // A negative product means the two means have opposite signs. Block 0 has no
                // predecessor to compare with.
                EXPECT_LT (mean * previousMean, 0.0) << "block " << b;
            }
            previousMean = mean;
        }
    }
}

TEST (DspResampler, BlocksMatchSectionBySectionFiltering)
{
    // The block paths must do exactly the arithmetic of running each
    // section over the block in turn, for any block length.
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);

    for (int n : { 1, 2, 3, 5, 32, 64 })
    {
        // reference never processes anything; it only supplies sections in their initial state.
        // Each direction and branch needs its own copies, since the sections keep state between
        // blocks.
        HalfBandResampler down, up, reference;
        HalfBandResampler::Section refDownA[4], refDownB[4], refUpA[4], refUpB[4];
        std::copy (reference.branchA, reference.branchA + 4, refDownA);
        std::copy (reference.branchB, reference.branchB + 4, refDownB);
        std::copy (reference.branchA, reference.branchA + 4, refUpA);
        std::copy (reference.branchB, reference.branchB + 4, refUpB);
        float carried = 0.0f;

        for (int block = 0; block < 5; ++block)
        {
            std::vector<float> in ((size_t) (2 * n));
            for (auto& x : in)
                x = dist (rng);

            std::vector<float> even ((size_t) n), odd ((size_t) n), expected ((size_t) n), out ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                even[(size_t) i] = in[(size_t) (2 * i)];
                // For n = 3 and inputs 0 to 5, even takes inputs 0, 2 and 4, while odd takes the
                // carried sample and inputs 1 and 3. Input 5 is then carried into the next block.
                odd[(size_t) i] = i == 0 ? carried : in[(size_t) (2 * i - 1)];
            }
            carried = in.back();
            for (int k = 0; k < 4; ++k)
            {
                HalfBandResampler::allpassSectionBlock (refDownA[k], even.data(), even.data(), n);
                HalfBandResampler::allpassSectionBlock (refDownB[k], odd.data(), odd.data(), n);
            }
            for (int i = 0; i < n; ++i)
                expected[(size_t) i] = 0.5f * (even[(size_t) i] + odd[(size_t) i]);
            down.decimateBlock (in.data(), out.data(), 2 * n, n);
            ASSERT_EQ (out, expected) << "decimate n " << n << " block " << block;

            // Interpolation uses only the first n of the 2n random samples. Both branches start
            // from the same values but need separate buffers, because the sections filter in
            // place.
            std::vector<float> a (in.begin(), in.begin() + n), b = a, upOut ((size_t) (2 * n)), upExpected ((size_t) (2 * n));
            for (int k = 0; k < 4; ++k)
            {
                HalfBandResampler::allpassSectionBlock (refUpA[k], a.data(), a.data(), n);
                HalfBandResampler::allpassSectionBlock (refUpB[k], b.data(), b.data(), n);
            }
            for (int i = 0; i < n; ++i)
            {
                upExpected[(size_t) (2 * i)] = a[(size_t) i];
                upExpected[(size_t) (2 * i + 1)] = b[(size_t) i];
            }
            up.interpolateBlock (in.data(), upOut.data(), 2 * n, n);
            ASSERT_EQ (upOut, upExpected) << "interpolate n " << n << " block " << block;
        }
    }
}

// Both sides at once must give what each side gives on its own, block after block.
TEST (DspResampler, PairedSidesMatchOneSideAtATime)
{
    // Each side has its own resampler in both runs, so any state leaking from left to right would
    // show as a mismatch.
    HalfBandResampler singleL, singleR, pairL, pairR;
    std::vector<float> inL (128), inR (128), expectL (128), expectR (128), outL (128), outR (128);
    unsigned seed = 5;
    // The unsigned multiplication wraps by definition. Read as a signed int and scaled by about
    // 2⁻³¹, the seed gives values from about −1 to 1, the same on each run.
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float> (static_cast<int> (seed)) * 4.656613e-10f; };

    for (int block = 0; block < 6; ++block)
    {
        for (size_t i = 0; i < 128; ++i)
        {
            inL[i] = next();
            inR[i] = next();
        }

        // Even blocks decimate and odd ones interpolate on the same objects, so the paired calls
        // must also leave behind the state that the single calls leave, whichever direction comes
        // next.
        const bool down = block % 2 == 0;
        if (down)
        {
            singleL.decimateBlock (inL.data(), expectL.data(), 128, 64);
            singleR.decimateBlock (inR.data(), expectR.data(), 128, 64);
            HalfBandResampler::decimatePair (pairL, pairR, inL.data(), inR.data(), outL.data(), outR.data(), 128, 64);
        }
        else
        {
            singleL.interpolateBlock (inL.data(), expectL.data(), 128, 64);
            singleR.interpolateBlock (inR.data(), expectR.data(), 128, 64);
            HalfBandResampler::interpolatePair (pairL, pairR, inL.data(), inR.data(), outL.data(), outR.data(), 128, 64);
        }

        // A decimating block writes 64 samples and leaves older ones behind them, so only the part
        // just produced is compared.
        const size_t produced = down ? 64 : 128;
        for (size_t i = 0; i < produced; ++i)
        {
            ASSERT_EQ (outL[i], expectL[i]) << "block " << block << " sample " << i;
            ASSERT_EQ (outR[i], expectR[i]) << "block " << block << " sample " << i;
        }
    }
}
