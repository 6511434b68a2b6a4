#pragma once

#include <cstddef>

// One block of memory for every delay line of an engine, on a 2 MB
// boundary and marked for the kernel's huge pages where it has them. The
// lines run through about ten megabytes between them; in 4 KB pages their
// runs take more address translations per network block than the processor
// caches, so each block waits on page walks. Only where the memory lies
// changes: never a value.
class LineMemory
{
public:
    LineMemory() noexcept = default;
    ~LineMemory();

    LineMemory (const LineMemory&) = delete;
    LineMemory& operator= (const LineMemory&) = delete;

    // Replaces the block with one of numFloats, left as it comes (each line
    // zeroes its own part when it moves in, so a part no line uses yet takes
    // no memory); false (and no block) where the memory cannot be had, when
    // the lines keep allocations of their own.
    bool allocate (std::size_t numFloats) noexcept;

    float* get() noexcept { return data; }
    std::size_t size() const noexcept { return floats; }

private:
    void release() noexcept;

    float* data = nullptr;
    std::size_t floats = 0;
};
