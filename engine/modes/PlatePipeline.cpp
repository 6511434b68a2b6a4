#include "PlatePipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <initializer_list>
#include <limits>
#include <type_traits>

#include "../PlateEngine.h"
#include "Dispersion.h"
#include "HalfRateWide.h"
#include "LineSection.h"
#include "LineSectionWide.h"
#include "PeakingPair.h"
#include "PlateSources.h"
#include "WetBlockFinish.h"
#include "WetBlockFinishWide.h"
#include "../dsp/WideVectors.h"
#include "../dsp/Designs.h"
#include "../dsp/HalfBandPairLoops.h"
#include "../dsp/SoftClip.h"

namespace
{
    constexpr float twoPi = 6.2831855f;
    constexpr float ln1000 = 6.9077554f;

    // Delay parameter index of each input-diffusion stage (d_0 is never used by a chain).
    constexpr int diffuserDelayIndex[10] { 2, 1, 2, 3, 4, 5, 6, 7, 8, 9 };

    int floorToInt (float x) noexcept { return static_cast<int> (std::floor (x)); }

    float onePoleCoefficient (float hz, float rate) noexcept
    {
        return 1.0f - std::exp (-twoPi * hz / rate);
    }

    // Block helpers; the lengths are compile-time constants so the loops vectorise.
    template <int N>
    void scaleBlock (const float* __restrict src, float* __restrict dst, float gain) noexcept
    {
        for (int i = 0; i < N; ++i)
            dst[i] = src[i] * gain;
    }

    template <int N>
    void scaleInPlace (float* x, float gain) noexcept
    {
        for (int i = 0; i < N; ++i)
            x[i] *= gain;
    }

    //==============================================================================
    // Stages

    // Glides the depths, reads each LFO at its phase before the advance and forms
    // the modulation offsets: per LFO pair (a, b) +Da·sin_a, +Db·sin_b, +Da·cos_a,
    // +Db·cos_b, then the same four negated.
    void advanceModulation (PlateEngine& e, int numLfos, float (&mod)[16]) noexcept
    {
        float sine[4] {}, cosine[4] {};

        for (int j = 0; j < numLfos; ++j)
        {
            e.modDepthSmoothed[j] += (e.modDepthTerms[j] - e.modDepthSmoothed[j]) * e.blockSmoothing;
            e.sineLfos[j].tick (sine[j], cosine[j]);
        }

        for (int pair = 0; pair < numLfos / 2; ++pair)
        {
            const int a = 2 * pair, b = a + 1;
            const float da = e.modDepthSmoothed[a], db = e.modDepthSmoothed[b];
            float* m = mod + 8 * pair;
            m[0] = da * sine[a];    m[1] = db * sine[b];
            m[2] = da * cosine[a];  m[3] = db * cosine[b];
            m[4] = -m[0];           m[5] = -m[1];
            m[6] = -m[2];           m[7] = -m[3];
        }
    }

    // The raw modulation noise of a host block: H values for the left side,
    // then H for the right, from the one generator.
    template <int H>
    void generateNoise (PlateEngine& e) noexcept
    {
        if (e.vectorKernels && e.wideVectors && processorHasWideVectors())
        {
            e.noiseSeed.fillWide (e.noiseBuffers[0], H);
            e.noiseSeed.fillWide (e.noiseBuffers[1], H);
        }
        else
        {
            e.noiseSeed.fill (e.noiseBuffers[0], H);
            e.noiseSeed.fill (e.noiseBuffers[1], H);
        }
    }

    // Without a decimator to run it, the pre-emphasis makes a pass of its own.
    template <int H, bool Noise>
    void offsetAndPreEmphasise (PlateEngine& e, float* __restrict outL, float* __restrict outR) noexcept
    {
        PreEmphasisSource<Noise> source { e, e.noiseBuffers[0], e.noiseBuffers[1] };
        if (e.vectorKernels)
            source.template runBlock<H> (outL, outR);
        else
            for (int i = 0; i < H; ++i)
                storeSidePair (source.next(), outL + i, outR + i);
        source.finish();
    }

    int preDelayTap (float samples) noexcept
    {
        // Truncation toward zero; the line's masked read handles any length.
        return samples > 0.0f && samples < 1.0e9f ? static_cast<int> (samples) : 0;
    }

