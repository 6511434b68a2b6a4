#pragma once

#include <emmintrin.h>
#include <type_traits>

#include "../PlateEngine.h"
#include "PeakingPair.h"

// The wet block's way out at the host rate (the full-rate tone and peaking
// filters, the saturation, de-emphasis, width and shelves), written once and
// compiled twice: as it is for every processor, and inside the
// wider-instruction region (WetBlockFinishWide.cpp), where the same
// operations take the three-operand encoding. Its functions live in an
// unnamed namespace because each build is its own.
namespace
{
namespace wetblock
{
    // The samples as they were read.
    struct AsRead
    {
        [[gnu::always_inline]] __m128 operator() (__m128 x, int, int) const noexcept { return x; }
    };

    // The saturation of the wet block on its way in, with the noise
    // modulation before it and the trim after it where the mode has them:
    // x·(1 + depth·noise), then x/√(1 + x²) as softClipBlock forms it, then
    // ·trim, each with the operations of the pass it replaces.
    template <bool Noise, bool Trim>
    struct Saturated
    {
        const float* noise[2];
        __m128 depth, trim;
        const __m128 one = _mm_set1_ps (1.0f), three = _mm_set1_ps (3.0f), half = _mm_set1_ps (0.5f);

        Saturated (PlateEngine& e, float trimGain) noexcept
            : noise { e.noiseBuffers[0], e.noiseBuffers[1] }, depth (_mm_set1_ps (e.noiseDepth)), trim (_mm_set1_ps (trimGain))
        {
        }

