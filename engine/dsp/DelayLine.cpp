#include "DelayLine.h"

#include <algorithm>
#include <atomic>
#include <emmintrin.h>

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
    // start lives at start − s (masked). These walk the block in runs that do
    // not wrap, so each run is a plain reversed copy.
    template <typename RunFunction>
    void forEachDownwardRun (int start, int n, int mask, RunFunction&& run) noexcept
    {
        int index = start & mask;
        int done = 0;

        while (done < n)
        {
            const int count = std::min (n - done, index + 1);
            run (index, done, count);
            done += count;
            index = (index - count) & mask;
        }
    }
}

const float* ModDelayLine::coefficientTable() noexcept { return interpolationTable.values; }

namespace
{
    // Every line's buffer is a power of two and all lines advance in step, so
    // without an offset their current positions would share cache sets.
    // Successive lines start 64 bytes further into their allocation.
    std::atomic<unsigned> lineCounter { 0 };
}

ModDelayLine::ModDelayLine()
    : stagger (static_cast<int> (lineCounter.fetch_add (1, std::memory_order_relaxed) % 64u) * 16)
{
    buffer.allocate (defaultLength + stagger);
}

void ModDelayLine::resize (int requestedLength)
{
    // Smallest power of two that holds the request.
    int newLength = 1;
    while (newLength < requestedLength && newLength < (1 << 30))
        newLength <<= 1;

    if (newLength == getAllocatedLength())
        return;

    buffer.allocate (newLength + stagger);
    mask = newLength - 1;
    allocatedMask = mask;
    writeIndex = 0;
    lastOutput = 0.0f;
}

void ModDelayLine::limitReach (int longestReach) noexcept
{
    int newLength = 1;
    while (newLength <= longestReach && newLength < getAllocatedLength())
        newLength <<= 1;

    if (newLength == getLength())
        return;

    mask = newLength - 1;
    writeIndex &= mask;
    std::fill (data(), data() + newLength, 0.0f);
    lastOutput = 0.0f;

    // A modulated read glides from its last delay: keep that start clear of
    // the block being written (which sits just below the top of the circle).
    constexpr float blockClearance = 160.0f;
    lastDelay = std::min (lastDelay, std::max (static_cast<float> (newLength) - blockClearance, 1.0f));
}

void ModDelayLine::clear() noexcept
{
    buffer.zero();
    lastOutput = 0.0f;
}

void ModDelayLine::writeBlock (const float* src, int n, int offset) noexcept
{
    float* const buf = data();

    forEachDownwardRun (writeIndex + offset, n, mask, [buf, src] (int index, int first, int count)
    {
        storeDownwardRun (buf + index, src + first, count);
    });
}

void ModDelayLine::readBlock (float* dst, int n, int delay) const noexcept
{
    const float* const buf = data();

    forEachDownwardRun (writeIndex + delay, n, mask, [buf, dst] (int index, int first, int count)
    {
        copyDownwardRun (buf + index, dst + first, count);
    });
}

void ModDelayLine::exchangeBlock (float* x, int n, int delay, const float* add) noexcept
{
    float* const buf = data();
    const int length = getLength();
    const int readStart = (writeIndex + delay) & mask;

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

float* ModDelayLine::writeRun (int n, float* spare) noexcept
{
    return writeIndex >= n - 1 ? data() + writeIndex : spare + n - 1;
}

void ModDelayLine::finishWriteRun (int n, const float* spare) noexcept
{
    if (writeIndex >= n - 1)
        return;

    float* const buf = data();
    for (int s = 0; s < n; ++s)
        buf[(writeIndex - s) & mask] = spare[n - 1 - s];
}

const float* ModDelayLine::readRun (int n, int delay, float* spare) const noexcept
{
    const float* const buf = data();
    const int readStart = (writeIndex + delay) & mask;
    if (readStart >= n - 1)
        return buf + readStart;

    for (int s = 0; s < n; ++s)
        spare[n - 1 - s] = buf[(readStart - s) & mask];
    return spare + n - 1;
}

void ModDelayLine::allpassBlock (const float* src, float* dst, int n, int delay, float g) noexcept
{
    constexpr int chunkLength = 128;
    float* const buf = data();
    const int length = getLength();
    const int readOffset = (delay - n) & mask;
    int writePos = writeIndex;

    for (int done = 0; done < n; done += chunkLength)
    {
        const int count = std::min (chunkLength, n - done);
        const float* x = src + done;
        float* y = dst + done;
        const int readPos = (writePos + readOffset) & mask;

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
                r = (r - 1) & mask;
                w = (w - 1) & mask;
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

            forEachDownwardRun (readPos, count, mask, [buf, &delayed] (int index, int first, int runCount)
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

            forEachDownwardRun (writePos, count, mask, [buf, &feedback] (int index, int first, int runCount)
            {
                storeDownwardRun (buf + index, feedback + first, runCount);
            });
        }

        writePos = (writePos - count) & mask;
    }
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
        const int j = (whole + writeIndex - s) & mask;
        y = (buf[j] - y) * eta + buf[(j + 1) & mask];
        dst[s] = y;
    }

    lastDelay = targetDelay;
    lastOutput = y;
}

