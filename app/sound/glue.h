// Supplied by each program: the music calls, which differ in how they treat a failure.
#pragma once

#include "app/sound/player.h"

// LoadXm, then StartModule. Null when the module does not play.
module_t* PlayModule(const char* name);

// UnloadModule. True when the module is stopped and gone.
bool FreeModule(module_t* module);

// Opens channel 0 alone, for the effects while no module plays.
void OpenSfxChannel();
