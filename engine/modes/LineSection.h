#pragma once

#include <cstddef>
#include <type_traits>

#include "../PlateEngine.h"
#include "../dsp/Lanes.h"
#include "../dsp/ModulatedReadKernel.h"
#include "../dsp/RunPrefetch.h"
#include "PlatePipeline.h"
#include "SegmentRuns.h"
#include "SkewedSplits.h"

// The line section of a network block: what happens to the lines between the
// input diffusion and the feedback mixing (segments, injection, decay filter,
// output taps). The kernels are written once over a lane type V (Lanes4, or
// Lanes8 inside the wider-instruction region), lines in lanes; each gives
// exactly what its stages give run one after another over the lines
// (runLinesByStages, the plain form).
//
// It lives in an unnamed namespace because it is compiled once per vector
// width, each time for its own instruction set.
namespace
{
    template <int N>
    [[gnu::always_inline]] inline void copyLineBlock (const float* __restrict src, float* __restrict dst) noexcept
    {
        for (int i = 0; i < N; ++i)
            dst[i] = src[i];
    }

    //==============================================================================
    // Three one-pole splits per line (crossoverLow, crossoverMid, crossoverHigh),
    // each stage fed by the one before. V::width lines run at once, one per
    // lane: each quad of four samples is transposed so that a register holds
    // the same sample of four lines, and the recursions advance together.
    // G vectors of lines from `first` share the loop so that their recursions
    // overlap. load (g, i, v) gives samples i … i + 3 of the lines of vector
    // g, v[r] holding line 4h + r in quad h; store (g, i, v) takes the results
    // the same way, or with reversedStore samples i + 3 … i of line 4h + r in
    // quad h of v[3 − r] (the transpose does the reversal a downward
    // delay-line write needs). With samplesInLanes, load gives v[t] holding
    // sample i + t of every line of the vector instead (the filter's own
    // order), so that a source in that order needs no transposes.
    //
    // The three splits run a vector of four samples apart (runSkewedSplits):
    // within a step the three updates are independent, so the long chain from
    // one split into the next never holds up the recursions; each split still
    // sees its samples in order, so the arithmetic is unchanged.
    template <typename V, int N, int G, bool reversedStore, bool samplesInLanes = false, typename Load, typename Store>
    [[gnu::always_inline]] inline void decayFilterLines (PlateEngine& e, int first, Load&& load, Store&& store) noexcept
    {
        static_assert (N % 4 == 0, "network blocks are whole vectors");
        using F = typename V::Float;
        constexpr int W = V::width;
        const F c1 = V::set1 (e.crossoverLow), k1 = V::set1 (1.0f - e.crossoverLow);
        const F c2 = V::set1 (e.crossoverMid), k2 = V::set1 (1.0f - e.crossoverMid);
        const F c3 = V::set1 (e.crossoverHigh), k3 = V::set1 (1.0f - e.crossoverHigh);
        auto& s1 = e.crossoverStates[0];
        auto& s2 = e.crossoverStates[1];
        auto& s3 = e.crossoverStates[2];

        constexpr auto groups = static_cast<std::size_t> (G);
        F mid[groups], low[groups], upper[groups], top[groups], y1[groups], y2[groups], y3[groups];

        for (int g = 0; g < G; ++g)
        {
            const int f = first + W * g;
            alignas (32) float states[3][V::lanes];
            for (int l = 0; l < W; ++l)
            {
                states[0][l] = s1[f + l].y;
                states[1][l] = s2[f + l].y;
                states[2][l] = s3[f + l].y;
            }
            mid[g] = V::loadu (e.decayMidGain + f);
            low[g] = V::loadu (e.decayLowGain + f);
            upper[g] = V::loadu (e.decayUpperRatio + f);
            top[g] = V::loadu (e.decayTopRatio + f);
            y1[g] = V::load (states[0]);
            y2[g] = V::load (states[1]);
            y3[g] = V::load (states[2]);
        }

        F fromFirst[groups][4], fromSecond[groups][4];

        auto step = [&] (int j, auto runFirst, auto runSecond, auto runThird)
        {
            F v[groups][4], out[groups][4];

            if constexpr (decltype (runFirst)::value)
            {
#pragma GCC unroll 2
                for (int g = 0; g < G; ++g)
                {
                    load (g, 4 * j, v[g]);
                    if constexpr (! samplesInLanes)
                        V::transposeQuads (v[g][0], v[g][1], v[g][2], v[g][3]);
                }
            }

#pragma GCC unroll 4
            for (int t = 0; t < 4; ++t)
            {
#pragma GCC unroll 2
                for (int g = 0; g < G; ++g)
                {
                    if constexpr (decltype (runThird)::value)
                    {
                        const F a = fromSecond[g][t];
                        y3[g] = V::add (V::mul (k3, y3[g]), V::mul (c3, a));
                        out[g][t] = V::add (V::mul (V::sub (a, y3[g]), top[g]), y3[g]);
                    }
                    if constexpr (decltype (runSecond)::value)
                    {
                        const F a = fromFirst[g][t];
                        y2[g] = V::add (V::mul (k2, y2[g]), V::mul (c2, a));
                        fromSecond[g][t] = V::add (V::mul (V::sub (a, y2[g]), upper[g]), y2[g]);
                    }
                    if constexpr (decltype (runFirst)::value)
                    {
                        const F a = v[g][t];
                        y1[g] = V::add (V::mul (k1, y1[g]), V::mul (c1, a));
                        fromFirst[g][t] = V::add (V::mul (V::sub (a, y1[g]), mid[g]), V::mul (y1[g], low[g]));
                    }
                }
            }

            if constexpr (decltype (runThird)::value)
            {
#pragma GCC unroll 2
                for (int g = 0; g < G; ++g)
                {
                    if constexpr (reversedStore)
                        V::transposeQuads (out[g][3], out[g][2], out[g][1], out[g][0]);
                    else
                        V::transposeQuads (out[g][0], out[g][1], out[g][2], out[g][3]);
                    store (g, 4 * (j - 2), out[g]);
                }
            }
        };

        runSkewedSplits<N> (step);

        for (int g = 0; g < G; ++g)
        {
            alignas (32) float states[3][V::lanes];
            V::store (states[0], y1[g]);
            V::store (states[1], y2[g]);
            V::store (states[2], y3[g]);
            for (int l = 0; l < W; ++l)
            {
                const int k = first + W * g + l;
                s1[k].y = states[0][l];
                s2[k].y = states[1][l];
                s3[k].y = states[2][l];
            }
        }
    }

