#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

// Turns changes made off the message thread (host automation on the audio thread, state
// restored on a host's worker thread) into one change message of the processor, sent from a
// 30 Hz message-thread timer. Marking a change is a single atomic store: no lock, no
// allocation.
//
// Lifetime: the framework's timer thread may be about to call a timer on the message thread
// while another thread destroys the processor (hosts unload LV2 instances off the message
// thread). So the processor never owns the timer: it detaches the relay first thing in its
// destructor (after which no callback touches it) and the relay deletes itself on the message
// thread, where no timer callback of its own can be running.
class ChangeRelay : private juce::Timer
{
public:
    static ChangeRelay* startFor (juce::ChangeBroadcaster& target);

    void markPending() noexcept { pending.store (true, std::memory_order_release); }

    // Cuts the link to the target (waiting for a callback that is using it) and releases the
    // relay; the pointer is invalid afterwards.
    void detachAndRelease();

private:
    explicit ChangeRelay (juce::ChangeBroadcaster& t) : target (&t) {}
    ~ChangeRelay() override = default;

    void timerCallback() override;

    juce::CriticalSection targetLock;
    juce::ChangeBroadcaster* target;   // guarded by targetLock
    std::atomic<bool> pending { false };
};
