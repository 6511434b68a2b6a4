#include "DelayLine.h"
#include "AllpassChainKernel.h"
#include "Lanes.h"
#include "ModulatedReadKernel.h"
#include "WideVectors.h"

#include <algorithm>
#include <atomic>
#include <emmintrin.h>
#include <type_traits>

namespace
{
    struct InterpolationTable
    {
        float values[256];

        InterpolationTable() noexcept
        {
            for (int i = 0; i < 256; ++i)
            {
                const float f = static_cast<float> (i) / 256.0f;
                values[i] = std::min ((1.0f - f) / (1.0f + f), 0.99f);
            }
        }
    };

    const InterpolationTable interpolationTable;

    __m128 reversed (__m128 v) noexcept { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3)); }

    // out[s] = top[−s]
    void copyDownwardRun (const float* top, float* out, int count) noexcept
    {
        int s = 0;
        for (; s + 4 <= count; s += 4)
            _mm_storeu_ps (out + s, reversed (_mm_loadu_ps (top - s - 3)));
        for (; s < count; ++s)
            out[s] = top[-s];
    }

    // top[−s] = in[s]
    void storeDownwardRun (float* top, const float* in, int count) noexcept
    {
        int s = 0;
        for (; s + 4 <= count; s += 4)
            _mm_storeu_ps (top - s - 3, reversed (_mm_loadu_ps (in + s)));
        for (; s < count; ++s)
            top[-s] = in[s];
    }

    // Blocks are laid out downwards: sample s of a block starting at index
    // start (on the circle) lives at start − s, wrapped. These walk the block
    // in runs that do not wrap, so each run is a plain reversed copy.
    template <typename RunFunction>
    void forEachDownwardRun (int start, int n, int length, RunFunction&& run) noexcept
    {
        int index = start;
        int done = 0;

        while (done < n)
        {
            const int count = std::min (n - done, index + 1);
            run (index, done, count);
            done += count;
            index -= count;   // at least −1
            if (index < 0)
                index += length;
        }
    }

    // One step down the circle.
    int below (int index, int length) noexcept { return index == 0 ? length - 1 : index - 1; }
}

const float* ModDelayLine::coefficientTable() noexcept { return interpolationTable.values; }

namespace
{
    // Every line's allocation is a power of two and lines of one length
    // advance in step, so without an offset their current positions would
    // share cache sets.
    // Successive lines start 64 bytes further into their allocation.
    std::atomic<unsigned> lineCounter { 0 };
}

namespace
{
    // Smallest power of two that holds the request.
    int allocationFor (int requestedLength) noexcept
    {
        int length = 1;
        while (length < requestedLength && length < (1 << 30))
            length <<= 1;
        return length;
    }

    // Room for the largest stagger (63 · 16 floats), as a whole 4 KB page:
    // lines placed one after another then keep the cache sets their
    // staggers give them (a slot of any other size would shift them back).
    constexpr int staggerRoom = 1024;
}

ModDelayLine::ModDelayLine()
    : stagger (static_cast<int> (lineCounter.fetch_add (1, std::memory_order_relaxed) % 64u) * 16)
{
    place (defaultLength);
}

void ModDelayLine::place (int newLength)
{
    if (storage != nullptr && newLength <= storageFloats - stagger)
    {
        buffer.release();
        memory = storage;
        std::fill (memory, memory + newLength + stagger, 0.0f);
    }
    else
    {
        buffer.allocate (newLength + stagger);
        memory = buffer.get();
    }
    origin = memory + stagger;
}

int ModDelayLine::storageFor (int requestedLength) noexcept
{
    return allocationFor (requestedLength) + staggerRoom;
}

void ModDelayLine::attach (float* newStorage, int floats) noexcept
{
    storage = newStorage;
    storageFloats = newStorage != nullptr ? floats : 0;
    if (storage != nullptr && allocatedLength <= storageFloats - stagger)
    {
        place (allocatedLength);
        writeIndex = 0;
        lastOutput = 0.0f;
    }
}

void ModDelayLine::resize (int requestedLength)
{
    const int newLength = allocationFor (requestedLength);
    if (newLength == getAllocatedLength())
        return;

    place (newLength);
    length = newLength;
    allocatedLength = newLength;
    writeIndex = 0;
    lastOutput = 0.0f;
}