    // The decay filter in place on lines first … first + G·V::width − 1 of lineBuffers.
    template <typename V, int N, int G>
    void decayFilterInPlace (PlateEngine& e, int first) noexcept
    {
        using F = typename V::Float;
        constexpr int W = V::width;
        float* x[static_cast<std::size_t> (G * W)];
        for (int l = 0; l < G * W; ++l)
            x[l] = e.lineBuffers[first + l];

        decayFilterLines<V, N, G, false> (e, first,
            [&x] (int g, int i, F (&v)[4])
            {
                for (int r = 0; r < 4; ++r)
                    v[r] = V::loadQuads ([&] (int h) { return x[W * g + 4 * h + r] + i; });
            },
            [&x] (int g, int i, const F (&v)[4])
            {
                for (int r = 0; r < 4; ++r)
                    V::storeQuads ([&] (int h) { return x[W * g + 4 * h + r] + i; }, v[r]);
            });
    }

    //==============================================================================
    // The plain form, line by line.

    // Segment A of a two-segment line: its write, and the exchange that reads
    // the tap with the injection added (a line without injection bypasses it).
    template <int N>
    void segmentAByStages (PlateEngine& e, const ModeDescription& d, int k) noexcept
    {
        const int stage = injectedStage (d, k);
        if (stage == 0)
            e.segmentA[k].writeBlock (e.lineBuffers[k], N, 0);
        else
            e.segmentA[k].exchangeBlock (e.lineBuffers[k], N, e.segmentATap[k], diffusionOutputFor (e, k, stage));
    }

    // The output taps of a filtered line, then segment B of a two-segment
    // line: the first half reads its tap as it writes, the second half only
    // writes (its modulated read follows).
    template <int N>
    void segmentBByStages (PlateEngine& e, const ModeDescription& d, int k) noexcept
    {
        float* const x = e.lineBuffers[k];
        if (k == d.tapLineLeft) copyLineBlock<N> (x, e.tapBuffers[0]);
        if (k == d.tapLineRight) copyLineBlock<N> (x, e.tapBuffers[1]);
        if (k < d.numLines / 2)
            e.segmentB[k].exchangeBlock (x, N, e.segmentBTap[k], nullptr);
        else
            e.segmentB[k].writeBlock (x, N, 0);
    }