    // Both pre-delay lines: the block written, then the block delay samples
    // back read, in one pass per side through the lines' runs; the samples
    // move unchanged. Below a block's length (the pre-delay at its least)
    // the read takes its first delay samples from the ring, from before the
    // block, and the rest straight from the block's input. The plain form
    // keeps the separate write and read.
    template <int N>
    void runPreDelay (PlateEngine& e, const float* inL, const float* inR, float* outL, float* outR, int delay) noexcept
    {
        static_assert (N % 4 == 0, "whole vectors");
        ModDelayLine& left = e.preDelayLines[0];
        ModDelayLine& right = e.preDelayLines[1];
        const bool shortDelay = delay >= 0 && delay < N && delay + N <= left.getLength() && delay + N <= right.getLength();

        if (! e.vectorKernels || (! shortDelay && (left.readMeetsWrite (N, delay) || right.readMeetsWrite (N, delay))))
        {
            left.writeBlock (inL, N, 0);
            right.writeBlock (inR, N, 0);
            left.readBlock (outL, N, delay);
            right.readBlock (outR, N, delay);
            return;
        }

        alignas (16) float spare[4][N];
        const auto reversed = [] (__m128 v) { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3)); };

        if (shortDelay)
        {
            const float* const oldL = left.readRun (delay, delay, spare[2]);
            const float* const oldR = right.readRun (delay, delay, spare[3]);
            for (int s = 0; s < delay; ++s)
            {
                outL[s] = oldL[-s];
                outR[s] = oldR[-s];
            }
            int s = delay;
            for (; s + 4 <= N; s += 4)
            {
                _mm_storeu_ps (outL + s, _mm_loadu_ps (inL + s - delay));
                _mm_storeu_ps (outR + s, _mm_loadu_ps (inR + s - delay));
            }
            for (; s < N; ++s)
            {
                outL[s] = inL[s - delay];
                outR[s] = inR[s - delay];
            }
        }

        float* const writeL = left.writeRun (N, spare[0]);
        float* const writeR = right.writeRun (N, spare[1]);

        if (shortDelay)
        {
            for (int s = 0; s < N; s += 4)
            {
                _mm_storeu_ps (writeL - s - 3, reversed (_mm_loadu_ps (inL + s)));
                _mm_storeu_ps (writeR - s - 3, reversed (_mm_loadu_ps (inR + s)));
            }
        }
        else
        {
            const float* const readL = left.readRun (N, delay, spare[2]);
            const float* const readR = right.readRun (N, delay, spare[3]);
            for (int s = 0; s < N; s += 4)
            {
                _mm_storeu_ps (writeL - s - 3, reversed (_mm_loadu_ps (inL + s)));
                _mm_storeu_ps (writeR - s - 3, reversed (_mm_loadu_ps (inR + s)));
                _mm_storeu_ps (outL + s, reversed (_mm_loadu_ps (readL - s - 3)));
                _mm_storeu_ps (outR + s, reversed (_mm_loadu_ps (readR - s - 3)));
            }
        }

        left.finishWriteRun (N, spare[0]);
        right.finishWriteRun (N, spare[1]);
    }

    void runInputDiffusion (PlateEngine& e, const float* left, const float* right, int n) noexcept
    {
        if (! e.vectorKernels)
        {
            // Stage 1 left, stage 1 right, stage 2 left, …
            for (int m = 0; m < 10; ++m)
            {
                const float gain = m < 3 ? e.diffuserGain : e.diffuserLateGain;
                e.diffuserLines[m].allpassBlock (m == 0 ? left : e.diffuserOutputs[m - 1], e.diffuserOutputs[m], n,
                                                 e.diffuserDelayL[diffuserDelayIndex[m]], gain);
                e.diffuserLines[10 + m].allpassBlock (m == 0 ? right : e.diffuserOutputs[9 + m], e.diffuserOutputs[10 + m], n,
                                                      e.diffuserDelayR[diffuserDelayIndex[m]], gain);
            }
            return;
        }

        int delays[20];
        float gains[10];
        float* dst[20];
        for (int m = 0; m < 10; ++m)
        {
            gains[m] = m < 3 ? e.diffuserGain : e.diffuserLateGain;
            delays[m] = e.diffuserDelayL[diffuserDelayIndex[m]];
            delays[10 + m] = e.diffuserDelayR[diffuserDelayIndex[m]];
            dst[m] = e.diffuserOutputs[m];
            dst[10 + m] = e.diffuserOutputs[10 + m];
        }
        ModDelayLine::allpassChainPair (e.diffuserLines, 10, left, right, dst, n, delays, gains, e.wideVectors);

        // The next block's write and read of every stage, fetched while the
        // lines compute: only the cache lines below this block's runs, whose
        // own lines the block before asked for.
        auto prefetchStages = [&e, &delays] (auto blockLength)
        {
            constexpr int N = decltype (blockLength)::value;
            for (int j = 0; j < 20; ++j)
            {
                const ModDelayLine& line = e.diffuserLines[j];
                line.prefetchRunBelow (N, line.getWriteIndex());
                line.prefetchRunBelow (N, line.runTop (delays[j] - N));
            }
        };
        if (! e.prefetchLines)
            return;
        if (n == 32)
            prefetchStages (std::integral_constant<int, 32> {});
        else if (n == 64)
            prefetchStages (std::integral_constant<int, 64> {});
        else
            for (int j = 0; j < 20; ++j)
            {
                e.diffuserLines[j].prefetchNextRun (n, 0);
                e.diffuserLines[j].prefetchNextRun (n, delays[j] - n - 1, 1);
            }
    }

    template <int N>
    void runLines (PlateEngine& e, const ModeDescription& d, const float (&mod)[16]) noexcept
    {
        if (! e.vectorKernels)
            runLinesByStages<N> (e, d, mod);
        else if (e.wideVectors && processorHasWideVectors())
            runLineSectionWide<N> (e, d, mod);
        else
            runLineSection<Lanes4, N> (e, d, mod);
    }

    // Each adjacent pair rotated in place, a rotation block at a time.
    template <int N>
    void rotatePairs (PlateEngine& e, int numLines) noexcept
    {
        static_assert (N % PairRotation::blockLength == 0, "network blocks are whole rotation blocks");
        auto& T = e.lineBuffers;
        for (int p = 0; p < numLines / 2; ++p)
            for (int i = 0; i < N; i += PairRotation::blockLength)
                e.pairRotations[p].processBlock (T[2 * p] + i, T[2 * p + 1] + i, T[2 * p] + i, T[2 * p + 1] + i);
    }

    // The plain form mixes without the pair step and rotates the pairs through
    // PairRotation afterwards; the vector kernels rotate inside the mix.
    template <int N>
    void mixFeedback (PlateEngine& e, const ModeDescription& d) noexcept
    {
        const bool wide = e.vectorKernels && e.wideVectors && processorHasWideVectors();
        const bool rotateApart = d.pairStep == PairStep::rotate && ! e.vectorKernels;
        auto mix = [&e, wide] (auto lines, auto step)
        {
            constexpr int L = decltype (lines)::value;
            constexpr PairStep S = decltype (step)::value;
            wide ? mixLinesWide<N, L, S> (e) : mixLines<Lanes4, N, L, S> (e);
        };
        auto mixSteps = [&] (auto lines)
        {
            using P = PairStep;
            if (d.pairStep == P::swap)
                mix (lines, std::integral_constant<P, P::swap> {});
            else if (d.pairStep == P::rotate && ! rotateApart)
                mix (lines, std::integral_constant<P, P::rotate> {});
            else
                mix (lines, std::integral_constant<P, P::none> {});
        };
        if (d.numLines == 16)
            mixSteps (std::integral_constant<int, 16> {});
        else
            mixSteps (std::integral_constant<int, 32> {});

        if (rotateApart)
            rotatePairs<N> (e, d.numLines);
    }

    // Without an interpolator to run it, the tone makes a pass of its own (in place).
    template <int N>
    void shapeTone (PlateEngine& e, float* left, float* right) noexcept
    {
        ToneSource source { e, left, right };
        for (int i = 0; i < N; ++i)
            storeSidePair (source.next(), left + i, right + i);
        source.finish();
    }

    // The noise was generated and filtered with the pre-emphasis.
    template <int H>
    void modulateWithNoise (PlateEngine& e, float* left, float* right) noexcept
    {
        const float* noise[2] { e.noiseBuffers[0], e.noiseBuffers[1] };
        float* channels[2] { left, right };
        const float depth = e.noiseDepth;

        for (int ch = 0; ch < 2; ++ch)
        {
            float* __restrict x = channels[ch];
            const float* __restrict n = noise[ch];
            for (int i = 0; i < H; ++i)
                x[i] *= 1.0f + depth * n[i];
        }
    }

    // The two sides' peaking biquads (direct form II) side by side in one
    // pass, in place, each with BlockBiquad's own operations in its order.
    template <int H>
    void peakBothSides (BlockBiquad& l, BlockBiquad& r, float* left, float* right) noexcept
    {
        PeakingPair peaking { l, r };
        for (int i = 0; i < H; ++i)
            storeSidePair (peaking.step (loadSidePair (left + i, right + i)), left + i, right + i);
        peaking.finish();
    }

    //==============================================================================
    // One network block on the host block in hostBuffers; leaves the wet block there.
    // H is the host block (64 or 128), N the network block (32 or 64).
    template <int H, int N>
    void runNetworkBlock (PlateEngine& e, const ModeDescription& d) noexcept
    {
        constexpr bool fullRate = N == 64;
        constexpr bool highRateClass = H == 128;
        float* const S0 = e.scratchBuffers[0];
        float* const S1 = e.scratchBuffers[1];
        float* const S2 = e.scratchBuffers[2];
        float* const S3 = e.scratchBuffers[3];
        float* const S4 = e.scratchBuffers[4];
        float* const S5 = e.scratchBuffers[5];

        float mod[16] {};
        advanceModulation (e, d.numLfos, mod);

        // Pre-emphasis, run inside the first decimator where there is one, then
        // decimation down to the internal rate.
        float* inL = S0;
        float* inR = S1;

        if constexpr (fullRate)
            generateNoise<H> (e);

        if constexpr (! fullRate || highRateClass)
        {
            HalfBandResampler* const first = e.resamplers + (! fullRate ? (highRateClass ? 2 : 0) : d.fullRateDecimator);
            if (e.vectorKernels && e.wideVectors && processorHasWideVectors())
                decimateWithPreEmphasisWide<fullRate> (e, first, S0, S1, H / 2);
            else
                halfband::decimatePairFrom (first[0], first[1], PreEmphasisSource<fullRate> { e, e.noiseBuffers[0], e.noiseBuffers[1] }, S0, S1, H / 2);

            if constexpr (! fullRate && highRateClass)
            {
                HalfBandResampler::decimatePair (e.resamplers[0], e.resamplers[1], S0, S1, S2, S3, 64, 32);
                inL = S2;
                inR = S3;
            }
        }
        else
        {
            offsetAndPreEmphasise<H, fullRate> (e, S2, S3);
            inL = S2;
            inR = S3;
        }

        // Pre-delay.
        if (d.monoInput)
        {
            float* __restrict sum = inL;
            const float* __restrict other = inR;
            for (int i = 0; i < N; ++i)
                sum[i] = 0.5f * sum[i] + 0.5f * other[i];
            inR = inL;
        }

        runPreDelay<N> (e, inL, inR, S4, S5, preDelayTap (e.preDelaySamples));

        runInputDiffusion (e, S4, S5, N);
        runLines<N> (e, d, mod);
        mixFeedback<N> (e, d);

        // Normalisation, dispersion and tone of the wet pair.
        float* wetL = e.lineBuffers[PlateEngine::wetPairLeft];
        float* wetR = e.lineBuffers[PlateEngine::wetPairRight];
        scaleBlock<N> (e.tapBuffers[0], wetL, e.outputNormaliser);
        scaleBlock<N> (e.tapBuffers[1], wetR, e.outputNormaliser);
        const int stagesLeft = dispersionStageCount (d, 0, highRateClass);
        const int stagesRight = dispersionStageCount (d, 1, highRateClass);
        if (e.vectorKernels)
        {
            disperseBlock<N> (e.dispersionFilters, stagesLeft, wetL, e.dispersionFilters + 256, stagesRight, wetR, e.wideVectors);
        }
        else
        {
            for (int j = 0; j < stagesLeft; ++j) e.dispersionFilters[j].processBlock (wetL, wetL, N);
            for (int j = 0; j < stagesRight; ++j) e.dispersionFilters[256 + j].processBlock (wetR, wetR, N);
        }

        // Tone, run inside the first interpolator where there is one, then
        // interpolation back to the host rate.
        float* outL = S2;
        float* outR = S3;
        bool peaked = false;

        if constexpr (! fullRate || highRateClass)
        {
            HalfBandResampler* const first = e.resamplers + (! fullRate ? (highRateClass ? 10 : 8) : d.fullRateInterpolator);
            if (e.vectorKernels && e.wideVectors && processorHasWideVectors())
                interpolateWithToneWide (e, first, wetL, wetR, S2, S3, N);
            else
                halfband::interpolatePairFrom (first[0], first[1], ToneSource { e, wetL, wetR }, S2, S3, N);

            if constexpr (! fullRate && highRateClass)
            {
                HalfBandResampler::interpolatePair (e.resamplers[8], e.resamplers[9], S2, S3, S0, S1, 128, 64);
                outL = S0;
                outR = S1;
            }
        }
        else
        {
            // The vector kernels run the peaking filters inside the tone's pass.
            if (! e.vectorKernels)
                shapeTone<N> (e, wetL, wetR);
            else if (e.wideVectors && processorHasWideVectors())
                shapeToneAndPeakWide<N> (e, wetL, wetR, d.peaking.enabled);
            else
                wetblock::shapeToneAndPeak<N> (e, wetL, wetR, d.peaking.enabled);
            peaked = e.vectorKernels;
            outL = wetL;
            outR = wetR;
        }

        if (d.peaking.enabled && ! peaked)
            peakBothSides<H> (e.peakingFilters[0], e.peakingFilters[1], outL, outR);

        if (! e.vectorKernels)
        {
            if constexpr (fullRate)
                modulateWithNoise<H> (e, outL, outR);

            float* const satL = outL == S0 ? S4 : S0;
            float* const satR = outR == S1 ? S5 : S1;
            softClipBlock (outL, satL, H);
            softClipBlock (outR, satR, H);

            if (d.saturationTrim != 1.0f)
            {
                scaleInPlace<H> (satL, d.saturationTrim);
                scaleInPlace<H> (satR, d.saturationTrim);
            }

            wetblock::finishWetBlock<H> (e, satL, satR, wetblock::AsRead {});
        }
        else if (e.wideVectors && processorHasWideVectors())
            saturateAndFinishWetBlockWide<H> (e, outL, outR, fullRate, d.saturationTrim);
        else
            wetblock::saturateAndFinishWetBlock<H> (e, outL, outR, fullRate, d.saturationTrim);

        // Index advance of every line the block used.
        for (auto& line : e.preDelayLines) line.advance (N);
        for (auto& line : e.diffuserLines) line.advance (N);
        for (int k = 0; k < d.numLines; ++k)
        {
            e.segmentB[k].advance (N);
            if (d.twoSegments)
                e.segmentA[k].advance (N);
        }
    }

    using NetworkBlock = void (*) (PlateEngine&, const ModeDescription&);

    NetworkBlock networkBlockFor (bool fullRate, bool highRateClass) noexcept
    {
        if (fullRate)
            return highRateClass ? runNetworkBlock<128, 64> : runNetworkBlock<64, 64>;
        return highRateClass ? runNetworkBlock<128, 32> : runNetworkBlock<64, 32>;
    }
}

