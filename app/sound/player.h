// The module player: one XM song at a time, for ever in a loop.
#pragma once

#include "app/sound/error.h"

constexpr int kMaxModuleChannels = 32;

// Ticks a second, in hundredths.
constexpr int TickRate(int tempo) { return tempo * 40; }

// The tempo while no song plays.
constexpr int kDefaultTempo = 125;

struct module_t {
    int channel_count;
    char* context; // libxmp's
};

// Loads an XM file, and no other format, for the device that runs. Sound goes on meanwhile.
// *module is the caller's until UnloadModule; after a failure it is null.
SoundError LoadXm(const char* name, module_t** module);

// Opens the module's channels and one more after them, and makes it the song that plays. Gives
// the module back, or unloads it and gives null.
module_t* StartModule(module_t* module);

// Stops the module if it plays, and frees it. Null is allowed.
void UnloadModule(module_t* module);

// The setter is told the TickRate at once, and again by each step that changes it, under the lock.
// Null withdraws it, as closing the kit does.
using RateSetter = void (*)(int rate);
void SetPlayerRateSetter(RateSetter setter);
