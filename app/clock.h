// The clock: the local time in four digits cut from "_clkfont.bmp".
#pragma once

#include "qzlib/base/common.h"

// False when the picture is missing or memory is short.
bool LoadClockFont();
void FreeClockFont();

// Hour 0 to 23, minute 0 to 59.
void GetTime(int* hour, int* minute);

// With its top left corner at x, y, clipped to the frame.
void DrawClock(pixel_t* buffer, int width, int height, int x, int y);
