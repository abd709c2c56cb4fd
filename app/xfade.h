// The crossfade between two pages, and the processor test that picks its path.
#pragma once

#include "qzlib/base/common.h"

// Sets `mmx` and gives it.
bool DetectMMX();

// An address inside its own code: the first byte of it.
const void* InstructionPointer();

// dst holds the new picture and receives the blend with the old one in src. The old one sinks into
// black as the new one rises out of it: level 0 shows the old, 255 the new (less one, without
// `mmx`). Other levels count as the nearer of those. With `mmx` the count must be even.
void Crossfade(pixel_t* dst, const pixel_t* src, int level, int count);
