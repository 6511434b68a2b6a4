#pragma once

#include <atomic>

// Counts heap allocations and blocking mutex locks made by a thread while it is watched. Built
// by replacing the C library's allocator entry points and pthread_mutex_lock in this program; off
// in sanitizer builds, whose runtimes replace them themselves.
namespace AudioThreadProbe
{
bool isAvailable() noexcept;

struct Counts
{
    int allocations = 0;
    int locks = 0;
};

// Watches the calling thread until stopWatching; returns what it did meanwhile.
void startWatching() noexcept;
Counts stopWatching() noexcept;
} // namespace AudioThreadProbe