    // A single-segment line: the write, the summing junction that adds the
    // injected stage inside the line at its chain sum, and for the first half
    // the fixed read at the line's whole delay.
    template <int N>
    void singleSegmentByStages (PlateEngine& e, const ModeDescription& d, int k) noexcept
    {
        ModDelayLine& line = e.segmentB[k];
        float* const x = e.lineBuffers[k];
        line.writeBlock (x, N, 0);

        if (const int stage = injectedStage (d, k); stage != 0)
        {
            float* const junction = e.scratchBuffers[4];
            const int tap = (k & 1) ? e.chainSumR[stage] : e.chainSumL[stage];
            const float* const add = diffusionOutputFor (e, k, stage);
            line.readBlock (junction, N, tap);
            for (int i = 0; i < N; ++i)
                junction[i] += add[i];
            line.writeBlock (junction, N, tap);
        }

        if (k < d.numLines / 2)
            line.readBlock (x, N, e.lineDelay[k]);
    }

    template <int N>
    void takeOutputTaps (PlateEngine& e, const ModeDescription& d) noexcept
    {
        copyLineBlock<N> (e.lineBuffers[d.tapLineLeft], e.tapBuffers[0]);
        copyLineBlock<N> (e.lineBuffers[d.tapLineRight], e.tapBuffers[1]);
    }

    // Where the modulated read of line k (second half) glides to:
    // lineLength (single segment) or modulatedTapBase (two segments) plus
    // the line's offset.
    inline float modulatedTarget (const PlateEngine& e, const ModeDescription& d, const float (&mod)[16], int k) noexcept
    {
        return (d.twoSegments ? e.modulatedTapBase[k] : e.lineLength[k]) + mod[k - d.numLines / 2];
    }

    // The next block reads from about the same delays, a block further down.
    // Inlined on purpose: a function whose only effects are cache hints counts
    // as one without effects, and the compiler dropped its calls altogether.
    template <int N>
    [[gnu::always_inline]] inline void prefetchModulatedReads (PlateEngine& e, const ModeDescription& d, const float (&mod)[16]) noexcept
    {
        for (int k = d.numLines / 2; k < d.numLines && e.prefetchLines; ++k)
            prefetchNextRunOf<N, 24> (e.segmentB[k], static_cast<int> (modulatedTarget (e, d, mod, k)) - 8);
    }

    // The second half of the lines, read modulated.
    // Eight lines at a time, so that the recursions overlap; four for what
    // is left. Line by line where plain.
    template <int N>
    void readModulatedHalf (PlateEngine& e, const ModeDescription& d, const float (&mod)[16], bool plain) noexcept
    {
        const int half = d.numLines / 2;
        constexpr float rampStep = 1.0f / static_cast<float> (N);
        static_assert (N % 4 == 0, "network blocks are whole vectors");

        if (plain)
        {
            for (int k = half; k < d.numLines; ++k)
                e.segmentB[k].readModulatedBlock (e.lineBuffers[k], N, modulatedTarget (e, d, mod, k), rampStep);
            return;
        }

        auto readLines = [&] (auto count, int from)
        {
            constexpr int C = decltype (count)::value;
            constexpr auto size = static_cast<std::size_t> (C);
            ModDelayLine* lines[size];
            float* dst[size];
            float targets[size];
            for (int l = 0; l < C; ++l)
            {
                lines[l] = &e.segmentB[from + l];
                dst[l] = e.lineBuffers[from + l];
                targets[l] = modulatedTarget (e, d, mod, from + l);
            }
            if constexpr (C == 8)
                ModDelayLine::readModulatedBlocks (lines, dst, N, targets, rampStep, e.wideVectors);
            else
                ModDelayLine::readModulatedBlocks (lines, dst, N, targets, rampStep);
        };

        int first = half;
        for (; first + 8 <= d.numLines; first += 8)
            readLines (std::integral_constant<int, 8> {}, first);
        for (; first + 4 <= d.numLines; first += 4)
            readLines (std::integral_constant<int, 4> {}, first);

        prefetchModulatedReads<N> (e, d, mod);
    }

