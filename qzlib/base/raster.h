// Raster operations on 32-bit frames.
//
// Channels saturate at 0 and 255. The plain paths leave a pixel's top byte alone; the `mmx` paths
// take it for a fourth channel, and work on whole frames in pairs, so an odd last pixel stays.
#pragma once

#include "qzlib/base/common.h"

// An amount above 255 counts as 255; one of 0 or less does nothing.
void BrightenBuffer(pixel_t* frame, int count, int amount);
void DarkenBuffer(pixel_t* frame, int count, int amount);

// Each byte: dst / 2 + src / 2.
void AverageBuffers(pixel_t* dst, const pixel_t* src, int count);

// Each channel of the 16-bit pixels: src / 2. In pairs.
void HalveBuffer16(uint16_t* dst, const uint16_t* src, int count);

// A w x h sprite or mask with its top left corner at x, y, clipped to the frame.
void DrawSprite(pixel_t* frame, int width, int height, int x, int y, const pixel_t* sprite, int w,
                int h);
void AddSprite(pixel_t* frame, int width, int height, int x, int y, const pixel_t* sprite, int w,
               int h);
void AddMaskSprite(pixel_t* frame, int width, int height, int x, int y, const uint8_t* mask, int w,
                   int h);
void SubMaskSprite(pixel_t* frame, int width, int height, int x, int y, const uint8_t* mask, int w,
                   int h);

// AddSprite at a sub-pixel position and scaled, without its last visible row. Any floats are safe.
void AddSpriteScaled(pixel_t* frame, int width, int height, int ignored, float x, float y,
                     const pixel_t* sprite, int w, int h, float scale_x, float scale_y);

// Brightens or darkens rows x columns pixels by a 16-bit map; blend.h gives the amount.
void AddMap16(pixel_t* frame, const uint16_t* map, int rows, int columns);
void SubMap16(pixel_t* frame, const uint16_t* map, int rows, int columns);

// Copies a rectangle between two frames of one stride; x1 and y1 are exclusive. Not clipped.
void CopyRect(pixel_t* dst, const pixel_t* src, int stride, int ignored, int x0, int y0, int x1,
              int y1);

void SwapInt(int* a, int* b);

// Into a frame as wide as the screen, keeping the top byte. Not clipped.
void PutPixel(pixel_t* frame, int x, int y, int red, int green, int blue);
void DrawLine(pixel_t* frame, int x0, int y0, int x1, int y1, int red, int green, int blue);
