// Tints for a rectangle of a frame. It is clipped; x1 and y1 are exclusive; r, g, b are 0 to 255.
#pragma once

#include "qzlib/base/common.h"

// Each channel: (c + k) / 2.
void MixArea(pixel_t* buffer, int width, int height, int x0, int y0, int x1, int y1, int r, int g,
             int b);

// Each channel: min(255, c + k).
void BrightArea(pixel_t* buffer, int width, int height, int x0, int y0, int x1, int y1, int r,
                int g, int b);

// Each channel: max(0, c - k).
void DarkArea(pixel_t* buffer, int width, int height, int x0, int y0, int x1, int y1, int r, int g,
              int b);