//==============================================================================
void processPlate (PlateEngine& e, const ModeDescription& d, bool highRateClass,
                   const float* const* inputs, float* const* outputs, int numSamples)
{
    if (numSamples < 1)
        return;

    const int hostBlock = highRateClass ? 128 : 64;

    // A change of rate class changes the host block: framing restarts.
    if (e.hostBlockLength != hostBlock || e.hostBlockPos < 0 || e.hostBlockPos >= hostBlock)
    {
        e.hostBlockLength = hostBlock;
        e.hostBlockPos = 0;
    }

    const float* inLeft = inputs[0];
    const float* inRight = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    float* bufferL = e.hostBuffers[0];
    float* bufferR = e.hostBuffers[1];

    const NetworkBlock runNetwork = networkBlockFor (d.fullRate, highRateClass);
    const float smoothing = e.sampleSmoothing;
    float wet = e.wetGain, dry = e.dryGain;
    int pos = e.hostBlockPos;

    const float wetTarget = d.wetGain * e.wetLevel, dryTarget = e.dryLevel;
    int i = 0;

    while (i < numSamples)
    {
        const int run = std::min (numSamples - i, hostBlock - pos);
        const float* inL = inLeft + i;
        const float* inR = inRight + i;
        float* outL = outLeft + i;
        float* outR = outRight + i;
        float* bufL = bufferL + pos;
        float* bufR = bufferR + pos;

        // Once a glide step leaves both gains unchanged they stay fixed for
        // good, and the run needs no recursion. Outputs may alias the inputs
        // (in place): each sample is read before it is written.
        if (wet + (wetTarget - wet) * smoothing == wet && dry + (dryTarget - dry) * smoothing == dry)
        {
            const __m128 wet4 = _mm_set1_ps (wet), dry4 = _mm_set1_ps (dry);
            int s = 0;
            for (; s + 4 <= run; s += 4)
            {
                const __m128 l = _mm_loadu_ps (inL + s), r = _mm_loadu_ps (inR + s);
                const __m128 wetL = _mm_loadu_ps (bufL + s), wetR = _mm_loadu_ps (bufR + s);
                _mm_storeu_ps (outL + s, _mm_add_ps (_mm_mul_ps (wet4, wetL), _mm_mul_ps (dry4, l)));
                _mm_storeu_ps (outR + s, _mm_add_ps (_mm_mul_ps (wet4, wetR), _mm_mul_ps (dry4, r)));
                _mm_storeu_ps (bufL + s, l);
                _mm_storeu_ps (bufR + s, r);
            }
            for (; s < run; ++s)
            {
                const float l = inL[s], r = inR[s];
                outL[s] = wet * bufL[s] + dry * l;
                outR[s] = wet * bufR[s] + dry * r;
                bufL[s] = l;
                bufR[s] = r;
            }
        }
        else
        {
            for (int s = 0; s < run; ++s)
            {
                wet += (wetTarget - wet) * smoothing;
                dry += (dryTarget - dry) * smoothing;

                const float l = inLeft[i + s];
                const float r = inRight[i + s];
                outLeft[i + s] = wet * bufferL[pos + s] + dry * l;
                outRight[i + s] = wet * bufferR[pos + s] + dry * r;
                bufferL[pos + s] = l;
                bufferR[pos + s] = r;
            }
        }

        i += run;
        pos += run;
        if (pos >= hostBlock)
        {
            pos = 0;
            runNetwork (e, d);
        }
    }

    e.wetGain = wet;
    e.dryGain = dry;
    e.hostBlockPos = pos;
}