    // The modulated read of the G·V::width second-half lines from `first`
    // going four samples at a time straight into the decay filter, which
    // writes the lines (a single-segment mode filters after the read).
    template <typename V, int N, int G>
    void readModulatedAndFilter (PlateEngine& e, const ModeDescription& d, const float (&mod)[16], int first) noexcept
    {
        using F = typename V::Float;
        constexpr int W = V::width;
        constexpr float rampStep = 1.0f / static_cast<float> (N);
        constexpr auto L = static_cast<std::size_t> (G * W);
        ModDelayLine::ModulatedLanes<V> reads[static_cast<std::size_t> (G)];
        ModDelayLine* lines[L];
        float targets[L];
        float* x[L];

        for (int l = 0; l < G * W; ++l)
        {
            lines[l] = &e.segmentB[first + l];
            targets[l] = modulatedTarget (e, d, mod, first + l);
            x[l] = e.lineBuffers[first + l];
        }
        bool inside = true;
        for (int g = 0; g < G; ++g)
        {
            reads[g].start (lines + W * g, targets + W * g, rampStep, N);
            inside = inside && reads[g].pairsInside();
        }

        auto pass = [&] (auto tested)
        {
            // The read gives a sample of every line per vector, as the
            // filter runs its recursions.
            decayFilterLines<V, N, G, false, true> (e, first,
                [&reads] (int g, int, F (&v)[4]) { reads[g].template next<decltype (tested)::value> (v); },
                [&x] (int g, int i, const F (&v)[4])
                {
                    for (int r = 0; r < 4; ++r)
                        V::storeQuads ([&] (int h) { return x[W * g + 4 * h + r] + i; }, v[r]);
                });
        };
        if (inside)
            pass (std::false_type {});
        else
            pass (std::true_type {});

        for (auto& read : reads)
            read.finish();
    }

    //==============================================================================
    // Two segments, fused: segment A (write, tap with the injection added),
    // the decay filter, the output taps and segment B (write, and for the
    // first half its tap) for the V::width lines from `first`. Each line's
    // runs stream on their own into and out of two tiles of the group (the
    // filter's input in sample order, its output in the downward order of a
    // delay-line run), so the filter addresses one block of memory and the
    // run pointers are held for one line at a time. Returns false, touching
    // nothing, when the lines do not fit the pass.
    template <typename V, int N>
    [[gnu::always_inline]] inline void feedSegmentA (PlateEngine& e, const ModeDescription& d, int k, float* __restrict tile) noexcept
    {
        using F = typename V::Float;
        constexpr int W = V::width;
        const int stage = injectedStage (d, k);
        ModDelayLine& line = e.segmentA[k];
        SegmentLineRuns<N> runs;
        runs.open (line, stage == 0 ? nullptr : &e.segmentATap[k], e.prefetchLines);
        const float* const x = e.lineBuffers[k];
        // Held apart from runs, whose spares the vector stores might change.
        float* const write = runs.write;
        const float* const read = runs.read;

        // A line that bypasses segment A goes on as it is.
        if (stage == 0)
        {
            for (int i = 0; i < N; i += W)
            {
                const F block = V::loadu (x + i);
                V::storeu (write - i - (W - 1), V::reversed (block));
                V::store (tile + i, block);
            }
        }
        else
        {
            const float* const add = diffusionOutputFor (e, k, stage);
            for (int i = 0; i < N; i += W)
            {
                V::storeu (write - i - (W - 1), V::reversed (V::loadu (x + i)));
                V::store (tile + i, V::add (V::reversed (V::loadu (read - i - (W - 1))), V::loadu (add + i)));
            }
        }
        runs.finish (line);
    }

