#include <gtest/gtest.h>

#include "core/QuillmorPlate.h"

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
double residentBytes()
{
    long pages = 0, residentPages = 0;
    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &residentPages) != 2)
            residentPages = 0;
        std::fclose (f);
    }
    return (double) residentPages * (double) sysconf (_SC_PAGESIZE);
}
} // namespace

// Every delay line is zeroed when it is allocated, so an instance's delay memory is resident from
// the start. The budget is the lines' sizes at construction: pre-delay 2 × 65536, input diffusion
// 20 × 32768, segment B 32 × 65536 and segment A 32 × 32768 floats (15.7 MB), and 1 MiB for the
// rest (filters, resamplers, block buffers). New modes must fit in it.
TEST (CoreMemory, ResidentMemoryPerInstanceStaysWithinTheDelayLineBudget)
{
    constexpr double delayBytes = 4.0 * (2 * 65536 + 20 * 32768 + 32 * 65536 + 32 * 32768);
    constexpr int count = 4;

    const double before = residentBytes();
    std::vector<std::unique_ptr<QuillmorPlate>> plates;
    for (int i = 0; i < count; ++i)
        plates.push_back (std::make_unique<QuillmorPlate>());
    const double perInstance = (residentBytes() - before) / count;

    std::printf ("resident memory per instance: %.2f MB (delay-line budget %.2f MB)\n", perInstance / 1.0e6, delayBytes / 1.0e6);
    EXPECT_LT (perInstance, delayBytes + 1024.0 * 1024.0);
}