//==============================================================================
float lookUpDecayTable (const float (&table)[31], float seconds) noexcept
{
    const float d = std::isfinite (seconds) ? std::clamp (seconds, 0.0f, 30.0f) : 0.0f;
    const int i = std::min (static_cast<int> (d), 29);
    const float f = d - static_cast<float> (i);
    return (1.0f - f) * table[i] + f * table[i + 1];
}

float halfPlusHalfSizeScale (float s, float internalRate) noexcept
{
    return (s + 1.0f) * 0.5f * internalRate * (1.0f / 48000.0f);
}

const DecayTables& neutralDecayTables() noexcept
{
    // Entry i is i seconds (half a second at 0) for all three bands; the tone stays flat.
    static const DecayTables tables = []
    {
        DecayTables t {};
        for (int i = 0; i < 31; ++i)
        {
            const float seconds = i == 0 ? 0.5f : static_cast<float> (i);
            t.top[i] = t.upper[i] = t.low[i] = seconds;
            t.toneHigh[i] = t.toneMid[i] = t.toneLow[i] = 1.0f;
        }
        return t;
    }();
    return tables;
}

float dispersionDesignRate (const ModeDescription& d, float internalRate) noexcept
{
    const float factor = d.dispersionRateFactor > 0.0f ? d.dispersionRateFactor : (d.fullRate ? 1.0f : 2.0f);
    return factor * internalRate;
}

