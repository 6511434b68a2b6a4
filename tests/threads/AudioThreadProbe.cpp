/*
 * Defines the allocation functions and pthread_mutex_lock in the program itself, so calls to them
 * arrive here and are then forwarded. The flag and the counters are thread-local: startWatching
 * and stopWatching must run on the thread under test, and other threads' calls don't count. With
 * address or thread sanitizer the wrappers are left out and isAvailable returns false.
 */
#include "AudioThreadProbe.h"

#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define QUILLMOR_PROBE_OFF 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define QUILLMOR_PROBE_OFF 1
#endif

namespace
{
thread_local bool watching = false;
thread_local AudioThreadProbe::Counts counts;
} // namespace

namespace AudioThreadProbe
{
void startWatching() noexcept
{
    counts = {};
    watching = true;
}

Counts stopWatching() noexcept
{
    watching = false;
    return counts;
}

#ifdef QUILLMOR_PROBE_OFF
bool isAvailable() noexcept { return false; }
#else
bool isAvailable() noexcept { return true; }
#endif
} // namespace AudioThreadProbe

#ifndef QUILLMOR_PROBE_OFF
extern "C"
{
// The C library's own names for its allocator; forwarding to malloc itself would call the wrapper
// again without end.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
}

namespace
{
using MutexLock = int (*) (pthread_mutex_t*);
// RTLD_NEXT skips this program's definition and finds the one after it; a default lookup could
// return the wrapper below.
const MutexLock realMutexLock = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
} // namespace

extern "C"
{

static void noteAllocation() noexcept
{
    if (watching)
        ++counts.allocations;
}

void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, size_t size)
{
    // Counts each call, even one that leaves the block where it is.
    noteAllocation();
    return __libc_realloc (p, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : 12;   // ENOMEM
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (watching)
        ++counts.locks;
    return realMutexLock (mutex);
}
}
#endif
