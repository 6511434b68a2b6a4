/*
 * Passes parameter changes and resets to whichever thread holds the engine. store and requestReset
 * set bits in pending; BlockAccess and ExclusiveAccess take the engineHeld flag, run applyPending
 * and clear the flag when they are destroyed. BlockAccess tries once and may come away without the
 * engine, whereas ExclusiveAccess retries until it has it.
 */
#include "core/EngineHandOff.h"

#include "core/ThreadRoles.h"
#include "engine/PlateEngine.h"

#include <thread>

static_assert (std::atomic<float>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free);

bool EngineHandOff::store (int index, float newValue) noexcept
{
    if (values[index].load (std::memory_order_relaxed) == newValue)
        return false;

    values[index].store (newValue, std::memory_order_relaxed);
    // The release pairs with the acquire in applyPending: a holder that sees the bit also sees the
    // value stored before it.
    pending.fetch_or (1u << index, std::memory_order_release);
    return true;
}

void EngineHandOff::requestReset() noexcept
{
    pending.fetch_or (resetBit, std::memory_order_release);
}

bool EngineHandOff::isAudioThread() const noexcept
{
    return audioThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId()
        && ! ThreadRoles::isMessageThread();
}

void EngineHandOff::applyPending() noexcept
{
    // Takes all marks in one step; a change marked after this stays pending for the next holder.
    const auto work = pending.exchange (0, std::memory_order_acquire);

    if (work == 0)
        return;

    if ((work & resetBit) != 0)
        engine.reset();

    // In index order, so that Type comes last and its set-up sees the other values.
    for (int i = 0; i < numParameters; ++i)
        if ((work & (1u << i)) != 0)
            engine.setParameterNormalized (i, values[i].load (std::memory_order_relaxed));
}

EngineHandOff::BlockAccess::BlockAccess (EngineHandOff& h) noexcept
    : handOff (h), holds (h.tryTake())
{
    // Stored even when the engine was not taken, so isAudioThread also knows the thread after a
    // block that passes dry.
    handOff.audioThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);

    if (holds)
        handOff.applyPending();
}

EngineHandOff::BlockAccess::~BlockAccess()
{
    if (holds)
        handOff.letGo();
}

EngineHandOff::ExclusiveAccess::ExclusiveAccess (EngineHandOff& h)
    : handOff (h)
{
    // The holder is a block (well under a few milliseconds) or another thread's set-up.
    for (int attempt = 0; ! handOff.tryTake(); ++attempt)
    {
        if (attempt < 64)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for (std::chrono::microseconds (100));
    }

    handOff.applyPending();
}

EngineHandOff::ExclusiveAccess::~ExclusiveAccess()
{
    handOff.letGo();
}
