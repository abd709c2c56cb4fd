// The Sound Blaster: 16-bit stereo on an SB16, and 8-bit mono on the cards before it.
#pragma once

#include "app/sound/device.h"

// Present when the variable BLASTER names a port at which a DSP of version 2 or later answers.
extern sounddevice_t blaster_device;
