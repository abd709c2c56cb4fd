// The portable half of a periodic timer: whom it calls, and how often. The program owns the
// interrupt. Nothing here takes the lock, and the interrupt may come at any moment.
#pragma once

#include "app/sound/error.h"

constexpr int kTimerSlots = 16;

// Gives 0.
using TimerCallback = int (*)();

// Takes the first free slot.
SoundError AddTimerCallback(TimerCallback callback, int* slot);
SoundError RemoveTimerCallback(int slot);

// Interrupts a second, in hundredths; 50 Hz at first. The setter suits SetPlayerRateSetter.
void SetTimerRate(int rate);
int TimerRate();

// For the interrupt, which then sets the hardware by TimerRate: each callback once, in slot order.
void RunTimerCallbacks();

// Frees every slot and restores the first rate.
void ResetTimer();
