/*
 * Keeps a table of callbacks and a rate, both in atomics, so that an interrupt can read them while
 * the main program changes them. A null entry is a free slot.
 */
#include "app/sound/timer.h"

#include <array>
#include <atomic>

#include "app/sound/player.h"

namespace {

std::array<std::atomic<TimerCallback>, kTimerSlots> callbacks;
std::atomic<int> timer_rate = TickRate(kDefaultTempo);

} // namespace

SoundError AddTimerCallback(TimerCallback callback, int* slot) {
    for (int candidate = 0; candidate < kTimerSlots; ++candidate) {
        if (callbacks[candidate].load()) continue;
        callbacks[candidate] = callback;
        *slot = candidate;
        return SoundError::kNone;
    }
    return SoundError::kNoFreeSlot;
}

SoundError RemoveTimerCallback(int slot) {
    if (slot < 0 || slot >= kTimerSlots) return SoundError::kInvalidArgument;
    callbacks[slot] = nullptr;
    return SoundError::kNone;
}

void SetTimerRate(int rate) { timer_rate = rate; }

int TimerRate() { return timer_rate; }

void RunTimerCallbacks() {
    // Each slot is read once into a local, or a removal between the test and the call could lead
    // to a call through null.
    for (const auto& slot : callbacks)
        if (const TimerCallback callback = slot) callback();
}

void ResetTimer() {
    for (auto& slot : callbacks)
        slot = nullptr;
    SetTimerRate(TickRate(kDefaultTempo));
}