    // `downward` holds the filtered block as segment B's run takes it.
    template <typename V, int N>
    [[gnu::always_inline]] inline void drainSegmentB (PlateEngine& e, const ModeDescription& d, int k, const float* __restrict downward, bool readsB) noexcept
    {
        constexpr int W = V::width;
        ModDelayLine& line = e.segmentB[k];
        SegmentLineRuns<N> runs;
        runs.open (line, readsB ? &e.segmentBTap[k] : nullptr, e.prefetchLines);
        float* const write = runs.write;
        const float* const read = runs.read;
        for (int i = 0; i < N; i += W)
            V::storeu (write - (N - 1) + i, V::load (downward + i));

        for (int tap = 0; tap < 2; ++tap)
            if (k == (tap == 0 ? d.tapLineLeft : d.tapLineRight))
                for (int i = 0; i < N; i += W)
                    V::storeu (e.tapBuffers[tap] + i, V::reversed (V::loadu (downward + N - W - i)));

        if (readsB)
        {
            float* const x = e.lineBuffers[k];
            for (int i = 0; i < N; i += W)
                V::storeu (x + i, V::reversed (V::loadu (read - i - (W - 1))));
        }
        runs.finish (line);
    }

    template <typename V, int N>
    bool runTwoSegmentPass (PlateEngine& e, const ModeDescription& d, int first) noexcept
    {
        using F = typename V::Float;
        constexpr int W = V::width;
        constexpr auto lines = static_cast<std::size_t> (W), length = static_cast<std::size_t> (N);
        const bool readsB = first + W <= d.numLines / 2;
        if (! twoSegmentLinesFit<W, N> (e, d, first, readsB))
            return false;

        alignas (32) float in[lines][length];
        alignas (32) float out[lines][length];
        for (int l = 0; l < W; ++l)
            feedSegmentA<V, N> (e, d, first + l, in[l]);

        decayFilterLines<V, N, 1, true> (e, first,
            [&in] (int, int i, F (&v)[4])
            {
#pragma GCC unroll 4
                for (int r = 0; r < 4; ++r)
                    v[r] = V::loadQuads ([&] (int h) { return in[4 * h + r] + i; });
            },
            [&out] (int, int i, const F (&v)[4])
            {
#pragma GCC unroll 4
                for (int r = 0; r < 4; ++r)
                    V::storeQuads ([&] (int h) { return out[4 * h + r] + (N - 4 - i); }, v[3 - r]);
            });

        for (int l = 0; l < W; ++l)
            drainSegmentB<V, N> (e, d, first + l, out[l], readsB);
        return true;
    }

    // Lines first … first + count − 1 of a two-segment mode, segment by
    // segment, with the decay filter of V.
    template <typename V, int N>
    void twoSegmentGroupByStages (PlateEngine& e, const ModeDescription& d, int first) noexcept
    {
        for (int k = first; k < first + V::width; ++k)
            segmentAByStages<N> (e, d, k);
        decayFilterInPlace<V, N, 1> (e, first);
        for (int k = first; k < first + V::width; ++k)
            segmentBByStages<N> (e, d, k);
    }

    // Groups of V::width lines take the fused pass; a group that does not fit
    // tries it four lines at a time, and what does not fit then runs segment
    // by segment.
    template <typename V, int N>
    void runTwoSegmentLines (PlateEngine& e, const ModeDescription& d) noexcept
    {
        constexpr int W = V::width;
        for (int first = 0; first + W <= d.numLines; first += W)
        {
            if (runTwoSegmentPass<V, N> (e, d, first))
                continue;

            for (int quad = first; quad < first + W; quad += 4)
                if (! runTwoSegmentPass<Lanes4, N> (e, d, quad))
                    twoSegmentGroupByStages<Lanes4, N> (e, d, quad);
        }
    }

    //==============================================================================
    // Single segment, fused. The runs one line's pass streams through: the
    // block's write, the summing junction and (first half) the fixed read.
    // null where the line has no such run.
    struct SingleSegmentRuns
    {
        float* write;
        float* junction;
        const float* add;
        const float* read;
    };

