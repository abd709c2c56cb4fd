// Runs of pixels, several at a time: MMX on a 32-bit processor, SSE2 on x86-64.
//
// Call these only while `mmx` is set. They treat the top byte as a fourth channel and saturate.
#pragma once

#include "qzlib/base/common.h"

// Whether the processor has these paths. The program sets it once, at start-up.
inline bool mmx = false;

// dst = dst + src
void SimdAdd(pixel_t* dst, const pixel_t* src, int count);

// dst = dst + amount, dst = dst - amount
void SimdBrighten(pixel_t* dst, int count, uint8_t amount);
void SimdDarken(pixel_t* dst, int count, uint8_t amount);

// dst = dst / 2 + src / 2
void SimdAverage(pixel_t* dst, const pixel_t* src, int count);

// dst = (src - level) + (dst - (255 - level))
void SimdFade(pixel_t* dst, const pixel_t* src, int count, uint8_t level);

// dst = the top five bits of each channel, in a layout whose green field is 5 or 6 bits wide.
void SimdPack(uint16_t* dst, const pixel_t* src, int count, int green_bits);