int dispersionStageCount (const ModeDescription& d, int side, bool highRateClass) noexcept
{
    const int stages = side == 0 ? d.dispersionStagesLeft : d.dispersionStagesRight;
    const int omitted = highRateClass ? d.highRateDispersionOmitted[side == 0 ? 0 : 1] : 0;
    return std::clamp (stages - omitted, 0, 256);
}

void buildPairedTapTables (PlateEngine& e, int segmentBShortening)
{
    for (int j = 0; j < 8; ++j)
    {
        const int even = 2 * j, odd = 2 * j + 1;
        const int cl = e.chainSumL[j + 2], cr = e.chainSumR[j + 2];

        e.segmentATap[even] = cl;
        e.segmentBTap[even] = e.lineDelay[even] - cl - segmentBShortening;
        e.modulatedTapBase[even] = e.lineLength[even] - static_cast<float> (cl) - static_cast<float> (segmentBShortening);

        e.segmentATap[odd] = cl + 1;
        e.segmentBTap[odd] = e.lineDelay[odd] - cl - 1 - segmentBShortening;
        e.modulatedTapBase[odd] = e.lineLength[odd] - static_cast<float> (cr) - static_cast<float> (segmentBShortening);
    }
}

void buildFourLineTapTables (PlateEngine& e)
{
    constexpr int segmentAOffset[4] { 0, 1, 0, 3 };
    constexpr int block = 32;

    for (int j = 0; j < 8; ++j)
    {
        const int cl = e.chainSumL[j + 2], cr = e.chainSumR[j + 2];
        for (int i = 0; i < 4; ++i)
        {
            const int k = 4 * j + i;
            const int chainSum = (i & 1) == 0 ? cl : cr;
            e.segmentATap[k] = cl + segmentAOffset[i];
            e.segmentBTap[k] = e.lineDelay[k] - e.segmentATap[k] - block;
            e.modulatedTapBase[k] = e.lineLength[k] - static_cast<float> (chainSum) - static_cast<float> (block);
        }
    }
}

