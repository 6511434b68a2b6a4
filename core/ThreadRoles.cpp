/*
 * Remembers one thread id in an atomic, so that asking whether the caller is that thread costs a
 * load and a comparison.
 */
#include "core/ThreadRoles.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace ThreadRoles
{
namespace
{
std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
static_assert (std::atomic<juce::Thread::ThreadID>::is_always_lock_free);
} // namespace

void noteMessageThread() noexcept
{
    // Relaxed order is enough because no other data is published along with the id.
    messageThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
}

void noteIfMessageThread()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        noteMessageThread();
}

bool isMessageThread() noexcept
{
    const auto id = messageThread.load (std::memory_order_relaxed);
    return id != nullptr && id == juce::Thread::getCurrentThreadId();
}
} // namespace ThreadRoles
