/*
 * Checks the DSP building blocks against independent references: a kept input history for the
 * delay line, closed-form gains for the filters, and scalar recursions or exact formulas for the
 * LFO, noise and soft clip. Signals come from seeded generators, so a failure repeats. The gain
 * helpers push signals through a caller's process in 64-sample blocks and leave its state in place
 * between calls. Delay-line tests generally write a block, read from it and then advance, because
 * delays are counted from the block at the current write position.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/DspTestSupport.h"

#include "engine/dsp/DspBlocks.h"
#include "engine/dsp/WideVectors.h"

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
    using dsptest::fittedAmplitude;
    using dsptest::twoPi;

    // The seed fixes the generator's whole sequence, so a test can rebuild the same block, and
    // different seeds keep the tests' signals unrelated.
    std::vector<float> randomSignal (int length, unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        std::vector<float> v ((size_t) length);
        for (auto& x : v)
            x = dist (rng);
        return v;
    }


    // Steady-state gain of a block process at frequency f.
    template <typename Process>
    double measureGain (Process&& process, double f, double rate, int length = 8192)
    {
        // The length must be a multiple of 64, since the loop below hands out whole blocks and
        // would otherwise run past both vectors. The process keeps whatever state it had on entry.
        std::vector<float> in ((size_t) length), out ((size_t) length);
        for (int i = 0; i < length; ++i)
            in[(size_t) i] = (float) std::sin (twoPi * f / rate * i);
        for (int i = 0; i < length; i += 64)
            process (in.data() + i, out.data() + i, 64);
        return fittedAmplitude (out, f / rate);
    }

    // Gain at DC (a constant) and at Nyquist (alternating signs) after settling.
    template <typename Process>
    void measureEdgeGains (Process&& process, double& dcGain, double& nyquistGain)
    {
        // 4096 samples give the start-up transient time to die away, so the last output alone can
        // stand for the steady state. The Nyquist run follows on the state left by the DC run, and
        // its own length has to flush that too.
        std::vector<float> dc (4096, 1.0f), ny (4096), out (4096);
        for (size_t i = 0; i < ny.size(); ++i)
            ny[i] = (i & 1) ? -1.0f : 1.0f;
        for (int i = 0; i < 4096; i += 64)
            process (dc.data() + i, out.data() + i, 64);
        dcGain = out.back();
        for (int i = 0; i < 4096; i += 64)
            process (ny.data() + i, out.data() + i, 64);
        // The last index, 4095, is odd, so the last input is -1 and the sign must be flipped: a
        // gain of 0.25 ends on -0.25 and is reported as 0.25.
        nyquistGain = -out.back();
    }
}

// ---------------------------------------------------------------- buffers

TEST (DspBlocks, AlignedBufferIsAlignedAndZeroed)
{
    for (int size : { 64, 128, 5 })
    {
        AlignedBuffer buffer (size);
        ASSERT_EQ (buffer.size(), size);
        // 16 bytes is one vector of four floats, so aligned four-wide loads can start at the first
        // element.
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (buffer.get()) % 16, 0u);
        for (int i = 0; i < size; ++i)
            EXPECT_EQ (buffer[i], 0.0f);
    }
}

TEST (DspBlocks, ClearBufferWritesExactlyCountFloats)
{
    struct Case { int n; int cleared; };
    for (auto c : { Case { 0, 0 }, Case { -1, 0 }, Case { -64, 0 }, Case { 7, 7 }, Case { 64, 64 } })
    {
        // The cleared range starts at index 4, which leaves guard values on both sides. For n = 64
        // it covers 4 to 67, and indices 0 to 3 and 68 to 71 must still hold 3. Zero and negative
        // counts must leave all 72 untouched.
        std::vector<float> v (72, 3.0f);
        clearBuffer (v.data() + 4, c.n);
        for (int i = 0; i < 72; ++i)
            EXPECT_EQ (v[(size_t) i], (i >= 4 && i < 4 + c.cleared) ? 0.0f : 3.0f) << "n " << c.n << " i " << i;
    }
}

// ---------------------------------------------------------------- delay line

namespace
{
    // Drives a line the way the network does (write, read, advance per block)
    // and keeps the whole input history for reference.
    struct LineRig
    {
        ModDelayLine line;
        std::vector<float> history;
        int n;

        LineRig (int length, int blockLength) : n (blockLength) { line.resize (length); }

        // Sample that is `age` samples older than sample s of the current block.
        float aged (int s, int age) const
        {
            // Valid between write() and advance(), when the history already ends with the current
            // block. After three blocks of 32, s = 0 and age = 1 give 96 - 32 + 0 - 1 = 63, the
            // last sample of the previous block. Times before the first sample read as 0, like a
            // cleared line.
            const long t = (long) history.size() - n + s - age;
            return t >= 0 ? history[(size_t) t] : 0.0f;
        }

        void write (const float* block)
        {
            // Does not advance the line: the caller reads first and then advances by n, otherwise
            // every age would be off by one block.
            line.writeBlock (block, n, 0);
            history.insert (history.end(), block, block + n);
        }
    };
}

TEST (DspDelayLine, WriteThenReadDelaysExactly)
{
    constexpr int n = 32, length = 256;
    const auto signal = randomSignal (n * 40, 1);

    // Exact up to length − n (older samples are overwritten by the block);
    // delays past the length wrap (masked), so delay + length reads like delay.
    struct Case { int delay; int expectedAge; };
    for (auto c : { Case { 0, 0 }, Case { 1, 1 }, Case { 31, 31 }, Case { 32, 32 }, Case { 200, 200 },
                    Case { 224, 224 }, Case { 256 + 17, 17 } })
    {
        // A new line for each case, so nothing from the previous delay can be read. The 40 blocks
        // are 1280 samples, five times round the 256-sample ring, which takes reads and writes
        // across its end repeatedly.
        LineRig rig (length, n);
        std::vector<float> out (n);
        for (int b = 0; b < 40; ++b)
        {
            rig.write (signal.data() + b * n);
            rig.line.readBlock (out.data(), n, c.delay);
            for (int s = 0; s < n; ++s)
                ASSERT_EQ (out[(size_t) s], rig.aged (s, c.expectedAge)) << "delay " << c.delay << " block " << b;
            rig.line.advance (n);
        }
    }
}

TEST (DspDelayLine, ReadMayTargetTheBlockJustWritten)
{
    ModDelayLine line;
    auto block = randomSignal (64, 2);
    const auto original = block;
    line.writeBlock (block.data(), 64, 0);
    // With delay 0 the read covers exactly the positions just written, and the destination is the
    // same memory the write took its input from.
    line.readBlock (block.data(), 64, 0);
    EXPECT_EQ (block, original);
}

TEST (DspDelayLine, WriteOffsetShiftsThePosition)
{
    ModDelayLine line;
    const auto block = randomSignal (32, 3);
    line.writeBlock (block.data(), 32, 10);
    std::vector<float> out (32);
    // A write offset and a read delay count in the same direction from the write position, so
    // equal values meet at the same samples.
    line.readBlock (out.data(), 32, 10);
    EXPECT_EQ (out, block);
}

TEST (DspDelayLine, AllpassMatchesSchroederRecursion)
{
    constexpr int n = 32;
    constexpr float g = 0.618f;
    const auto signal = randomSignal (n * 60, 4);

    // Delays just above n read samples written in the same block; larger ones do not.
    for (int delay : { n + 1, n + 5, n + 31, n + 32, 100, 1000, 1023 })
    {
        ModDelayLine line;
        line.resize (1024);
        // The delay passed to allpassBlock is one block longer than the recursion's real lag. With
        // n = 32, a delay of 33 is a lag of 1, so each sample depends on the one before it; from a
        // delay of 64 the lag is at least 32 and the feedback comes from earlier blocks.
        const int lag = delay - n;
        std::vector<float> v (signal.size(), 0.0f), expected (signal.size());
        for (size_t t = 0; t < signal.size(); ++t)
        {
            // v is what the line stores, the input plus g times the output. The first lag samples
            // see silence, as in a freshly resized line.
            const float delayed = t >= (size_t) lag ? v[t - (size_t) lag] : 0.0f;
            expected[t] = -g * signal[t] + delayed;
            v[t] = signal[t] + g * expected[t];
        }

        std::vector<float> out (n);
        for (int b = 0; b < 60; ++b)
        {
            line.allpassBlock (signal.data() + b * n, out.data(), n, delay, g);
            for (int s = 0; s < n; ++s)
                ASSERT_NEAR (out[(size_t) s], expected[(size_t) (b * n + s)], 1e-6f) << "delay " << delay << " block " << b;
            line.advance (n);
        }
    }
}

TEST (DspDelayLine, InterpolationTableIsCappedAt099)
{
    const float* table = ModDelayLine::coefficientTable();
    // Entry i holds (1 - f) / (1 + f) for the fraction f = i / 256, so entry 64 is 0.75 / 1.25 =
    // 0.6. Entry 0 would be 1, which puts the interpolator's pole on the unit circle, where its
    // ringing would never decay; the cap of 0.99 prevents that.
    EXPECT_EQ (table[0], 0.99f);
    EXPECT_FLOAT_EQ (table[64], 0.75f / 1.25f);
    EXPECT_FLOAT_EQ (table[128], 0.5f / 1.5f);
    EXPECT_FLOAT_EQ (table[255], (1.0f - 255.0f / 256.0f) / (1.0f + 255.0f / 256.0f));
}

TEST (DspDelayLine, ModulatedReadInterpolatesAlongTheRamp)
{
    constexpr int n = 32;
    const auto signal = randomSignal (n * 20, 5);

    // Each case: the previous target (held for one block) and the next one.
    // Whole-sample delays still run the interpolator with coefficient 0.99.
    struct Case { float from; float to; };
    for (auto c : { Case { 100.0f, 100.0f }, Case { 100.25f, 100.25f }, Case { 100.0f, 132.0f },
                    Case { 200.5f, 190.0f }, Case { 40.0f, 40.75f } })
    {
        LineRig rig (1024, n);
        std::vector<float> out (n);
        float yPrev = 0.0f;
        float p = 100.0f; // a new line starts from a delay of 100
        for (int b = 0; b < 20; ++b)
        {
            rig.write (signal.data() + b * n);
            const float target = b < 10 ? c.from : c.to;
            rig.line.readModulatedBlock (out.data(), n, target, 1.0f / n);

            // The delay moves in equal steps and reaches the target on the block's last sample:
            // from 100 to 132 the step is 1, and the reads use 101 up to 132. In these cases the
            // steps are multiples of 1/256 (0.75 / 32 is 6/256), so the fractions coincide with
            // table entries.
            const float inc = (target - p) * (1.0f / n);
            float d = p;
            for (int s = 0; s < n; ++s)
            {
                d += inc;
                const int whole = (int) d;
                const float f = d - (float) whole;
                const float eta = std::min ((1.0f - f) / (1.0f + f), 0.99f);
                // First-order allpass interpolation between two neighbouring samples. For d =
                // 100.25 the whole part is 100 and eta is 0.6, which weights age 100 against the
                // previous output and adds age 101 in full.
                const float expected = (rig.aged (s, whole) - yPrev) * eta + rig.aged (s, whole + 1);
                ASSERT_NEAR (out[(size_t) s], expected, 1e-3f) << c.from << "->" << c.to << " block " << b << " s " << s;
                // Carries on from the line's actual output, not the expected one, so each
                // comparison covers a single step and rounding differences do not build up.
                yPrev = out[(size_t) s];
            }
            // The next ramp starts at the exact target, not at the sum of the steps, and
            // getLastDelay() must agree.
            p = target;
            EXPECT_EQ (rig.line.getLastDelay(), target);
            EXPECT_EQ (rig.line.getLastOutput(), out.back());
            rig.line.advance (n);
        }
    }
}

TEST (DspDelayLine, ModulatedReadDelaysASineByTheFraction)
{
    // At low frequencies allpass interpolation delays by the whole part plus
    // the fraction (about 0.005 samples more at a whole-sample delay).
    constexpr int n = 32;
    constexpr double w = twoPi * 200.0 / 48000.0;
    struct Case { float delay; double effective; };
    // At low frequencies the interpolator adds (1 - eta) / (1 + eta) samples. For a fraction of
    // 0.25 eta is 0.6 and this gives 0.25; for a whole delay the cap of 0.99 gives 0.01 / 1.99,
    // about 0.005.
    for (auto c : { Case { 50.0f, 50.005 }, Case { 50.25f, 50.25 }, Case { 77.5f, 77.5 } })
    {
        ModDelayLine line;
        std::vector<float> in (n), out (n);
        double worst = 0;
        for (int b = 0; b < 200; ++b)
        {
            for (int s = 0; s < n; ++s)
                in[(size_t) s] = (float) std::sin (w * (b * n + s));
            line.writeBlock (in.data(), n, 0);
            line.readModulatedBlock (out.data(), n, c.delay, 1.0f / n);
            // The first block sweeps from the initial delay of 100 to the target, and the
            // interpolator then rings down. With a coefficient of 0.99 that takes many hundreds of
            // samples, so the early blocks are left out of the error.
            if (b > 100)
                for (int s = 0; s < n; ++s)
                    worst = std::max (worst, std::abs (out[(size_t) s] - std::sin (w * (b * n + s - c.effective))));
            line.advance (n);
        }
        EXPECT_LT (worst, 2e-4) << "delay " << c.delay;
    }
}

TEST (DspDelayLine, NegativeModulatedDelayStaysInsideTheTable)
{
    ModDelayLine line;
    const auto block = randomSignal (32, 6);
    line.writeBlock (block.data(), 32, 0);
    std::vector<float> out (32);
    // The ramp runs from 100 down to -3.7 in steps of about -3.24, so the delay is negative for
    // the last two samples, about -0.46 and -3.7. Their fractions must still select a valid
    // coefficient.
    line.readModulatedBlock (out.data(), 32, -3.7f, 1.0f / 32);
    for (float y : out)
        EXPECT_TRUE (std::isfinite (y));
}

TEST (DspDelayLine, ResizeRoundsUpAndClearsOnlyOnChange)
{
    struct Case { int request; int length; bool keepsContents; };
    // Requests round up to a power of two. A new line already has 32768 samples, so 32000 and
    // 32768 change nothing and must keep the contents, while any other resulting length starts
    // again from silence.
    for (auto c : { Case { 32000, 32768, true }, Case { 32768, 32768, true }, Case { 65000, 65536, false },
                    Case { 64000, 65536, false }, Case { 16000, 16384, false }, Case { 1, 1, false } })
    {
        ModDelayLine line;
        const auto block = randomSignal (32, 7);
        line.writeBlock (block.data(), 32, 0);
        line.advance (32);
        std::vector<float> out (32);
        // The ramp from 100 to 10 passes over the stored block around samples 17 to 25, and the
        // interpolator's decaying tail leaves a nonzero last output. The assertion below confirms
        // there is state for resize to clear.
        line.readModulatedBlock (out.data(), 32, 10.0f, 1.0f / 32);
        ASSERT_NE (line.getLastOutput(), 0.0f);

        line.resize (c.request);
        EXPECT_EQ (line.getLength(), c.length) << c.request;
        if (c.keepsContents)
        {
            // The write index moves downwards and wraps, so advancing by 32 from 0 lands on 32768
            // - 32. The block written before that step is now found at a delay of 32.
            EXPECT_EQ (line.getWriteIndex(), 32768 - 32);
            line.readBlock (out.data(), 32, 32);
            EXPECT_EQ (out, block);
        }
        else
        {
            EXPECT_EQ (line.getWriteIndex(), 0);
            EXPECT_EQ (line.getLastOutput(), 0.0f);
            for (int i = 0; i < c.length; ++i)
                ASSERT_EQ (line.getBuffer()[i], 0.0f);
        }
    }
}

TEST (DspDelayLine, ClearKeepsIndexAndDelay)
{
    ModDelayLine line;
    const auto block = randomSignal (32, 8);
    line.writeBlock (block.data(), 32, 0);
    std::vector<float> out (32);
    line.readModulatedBlock (out.data(), 32, 20.0f, 1.0f / 32);
    line.advance (32);
    // Only the audio and the interpolator's output are zeroed. Because the last delay stays at 20,
    // the next modulated read ramps from there and not from a new line's 100.
    line.clear();
    EXPECT_EQ (line.getWriteIndex(), 32768 - 32);
    EXPECT_EQ (line.getLastDelay(), 20.0f);
    EXPECT_EQ (line.getLastOutput(), 0.0f);
    EXPECT_EQ (line.getLength(), 32768);
    for (int i = 0; i < line.getLength(); ++i)
        ASSERT_EQ (line.getBuffer()[i], 0.0f);
}

// ---------------------------------------------------------------- filters and designs

TEST (DspFilters, DefaultFiltersPassThrough)
{
    // 70 is not a multiple of four, so the pass-through must also hold for the samples left over
    // after groups of four.
    const auto in = randomSignal (70, 9);
    std::vector<float> a (70), b (70);
    FirstOrderFilter first;
    BlockBiquad biquad;
    first.processBlock (in.data(), a.data(), 70);
    biquad.processBlock (in.data(), b.data(), 70);
    EXPECT_EQ (a, in);
    EXPECT_EQ (b, in);
}

TEST (DspFilters, ShelfWithUnitGainsIsPassThrough)
{
    for (float f : { 30.0f, 1000.0f, 15000.0f })
    {
        float set[3];
        designShelf (set, f, 1.0f, 1.0f, 48000.0f);
        // The set acts as b0, b1 and a1 of (b0 + b1 z⁻¹) / (1 + a1 z⁻¹). With b0 = 1 and b1 = a1
        // the numerator equals the denominator and the corner frequency drops out; the filtered
        // check allows only for rounding.
        EXPECT_EQ (set[0], 1.0f);
        EXPECT_EQ (set[1], set[2]);

        FirstOrderFilter filter;
        filter.copyCoefficients (set);
        const auto in = randomSignal (256, 10);
        std::vector<float> out (256);
        filter.processBlock (in.data(), out.data(), 256);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out[i], in[i], 1e-5f);
    }
}

TEST (DspFilters, ShelfGainsAtDcAndNyquist)
{
    struct Case { float f, lowGain, highGain, rate; };
    for (auto c : { Case { 100.0f, 3.98f, 1.0f, 48000.0f }, Case { 10000.0f, 1.0f, 0.25f, 44100.0f },
                    Case { 500.0f, 0.5f, 2.0f, 96000.0f } })
    {
        float set[3];
        designShelf (set, c.f, c.lowGain, c.highGain, c.rate);
        FirstOrderFilter filter;
        filter.copyCoefficients (set);
        double dc, ny;
        measureEdgeGains ([&] (const float* s, float* d, int n) { filter.processBlock (s, d, n); }, dc, ny);
        // The gains are linear factors, reached at the two ends of the spectrum whatever the
        // corner frequency is. The tolerance scales with them, so 3.98 may be off by about 0.0004.
        EXPECT_NEAR (dc, c.lowGain, 1e-4 * c.lowGain);
        EXPECT_NEAR (ny, c.highGain, 1e-4 * c.highGain);
    }
}

TEST (DspFilters, OnePoleDesignIsAnAllpass)
{
    for (float f : { 200.0f, 3183.0f })
    {
        float set[3];
        const float c = designOnePole (set, f, 48000.0f);
        // The coefficients c, 1, c form (c + z⁻¹) / (1 + c z⁻¹), whose magnitude is 1 at every
        // frequency; only the phase depends on f. The probes below and above the design frequency
        // confirm the flat gain.
        EXPECT_EQ (set[0], c);
        EXPECT_EQ (set[1], 1.0f);
        EXPECT_EQ (set[2], c);
        FirstOrderFilter filter;
        filter.copyCoefficients (set);
        for (double probe : { 50.0, 1000.0, 9000.0 })
            EXPECT_NEAR (measureGain ([&] (const float* s, float* d, int n) { filter.processBlock (s, d, n); }, probe, 48000.0),
                         1.0, 2e-3) << f << " at " << probe;
    }
}

TEST (DspFilters, PeakingGainsAtDcCentreAndNyquist)
{
    struct Case { float f, q, gainDb, rate; };
    for (auto c : { Case { 200.0f, 0.707f, 5.5f, 48000.0f }, Case { 1000.0f, 2.0f, -6.0f, 44100.0f },
                    Case { 5000.0f, 1.0f, 12.0f, 96000.0f } })
    {
        float set[5];
        designPeaking (set, c.f, c.q, c.gainDb, c.rate);
        BlockBiquad filter;
        filter.setCoefficients (set);
        auto process = [&] (const float* s, float* d, int n) { filter.processBlock (s, d, n); };
        double dc, ny;
        measureEdgeGains (process, dc, ny);
        EXPECT_NEAR (dc, 1.0, 1e-4);
        EXPECT_NEAR (ny, 1.0, 1e-4);
        // Drops the state left by the alternating Nyquist signal, so the sine measurement starts
        // from rest. A peaking filter leaves both ends of the spectrum at 1 and reaches its gain
        // at the centre: 5.5 dB is a factor of about 1.884.
        filter.reset();
        EXPECT_NEAR (measureGain (process, c.f, c.rate, 32768), std::pow (10.0, c.gainDb / 20.0), 5e-3);
    }
}

TEST (DspFilters, CoefficientChangesKeepState)
{
    FirstOrderFilter first;
    first.setCoefficients (-0.5f, 0.3f, 0.2f);
    float x = 1.0f, y;
    first.processBlock (&x, &y, 1);
    // One sample of 1 gives the filter state to keep. New coefficients must leave it alone, so
    // that a parameter change between blocks continues the signal; only reset() clears it.
    const float z = first.z;
    float set[3];
    designShelf (set, 1000.0f, 2.0f, 1.0f, 48000.0f);
    first.copyCoefficients (set);
    EXPECT_EQ (first.z, z);
    first.reset();
    EXPECT_EQ (first.z, 0.0f);

    BlockBiquad biquad;
    float peak[5];
    designPeaking (peak, 200.0f, 0.7f, 6.0f, 48000.0f);
    biquad.setCoefficients (peak);
    biquad.processBlock (&x, &y, 1);
    const float w1 = biquad.w1;
    biquad.setCoefficients (peak);
    EXPECT_EQ (biquad.w1, w1);
}

TEST (DspFilters, InPlaceMatchesOutOfPlace)
{
    const auto in = randomSignal (67, 11);
    float shelf[3], peak[5];
    designShelf (shelf, 800.0f, 2.0f, 0.5f, 48000.0f);
    designPeaking (peak, 2000.0f, 1.0f, 4.0f, 48000.0f);

    // Two filters of each kind, because the first run leaves state behind and a second pass
    // through the same instance would start differently. Equality is exact: reading and writing
    // the same memory must not change a single bit.
    FirstOrderFilter f1, f2;
    f1.copyCoefficients (shelf);
    f2.copyCoefficients (shelf);
    BlockBiquad b1, b2;
    b1.setCoefficients (peak);
    b2.setCoefficients (peak);
    OnePoleLowpass l1, l2;

    std::vector<float> out (67), inPlace;
    f1.processBlock (in.data(), out.data(), 67);
    inPlace = in;
    f2.processBlock (inPlace.data(), inPlace.data(), 67);
    EXPECT_EQ (inPlace, out);

    b1.processBlock (in.data(), out.data(), 67);
    inPlace = in;
    b2.processBlock (inPlace.data(), inPlace.data(), 67);
    EXPECT_EQ (inPlace, out);

    l1.processBlock (in.data(), out.data(), 0.1f, 67);
    inPlace = in;
    l2.processBlock (inPlace.data(), inPlace.data(), 0.1f, 67);
    EXPECT_EQ (inPlace, out);
}

TEST (DspFilters, LowpassSplitMatchesLowpassThenMix)
{
    const auto in = randomSignal (64, 12);
    OnePoleLowpass a, b;
    std::vector<float> lp (64), split = in;
    a.processBlock (in.data(), lp.data(), 0.2f, 64);
    b.processSplitBlock (split.data(), 0.2f, 0.7f, 0.9f, 64);
    // The split treats the lowpass output as the low band and the input minus it as the high band,
    // scaled by 0.7 and 0.9 here. The comparison is exact, so the order of the operations matters
    // as well as the formula.
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ (split[i], (in[i] - lp[i]) * 0.7f + lp[i] * 0.9f);
    // The stored state is the unscaled lowpass output, so the band gains can change without
    // disturbing the filter.
    EXPECT_EQ (a.y, b.y);
}

TEST (DspFilters, SmoothingCoefficientsGiveTheirTimeConstant)
{
    // A step through the one-pole reaches 1 − 1/e after one time constant.
    struct Case { float coefficient; int samples; };
    const Case cases[] = {
        { smoothingCoefficientFromMs (50.0f, 48000.0f), 2400 },
        { smoothingCoefficientFromMs (50.0f, 750.0f), 37 },  // 37.5 block periods
        { smoothingCoefficientFromHz (700.0f, 48000.0f), 11 }, // 48000/(2π·700) = 10.9
        { smoothingCoefficientFromHz (50.0f, 44100.0f), 140 },
    };
    for (auto c : cases)
    {
        // After k samples of a unit step the one-pole stands at 1 - (1 - c)^k. The wider 0.03
        // limit against 1 - 1/e allows for rounding the time constant to whole samples, such as
        // 37.5 to 37.
        const double exact = 1.0 - std::pow (1.0 - c.coefficient, c.samples);
        OnePoleLowpass lp;
        std::vector<float> ones ((size_t) c.samples, 1.0f), out ((size_t) c.samples);
        lp.processBlock (ones.data(), out.data(), c.coefficient, c.samples);
        EXPECT_NEAR (out.back(), exact, 1e-4);
        EXPECT_NEAR (out.back(), 1.0 - std::exp (-1.0), 0.03);
    }
}

// ---------------------------------------------------------------- LFO, offsets, noise, clip

TEST (DspSineLfo, PhaseZeroAndZeroIncrement)
{
    SineLfo lfo;
    for (int i = 0; i < 3; ++i)
    {
        float s, c;
        lfo.tick (s, c);
        // A new LFO has phase 0 and increment 0, so repeated ticks must return exactly sine 0 and
        // cosine 1.
        EXPECT_EQ (s, 0.0f);
        EXPECT_EQ (c, 1.0f);
    }
}

TEST (DspSineLfo, RateSetsIncrementAndFollowsSine)
{
    struct Case { float rate, controlRate; };
    for (auto c : { Case { 1.0f, 750.0f }, Case { 0.05f, 375.0f }, Case { 8.09f, 1500.0f }, Case { 0.0f, 750.0f } })
    {
        SineLfo lfo;
        lfo.setRate (c.rate, c.controlRate);
        // One cycle (2³² of phase) per controlRate/rate advances.
        const double exact = (double) c.rate / c.controlRate * 4294967296.0;
        // 1 Hz at 750 ticks per second is about 5726623 phase units per tick. The extra 1 covers
        // rounding to a whole number and keeps the bound usable when the rate is 0.
        EXPECT_NEAR ((double) lfo.increment, exact, 1e-6 * exact + 1.0) << c.rate;
        double worst = 0;
        for (int t = 0; t < 3000; ++t)
        {
            float s, co;
            lfo.tick (s, co);
            // Uses the stored increment, not the ideal rate, so its rounding does not grow into a
            // phase error over 3000 ticks. Tick t returns the value at t increments, which means
            // it reads the phase before advancing it.
            const double phase = twoPi * (double) lfo.increment * t / 4294967296.0;
            worst = std::max ({ worst, std::abs (s - std::sin (phase)), std::abs (co - std::cos (phase)) });
        }
        EXPECT_LT (worst, 1e-4) << c.rate;
    }
}

TEST (DspSineLfo, PhaseWrapsAfterOneCycle)
{
    SineLfo lfo;
    // 2 Hz at 750 ticks per second completes a cycle in 375 ticks. Being one unit off per tick
    // adds up to only 375 parts in 2³², far below the tolerance.
    lfo.setRate (2.0f, 750.0f);
    for (int t = 0; t < 375; ++t)
    {
        float s, c;
        lfo.tick (s, c);
    }
    float s, c;
    SineLfo::read (lfo.phase, s, c);
    EXPECT_NEAR (s, 0.0f, 1e-5f);
    EXPECT_NEAR (c, 1.0f, 1e-5f);
}

TEST (DspBlocks, DenormalOffsetAlternatesPerBlock)
{
    DenormalOffset offset;
    std::vector<float> in (64, 0.0f), out (64);
    in[3] = 0.5f;
    for (int b = 0; b < 4; ++b)
    {
        // The sign flips with each call, so the offsets of two successive blocks cancel. On the
        // zero samples the output is exactly ±1e-15, while 0.5 is too large for a float to
        // register the addition.
        const float expected = (b % 2 == 0) ? 1e-15f : -1e-15f;
        addDenormalOffset (offset, in.data(), out.data(), 64);
        for (size_t i = 0; i < 64; ++i)
            ASSERT_EQ (out[i], in[i] + expected) << "block " << b;
    }
}

// The block fills (four seeds at a time, and eight where the processor has
// the instructions) walk the same seeds as next(), value for value, and leave
// the seed where next() would, for each block length the engine uses.
TEST (DspBlocks, NoiseSeedFillEqualsNext)
{
    for (const bool wide : { false, true })
        for (const std::uint32_t start : { 1235u, 0u, 0xffffffffu, 0x80000000u })
            for (const int n : { 4, 64, 128 })
            {
                // The eight-lane fill is tried only for multiples of eight, so n = 4 is skipped,
                // and only on a processor that has the instructions.
                if (wide && (n % 8 != 0 || ! processorHasWideVectors()))
                    continue;
                NoiseSeed one, block;
                one.value = block.value = start;
                float expected[128], filled[128];
                for (int i = 0; i < n; ++i)
                    expected[i] = one.next();
                wide ? block.fillWide (filled, n) : block.fill (filled, n);
                SCOPED_TRACE (testing::Message() << (wide ? "eight lanes" : "four lanes") << ", seed " << start << " n " << n);
                // Compares the bytes, so even a zero of the opposite sign would count as a
                // difference.
                EXPECT_EQ (std::memcmp (expected, filled, sizeof (float) * static_cast<size_t> (n)), 0);
                EXPECT_EQ (block.value, one.value);
            }
}

TEST (DspBlocks, NoiseSeedRangeAndMean)
{
    NoiseSeed seed;
    EXPECT_EQ (seed.value, 1235u);
    double sum = 0, lo = 1e9, hi = -1e9;
    constexpr int count = 200000;
    for (int i = 0; i < count; ++i)
    {
        const float v = seed.next();
        sum += v;
        lo = std::min (lo, (double) v);
        hi = std::max (hi, (double) v);
    }
    // Repeats the seed recurrence in wrapping 32-bit arithmetic, which shows that each next()
    // advances the seed by exactly one step.
    EXPECT_EQ (seed.value, [] { std::uint32_t s = 1235; for (int i = 0; i < count; ++i) s = s * 214013u + 2531011u; return s; }());
    EXPECT_GE (lo, -3.0);
    EXPECT_LT (hi, 1.0);
    EXPECT_LT (lo, -2.99);
    EXPECT_GT (hi, 0.99);
    // The values spread over -3 up to but not including 1, so their centre is -1 and not 0. Code
    // that mixes this noise in has to expect that offset.
    EXPECT_NEAR (sum / count, -1.0, 0.01);
}

TEST (DspBlocks, SoftClipMatchesExactCurve)
{
    // An odd count exercises the scalar tail as well as the four-wide body.
    constexpr int n = 1003;
    std::vector<float> in (n), out (n);
    for (int i = 0; i < n; ++i)
        in[(size_t) i] = -60.0f + 120.0f * i / (n - 1) * (i % 3 == 0 ? 0.01f : 1.0f);
    softClipBlock (in.data(), out.data(), n);
    for (int i = 0; i < n; ++i)
    {
        const double x = in[(size_t) i];
        const double exact = x / std::sqrt (1.0 + x * x);
        // The allowed error is relative, so small outputs are held to the same precision as those
        // near ±1 (x = 60 gives about 0.99986). The 1e-30 keeps the bound above zero if the exact
        // value is 0.
        ASSERT_NEAR (out[(size_t) i], exact, 2e-6 * std::abs (exact) + 1e-30) << "x " << x;
    }

    auto inPlace = in;
    softClipBlock (inPlace.data(), inPlace.data(), n);
    EXPECT_EQ (inPlace, out);
}