void ModDelayLine::readModulatedBlocks (ModDelayLine* const (&lines)[4], float* const (&dst)[4], int n,
                                        const float (&targetDelays)[4], float rampStep) noexcept
{
    const float* bufs[4];
    alignas (16) int masks[4], writeIndices[4];
    alignas (16) float last[4], outputs[4];

    for (int l = 0; l < 4; ++l)
    {
        bufs[l] = lines[l]->data();
        masks[l] = lines[l]->mask;
        writeIndices[l] = lines[l]->writeIndex;
        last[l] = lines[l]->lastDelay;
        outputs[l] = lines[l]->lastOutput;
    }

    const __m128 target = _mm_loadu_ps (targetDelays);
    const __m128 inc = _mm_mul_ps (_mm_sub_ps (target, _mm_load_ps (last)), _mm_set1_ps (rampStep));
    const __m128i mask = _mm_load_si128 (reinterpret_cast<const __m128i*> (masks));
    const __m128 scale = _mm_set1_ps (256.0f);
    const __m128 one = _mm_set1_ps (1.0f), cap = _mm_set1_ps (0.99f);
    __m128i base = _mm_load_si128 (reinterpret_cast<const __m128i*> (writeIndices));   // writeIndex − s
    __m128 d = _mm_load_ps (last);
    __m128 y = _mm_load_ps (outputs);

    for (int s = 0; s < n; s += 4)
    {
        __m128 out[4];

        for (int step = 0; step < 4; ++step)
        {
            d = _mm_add_ps (d, inc);
            const __m128i whole = _mm_cvttps_epi32 (d);
            const __m128 frac = _mm_sub_ps (d, _mm_cvtepi32_ps (whole));
            __m128i slot = _mm_cvttps_epi32 (_mm_mul_ps (frac, scale));
            slot = _mm_andnot_si128 (_mm_srai_epi32 (slot, 31), slot);   // a negative fraction reads entry 0
            const __m128i j = _mm_and_si128 (_mm_add_epi32 (whole, base), mask);
            base = _mm_sub_epi32 (base, _mm_set1_epi32 (1));

            // The table entry, computed as the table computes it.
            const __m128 f = _mm_mul_ps (_mm_cvtepi32_ps (slot), _mm_set1_ps (1.0f / 256.0f));
            const __m128 eta = _mm_min_ps (_mm_div_ps (_mm_sub_ps (one, f), _mm_add_ps (one, f)), cap);

            alignas (16) int js[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (js), j);

            __m128 a, b;
            if (_mm_movemask_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (j, mask))) == 0)
            {
                // No lane reads across the end of its buffer: each pair is adjacent.
                const __m128 p01 = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (bufs[0] + js[0])),
                                                 reinterpret_cast<const __m64*> (bufs[1] + js[1]));   // a0 b0 a1 b1
                const __m128 p23 = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (bufs[2] + js[2])),
                                                 reinterpret_cast<const __m64*> (bufs[3] + js[3]));   // a2 b2 a3 b3
                a = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (2, 0, 2, 0));
                b = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (3, 1, 3, 1));
            }
            else
            {
                a = _mm_setr_ps (bufs[0][js[0]], bufs[1][js[1]], bufs[2][js[2]], bufs[3][js[3]]);
                b = _mm_setr_ps (bufs[0][(js[0] + 1) & masks[0]], bufs[1][(js[1] + 1) & masks[1]],
                                 bufs[2][(js[2] + 1) & masks[2]], bufs[3][(js[3] + 1) & masks[3]]);
            }
            y = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (a, y), eta), b);
            out[step] = y;
        }

        _MM_TRANSPOSE4_PS (out[0], out[1], out[2], out[3]);
        for (int l = 0; l < 4; ++l)
            _mm_storeu_ps (dst[l] + s, out[l]);
    }

    _mm_store_ps (outputs, y);
    for (int l = 0; l < 4; ++l)
    {
        lines[l]->lastDelay = targetDelays[l];
        lines[l]->lastOutput = outputs[l];
    }
}
