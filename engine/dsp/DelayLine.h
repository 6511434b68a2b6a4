#pragma once

#include "AlignedBuffer.h"

// Delay line written downwards: a block is written at writeIndex,
// writeIndex − 1, … and the owner moves writeIndex down by the block length
// once the whole network block is done (advance). A sample written d samples
// ago therefore sits at writeIndex + d. The allocation is a power of two; the
// circle it runs through may be shorter and of any length (limitReach). Every
// index is taken modulo the circle, so a delay at or above its length wraps.
class ModDelayLine
{
public:
    static constexpr int defaultLength = 32768;

    ModDelayLine();

    ModDelayLine (const ModDelayLine&) = delete;
    ModDelayLine& operator= (const ModDelayLine&) = delete;

    // Rounds the request up to a power of two; a new length takes a new
    // zeroed buffer and restarts writeIndex, the same length keeps everything.
    void resize (int requestedLength);

    // From now on the line's allocations come from storage (floats long,
    // owned by the caller and outliving the line) wherever they fit, so a
    // resize within it allocates nothing; a larger one still gets a buffer of
    // its own. The line moves there zeroed: meant for a line not yet running.
    void attach (float* storage, int floats) noexcept;

    // The floats of storage that hold an allocation for requestedLength.
    static int storageFor (int requestedLength) noexcept;

    // Circulates through only the first longestReach + 1 samples (rounded up
    // to a cache line, never more than the allocation), so a line whose reads
    // never reach further back keeps a small memory footprint and gives
    // exactly the same output: a write never lands on memory that has not
    // been read since the circle last passed it. A change zeroes the line and
    // keeps the next modulated read inside it: it is meant for a line that
    // was just cleared. No allocation.
    void limitReach (int longestReach) noexcept;

    // Zeroes the buffer and the modulated-read output; writeIndex and the
    // last delay stay.
    void clear() noexcept;

    void writeBlock (const float* src, int n, int offset) noexcept;

    // dst[s] = the sample written delay samples before the one at offset s
    // of the block last written (dst may be that block's source buffer).
    void readBlock (float* dst, int n, int delay) const noexcept;

    // writeBlock (x, n, 0), then readBlock (x, n, delay), then x[s] += add[s]
    // when add is given; in one pass where the read cannot meet the write.
    void exchangeBlock (float* x, int n, int delay, const float* add) noexcept;

    // Direct access for a caller that streams one block through several lines
    // in a single pass. Sample s of the block written now goes to
    // writeRun (n, spare)[−s]; sample s of readBlock (…, n, delay) is at
    // readRun (n, delay, spare)[−s]. Where the ring wraps inside the block the
    // run lies in the caller's n-float spare instead: filled from the ring for
    // a read, copied into it by finishWriteRun for a write. A read run is only
    // valid for a delay whose block cannot meet the one being written.
    // The common case (no wrap) is inline: a fused pass takes several runs per line.
    // The delay is taken modulo the circle, as the masked read takes it.
    bool readMeetsWrite (int n, int delay) const noexcept
    {
        const int d = wrap (delay);
        return d < n || d > getLength() - n;
    }
    float* writeRun (int n, float* spare) noexcept { return writeIndex >= n - 1 ? data() + writeIndex : spare + n - 1; }
    void finishWriteRun (int n, const float* spare) noexcept
    {
        if (writeIndex < n - 1)
            storeWrappedRun (n, spare);
    }
    const float* readRun (int n, int delay, float* spare) const noexcept
    {
        return readRunAt (n, runTop (delay), spare);
    }

    // The n samples of the block at delay where they lie in one run of the
    // ring (sample s at [−s]), to read or to change in place; null where the
    // run wraps.
    float* directRun (int n, int delay) noexcept { return directRunAt (n, runTop (delay)); }
    float* directRunAt (int n, int top) noexcept { return top >= n - 1 ? data() + top : nullptr; }

    // Asks the cache for the n samples the block after this one will take at
    // delay (the run below the one readRun gives now), and the `above`
    // samples over them (a modulated read's glide), so that a line whose
    // samples have left the cache has them back by the time they are needed.
    // Only a hint: it changes no value.
    void prefetchNextRun (int n, int delay, int above = 0) const noexcept
    {
        const int top = wrap (writeIndex - n + delay + above);
        const int count = n + above;
        const float* const base = data();
        const int bottom = top >= count - 1 ? top - (count - 1) : 0;
        for (int i = top; i > bottom; i -= 16)
            __builtin_prefetch (base + i);
        __builtin_prefetch (base + bottom);
    }

    // The same runs by the index of their top sample, runTop (delay), for a
    // caller that takes several of them at one delay.
    int runTop (int delay) const noexcept { return wrap (writeIndex + delay); }
    const float* readRunAt (int n, int top, float* spare) const noexcept
    {
        return top >= n - 1 ? data() + top : loadWrappedRun (n, top, spare);
    }

    // prefetchNextRun (n, delay) for the run at top = runTop (delay), n a
    // multiple of 16 (a whole number of cache lines): where this run and the
    // next lie clear of the wrap, the next run's top cache line is this run's
    // bottom one (or the run starts a line), so only n / 16 lines are new.
    void prefetchRunBelow (int n, int top) const noexcept
    {
        const int bottom = top - (2 * n - 1);
        if (bottom < 0)
        {
            prefetchNextRun (n, top - writeIndex);
            return;
        }
        const float* const base = data() + bottom;
        for (int i = 0; i < n; i += 16)
            __builtin_prefetch (base + i);
    }

