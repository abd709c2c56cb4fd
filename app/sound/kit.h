// The sound kit's life, and the poll that drives it.
//
//     player.h (the module) -> mixer.h (effects, master volume) -> device.h (the queue)
//
// Sound is made a tick at a time, and the device's appetite sets the pace. Polls come from a
// thread or an interrupt; all the other calls of the kit belong to the main program.
#pragma once

#include <atomic>

#include "app/sound/device.h"

// The time of all animation: the module's ticks, or 50 a second without one. It only grows.
inline std::atomic<int> ticks;

// Assigning {} restores the defaults.
struct SoundSettings {
    static constexpr int kUnset = -1;

    int device_number = kUnset; // in SoundDevices(); unset: the first that is present
    int port = kUnset, irq = kUnset, dma = kUnset, card_type = kUnset; // unset: as detected
    int mix_rate = kMaxMixRate;
};
inline SoundSettings sound_settings;

// The device that was last selected or started, or null.
inline sounddevice_t* sound_device;

// Makes the first device that is present `sound_device`, and notes its number in the settings.
// False only when a detection itself fails.
bool SelectSoundDevice();

// Starts the device of the settings, and the module player and the mixer on it: no channel open,
// full master volume. After a failure nothing runs, and it may be tried again.
bool StartSoundDevice();

// Stops the song and the device, and frees the samples. Modules stay their owners'. Harmless when
// nothing runs.
void CloseSoundKit();

// For a player thread: plays the ticks that are due and counts each in `ticks`. A failing device
// leads to SoundErrorExit.
void PollSound();

// For a timer that runs at the player's rate, and counts the ticks itself through TickCallback:
// plays the ticks that are due. It neither allocates nor prints, but computes in floating point.
SoundError FeedSoundDevice();

// Adds 1 to `ticks` and gives 0. Takes no lock.
int TickCallback();
