#include <gtest/gtest.h>

#include <vector>

#include "engine/dsp/DelayLine.h"

// A line attached to storage (as an engine's lines are, to one block) must
// sound exactly like a line with a buffer of its own, through resizes that
// fit the storage and one that does not, and must never write outside its
// slot: the lines of an engine lie side by side.
TEST (DspLineStorage, AttachedLineMatchesAnOwnBufferAndStaysInItsSlot)
{
    constexpr float guard = 12345.0f;
    const int slot = ModDelayLine::storageFor (2000);
    std::vector<float> storage (static_cast<size_t> (3 * slot), guard);

    ModDelayLine attached, own;
    attached.attach (storage.data() + slot, slot);

    unsigned seed = 5;
    const auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float> (static_cast<int> (seed)) * 4.656613e-10f; };

    // 2000 and 1000 fit the slot; 5000 takes a buffer of the line's own, and
    // 1500 moves it back.
    for (const int length : { 2000, 1000, 5000, 1500 })
    {
        attached.resize (length);
        own.resize (length);
        ASSERT_EQ (attached.getAllocatedLength(), own.getAllocatedLength());

        for (int block = 0; block < 300; ++block)
        {
            constexpr int n = 32;
            std::vector<float> x (n), a (n), b (n);
            for (auto& v : x) v = next();
            const int delay = n + (block * 53) % (own.getLength() - 2 * n);

            attached.writeBlock (x.data(), n, 0);
            own.writeBlock (x.data(), n, 0);
            attached.readBlock (a.data(), n, delay);
            own.readBlock (b.data(), n, delay);
            ASSERT_EQ (a, b) << "length " << length << ", block " << block;
            attached.advance (n);
            own.advance (n);
        }
    }

    for (int i = 0; i < slot; ++i)
    {
        ASSERT_EQ (storage[static_cast<size_t> (i)], guard) << "below the slot at " << i;
        ASSERT_EQ (storage[static_cast<size_t> (2 * slot + i)], guard) << "above the slot at " << i;
    }
}