    // Whether the n-sample blocks at delays a and b share a sample of the circle.
    bool runsMeet (int n, int a, int b) const noexcept
    {
        const int gap = wrap (a - b);
        return gap < n || gap > length - n;
    }

    // Schroeder allpass y = −g·x + v, v = (x + g·y) delayed by delay − n once
    // the block has been advanced. src and dst must differ.
    void allpassBlock (const float* src, float* dst, int n, int delay, float g) noexcept;

    // Two chains of allpassBlock stages, one per side: stage m of the left
    // chain runs lines[m] with delays[m], of the right chain lines[stages + m]
    // with delays[stages + m], both with gains[m]; stage 0 reads its side's
    // source, every later stage the output of the one before, and each writes
    // its output to dst[] (indexed as lines). Gives exactly what allpassBlock
    // gives stage after stage; a stage whose two lines neither read their
    // own block nor wrap (or read it at least a vector's width back and do
    // not wrap) runs both sides four samples at a time.
    // The samples go eight at a time where the processor has vectors of eight
    // lanes and n is a multiple of eight (unless wideVectors is false).
    static void allpassChainPair (ModDelayLine* lines, int stages, const float* srcLeft, const float* srcRight,
                                  float* const* dst, int n, const int* delays, const float* gains, bool wideVectors = true) noexcept;

    // Allpass-interpolated read whose delay glides linearly from the last
    // target to this one: inc = (target − last)·rampStep per sample.
    void readModulatedBlock (float* dst, int n, float targetDelay, float rampStep) noexcept;

    // Four modulated reads side by side, one line per vector lane, each giving
    // exactly what readModulatedBlock gives (the recursions overlap instead of
    // running one after another). n must be a multiple of four.
    static void readModulatedBlocks (ModDelayLine* const (&lines)[4], float* const (&dst)[4], int n,
                                     const float (&targetDelays)[4], float rampStep) noexcept;

    // The same for eight lines: one lane each of a vector of eight where the
    // processor has them (unless wideVectors is false), else two groups of
    // four whose recursions interleave.
    static void readModulatedBlocks (ModDelayLine* const (&lines)[8], float* const (&dst)[8], int n,
                                     const float (&targetDelays)[8], float rampStep, bool wideVectors = true) noexcept;

    // The modulated read of V::width lines, one per lane, four samples at a
    // time, for a caller that takes the samples straight on into its next
    // stage (defined in ModulatedReadKernel.h, for every vector width). Each
    // line gets exactly what readModulatedBlock gives.
    template <typename V>
    class ModulatedLanes;

    // writeIndex = (writeIndex − n) modulo the length.
    void advance (int n) noexcept { writeIndex = wrap (writeIndex - n); }

    int getLength() const noexcept { return length; }
    int getAllocatedLength() const noexcept { return allocatedLength; }
    int getWriteIndex() const noexcept { return writeIndex; }
    float getLastDelay() const noexcept { return lastDelay; }
    float getLastOutput() const noexcept { return lastOutput; }
    const float* getBuffer() const noexcept { return data(); }

    // Interpolation coefficient for a fraction of i/256: (1 − f)/(1 + f),
    // capped at 0.99 (so a whole-sample delay still interpolates slightly).
    static const float* coefficientTable() noexcept;

private:
    // i modulo the length; positions less than one length outside the circle,
    // the only ones a running line meets, take a single comparison.
    int wrap (int i) const noexcept
    {
        if (static_cast<unsigned> (i) < static_cast<unsigned> (length))
            return i;
        if (i < 0 && i >= -length)
            return i + length;
        if (i >= length && i - length < length)
            return i - length;
        return wrapFar (i);
    }

    int wrapFar (int i) const noexcept;
    void storeWrappedRun (int n, const float* spare) noexcept;
    const float* loadWrappedRun (int n, int readStart, float* spare) const noexcept;

    static void readModulatedWide (ModDelayLine* const* lines, float* const* dst, int n,
                                   const float* targetDelays, float rampStep) noexcept;

    // Defined in AllpassChainKernel.h, once for every vector width.
    template <typename V>
    static void allpassChainLanes (ModDelayLine* lines, int stages, const float* srcLeft, const float* srcRight,
                                   float* const* dst, int n, const int* delays, const float* gains) noexcept;
    static void allpassChainPairWide (ModDelayLine* lines, int stages, const float* srcLeft, const float* srcRight,
                                      float* const* dst, int n, const int* delays, const float* gains) noexcept;

    // Defined in ModulatedReadKernel.h, once for every vector width.
    template <typename V, int G>
    static void readModulatedLanes (ModDelayLine* const* lines, float* const* dst, int n,
                                    const float* targetDelays, float rampStep) noexcept;

    float* data() noexcept { return origin; }
    const float* data() const noexcept { return origin; }

    // Points memory at the attached storage where newLength fits it, else at
    // a zeroed buffer of the line's own.
    void place (int newLength);

    AlignedBuffer buffer;
    float* memory = nullptr;      // buffer's or the attached storage
    float* origin = nullptr;      // memory + stagger: sample 0 of the line
    float* storage = nullptr;
    int storageFloats = 0;
    int stagger = 0;   // floats before the first sample of the line (a multiple of 16)
    int writeIndex = 0;
    int length = defaultLength;            // of the circle
    int allocatedLength = defaultLength;   // a power of two
    float lastDelay = 100.0f;
    float lastOutput = 0.0f;
};