    // The runs of line k, or false where the line needs the plain form: a run
    // wraps around the ring, or two of them meet (then their order matters).
    template <int N>
    [[gnu::always_inline]] inline bool openSingleSegmentRuns (PlateEngine& e, const ModeDescription& d, int k, SingleSegmentRuns& runs) noexcept
    {
        static_assert (N % 16 == 0, "network blocks are whole cache lines");
        ModDelayLine& line = e.segmentB[k];
        const int writeTop = line.runTop (0);
        runs = { line.directRunAt (N, writeTop), nullptr, nullptr, nullptr };
        bool fits = runs.write != nullptr;

        int junctionTap = 0, junctionTop = 0;
        if (const int stage = injectedStage (d, k); stage != 0)
        {
            junctionTap = (k & 1) ? e.chainSumR[stage] : e.chainSumL[stage];
            junctionTop = line.runTop (junctionTap);
            runs.junction = line.directRunAt (N, junctionTop);
            runs.add = diffusionOutputFor (e, k, stage);
            fits = fits && runs.junction != nullptr && ! line.runsMeet (N, junctionTap, 0);
        }

        const bool reads = k < d.numLines / 2;
        const int delay = e.lineDelay[k];
        int readTop = 0;
        if (reads)
        {
            readTop = line.runTop (delay);
            runs.read = line.directRunAt (N, readTop);
            fits = fits && runs.read != nullptr && ! line.runsMeet (N, delay, 0)
                   && ! (runs.junction != nullptr && line.runsMeet (N, delay, junctionTap));
        }

        // The runs of the next block, fetched while this one computes.
        if (e.prefetchLines)
        {
            line.prefetchRunBelow (N, writeTop);
            if (runs.junction != nullptr)
                line.prefetchRunBelow (N, junctionTop);
            if (reads)
                line.prefetchRunBelow (N, readTop);
        }
        return fits;
    }

    // The write and the junction of one line, V::width samples at a time
    // (the runs lie apart from each other and from a first-half line's
    // fixed read, so they may go before it).
    template <typename V, int N>
    [[gnu::always_inline]] inline void streamSegmentWrites (const SingleSegmentRuns& r, const float* x) noexcept
    {
        constexpr int W = V::width;
        for (int i = 0; i < N; i += W)
            V::storeu (r.write - i - (W - 1), V::reversed (V::loadu (x + i)));
        if (r.junction != nullptr)
            for (int i = 0; i < N; i += W)
            {
                float* const at = r.junction - i - (W - 1);
                V::storeu (at, V::add (V::loadu (at), V::reversed (V::loadu (r.add + i))));
            }
    }

    // The first-half lines from `first` (V::width of them) in one pass: the
    // writes and junctions, then the fixed reads feed the decay filter, which
    // writes the lines.
    // A line whose runs do not fit (a wrap, once a circle) takes the plain
    // form first and joins the pass with its block as the read, writing to
    // a spare: the other lines stay fused.
    template <typename V, int N>
    void runSingleSegmentReadPass (PlateEngine& e, const ModeDescription& d, int first) noexcept
    {
        using F = typename V::Float;
        constexpr int W = V::width;
        SingleSegmentRuns runs[V::lanes];
        float* x[V::lanes];
        alignas (16) float spare[V::lanes][2][static_cast<std::size_t> (N)];

        for (int l = 0; l < W; ++l)
        {
            x[l] = e.lineBuffers[first + l];
            if (openSingleSegmentRuns<N> (e, d, first + l, runs[l]))
                continue;

            singleSegmentByStages<N> (e, d, first + l);
            float* const read = spare[l][0];
            for (int i = 0; i < N; ++i)
                read[N - 1 - i] = x[l][i];
            runs[l] = { spare[l][1] + N - 1, nullptr, nullptr, read + N - 1 };
        }

        const float* reads[V::lanes];
        for (int l = 0; l < W; ++l)
        {
            streamSegmentWrites<V, N> (runs[l], x[l]);
            reads[l] = runs[l].read;
        }

        decayFilterLines<V, N, 1, false> (e, first,
            [&reads] (int, int i, F (&v)[4])
            {
                // Samples i … i + 3 of the read run lie downwards from [−i].
#pragma GCC unroll 4
                for (int r = 0; r < 4; ++r)
                    v[r] = V::reversedQuads (V::loadQuads ([&] (int h) { return reads[4 * h + r] - i - 3; }));
            },
            [&x] (int, int i, const F (&v)[4])
            {
#pragma GCC unroll 4
                for (int r = 0; r < 4; ++r)
                    V::storeQuads ([&] (int h) { return x[4 * h + r] + i; }, v[r]);
            });
    }

