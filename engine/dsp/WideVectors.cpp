/*
 * Tests the processor during static initialisation and keeps the answer for later calls.
 */
#include "WideVectors.h"

namespace
{
    const bool wideVectors = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
}

bool processorHasWideVectors() noexcept { return wideVectors; }