void ModDelayLine::limitReach (int longestReach) noexcept
{
    constexpr int cacheLine = 16;
    const int wanted = std::max (longestReach, 0) / cacheLine * cacheLine + cacheLine;
    const int newLength = std::min (wanted, allocatedLength);

    if (newLength == length)
        return;

    length = newLength;
    writeIndex %= newLength;
    std::fill (data(), data() + newLength, 0.0f);
    lastOutput = 0.0f;

    // A modulated read glides from its last delay: keep that start clear of
    // the block being written (which sits just below the top of the circle).
    constexpr float blockClearance = 160.0f;
    lastDelay = std::min (lastDelay, std::max (static_cast<float> (newLength) - blockClearance, 1.0f));
}

int ModDelayLine::wrapFar (int i) const noexcept
{
    const int r = i % length;
    return r < 0 ? r + length : r;
}

void ModDelayLine::clear() noexcept
{
    std::fill (memory, memory + allocatedLength + stagger, 0.0f);
    lastOutput = 0.0f;
}

void ModDelayLine::writeBlock (const float* src, int n, int offset) noexcept
{
    float* const buf = data();

    forEachDownwardRun (wrap (writeIndex + offset), n, length, [buf, src] (int index, int first, int count)
    {
        storeDownwardRun (buf + index, src + first, count);
    });
}

void ModDelayLine::readBlock (float* dst, int n, int delay) const noexcept
{
    const float* const buf = data();

    forEachDownwardRun (wrap (writeIndex + delay), n, length, [buf, dst] (int index, int first, int count)
    {
        copyDownwardRun (buf + index, dst + first, count);
    });
}

void ModDelayLine::exchangeBlock (float* x, int n, int delay, const float* add) noexcept
{
    float* const buf = data();
    const int readStart = wrap (writeIndex + delay);

    // The read range [delay − n + 1, delay] stays clear of the write range
    // [−n + 1, 0] (mod length), and neither run wraps.
    if (delay >= n && delay <= length - n && writeIndex >= n - 1 && readStart >= n - 1)
    {
        float* const writeTop = buf + writeIndex;
        const float* const readTop = buf + readStart;
        int s = 0;
        for (; s + 4 <= n; s += 4)
        {
            const __m128 in = _mm_loadu_ps (x + s);
            _mm_storeu_ps (writeTop - s - 3, reversed (in));
            __m128 out = reversed (_mm_loadu_ps (readTop - s - 3));
            if (add != nullptr)
                out = _mm_add_ps (out, _mm_loadu_ps (add + s));
            _mm_storeu_ps (x + s, out);
        }
        for (; s < n; ++s)
        {
            writeTop[-s] = x[s];
            x[s] = add != nullptr ? readTop[-s] + add[s] : readTop[-s];
        }
        return;
    }

    writeBlock (x, n, 0);
    readBlock (x, n, delay);
    if (add != nullptr)
        for (int s = 0; s < n; ++s)
            x[s] += add[s];
}

// A run's spare holds sample s at [n − 1 − s], in the ring's own upward
// order, so each piece of the run that does not wrap is a plain copy.
void ModDelayLine::storeWrappedRun (int n, const float* spare) noexcept
{
    float* const buf = data();
    forEachDownwardRun (writeIndex, n, length, [buf, spare, n] (int index, int first, int count)
    {
        std::copy_n (spare + (n - first - count), count, buf + (index - count + 1));
    });
}

const float* ModDelayLine::loadWrappedRun (int n, int readStart, float* spare) const noexcept
{
    const float* const buf = data();
    forEachDownwardRun (readStart, n, length, [buf, spare, n] (int index, int first, int count)
    {
        std::copy_n (buf + (index - count + 1), count, spare + (n - first - count));
    });
    return spare + n - 1;
}