    // Single segment: every line's write and junction, the first half's
    // fixed read, then the second half's modulated read, the decay filter on
    // every line and the output taps. Lines that do not fit the fused runs
    // take the plain form (the decay filter still runs in vectors).
    template <typename V, int N>
    void runSingleSegmentLines (PlateEngine& e, const ModeDescription& d, const float (&mod)[16]) noexcept
    {
        constexpr int W = V::width;
        const int half = d.numLines / 2;

        for (int first = 0; first + W <= half; first += W)
            runSingleSegmentReadPass<V, N> (e, d, first);

        for (int k = half; k < d.numLines; ++k)
        {
            SingleSegmentRuns runs;
            if (! openSingleSegmentRuns<N> (e, d, k, runs))
            {
                singleSegmentByStages<N> (e, d, k);
                continue;
            }
            streamSegmentWrites<V, N> (runs, e.lineBuffers[k]);
        }

        constexpr int G = W < 8 ? 8 / W : 1;   // eight lines, so that recursions overlap
        for (int first = half; first + G * W <= d.numLines; first += G * W)
            readModulatedAndFilter<V, N, G> (e, d, mod, first);
        prefetchModulatedReads<N> (e, d, mod);
        takeOutputTaps<N> (e, d);
    }

    // The decay filter of lines first … first + count − 1 stage after stage,
    // each stage over every line before the next, one sample after another:
    // y = (1 − c)·y + c·x, x = (x − y)·high + y·low (low = 1 for stages 2 and 3).
    template <int N>
    void decayFilterByStages (PlateEngine& e, int first, int count) noexcept
    {
        auto split = [] (float* x, OnePoleLowpass& lowpass, float c, float highGain, float lowGain) noexcept
        {
            const float keep = 1.0f - c;
            float y = lowpass.y;
            for (int i = 0; i < N; ++i)
            {
                const float in = x[i];
                y = keep * y + c * in;
                x[i] = (in - y) * highGain + y * lowGain;
            }
            lowpass.y = y;
        };

        auto& T = e.lineBuffers;
        auto& states = e.crossoverStates;
        for (int k = first; k < first + count; ++k)
            split (T[k], states[0][k], e.crossoverLow, e.decayMidGain[k], e.decayLowGain[k]);
        for (int k = first; k < first + count; ++k)
            split (T[k], states[1][k], e.crossoverMid, e.decayUpperRatio[k], 1.0f);
        for (int k = first; k < first + count; ++k)
            split (T[k], states[2][k], e.crossoverHigh, e.decayTopRatio[k], 1.0f);
    }

    // The line section in its plain form: each stage over every line in turn,
    // through the lines' own block operations.
    template <int N>
    void runLinesByStages (PlateEngine& e, const ModeDescription& d, const float (&mod)[16]) noexcept
    {
        if (d.twoSegments)
        {
            for (int k = 0; k < d.numLines; ++k)
                segmentAByStages<N> (e, d, k);
            decayFilterByStages<N> (e, 0, d.numLines);
            for (int k = 0; k < d.numLines; ++k)
                segmentBByStages<N> (e, d, k);
            readModulatedHalf<N> (e, d, mod, true);
        }
        else
        {
            for (int k = 0; k < d.numLines; ++k)
                singleSegmentByStages<N> (e, d, k);
            readModulatedHalf<N> (e, d, mod, true);
            decayFilterByStages<N> (e, 0, d.numLines);
            takeOutputTaps<N> (e, d);
        }
    }

    //==============================================================================
    // Feedback mixing: (a, b) → (a + b, b − a) on every pair of lines `distance` apart.
    template <typename V, int distance, std::size_t L>
    [[gnu::always_inline]] inline void butterflies (typename V::Float (&v)[L]) noexcept
    {
#pragma GCC unroll 32
        for (int k = 0; k < static_cast<int> (L); ++k)
        {
            if ((k & distance) != 0)
                continue;
            const auto i = static_cast<std::size_t> (k), j = static_cast<std::size_t> (k + distance);
            const auto a = v[i], b = v[j];
            v[i] = V::add (a, b);
            v[j] = V::sub (b, a);
        }
    }

