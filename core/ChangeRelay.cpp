#include "core/ChangeRelay.h"

#include "core/ThreadRoles.h"

ChangeRelay* ChangeRelay::startFor (juce::ChangeBroadcaster& target)
{
    auto* relay = new ChangeRelay (target);
    relay->startTimerHz (30);
    return relay;
}

void ChangeRelay::timerCallback()
{
    ThreadRoles::noteMessageThread();

    if (! pending.exchange (false, std::memory_order_acquire))
        return;

    const juce::ScopedLock sl (targetLock);

    if (target != nullptr)
        target->sendChangeMessage();
}

void ChangeRelay::detachAndRelease()
{
    {
        const juce::ScopedLock sl (targetLock);
        target = nullptr;
    }

    stopTimer();

    // Timer callbacks run on the message thread: there (or with no message loop at all) the
    // relay can go at once; from any other thread a callback may be under way, so the relay is
    // deleted by a message instead. If no message can be posted any more (the loop is shutting
    // down), the detached relay is left in place: a few bytes, never touched again.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm == nullptr || mm->isThisTheMessageThread())
    {
        delete this;
        return;
    }

    juce::MessageManager::callAsync ([this] { delete this; });
}
