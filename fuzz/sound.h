// The sound kit's host in the fuzz targets.
#pragma once

#include <cstdint>

// The milliseconds of SoundClock, by which the silent device drains its queue. Only a target that
// plays wants time to pass, and winds it itself.
inline uint32_t sound_clock;
