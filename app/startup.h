// What both programs load at their start and free at their end.
#pragma once

#include "qzlib/base/block.h"
#include "qzlib/base/common.h"

// The screen pages: the one shown, the one being composed, and one for each step of the crossfade,
// which afterwards is a clean copy of the one shown.
inline Block<pixel_t> page0, page1, page2;

// The two halves of a program's InitAll. A step that fails is reported through VornException.
bool InitMemory();
bool LoadMagazine();

// Frees all that start-up allocated but the clock's digits. Nothing may be drawn afterwards.
void FreeAll();
