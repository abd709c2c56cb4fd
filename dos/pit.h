// The PC's interval timer. It runs the kit's timer callbacks at TimerRate, and still interrupts the
// BIOS 18.2 times a second, so that DOS keeps its time.
#pragma once

#include <cstdint>

// The routine is called in every interrupt; at a very slow rate there are several to a period.
bool StartPit(void (*in_every_interrupt)());

// Harmless when it does not run.
void StopPit();

// Advances in each interrupt.
uint32_t PitMilliseconds();
