// The pixel loops behind the raster operations. They check nothing: raster.h does the clipping.
//
// Skips and strides are in bytes. Channels saturate, and a pixel's top byte stays as it is.
#pragma once

#include "qzlib/base/common.h"

// dst += src
void BlitAdd(int src_skip, const pixel_t* src, int rows, int columns, int dst_skip, pixel_t* dst);

// Each channel of dst gains or loses the mask's value; the last in the 5-bit channels of To16.
void BlitMaskAdd(int src_skip, const uint8_t* mask, int rows, int columns, int dst_skip,
                 pixel_t* dst);
void BlitMaskSub(int src_skip, const uint8_t* mask, int rows, int columns, int dst_skip,
                 pixel_t* dst);
void BlitMaskSub16(int src_skip, const uint8_t* mask, int rows, int columns, int dst_skip,
                   uint16_t* dst);

// Each channel of dst gains or loses (256 - min(255, map / 8)) mod 256.
void BlitMapAdd16(const uint16_t* map, int rows, int columns, pixel_t* dst);
void BlitMapSub16(const uint16_t* map, int rows, int columns, pixel_t* dst);

// dst += the nearest source pixel. The starts are 0.32 fractions of a source pixel, the steps
// 16.16. A step of n whole rows moves by src_advance + (n - 1) x src_stride.
void BlitAddScaled(uint32_t y_start, uint32_t x_start, int src_stride, uint32_t y_step,
                   uint32_t x_step, int src_advance, const pixel_t* src, int rows, int columns,
                   int dst_skip, pixel_t* dst);

// Lights a height map (each pixel's low byte) around a spot: 0 to 126 into the low half of each
// output cell. Both hold rows x columns cells; the last row and column are left out.
void BumpLight(int light_y, int light_x, int rows, int columns, const pixel_t* heights,
               uint32_t* output);