        [[gnu::always_inline]] __m128 operator() (__m128 x, int side, int i) const noexcept
        {
            if constexpr (Noise)
                x = _mm_mul_ps (x, _mm_add_ps (one, _mm_mul_ps (depth, _mm_loadu_ps (noise[side] + i))));
            const __m128 u = _mm_add_ps (one, _mm_mul_ps (x, x));
            const __m128 r = _mm_rsqrt_ps (u);
            const __m128 newton = _mm_sub_ps (three, _mm_mul_ps (_mm_mul_ps (r, u), r));
            x = _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (x, r), newton), half);
            if constexpr (Trim)
                x = _mm_mul_ps (x, trim);
            return x;
        }
    };

    // De-emphasis, the 700 Hz width split and mix, then the low and high shelves,
    // sample by sample for both sides: every recursion of the host-rate tail runs
    // alongside the others. Writes the wet block into hostBuffers. input (x, side, i)
    // gives the four samples from i on of a side from those read at left or right.
    template <int H, typename Input>
    void finishWetBlock (PlateEngine& e, const float* __restrict left, const float* __restrict right, const Input& input) noexcept
    {
        auto pair = [] (float l, float r) { return _mm_setr_ps (l, r, 0.0f, 0.0f); };
        auto swapSides = [] (__m128 v) { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 2, 0, 1)); };

        FirstOrderFilter* const de = e.deEmphasis;
        FirstOrderFilter* const ls = e.lowShelf;
        FirstOrderFilter* const hs = e.highShelf;

        // The de-emphasis in lanes 0 and 1 and the low shelf in lanes 2 and 3
        // of one vector: the same form, y = b0·x + z, z = b1·x − a1·y.
        auto quad = [] (const FirstOrderFilter* l, const FirstOrderFilter* s, float FirstOrderFilter::* v)
        {
            return _mm_setr_ps (l[0].*v, l[1].*v, s[0].*v, s[1].*v);
        };
        const __m128 tb0 = quad (de, ls, &FirstOrderFilter::b0), tb1 = quad (de, ls, &FirstOrderFilter::b1);
        const __m128 ta1 = quad (de, ls, &FirstOrderFilter::a1);
        const __m128 hb0 = pair (hs[0].b0, hs[1].b0), hb1 = pair (hs[0].b1, hs[1].b1), ha1 = pair (hs[0].a1, hs[1].a1);
        const __m128 wc = _mm_set1_ps (e.widthSplitCoefficient), wk = _mm_set1_ps (1.0f - e.widthSplitCoefficient);
        const __m128 w0 = _mm_set1_ps (e.widthTerms[0]), w1 = _mm_set1_ps (e.widthTerms[1]);
        const __m128 w2 = _mm_set1_ps (e.widthTerms[2]), w3 = _mm_set1_ps (e.widthTerms[3]);

        __m128 tz = quad (de, ls, &FirstOrderFilter::z), hz = pair (hs[0].z, hs[1].z);
        __m128 w = pair (e.widthStates[0].y, e.widthStates[1].y);

        float* __restrict outL = e.hostBuffers[0];
        float* __restrict outR = e.hostBuffers[1];

        // Four stages, each a sample behind the one before: a step's stages
        // work on different samples and overlap, with no long chain per sample.
        __m128 el = _mm_setzero_ps(), m = _mm_setzero_ps(), sl = _mm_setzero_ps();

        auto highShelfStage = [&]
        {
            const __m128 o = _mm_add_ps (_mm_mul_ps (hb0, sl), hz);
            hz = _mm_sub_ps (_mm_mul_ps (hb1, sl), _mm_mul_ps (ha1, o));
            return o;
        };
        // The low shelf on m and the de-emphasis on x in one step; where only
        // one of them has a sample, the other keeps its state (and its output).
        enum { deEmphasisOnly, lowShelfOnly, both };
        auto shelfAndDeEmphasisStage = [&] (auto which, __m128 x)
        {
            const __m128 in = _mm_movelh_ps (x, m);
            const __m128 y = _mm_add_ps (_mm_mul_ps (tb0, in), tz);
            const __m128 z = _mm_sub_ps (_mm_mul_ps (tb1, in), _mm_mul_ps (ta1, y));
            if constexpr (decltype (which)::value == deEmphasisOnly)
                tz = _mm_shuffle_ps (z, tz, _MM_SHUFFLE (3, 2, 1, 0));
            else if constexpr (decltype (which)::value == lowShelfOnly)
                tz = _mm_shuffle_ps (tz, z, _MM_SHUFFLE (3, 2, 1, 0));
            else
                tz = z;
            if constexpr (decltype (which)::value != lowShelfOnly)
                el = y;
            if constexpr (decltype (which)::value != deEmphasisOnly)
                sl = _mm_movehl_ps (y, y);
        };
        using DeEmphasisOnly = std::integral_constant<int, deEmphasisOnly>;
        using LowShelfOnly = std::integral_constant<int, lowShelfOnly>;
        using Both = std::integral_constant<int, both>;
        // The width stage takes the de-emphasis output of the step before.
        auto widthStage = [&] (__m128 deEmphasised)
        {
            w = _mm_add_ps (_mm_mul_ps (wk, w), _mm_mul_ps (wc, deEmphasised));
            const __m128 high = _mm_sub_ps (deEmphasised, w);
            // m = ((own·w0 + other·w1) + ownHigh·w2) + otherHigh·w3
            m = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (w, w0), _mm_mul_ps (swapSides (w), w1)),
                                        _mm_mul_ps (high, w2)),
                            _mm_mul_ps (swapSides (high), w3));
        };
        // Four (left, right) pairs to the outputs from sample j on.
        auto storeFour = [outL, outR] (int j, __m128 a, __m128 b, __m128 c, __m128 d)
        {
            const __m128 ab = _mm_unpacklo_ps (a, b), cd = _mm_unpacklo_ps (c, d);
            _mm_store_ps (outL + j, _mm_movelh_ps (ab, cd));
            _mm_store_ps (outR + j, _mm_movehl_ps (cd, ab));
        };

        // Step i runs stage k on sample i − k; each stage goes first so that
        // it takes the previous step's result of the stage before.
        static_assert (H >= 4 && H % 4 == 0, "the stages fill within a block of whole vectors");
        // (left, right) of samples i … i + 3, each pair in lanes 0 and 1; the
        // other lanes carry bounded values that no result uses.
        auto pairsFrom = [left, right, &input] (int i, __m128 (&x)[4])
        {
            const __m128 l4 = input (_mm_loadu_ps (left + i), 0, i), r4 = input (_mm_loadu_ps (right + i), 1, i);
            const __m128 lo = _mm_unpacklo_ps (l4, r4), hi = _mm_unpackhi_ps (l4, r4);
            x[0] = lo;
            x[1] = _mm_movehl_ps (lo, lo);
            x[2] = hi;
            x[3] = _mm_movehl_ps (hi, hi);
        };

        __m128 x[4];
        pairsFrom (0, x);
        __m128 before;
        shelfAndDeEmphasisStage (DeEmphasisOnly {}, x[0]);
        before = el;
        shelfAndDeEmphasisStage (DeEmphasisOnly {}, x[1]);
        widthStage (before);
        before = el;
        shelfAndDeEmphasisStage (Both {}, x[2]);
        widthStage (before);
        __m128 pending = highShelfStage();
        before = el;
        shelfAndDeEmphasisStage (Both {}, x[3]);
        widthStage (before);

        for (int i = 4; i < H; i += 4)
        {
            pairsFrom (i, x);
            __m128 o[4];

#pragma GCC unroll 4
            for (int t = 0; t < 4; ++t)
            {
                o[t] = highShelfStage();
                before = el;
                shelfAndDeEmphasisStage (Both {}, x[t]);
                widthStage (before);
            }

            storeFour (i - 4, pending, o[0], o[1], o[2]);
            pending = o[3];
        }

        const __m128 o1 = highShelfStage();
        before = el;
        shelfAndDeEmphasisStage (LowShelfOnly {}, m);
        widthStage (before);
        const __m128 o2 = highShelfStage();
        shelfAndDeEmphasisStage (LowShelfOnly {}, m);
        const __m128 o3 = highShelfStage();
        storeFour (H - 4, pending, o1, o2, o3);

        alignas (16) float state[4][4];
        _mm_store_ps (state[0], tz);
        _mm_store_ps (state[1], _mm_movehl_ps (tz, tz));
        _mm_store_ps (state[2], hz);
        _mm_store_ps (state[3], w);
        for (int ch = 0; ch < 2; ++ch)
        {
            de[ch].z = state[0][ch];
            ls[ch].z = state[1][ch];
            hs[ch].z = state[2][ch];
            e.widthStates[ch].y = state[3][ch];
        }
    }


    // The saturation (after the noise modulation where noise is set, before
    // the trim where trim is not 1) and the tail in one pass over the block.
    template <int H>
    void saturateAndFinishWetBlock (PlateEngine& e, const float* left, const float* right, bool noise, float trim) noexcept
    {
        if (noise)
        {
            if (trim != 1.0f) finishWetBlock<H> (e, left, right, Saturated<true, true> (e, trim));
            else              finishWetBlock<H> (e, left, right, Saturated<true, false> (e, trim));
        }
        else
        {
            if (trim != 1.0f) finishWetBlock<H> (e, left, right, Saturated<false, true> (e, trim));
            else              finishWetBlock<H> (e, left, right, Saturated<false, false> (e, trim));
        }
    }

    // The full-rate output tone in place: the lower split
    // (low = (1 − cl)·low + cl·x, x' = (x − low)·mid + low·lowGain), then the
    // upper (high = (1 − ch)·high + ch·x', out = (x' − high)·highGain + high),
    // with the upper two samples behind the lower in the upper lanes of one
    // vector: every step is one split, s = k·s + c·in, out = (in − s)·g₁ + s·g₂,
    // the upper split's "+ high" being high·1, the same value. The first two
    // steps have no sample for the upper split and the last two none for the
    // lower: there the idle split keeps its state. With Peak, each result then
    // passes both sides' peaking biquads (direct form II, BlockBiquad's own
    // operations in its order) before it is stored.
    template <int N, bool Peak>
    void shapeToneBlock (PlateEngine& e, float* left, float* right) noexcept
    {
        static_assert (N >= 8 && N % 4 == 0, "whole vectors");
        auto lowHigh = [] (float lo, float hi) { return _mm_setr_ps (lo, lo, hi, hi); };
        const __m128 k = lowHigh (1.0f - e.toneLowCoefficient, 1.0f - e.toneHighCoefficient);
        const __m128 c = lowHigh (e.toneLowCoefficient, e.toneHighCoefficient);
        const __m128 g1 = lowHigh (e.toneMidGain, e.toneHighGain), g2 = lowHigh (e.toneLowGain, 1.0f);
        __m128 s = _mm_setr_ps (e.toneStates[0].y, e.toneStates[1].y, e.toneStates[2].y, e.toneStates[3].y);
        __m128 out = _mm_setzero_ps();

        PeakingPair peaking { e.peakingFilters[0], e.peakingFilters[1] };

        auto step = [&] (__m128 in)
        {
            s = _mm_add_ps (_mm_mul_ps (k, s), _mm_mul_ps (c, in));
            out = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (in, s), g1), _mm_mul_ps (s, g2));
            return out;
        };
        // A finished tone sample (upper lanes), peaked into the lower lanes where Peak.
        auto result = [&] (__m128 tone)
        {
            if constexpr (! Peak)
                return tone;
            return peaking.step (_mm_movehl_ps (tone, tone));
        };
        // The lower outputs of the last two steps: the upper split takes the
        // one from two steps back, so that a step's upper half never waits on
        // the step just before it and the two splits' recursions overlap.
        __m128 last = _mm_setzero_ps(), twoBack = _mm_setzero_ps();
        auto advance = [&] (__m128 tone)
        {
            twoBack = last;
            last = out;
            return tone;
        };
        // Sample j of the lower split with the lower output of two steps back for the upper one.
        auto inputs = [&twoBack] (__m128 lo, __m128 hi, int j)
        {
            const __m128 both = j < 2 ? lo : hi;
            return (j & 1) == 0 ? _mm_movelh_ps (both, twoBack) : _mm_shuffle_ps (both, twoBack, _MM_SHUFFLE (1, 0, 3, 2));
        };
        // Four results: (left, right) of four samples from i on.
        auto storeFour = [left, right] (int i, __m128 r0, __m128 r1, __m128 r2, __m128 r3)
        {
            const __m128 ab = Peak ? _mm_unpacklo_ps (r0, r1) : _mm_unpackhi_ps (r0, r1);
            const __m128 cd = Peak ? _mm_unpacklo_ps (r2, r3) : _mm_unpackhi_ps (r2, r3);
            _mm_storeu_ps (left + i, _mm_movelh_ps (ab, cd));
            _mm_storeu_ps (right + i, _mm_movehl_ps (cd, ab));
        };
        auto pairsOf = [left, right] (int i, __m128& lo, __m128& hi)
        {
            const __m128 l4 = _mm_loadu_ps (left + i), r4 = _mm_loadu_ps (right + i);
            lo = _mm_unpacklo_ps (l4, r4);
            hi = _mm_unpackhi_ps (l4, r4);
        };

        // Step t runs the lower split on sample t and the upper on sample
        // t − 2, whose result it gives: N + 2 steps, the upper idle in the
        // first two, the lower in the last two.
        __m128 lo, hi;
        pairsOf (0, lo, hi);
        for (int j = 0; j < 2; ++j)
        {
            const __m128 before = s;
            advance (step (inputs (lo, hi, j)));
            s = _mm_shuffle_ps (s, before, _MM_SHUFFLE (3, 2, 1, 0));
        }
        __m128 r0 = result (advance (step (inputs (lo, hi, 2))));
        __m128 r1 = result (advance (step (inputs (lo, hi, 3))));

        for (int i = 4; i < N; i += 4)
        {
            pairsOf (i, lo, hi);
            const __m128 r2 = result (advance (step (inputs (lo, hi, 0))));
            const __m128 r3 = result (advance (step (inputs (lo, hi, 1))));
            storeFour (i - 4, r0, r1, r2, r3);
            r0 = result (advance (step (inputs (lo, hi, 2))));
            r1 = result (advance (step (inputs (lo, hi, 3))));
        }

        __m128 r[2];
        for (int j = 0; j < 2; ++j)
        {
            const __m128 before = s;
            r[j] = result (advance (step (_mm_movelh_ps (twoBack, twoBack))));
            s = _mm_shuffle_ps (before, s, _MM_SHUFFLE (3, 2, 1, 0));
        }
        storeFour (N - 4, r0, r1, r[0], r[1]);

        alignas (16) float state[4];
        _mm_store_ps (state, s);
        for (int j = 0; j < 4; ++j)
            e.toneStates[j].y = state[j];

        if constexpr (Peak)
            peaking.finish();
    }

    template <int N>
    void shapeToneAndPeak (PlateEngine& e, float* left, float* right, bool peak) noexcept
    {
        peak ? shapeToneBlock<N, true> (e, left, right) : shapeToneBlock<N, false> (e, left, right);
    }
}
}
