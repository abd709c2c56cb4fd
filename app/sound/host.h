// Supplied by each program: what the sound kit needs from the system under it.
#pragma once

#include <cstdint>
#include <span>

#include "app/sound/device.h"

// The devices by their numbers, in the order of detection, ending with `silent_device`. A number
// that the program has no driver for holds null.
std::span<sounddevice_t* const> SoundDevices();

// No poll may begin between the two. The kit never nests them, and holds them for no file access.
void LockSound();
void UnlockSound();

// Milliseconds since any moment; it may wrap around.
uint32_t SoundClock();

// Gives the machine back in order, prints the text on the error stream and ends the program.
// The player thread may be the caller.
[[noreturn]] void ExitWithError(const char* text, int exit_code);
