// The system's wave output, as a device of the sound kit.
#pragma once

#include "app/sound/device.h"

// Counts as present; whether there is one to be had shows when it is started.
extern sounddevice_t wave_out_device;