namespace
{
    // Line lengths, diffuser delays and taps for a Size factor.
    void setPlateGeometry (PlateEngine& e, const ModeDescription& d, float sizeFactor)
    {
        const int numLines = d.numLines;
        const float factor = d.sizeScale (sizeFactor, e.internalRate);
        const float r = std::pow (d.ratio, 0.032258064f);

        float rTop = 1.0f;
        for (int k = 0; k < numLines - 1; ++k)
            rTop *= r;

        e.lineLengthSum = 0.0f;
        float rk = 1.0f;

        for (int k = 0; k < numLines; ++k)
        {
            const float length = factor * (rk / rTop) * d.baseLength - d.subtractedBlock;
            e.lineLength[k] = length;
            e.lineDelay[k] = floorToInt (length) - d.lineDelayShortening;
            e.lineLengthSum += length;
            rk *= r;
        }

        const int step = d.diffuserLineStep;
        for (int j = 0; j < 8; ++j)
        {
            e.diffuserLengthL[j] = 0.117f * e.lineLength[step * j];
            e.diffuserLengthR[j] = 0.117f * e.lineLength[step * j + 1];
        }

        const float q = e.diffuserLengthL[7] / e.diffuserLengthL[6];
        for (int j = 8; j < 10; ++j)
        {
            e.diffuserLengthL[j] = q * e.diffuserLengthL[j - 1];
            e.diffuserLengthR[j] = q * e.diffuserLengthR[j - 1];
        }

        int sumL = 0, sumR = 0;
        for (int j = 0; j < 10; ++j)
        {
            e.diffuserDelayL[j] = std::max (1, floorToInt (e.diffuserLengthL[j]));
            e.diffuserDelayR[j] = std::max (1, floorToInt (e.diffuserLengthR[j]));
            sumL += e.diffuserDelayL[j];
            sumR += e.diffuserDelayR[j];
            e.chainSumL[j] = sumL;
            e.chainSumR[j] = sumR;
        }

        if (d.twoSegments)
        {
            if (d.buildTapTables != nullptr)
                d.buildTapTables (e);
            else
                buildPairedTapTables (e, 0);
        }
    }

    int ceilToInt (float x) noexcept { return static_cast<int> (std::ceil (x)); }

    // The delays one line's accesses take over every setting the fit covers.
    // A line may circulate through less than its allocation only where that
    // provably gives the same output: every block access lies at a delay of
    // 0 or more (none reaches into samples not yet written, which the masked
    // read would take from the far end of the buffer) and the circle holds
    // the furthest delay with the network block below it, so no access wraps
    // in either. Otherwise the line keeps its whole allocation, wraps and all.
    struct LineReach
    {
        int lowest = std::numeric_limits<int>::max();
        int highest = std::numeric_limits<int>::min();
        bool accessed = false;

        void add (int low, int high) noexcept
        {
            lowest = std::min (lowest, low);
            highest = std::max (highest, high);
            accessed = true;
        }