void ModDelayLine::allpassBlock (const float* src, float* dst, int n, int delay, float g) noexcept
{
    constexpr int chunkLength = 128;
    float* const buf = data();
    const int readOffset = wrap (delay - n);
    int writePos = writeIndex;

    for (int done = 0; done < n; done += chunkLength)
    {
        const int count = std::min (chunkLength, n - done);
        const float* x = src + done;
        float* y = dst + done;
        const int readPos = wrap (writePos + readOffset);

        // A read can only see a sample written earlier in the same chunk when
        // the read position trails the write position by 1 to count − 1.
        const bool readsOwnChunk = count > length || (readOffset >= 1 && readOffset < count);

        if (readsOwnChunk)
        {
            int r = readPos, w = writePos;
            for (int s = 0; s < count; ++s)
            {
                const float in = x[s];
                const float out = -g * in + buf[r];
                y[s] = out;
                buf[w] = in + g * out;
                r = below (r, length);
                w = below (w, length);
            }
        }
        else if (readPos >= count - 1 && writePos >= count - 1)
        {
            // Neither run wraps: read, compute and write back in one pass. Every
            // read still comes before any write that could reach its position.
            const __m128 gain = _mm_set1_ps (g), negativeGain = _mm_set1_ps (-g);
            const float* readTop = buf + readPos;
            float* writeTop = buf + writePos;
            int s = 0;
            for (; s + 4 <= count; s += 4)
            {
                const __m128 delayed = reversed (_mm_loadu_ps (readTop - s - 3));
                const __m128 in = _mm_loadu_ps (x + s);
                const __m128 out = _mm_add_ps (_mm_mul_ps (negativeGain, in), delayed);
                _mm_storeu_ps (y + s, out);
                _mm_storeu_ps (writeTop - s - 3, reversed (_mm_add_ps (in, _mm_mul_ps (gain, out))));
            }
            for (; s < count; ++s)
            {
                const float in = x[s];
                const float out = -g * in + readTop[-s];
                y[s] = out;
                writeTop[-s] = in + g * out;
            }
        }
        else
        {
            alignas (16) float delayed[chunkLength];
            alignas (16) float feedback[chunkLength];

            forEachDownwardRun (readPos, count, length, [buf, &delayed] (int index, int first, int runCount)
            {
                copyDownwardRun (buf + index, delayed + first, runCount);
            });

            const __m128 gain = _mm_set1_ps (g), negativeGain = _mm_set1_ps (-g);
            int s = 0;
            for (; s + 4 <= count; s += 4)
            {
                const __m128 in = _mm_loadu_ps (x + s);
                const __m128 out = _mm_add_ps (_mm_mul_ps (negativeGain, in), _mm_load_ps (delayed + s));
                _mm_storeu_ps (y + s, out);
                _mm_store_ps (feedback + s, _mm_add_ps (in, _mm_mul_ps (gain, out)));
            }
            for (; s < count; ++s)
            {
                const float in = x[s];
                const float out = -g * in + delayed[s];
                y[s] = out;
                feedback[s] = in + g * out;
            }

            forEachDownwardRun (writePos, count, length, [buf, &feedback] (int index, int first, int runCount)
            {
                storeDownwardRun (buf + index, feedback + first, runCount);
            });
        }

        writePos = wrap (writePos - count);
    }
}

void ModDelayLine::allpassChainPair (ModDelayLine* lines, int stages, const float* srcLeft, const float* srcRight,
                                     float* const* dst, int n, const int* delays, const float* gains, bool wideVectors) noexcept
{
    if (wideVectors && n % 8 == 0 && processorHasWideVectors())
        allpassChainPairWide (lines, stages, srcLeft, srcRight, dst, n, delays, gains);
    else
        allpassChainLanes<Lanes4> (lines, stages, srcLeft, srcRight, dst, n, delays, gains);
}

void ModDelayLine::readModulatedBlock (float* dst, int n, float targetDelay, float rampStep) noexcept
{
    const float* const buf = data();
    const float* const table = interpolationTable.values;
    const float inc = (targetDelay - lastDelay) * rampStep;
    float d = lastDelay;
    float y = lastOutput;

    for (int s = 0; s < n; ++s)
    {
        d += inc;
        const int whole = static_cast<int> (d);
        const float frac = d - static_cast<float> (whole);
        // A negative delay has a negative fraction; keep its index in the table.
        const int slot = std::max (static_cast<int> (frac * 256.0f), 0);
        const float eta = table[slot];
        const int j = wrap (whole + writeIndex - s);
        y = (buf[j] - y) * eta + buf[j + 1 == length ? 0 : j + 1];
        dst[s] = y;
    }

    lastDelay = targetDelay;
    lastOutput = y;
}

void ModDelayLine::readModulatedBlocks (ModDelayLine* const (&lines)[4], float* const (&dst)[4], int n,
                                        const float (&targetDelays)[4], float rampStep) noexcept
{
    readModulatedLanes<Lanes4, 1> (lines, dst, n, targetDelays, rampStep);
}

void ModDelayLine::readModulatedBlocks (ModDelayLine* const (&lines)[8], float* const (&dst)[8], int n,
                                        const float (&targetDelays)[8], float rampStep, bool wideVectors) noexcept
{
    if (wideVectors && processorHasWideVectors())
        readModulatedWide (lines, dst, n, targetDelays, rampStep);
    else
        readModulatedLanes<Lanes4, 2> (lines, dst, n, targetDelays, rampStep);
}
