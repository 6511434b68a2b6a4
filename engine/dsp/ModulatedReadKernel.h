#pragma once

#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "DelayLine.h"

// The sample pairs (buf[j], buf[j + 1]) of V::width lines, one per lane, for
// pairs that lie inside their circles. This form goes through the lanes' index
// one by one; a vector width with a quicker way specialises it.
template <typename V>
struct ModulatedReadPairs
{
    const float* const* bufs = nullptr;

    void init (const float* const* lineBufs) noexcept { bufs = lineBufs; }

    [[gnu::always_inline]] void load (typename V::Int j, typename V::Float& a, typename V::Float& b) const noexcept
    {
        alignas (32) int js[V::lanes];
        V::storeInts (js, j);
        const float* pairs[V::lanes];
        for (int l = 0; l < V::width; ++l)
            pairs[l] = bufs[l] + js[l];
        V::loadPairs (pairs, a, b);
    }

    // Whether isRun and loadRun (four steps of pairs at once) are there.
    static constexpr bool takesRuns = false;
};

// Lane l reads lines[l] as readModulatedBlock does, from where its last
// read ended to targetDelays[l] over the block (rampStep = 1/n).
template <typename V>
class ModDelayLine::ModulatedLanes
{
public:
    using F = typename V::Float;
    using I = typename V::Int;

    [[gnu::always_inline]] void start (ModDelayLine* const* lineList, const float* targetDelays, float rampStep, int n) noexcept
    {
        alignas (32) int lengths[V::lanes], writeIndices[V::lanes];
        alignas (32) float last[V::lanes], outputs[V::lanes];
        for (int l = 0; l < V::width; ++l)
        {
            lines[l] = lineList[l];
            bufs[l] = lineList[l]->data();
            targets[l] = targetDelays[l];
            lengths[l] = lineList[l]->length;
            writeIndices[l] = lineList[l]->writeIndex;
            last[l] = lineList[l]->lastDelay;
            outputs[l] = lineList[l]->lastOutput;
        }

        inc = V::mul (V::sub (V::load (targets), V::load (last)), V::set1 (rampStep));
        length = V::loadInts (lengths);
        lastPair = V::subInts (length, V::set1Int (2));
        base = V::loadInts (writeIndices);
        d = V::load (last);
        y = V::load (outputs);
        pairs.init (bufs);
        inside = pairsStayInside (V::load (last), n, rampStep);
    }

    // Whether every pair of this block is sure to lie inside its circle, so
    // that next<false> may leave out the test.
    bool pairsInside() const noexcept { return inside; }

    // The next four samples: out[step] holds sample `step` of line l in lane l.
    template <bool tested = true>
    [[gnu::always_inline]] void next (F (&out)[4]) noexcept
    {
        const F scale = V::set1 (256.0f), unscale = V::set1 (1.0f / 256.0f);
        const F one = V::set1 (1.0f), cap = V::set1 (0.99f);
        const I step1 = V::set1Int (1);

        I js[4];
        F etas[4];
#pragma GCC unroll 4
        for (int step = 0; step < 4; ++step)
        {
            d = V::add (d, inc);
            const I whole = V::truncate (d);
            const F frac = V::sub (d, V::toFloat (whole));
            const I slot = V::zeroIfNegative (V::truncate (V::mul (frac, scale)));   // a negative fraction reads entry 0
            // One length off where the read lies past the top of the circle.
            I j = V::addInts (whole, base);
            j = V::subInts (j, V::andInts (V::greaterInts (j, lastPair), length));
            base = V::subInts (base, step1);
            js[step] = j;

            // The table entry, computed as the table computes it.
            const F f = V::mul (V::toFloat (slot), unscale);
            etas[step] = V::min (V::div (V::sub (one, f), V::add (one, f)), cap);
        }

        F as[4], bs[4];
        if constexpr (! tested && ModulatedReadPairs<V>::takesRuns)
        {
            if (ModulatedReadPairs<V>::isRun (js))
                pairs.loadRun (js[0], as, bs);
            else
                for (int step = 0; step < 4; ++step)
                    pairs.load (js[step], as[step], bs[step]);
        }
        else
        {
#pragma GCC unroll 4
            for (int step = 0; step < 4; ++step)
            {
                const I j = js[step];
                // j < 0 (a pair across the top of the circle, or a delay that
                // wraps further) or j > length − 2 sets the sign of j | (length − 2 − j).
                if (! tested || ! V::anyNegative (V::orInts (j, V::subInts (lastPair, j))))
                {
                    // Every lane's pair lies inside its circle, side by side.
                    pairs.load (j, as[step], bs[step]);
                }
                else
                {
                    alignas (32) int jl[V::lanes];
                    alignas (32) float al[V::lanes], bl[V::lanes];
                    V::storeInts (jl, j);
                    for (int l = 0; l < V::width; ++l)
                    {
                        const ModDelayLine& line = *lines[l];
                        const int ja = line.wrap (jl[l]);
                        al[l] = bufs[l][ja];
                        bl[l] = bufs[l][ja + 1 == line.length ? 0 : ja + 1];
                    }
                    as[step] = V::load (al);
                    bs[step] = V::load (bl);
                }
            }
        }

#pragma GCC unroll 4
        for (int step = 0; step < 4; ++step)
        {
            y = V::add (V::mul (V::sub (as[step], y), etas[step]), bs[step]);
            out[step] = y;
        }
    }