        // Sizes between the two ends of the range move a floored tap by a
        // sample or two at most either way.
        void addSized (int low, int high) noexcept
        {
            constexpr int slack = 8;
            add (low - slack, high + slack);
        }

        bool exact() const noexcept { return ! accessed || lowest >= 0; }

        // The circle for a line reaching `furthest` (limitReach keeps it
        // within the allocation), or the whole allocation where no circle is exact.
        void fit (ModDelayLine& line, int furthest, int n) const noexcept
        {
            line.limitReach (exact() ? furthest + n : line.getAllocatedLength());
        }

        // Lines of one group share a circle length (the group's furthest
        // exact reach), which keeps their positions moving in step.
        template <std::size_t L>
        static void fitGroup (const LineReach (&reach)[L], ModDelayLine* lines, int count, int n) noexcept
        {
            int furthest = 0;
            for (int k = 0; k < count; ++k)
                if (reach[k].accessed && reach[k].exact())
                    furthest = std::max (furthest, reach[k].highest);
            for (int k = 0; k < count; ++k)
                reach[k].fit (lines[k], furthest, n);
        }
    };

    // Adds the accesses of every line of d at the current geometry.
    void addLineAccesses (const PlateEngine& e, const ModeDescription& d, int n,
                          LineReach (&a)[32], LineReach (&b)[32], LineReach (&diffusers)[20], LineReach& preDelay)
    {
        // Depths glide toward at most 128 samples (internalRate ≤ hostRate),
        // from wherever an earlier mode left them; the interpolation reads
        // one sample beyond the whole part of the delay.
        const float modulationReach = 0.01f * e.parameters[modDepthIndex].maximum * 128.0f;
        const int half = d.numLines / 2;

        for (int k = 0; k < d.numLines; ++k)
        {
            const int stage = injectedStage (d, k);
            if (k < half)
            {
                const int tap = d.twoSegments ? e.segmentBTap[k] : e.lineDelay[k];
                b[k].addSized (tap, tap);
            }
            else
            {
                const float base = d.twoSegments ? e.modulatedTapBase[k] : e.lineLength[k];
                b[k].addSized (static_cast<int> (std::floor (base - modulationReach)) - 1, ceilToInt (base + modulationReach) + 1);
            }

            if (stage == 0)
                continue;
            if (d.twoSegments)
                a[k].addSized (e.segmentATap[k], e.segmentATap[k]);
            else
            {
                const int junction = (k & 1) ? e.chainSumR[stage] : e.chainSumL[stage];
                b[k].addSized (junction, junction);
            }
        }

        // An allpass stage reads the sample delay − n back before it writes
        // the current one: as a block access, one sample further back. Each
        // stage's line has its own reach, so that the stages that stay clear
        // of their block share a fitted circle even where a short one (at a
        // small Size) reads into its own block and keeps its allocation.
        for (int m = 0; m < 10; ++m)
        {
            const int left = e.diffuserDelayL[diffuserDelayIndex[m]], right = e.diffuserDelayR[diffuserDelayIndex[m]];
            diffusers[m].addSized (left - n - 1, left - n);
            diffusers[10 + m].addSized (right - n - 1, right - n);
        }

        const int longest = ceilToInt (e.parameters[preDelayIndex].maximum * e.internalRate / 1000.0f + 2.0f);
        preDelay.add (2, longest);
    }

    // Each line circulates through no more memory than this mode at this rate
    // can reach over the whole Size, modulation depth and pre-delay ranges,
    // where that is exact. Size moves the geometry monotonically, so its two
    // ends bound every tap.
    void fitLineReach (PlateEngine& e, const ModeDescription& d)
    {
        if (! e.fitLinesToReach)
        {
            for (auto* lines : { e.segmentA, e.segmentB })
                for (int k = 0; k < 32; ++k)
                    lines[k].limitReach (lines[k].getAllocatedLength());
            for (auto& line : e.diffuserLines) line.limitReach (line.getAllocatedLength());
            for (auto& line : e.preDelayLines) line.limitReach (line.getAllocatedLength());
            e.fittedMode = nullptr;
            e.prefetchLines = true;
            return;
        }

        if (e.fittedMode == &d && e.fittedRate == e.internalRate)
            return;

        e.fittedMode = &d;
        e.fittedRate = e.internalRate;

        const int n = d.fullRate ? 64 : 32;
        LineReach a[32], b[32], diffusers[20], preDelay;
        for (float size : { e.parameters[sizeIndex].minimum, e.parameters[sizeIndex].maximum })
        {
            setPlateGeometry (e, d, 0.01f * size);
            addLineAccesses (e, d, n, a, b, diffusers, preDelay);
        }

        LineReach::fitGroup (b, e.segmentB, d.numLines, n);
        LineReach::fitGroup (a, e.segmentA, d.numLines, n);
        LineReach::fitGroup (diffusers, e.diffuserLines, 20, n);
        for (auto& line : e.preDelayLines)
            preDelay.fit (line, preDelay.highest, n);

        constexpr long cachedFloats = 256 * 1024;   // a megabyte
        long footprint = 0;
        for (int k = 0; k < d.numLines; ++k)
            footprint += e.segmentA[k].getLength() + e.segmentB[k].getLength();
        for (auto& line : e.diffuserLines)
            footprint += line.getLength();
        e.prefetchLines = footprint > cachedFloats;
    }
}

