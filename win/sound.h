// The sound kit under Windows: the choice of a device, and the thread that keeps it fed.
#pragma once

constexpr int kNoSound = -1;
constexpr int kDetectSound = 0;

// A device that will not start can be tried again or given up for the silent one. From now on
// `ticks` advance. False after a message box.
bool InitSound(int mode);

// The thread first, then the kit. Harmless when neither runs.
void CloseSound();

// Makes the thread poll twice in each period of this rate, in Hz.
void SetPollPeriod(int rate);
