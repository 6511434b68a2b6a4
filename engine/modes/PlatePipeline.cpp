#include "PlatePipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "../PlateEngine.h"
#include "../dsp/Designs.h"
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

    void copyBlock (const float* src, float* dst, int n) noexcept
    {
        std::memcpy (dst, src, static_cast<size_t> (n) * sizeof (float));
    }

    void addBlock (float* dst, const float* src, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            dst[i] += src[i];
    }

    void scaleBlock (const float* src, float* dst, float gain, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            dst[i] = src[i] * gain;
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

    int preDelayTap (float samples) noexcept
    {
        // Truncation toward zero; the line's masked read handles any length.
        return samples > 0.0f && samples < 1.0e9f ? static_cast<int> (samples) : 0;
    }

    void runInputDiffusion (PlateEngine& e, const float* left, const float* right, int n) noexcept
    {
        for (int m = 0; m < 10; ++m)
        {
            const float g = m < 3 ? e.diffuserGain : e.diffuserLateGain;
            const int x = diffuserDelayIndex[m];
            e.diffuserLines[m].allpassBlock (left, e.diffuserOutputs[m], n, e.diffuserDelayL[x], g);
            e.diffuserLines[10 + m].allpassBlock (right, e.diffuserOutputs[10 + m], n, e.diffuserDelayR[x], g);
            left = e.diffuserOutputs[m];
            right = e.diffuserOutputs[10 + m];
        }
    }

    // P_L(stage) for even lines, P_R(stage) for odd ones.
    const float* diffusionOutputFor (PlateEngine& e, int line, int stage) noexcept
    {
        return e.diffuserOutputs[(line & 1) * 10 + stage - 1];
    }

    // Three one-pole splits per line (crossoverLow, crossoverMid, crossoverHigh),
    // each stage fed by the one before, run sample by sample with the three
    // states in registers.
    void runDecayFilter (PlateEngine& e, int numLines, int n) noexcept
    {
        const float c1 = e.crossoverLow, c2 = e.crossoverMid, c3 = e.crossoverHigh;
        const float k1 = 1.0f - c1, k2 = 1.0f - c2, k3 = 1.0f - c3;

        for (int k = 0; k < numLines; ++k)
        {
            float* x = e.lineBuffers[k];
            const float midGain = e.decayMidGain[k], lowGain = e.decayLowGain[k];
            const float upperRatio = e.decayUpperRatio[k], topRatio = e.decayTopRatio[k];
            float y1 = e.crossoverStates[0][k].y;
            float y2 = e.crossoverStates[1][k].y;
            float y3 = e.crossoverStates[2][k].y;

            for (int i = 0; i < n; ++i)
            {
                float v = x[i];
                y1 = k1 * y1 + c1 * v;
                v = (v - y1) * midGain + y1 * lowGain;
                y2 = k2 * y2 + c2 * v;
                v = (v - y2) * upperRatio + y2;
                y3 = k3 * y3 + c3 * v;
                x[i] = (v - y3) * topRatio + y3;
            }

            e.crossoverStates[0][k].y = y1;
            e.crossoverStates[1][k].y = y2;
            e.crossoverStates[2][k].y = y3;
        }
    }

    // Lines of the first half read at fixed taps, the second half modulated.
    void readSegmentB (PlateEngine& e, const ModeDescription& d, const float (&mod)[16], int n) noexcept
    {
        const int half = d.numLines / 2;
        const float rampStep = 1.0f / static_cast<float> (n);

        for (int k = 0; k < half; ++k)
            e.segmentB[k].readBlock (e.lineBuffers[k], n, d.twoSegments ? e.segmentBTap[k] : e.lineDelay[k]);

        for (int k = half; k < d.numLines; ++k)
        {
            const float base = d.twoSegments ? e.modulatedTapBase[k] : e.lineLength[k];
            e.segmentB[k].readModulatedBlock (e.lineBuffers[k], n, base + mod[k - half], rampStep);
        }
    }

    void runLines (PlateEngine& e, const ModeDescription& d, const float (&mod)[16], int n) noexcept
    {
        const int numLines = d.numLines;
        auto& T = e.lineBuffers;

        if (d.twoSegments)
        {
            for (int k = 0; k < numLines; ++k)
                e.segmentA[k].writeBlock (T[k], n, 0);

            for (int k = 0; k < numLines; ++k)
            {
                const int stage = d.injectionStage[k];
                if (stage == 0)
                    continue;   // this line bypasses segment A

                e.segmentA[k].readBlock (T[k], n, e.segmentATap[k]);
                addBlock (T[k], diffusionOutputFor (e, k, stage), n);
            }

            runDecayFilter (e, numLines, n);
            copyBlock (T[d.tapLineLeft], e.tapBuffers[0], n);
            copyBlock (T[d.tapLineRight], e.tapBuffers[1], n);

            for (int k = 0; k < numLines; ++k)
                e.segmentB[k].writeBlock (T[k], n, 0);

            readSegmentB (e, d, mod, n);
        }
        else
        {
            for (int k = 0; k < numLines; ++k)
                e.segmentB[k].writeBlock (T[k], n, 0);

            // Summing junctions inside the lines, at the chain sum of the injected stage.
            float* junction = e.scratchBuffers[4];

            for (int k = 0; k < numLines; ++k)
            {
                const int stage = d.injectionStage[k];
                if (stage == 0)
                    continue;

                const int tap = (k & 1) ? e.chainSumR[stage] : e.chainSumL[stage];
                e.segmentB[k].readBlock (junction, n, tap);
                addBlock (junction, diffusionOutputFor (e, k, stage), n);
                e.segmentB[k].writeBlock (junction, n, tap);
            }

            readSegmentB (e, d, mod, n);
            runDecayFilter (e, numLines, n);
            copyBlock (T[d.tapLineLeft], e.tapBuffers[0], n);
            copyBlock (T[d.tapLineRight], e.tapBuffers[1], n);
        }
    }

    void butterflyStage (PlateEngine& e, int numLines, int distance, int n) noexcept
    {
        for (int k = 0; k < numLines; ++k)
        {
            if ((k & distance) != 0)
                continue;

            float* a = e.lineBuffers[k];
            float* b = e.lineBuffers[k + distance];

            for (int i = 0; i < n; ++i)
            {
                const float x = a[i], y = b[i];
                a[i] = x + y;
                b[i] = y - x;
            }
        }
    }

    void mixFeedback (PlateEngine& e, const ModeDescription& d, int n) noexcept
    {
        const int numLines = d.numLines;

        for (int k = 0; k < numLines; ++k)
            scaleBlock (e.lineBuffers[k], e.lineBuffers[k], e.feedbackScale, n);

        if (numLines == 16)
        {
            butterflyStage (e, 16, 8, n);
            butterflyStage (e, 16, 4, n);
            butterflyStage (e, 16, 2, n);
        }
        else
        {
            for (int distance = 2; distance < numLines; distance *= 2)
                butterflyStage (e, numLines, distance, n);
        }

        if (d.pairStep == PairStep::swap)
        {
            for (int k = 0; k < numLines; k += 2)
            {
                float* a = e.lineBuffers[k];
                float* b = e.lineBuffers[k + 1];

                for (int i = 0; i < n; ++i)
                    std::swap (a[i], b[i]);
            }
        }
    }

    void runWidth (PlateEngine& e, const float* left, const float* right, int h) noexcept
    {
        float* lowL = e.widthBands[0];
        float* lowR = e.widthBands[1];
        float* highL = e.widthBands[2];
        float* highR = e.widthBands[3];

        e.widthStates[0].processBlock (left, lowL, e.widthSplitCoefficient, h);
        for (int i = 0; i < h; ++i)
            highL[i] = left[i] - lowL[i];

        e.widthStates[1].processBlock (right, lowR, e.widthSplitCoefficient, h);
        for (int i = 0; i < h; ++i)
            highR[i] = right[i] - lowR[i];

        const float w0 = e.widthTerms[0], w1 = e.widthTerms[1], w2 = e.widthTerms[2], w3 = e.widthTerms[3];
        float* outL = e.hostBuffers[0];
        float* outR = e.hostBuffers[1];

        for (int i = 0; i < h; ++i)
        {
            outL[i] = ((lowL[i] * w0 + lowR[i] * w1) + highL[i] * w2) + highR[i] * w3;
            outR[i] = ((lowR[i] * w0 + lowL[i] * w1) + highR[i] * w2) + highL[i] * w3;
        }
    }

    void modulateWithNoise (PlateEngine& e, float* left, float* right, int h) noexcept
    {
        float* noise = e.scratchBuffers[4];
        float* channels[2] { left, right };

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < h; ++i)
                noise[i] = e.noiseSeed.next();

            e.noiseFilterStates[ch].processBlock (noise, noise, e.noiseFilterCoefficient, h);

            float* x = channels[ch];
            for (int i = 0; i < h; ++i)
                x[i] *= 1.0f + e.noiseDepth * noise[i];
        }
    }

    //==============================================================================
    // One network block on the host block in hostBuffers; leaves the wet block there.
    void runNetworkBlock (PlateEngine& e, const ModeDescription& d, bool highRateClass) noexcept
    {
        const int h = highRateClass ? 128 : 64;
        const int n = d.fullRate ? 64 : 32;
        float* const S0 = e.scratchBuffers[0];
        float* const S1 = e.scratchBuffers[1];
        float* const S2 = e.scratchBuffers[2];
        float* const S3 = e.scratchBuffers[3];
        float* const S4 = e.scratchBuffers[4];
        float* const S5 = e.scratchBuffers[5];

        float mod[16] {};
        advanceModulation (e, d.numLfos, mod);

        addDenormalOffset (e.denormalOffsets[0], e.hostBuffers[0], S0, h);
        addDenormalOffset (e.denormalOffsets[1], e.hostBuffers[1], S1, h);
        e.preEmphasis[0].processBlock (S0, S2, h);
        e.preEmphasis[1].processBlock (S1, S3, h);

        // Decimation down to the internal rate.
        float* inL = S2;
        float* inR = S3;

        if (! d.fullRate)
        {
            if (highRateClass)
            {
                e.resamplers[2].decimateBlock (S2, S0, 128, 64);
                e.resamplers[3].decimateBlock (S3, S1, 128, 64);
                e.resamplers[0].decimateBlock (S0, S2, 64, 32);
                e.resamplers[1].decimateBlock (S1, S3, 64, 32);
            }
            else
            {
                e.resamplers[0].decimateBlock (S2, S0, 64, 32);
                e.resamplers[1].decimateBlock (S3, S1, 64, 32);
                inL = S0;
                inR = S1;
            }
        }
        else if (highRateClass)
        {
            e.resamplers[d.fullRateDecimator].decimateBlock (S2, S0, 128, 64);
            e.resamplers[d.fullRateDecimator + 1].decimateBlock (S3, S1, 128, 64);
            inL = S0;
            inR = S1;
        }

        // Pre-delay.
        if (d.monoInput)
        {
            for (int i = 0; i < n; ++i)
                inL[i] = 0.5f * inL[i] + 0.5f * inR[i];
            inR = inL;
        }

        const int preDelay = preDelayTap (e.preDelaySamples);
        e.preDelayLines[0].writeBlock (inL, n, 0);
        e.preDelayLines[1].writeBlock (inR, n, 0);
        e.preDelayLines[0].readBlock (S4, n, preDelay);
        e.preDelayLines[1].readBlock (S5, n, preDelay);

        runInputDiffusion (e, S4, S5, n);
        runLines (e, d, mod, n);
        mixFeedback (e, d, n);

        // Normalisation and dispersion of the wet pair.
        float* wetL = e.lineBuffers[PlateEngine::wetPairLeft];
        float* wetR = e.lineBuffers[PlateEngine::wetPairRight];
        scaleBlock (e.tapBuffers[0], wetL, e.outputNormaliser, n);
        scaleBlock (e.tapBuffers[1], wetR, e.outputNormaliser, n);

        for (int i = 0; i < d.dispersionStagesLeft; ++i)
            e.dispersionFilters[i].processBlock (wetL, wetL, n);
        for (int i = 0; i < d.dispersionStagesRight; ++i)
            e.dispersionFilters[256 + i].processBlock (wetR, wetR, n);

        // Output tone: lower split on both sides, then the upper split.
        e.toneStates[0].processSplitBlock (wetL, e.toneLowCoefficient, e.toneMidGain, e.toneLowGain, n);
        e.toneStates[1].processSplitBlock (wetR, e.toneLowCoefficient, e.toneMidGain, e.toneLowGain, n);
        e.toneStates[2].processSplitBlock (wetL, e.toneHighCoefficient, e.toneHighGain, 1.0f, n);
        e.toneStates[3].processSplitBlock (wetR, e.toneHighCoefficient, e.toneHighGain, 1.0f, n);

        // Interpolation back to the host rate.
        float* outL = wetL;
        float* outR = wetR;

        if (! d.fullRate)
        {
            e.resamplers[highRateClass ? 10 : 8].interpolateBlock (wetL, S2, 64, 32);
            e.resamplers[highRateClass ? 11 : 9].interpolateBlock (wetR, S3, 64, 32);
            outL = S2;
            outR = S3;

            if (highRateClass)
            {
                e.resamplers[8].interpolateBlock (S2, S0, 128, 64);
                e.resamplers[9].interpolateBlock (S3, S1, 128, 64);
                outL = S0;
                outR = S1;
            }
        }
        else if (highRateClass)
        {
            e.resamplers[d.fullRateInterpolator].interpolateBlock (wetL, S2, 128, 64);
            e.resamplers[d.fullRateInterpolator + 1].interpolateBlock (wetR, S3, 128, 64);
            outL = S2;
            outR = S3;
        }

        if (d.peaking.enabled)
        {
            e.peakingFilters[0].processBlock (outL, outL, h);
            e.peakingFilters[1].processBlock (outR, outR, h);
        }

        if (d.fullRate)
            modulateWithNoise (e, outL, outR, h);

        softClipBlock (outL, S0, h);
        softClipBlock (outR, S1, h);

        if (d.saturationTrim != 1.0f)
        {
            scaleBlock (S0, S0, d.saturationTrim, h);
            scaleBlock (S1, S1, d.saturationTrim, h);
        }

        e.deEmphasis[0].processBlock (S0, S0, h);
        e.deEmphasis[1].processBlock (S1, S1, h);

        runWidth (e, S0, S1, h);

        for (int ch = 0; ch < 2; ++ch)
        {
            e.lowShelf[ch].processBlock (e.hostBuffers[ch], e.hostBuffers[ch], h);
            e.highShelf[ch].processBlock (e.hostBuffers[ch], e.hostBuffers[ch], h);
        }

        // Index advance of every line the block used.
        for (auto& line : e.preDelayLines) line.advance (n);
        for (auto& line : e.diffuserLines) line.advance (n);
        for (int k = 0; k < d.numLines; ++k)
        {
            e.segmentB[k].advance (n);
            if (d.twoSegments)
                e.segmentA[k].advance (n);
        }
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

    const float smoothing = e.sampleSmoothing;
    float wet = e.wetGain, dry = e.dryGain;
    int pos = e.hostBlockPos;

    for (int i = 0; i < numSamples; ++i)
    {
        wet += (d.wetGain * e.wetLevel - wet) * smoothing;
        dry += (e.dryLevel - dry) * smoothing;

        const float inL = inLeft[i];
        const float inR = inRight[i];
        outLeft[i] = wet * bufferL[pos] + dry * inL;
        outRight[i] = wet * bufferR[pos] + dry * inR;
        bufferL[pos] = inL;
        bufferR[pos] = inR;

        if (++pos >= hostBlock)
        {
            pos = 0;
            runNetworkBlock (e, d, highRateClass);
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

void setPlateSize (PlateEngine& e, const ModeDescription& d, float sizeFactor)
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
        e.lineDelay[k] = floorToInt (length);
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

    if (d.buildTapTables != nullptr)
        d.buildTapTables (e);

    setPlateDecay (e, d);
}

void setPlateDecay (PlateEngine& e, const ModeDescription& d)
{
    const DecayTables& t = *d.decayTables;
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

    e.outputNormaliser = d.normaliserConstant * std::sqrt (e.lineLengthSum / 115800.0f);

    e.toneLowGain = lookUpDecayTable (t.toneLow, seconds);
    e.toneMidGain = lookUpDecayTable (t.toneMid, seconds);
    e.toneHighGain = lookUpDecayTable (t.toneHigh, seconds);
}

void preparePlateMode (PlateEngine& e, const ModeDescription& d)
{
    e.feedbackScale = d.numLines == 16 ? 0.35355338f : 0.25f;
    e.reset();

    const bool above = e.hostRate > 50000.0f;
    if (d.fullRate)
        e.internalRate = above ? e.hostRate * 0.5f : e.hostRate;
    else
        e.internalRate = above ? e.hostRate * 0.25f : e.hostRate * 0.5f;
    e.networkBlock = d.fullRate ? 64.0f : 32.0f;

    e.preEmphasisCorner = d.preEmphasisCorner;
    e.diffuserLateGain = 0.618f;
    e.diffuserGain = d.diffuserGain;

    if (d.fullRate)
    {
        e.noiseDepth = d.noiseDepth;
        e.saturationTrim = d.saturationTrim;
        e.noiseFilterCoefficient = onePoleCoefficient (50.0f, e.hostRate);
    }

    const float emphasis = designOnePole (e.designScratch, d.preEmphasisCorner, e.hostRate);
    for (int ch = 0; ch < 2; ++ch)
    {
        e.preEmphasis[ch].setCoefficients (0.0f, emphasis, 1.0f);
        e.deEmphasis[ch].setCoefficients (emphasis, 1.0f, 0.0f);
    }

    const float dispersion = designOnePole (e.designScratch, d.dispersionCornerHz, d.dispersionRateFactor * e.internalRate);
    for (auto& filter : e.dispersionFilters)
        filter.setCoefficients (dispersion, dispersion, 1.0f);

    e.crossoverLow = onePoleCoefficient (d.crossoverLowHz, e.internalRate);
    e.crossoverMid = onePoleCoefficient (d.crossoverMidHz, e.internalRate);
    e.crossoverHigh = onePoleCoefficient (d.crossoverHighHz, e.internalRate);
    e.toneLowCoefficient = onePoleCoefficient (d.toneLowHz, e.internalRate);
    e.toneHighCoefficient = onePoleCoefficient (d.toneHighHz, e.internalRate);

    setPlateSize (e, d, e.sizeFactor);
    setPlateDecay (e, d);

    for (int index : { modRateIndex, modDepthIndex, highEQFreqIndex, highEQGainIndex, lowEQFreqIndex, lowEQGainIndex, preDelayIndex })
        e.parameterChanged (index);

    e.modeReady.store (true, std::memory_order_release);
}