void setPlateSize (PlateEngine& e, const ModeDescription& d, float sizeFactor)
{
    fitLineReach (e, d);
    setPlateGeometry (e, d, sizeFactor);
    setPlateDecay (e, d);
}

void setPlateDecay (PlateEngine& e, const ModeDescription& d)
{
    const DecayTables& t = d.decayTables != nullptr ? *d.decayTables : neutralDecayTables();
    const float seconds = e.decaySeconds;

    e.decayTopTime = lookUpDecayTable (t.top, seconds);
    e.decayUpperTime = lookUpDecayTable (t.upper, seconds);
    e.decayLowTime = lookUpDecayTable (t.low, seconds);

    const float rate = e.internalRate;
    auto gain = [rate] (float length, float time) { return std::exp (-ln1000 * length / (time * rate)); };

    for (int k = 0; k < d.numLines; ++k)
    {
        const float length = e.lineLength[k];
        e.decayLowGain[k] = gain (length, e.decayLowTime);
        e.decayMidGain[k] = gain (length, seconds);
        e.decayUpperRatio[k] = gain (length, e.decayUpperTime) / e.decayMidGain[k];
        e.decayTopRatio[k] = gain (length, e.decayTopTime) / e.decayUpperRatio[k];
    }

    if (d.peaking.enabled)
    {
        designPeaking (e.peakingScratch, d.peaking.frequency, d.peaking.q, d.peaking.gainDb, e.hostRate);
        e.peakingFilters[0].setCoefficients (e.peakingScratch);
        e.peakingFilters[1].setCoefficients (e.peakingScratch);
    }

    if (d.normaliserAtInternalRate)
    {
        const float span = 3.0f * e.internalRate;
        e.outputNormaliser = d.normaliserConstant * std::sqrt (e.lineLengthSum / span) / std::sqrt (115800.0f / span);
    }
    else
    {
        e.outputNormaliser = d.normaliserConstant * std::sqrt (e.lineLengthSum / 115800.0f);
    }

    e.toneLowGain = lookUpDecayTable (t.toneLow, seconds);
    e.toneMidGain = lookUpDecayTable (t.toneMid, seconds);
    e.toneHighGain = lookUpDecayTable (t.toneHigh, seconds);
}

void designRateCoefficients (PlateEngine& e, const ModeDescription& d) noexcept
{
    // Coefficients only: every filter keeps its state.
    const float dispersion = designOnePole (e.designScratch, d.dispersionCornerHz, dispersionDesignRate (d, e.internalRate));
    for (auto& filter : e.dispersionFilters)
        filter.setCoefficients (dispersion, dispersion, 1.0f);

    e.crossoverLow = onePoleCoefficient (d.crossoverLowHz, e.internalRate);
    e.crossoverMid = onePoleCoefficient (d.crossoverMidHz, e.internalRate);
    e.crossoverHigh = onePoleCoefficient (d.crossoverHighHz, e.internalRate);
    e.toneLowCoefficient = onePoleCoefficient (d.toneLowHz, e.internalRate);
    e.toneHighCoefficient = onePoleCoefficient (d.toneHighHz, e.internalRate);

    if (d.fullRate)
        e.noiseFilterCoefficient = onePoleCoefficient (50.0f, e.hostRate);
}

void preparePlateMode (PlateEngine& e, const ModeDescription& d)
{
    e.feedbackScale = d.numLines == 16 ? 0.35355338f : 0.25f;
    e.reset();

    e.applyRateClass (d.fullRate);

    e.preEmphasisCorner = d.preEmphasisCorner;
    e.diffuserLateGain = 0.618f;
    e.diffuserGain = d.diffuserGain;

    if (d.fullRate)
    {
        e.noiseDepth = d.noiseDepth;
        e.saturationTrim = d.saturationTrim;
    }

    const float emphasis = designOnePole (e.designScratch, d.preEmphasisCorner, e.hostRate);
    for (int ch = 0; ch < 2; ++ch)
    {
        e.preEmphasis[ch].setCoefficients (0.0f, emphasis, 1.0f);
        e.deEmphasis[ch].setCoefficients (emphasis, 1.0f, 0.0f);
    }

    designRateCoefficients (e, d);

    // Only a rotating mode sets the angles; the others never read them.
    if (d.pairStep == PairStep::rotate)
        for (auto& rotation : e.pairRotations)
            rotation.setAngle (d.pairRotationAngle);

    setPlateSize (e, d, e.sizeFactor);
    setPlateDecay (e, d);

    for (int index : { modRateIndex, modDepthIndex, highEQFreqIndex, highEQGainIndex, lowEQFreqIndex, lowEQGainIndex, preDelayIndex })
        e.parameterChanged (index);

    e.modeReady.store (true, std::memory_order_release);
}