    // Scale, butterflies and the pair step (swap, none, or each pair rotated
    // by its PairRotation), V::width samples of every line at a time held in
    // registers (element by element, so every width gives the same values, and
    // the rotation the same as PairRotation::processBlock). Thirty-two lines
    // do not fit the registers: each half takes its scale and the butterflies
    // within it (2, 4, 8) and keeps them in the lines, then the butterflies 16
    // apart and the pair step run over four lines at a time; every line still
    // sees its operations in the same order.
    template <typename V, int N, int lineCount, PairStep step>
    void mixLines (PlateEngine& e) noexcept
    {
        using F = typename V::Float;
        constexpr auto L = static_cast<std::size_t> (lineCount);
        const auto scale = V::set1 (e.feedbackScale);
        float* lines[L];
        for (std::size_t k = 0; k < L; ++k)
            lines[k] = e.lineBuffers[static_cast<int> (k)];

        // A pair's rotation as vectors, taken before the runs over the block:
        // the stores into the lines may alias the rotations as far as the
        // compiler knows, and it would fetch them again at every store.
        struct Turn { F cosine, sine, negSine; };
        auto turnOf = [&] (std::size_t k)
        {
            const PairRotation& r = e.pairRotations[k / 2];
            return Turn { V::set1 (r.cosine), V::set1 (r.sine), V::set1 (r.negSine) };
        };

        // The pair step of lines k and k + 1 (k even), held in a and b.
        auto storePair = [&] (float* first, float* second, const Turn& t, int i, F a, F b)
        {
            if constexpr (step == PairStep::rotate)
            {
                // (a, b) → (a·cos θ − b·sin θ, a·sin θ + b·cos θ)
                V::storeu (first + i, V::add (V::mul (b, t.negSine), V::mul (a, t.cosine)));
                V::storeu (second + i, V::add (V::mul (b, t.cosine), V::mul (a, t.sine)));
            }
            else
            {
                constexpr bool swapPairs = step == PairStep::swap;
                V::storeu (first + i, swapPairs ? b : a);
                V::storeu (second + i, swapPairs ? a : b);
            }
        };

        if constexpr (L == 16)
        {
            for (int i = 0; i < N; i += V::width)
            {
                F v[16];
#pragma GCC unroll 16
                for (std::size_t k = 0; k < 16; ++k)
                    v[k] = V::mul (V::loadu (lines[k] + i), scale);
                butterflies<V, 8> (v);
                butterflies<V, 4> (v);
                butterflies<V, 2> (v);
#pragma GCC unroll 16
                for (std::size_t k = 0; k < L; k += 2)
                    storePair (lines[k], lines[k + 1], turnOf (k), i, v[k], v[k + 1]);
            }
        }
        else
        {
            static_assert (L == 32, "sixteen or thirty-two lines");
            for (std::size_t h = 0; h < 2; ++h)
            {
                float* const* half = lines + 16 * h;
                for (int i = 0; i < N; i += V::width)
                {
                    F v[16];
#pragma GCC unroll 16
                    for (std::size_t k = 0; k < 16; ++k)
                        v[k] = V::mul (V::loadu (half[k] + i), scale);
                    butterflies<V, 2> (v);
                    butterflies<V, 4> (v);
                    butterflies<V, 8> (v);
#pragma GCC unroll 16
                    for (std::size_t k = 0; k < 16; ++k)
                        V::storeu (half[k] + i, v[k]);
                }
            }

            // (a, b) → (a + b, b − a) on lines 16 apart, then the pair step.
            for (std::size_t k = 0; k < 16; k += 2)
            {
                float* const a0 = lines[k];
                float* const a1 = lines[k + 1];
                float* const b0 = lines[k + 16];
                float* const b1 = lines[k + 17];
                const Turn ta = turnOf (k), tb = turnOf (k + 16);
#pragma GCC unroll 8
                for (int i = 0; i < N; i += V::width)
                {
                    const F x0 = V::loadu (a0 + i), x1 = V::loadu (a1 + i), y0 = V::loadu (b0 + i), y1 = V::loadu (b1 + i);
                    storePair (a0, a1, ta, i, V::add (x0, y0), V::add (x1, y1));
                    storePair (b0, b1, tb, i, V::sub (y0, x0), V::sub (y1, x1));
                }
            }
        }
    }

    // The line section with the kernels of V.
    template <typename V, int N>
    void runLineSection (PlateEngine& e, const ModeDescription& d, const float (&mod)[16]) noexcept
    {
        if (d.twoSegments)
        {
            runTwoSegmentLines<V, N> (e, d);
            readModulatedHalf<N> (e, d, mod, false);
        }
        else
        {
            runSingleSegmentLines<V, N> (e, d, mod);
        }
    }
}
