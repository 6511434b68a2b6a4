#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

#include "core/ParameterInfo.h"

class PlateEngine;

// How parameter values and resets reach the engine from any thread without a data race.
//
// The twelve normalised values of record live here in atomics: they are what getParameter and
// the state answer, the moment they are set, on every thread. Setting one also marks it
// pending. The engine itself (its derived values, coefficient sets, tap tables, lines) is used
// by one thread at a time, whoever holds the engine: the holder first applies what is pending,
// so a change reaches the engine before the next block that the engine processes.
//
// - The audio thread takes the engine at the start of each block without waiting. If another
//   thread holds it (a mode is being set up, or the engine is being reset), the block passes
//   through dry, as it does while a new mode is not ready.
// - Any other thread may wait for the engine (at most the rest of one block). It takes it for
//   work that should not run on the audio thread (a mode switch, a reset) and, while no audio
//   runs (before prepareToPlay, after releaseResources), for every change, so that the engine
//   is current at once. While audio runs, an ordinary change is left to the next block.
// - The audio thread's own changes (host automation) are always left to its next block.
//
// Nothing on the audio thread allocates, locks or waits: it uses atomics only.
class EngineHandOff
{
public:
    explicit EngineHandOff (PlateEngine& engineToGuard) : engine (engineToGuard) {}

    // The value of record; −1 before the first value is stored.
    float value (int index) const noexcept { return values[index].load (std::memory_order_relaxed); }

    // Stores a value of record and marks it pending; false (nothing stored) when it equals the
    // stored value (exact comparison).
    bool store (int index, float newValue) noexcept;

    // Marks a reset of the engine's audio state pending.
    void requestReset() noexcept;

    // True on the thread that ran the last block, unless it is the message thread (a test or a
    // host that renders there is not an audio thread that must not wait).
    bool isAudioThread() const noexcept;

    void setAudioRunning (bool running) noexcept { audioRunning.store (running, std::memory_order_release); }
    bool isAudioRunning() const noexcept { return audioRunning.load (std::memory_order_acquire); }

    // The audio thread's hold of the engine for one block; applies what is pending on entry.
    class BlockAccess
    {
    public:
        explicit BlockAccess (EngineHandOff& h) noexcept;
        ~BlockAccess();
        bool entered() const noexcept { return holds; }

        BlockAccess (const BlockAccess&) = delete;
        BlockAccess& operator= (const BlockAccess&) = delete;

    private:
        EngineHandOff& handOff;
        bool holds;
    };

    // Any other thread's hold of the engine: waits until no block runs, then applies what is
    // pending. Blocks that start meanwhile pass through dry.
    class ExclusiveAccess
    {
    public:
        explicit ExclusiveAccess (EngineHandOff& h);
        ~ExclusiveAccess();

        ExclusiveAccess (const ExclusiveAccess&) = delete;
        ExclusiveAccess& operator= (const ExclusiveAccess&) = delete;

    private:
        EngineHandOff& handOff;
    };

    // Takes the engine, applies what is pending, lets it go.
    void applyPendingNow() { const ExclusiveAccess access (*this); }

private:
    static constexpr std::uint32_t resetBit = 1u << numParameters;

    bool tryTake() noexcept { return ! engineHeld.exchange (true, std::memory_order_acquire); }
    void letGo() noexcept { engineHeld.store (false, std::memory_order_release); }
    void applyPending() noexcept;

    PlateEngine& engine;
    std::atomic<float> values[numParameters] { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
                                               -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f };
    std::atomic<std::uint32_t> pending { 0 };
    std::atomic<bool> engineHeld { false };
    std::atomic<bool> audioRunning { false };
    std::atomic<juce::Thread::ThreadID> audioThread { nullptr };
};
