#pragma once

#include <cstddef>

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
};

// The modulated read of G·V::width lines side by side, line first + l in
// lane l of vector l / V::width: lane for lane the arithmetic of
// readModulatedBlock, so every line gets exactly what its own read gives
// (the recursions overlap instead of running one after another). n must be a
// multiple of four. Included once per vector width, inside the region of its
// instructions.
template <typename V, int G>
void ModDelayLine::readModulatedLanes (ModDelayLine* const* lines, float* const* dst, int n,
                                       const float* targetDelays, float rampStep) noexcept
{
    using F = typename V::Float;
    using I = typename V::Int;
    constexpr int W = V::width;
    constexpr int L = W * G;
    constexpr auto lanes = static_cast<std::size_t> (L), width = static_cast<std::size_t> (W), groups = static_cast<std::size_t> (G);
    const float* bufs[lanes];
    alignas (32) int lengths[lanes], writeIndices[lanes];
    alignas (32) float last[lanes], outputs[lanes];

    for (int l = 0; l < L; ++l)
    {
        bufs[l] = lines[l]->data();
        lengths[l] = lines[l]->length;
        writeIndices[l] = lines[l]->writeIndex;
        last[l] = lines[l]->lastDelay;
        outputs[l] = lines[l]->lastOutput;
    }

    const F scale = V::set1 (256.0f), unscale = V::set1 (1.0f / 256.0f);
    const F one = V::set1 (1.0f), cap = V::set1 (0.99f);
    const I step1 = V::set1Int (1);
    F inc[groups], d[groups], y[groups];
    I lastPair[groups], length[groups], base[groups];   // lastPair = length − 2, base = writeIndex − s
    ModulatedReadPairs<V> pairs[groups];

    for (int g = 0; g < G; ++g)
    {
        inc[g] = V::mul (V::sub (V::loadu (targetDelays + W * g), V::load (last + W * g)), V::set1 (rampStep));
        length[g] = V::loadInts (lengths + W * g);
        lastPair[g] = V::subInts (length[g], V::set1Int (2));
        base[g] = V::loadInts (writeIndices + W * g);
        d[g] = V::load (last + W * g);
        y[g] = V::load (outputs + W * g);
        pairs[g].init (bufs + W * g);
    }

    for (int s = 0; s < n; s += 4)
    {
        F out[groups][4];

#pragma GCC unroll 4
        for (int step = 0; step < 4; ++step)
        {
#pragma GCC unroll 4
            for (int g = 0; g < G; ++g)
            {
                d[g] = V::add (d[g], inc[g]);
                const I whole = V::truncate (d[g]);
                const F frac = V::sub (d[g], V::toFloat (whole));
                const I slot = V::zeroIfNegative (V::truncate (V::mul (frac, scale)));   // a negative fraction reads entry 0
                // One length off where the read lies past the top of the circle.
                I j = V::addInts (whole, base[g]);
                j = V::subInts (j, V::andInts (V::greaterInts (j, lastPair[g]), length[g]));
                base[g] = V::subInts (base[g], step1);

                // The table entry, computed as the table computes it.
                const F f = V::mul (V::toFloat (slot), unscale);
                const F eta = V::min (V::div (V::sub (one, f), V::add (one, f)), cap);

                F a, b;
                // j < 0 (a pair across the top of the circle, or a delay that
                // wraps further) or j > length − 2 sets the sign of j | (length − 2 − j).
                if (! V::anyNegative (V::orInts (j, V::subInts (lastPair[g], j))))
                {
                    // Every lane's pair lies inside its circle, side by side.
                    pairs[g].load (j, a, b);
                }
                else
                {
                    alignas (32) int js[width];
                    alignas (32) float as[width], bs[width];
                    V::storeInts (js, j);
                    const float* const* lineBufs = bufs + W * g;
                    for (int l = 0; l < W; ++l)
                    {
                        const ModDelayLine& line = *lines[W * g + l];
                        const int ja = line.wrap (js[l]);
                        as[l] = lineBufs[l][ja];
                        bs[l] = lineBufs[l][ja + 1 == line.length ? 0 : ja + 1];
                    }
                    a = V::load (as);
                    b = V::load (bs);
                }
                y[g] = V::add (V::mul (V::sub (a, y[g]), eta), b);
                out[g][step] = y[g];
            }
        }

        // Steps × lanes to lanes × steps, quad by quad.
        for (int g = 0; g < G; ++g)
        {
            V::transposeQuads (out[g][0], out[g][1], out[g][2], out[g][3]);
            for (int r = 0; r < 4; ++r)
                V::storeQuads ([&] (int h) { return dst[W * g + 4 * h + r] + s; }, out[g][r]);
        }
    }

    for (int g = 0; g < G; ++g)
        V::store (outputs + W * g, y[g]);
    for (int l = 0; l < L; ++l)
    {
        lines[l]->lastDelay = targetDelays[l];
        lines[l]->lastOutput = outputs[l];
    }
}
