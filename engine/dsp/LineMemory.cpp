/*
 * Owns one aligned heap block; allocate() frees the old block before requesting another, so
 * failure leaves a null pointer and size zero.
 */
#include "LineMemory.h"

#include <cstdlib>

#if defined(__linux__)
 #include <sys/mman.h>
#endif

namespace
{
    constexpr std::size_t hugePage = std::size_t (2) << 20;
}

LineMemory::~LineMemory() { release(); }

bool LineMemory::allocate (std::size_t numFloats) noexcept
{
    release();
    if (numFloats == 0)
        return false;

    // Rounds up to whole 2 MiB units, keeping the size a multiple of the alignment: 600000 floats
    // (2400000 bytes) take 4194304.
    const std::size_t bytes = (numFloats * sizeof (float) + hugePage - 1) / hugePage * hugePage;
    void* block = std::aligned_alloc (hugePage, bytes);
    if (block == nullptr)
        return false;

#if defined(__linux__)
    // Only advice: without huge pages the block still works in small ones.
    madvise (block, bytes, MADV_HUGEPAGE);
#endif
    data = static_cast<float*> (block);
    floats = numFloats;
    return true;
}

void LineMemory::release() noexcept
{
    std::free (data);
    data = nullptr;
    floats = 0;
}