    // Leaves every line where this block's read ended.
    [[gnu::always_inline]] void finish() noexcept
    {
        alignas (32) float outputs[V::lanes];
        V::store (outputs, y);
        for (int l = 0; l < V::width; ++l)
        {
            lines[l]->lastDelay = targets[l];
            lines[l]->lastOutput = outputs[l];
        }
    }

private:
    // The block's delays glide between the last delay and the target (where
    // the ramp ends within the block); in float steps they stray from that
    // span by far less than the margin while they stay below 2^20 and the
    // block is no longer than 128. So whole
    // delays lie within the span widened by the margin, and j = whole +
    // writeIndex − s within that less the block; the pairs lie inside where
    // that range lies in [0, length − 2] (no wrap) or in [length, 2·length − 2]
    // (one length off) for every lane.
    [[gnu::always_inline]] bool pairsStayInside (F lastDelays, int n, float rampStep) const noexcept
    {
        const F margin = V::set1 (16.0f);
        const I limit = V::set1Int (1 << 20), negativeLimit = V::set1Int (-(1 << 20)), block = V::set1Int (n - 1);
        const I zero = V::set1Int (0), top = V::addInts (length, lastPair);
        I outside = V::set1Int (n <= 128 && static_cast<float> (n) * rampStep <= 1.0f ? 0 : -1), notLow = zero, notHigh = zero;
        for (const F end : { lastDelays, V::load (targets) })
        {
            const I low = V::truncate (V::sub (end, margin)), high = V::truncate (V::add (end, margin));
            outside = V::orInts (outside, V::orInts (V::orInts (V::greaterInts (low, limit), V::greaterInts (negativeLimit, low)),
                                                     V::orInts (V::greaterInts (high, limit), V::greaterInts (negativeLimit, high))));
            const I lowest = V::subInts (V::addInts (low, base), block), highest = V::addInts (high, base);
            notLow = V::orInts (notLow, V::orInts (V::greaterInts (zero, lowest), V::greaterInts (highest, lastPair)));
            notHigh = V::orInts (notHigh, V::orInts (V::greaterInts (length, lowest), V::greaterInts (highest, top)));
        }
        return ! V::anyNegative (V::orInts (outside, V::andInts (notLow, notHigh)));
    }

    bool inside = false;
    ModDelayLine* lines[V::lanes];
    const float* bufs[V::lanes];
    alignas (32) float targets[V::lanes];
    ModulatedReadPairs<V> pairs;
    F inc, d, y;
    I lastPair, length, base;   // lastPair = length − 2, base = writeIndex − s
};

// The modulated read of G·V::width lines side by side, line first + l in
// lane l of vector l / V::width (the recursions overlap instead of running
// one after another). n must be a multiple of four. Included once per vector
// width, inside the region of its instructions.
template <typename V, int G>
void ModDelayLine::readModulatedLanes (ModDelayLine* const* lines, float* const* dst, int n,
                                       const float* targetDelays, float rampStep) noexcept
{
    using F = typename V::Float;
    constexpr int W = V::width;
    ModulatedLanes<V> groups[static_cast<std::size_t> (G)];
    bool inside = true;
    for (int g = 0; g < G; ++g)
    {
        groups[g].start (lines + W * g, targetDelays + W * g, rampStep, n);
        inside = inside && groups[g].pairsInside();
    }

    auto read = [&] (auto tested)
    {
        for (int s = 0; s < n; s += 4)
        {
#pragma GCC unroll 2
            for (int g = 0; g < G; ++g)
            {
                F out[4];
                groups[g].template next<decltype (tested)::value> (out);
                // Steps × lanes to lanes × steps, quad by quad.
                V::transposeQuads (out[0], out[1], out[2], out[3]);
                for (int r = 0; r < 4; ++r)
                    V::storeQuads ([&] (int h) { return dst[W * g + 4 * h + r] + s; }, out[r]);
            }
        }
    };
    if (inside)
        read (std::false_type {});
    else
        read (std::true_type {});

    for (auto& group : groups)
        group.finish();
}
