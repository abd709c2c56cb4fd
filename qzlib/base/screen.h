// The screen's format, and the converters that write a finished frame in it.
#pragma once

#include "qzlib/base/common.h"

// Set by the program when its display starts.
inline int scr_width = 0;
inline int scr_height = 0;
inline int scr_bpp = 0;            // 8, 15, 16, 24 or 32
inline bool scr_lfb = false;       // all the screen is at scr_ptr, not just one bank of it
inline int scr_gran = 0;           // the bank window's granularity in kilobytes
inline uint8_t* scr_ptr = nullptr; // the frame buffer or the bank window

// Declares the screen a linear one of this format.
void SetScreenFormat(int width, int height, int depth);

// The palette index RRGGGBBB.
constexpr uint8_t To8(pixel_t pixel) {
    return (pixel >> 16 & 0xC0) | (pixel >> 10 & 0x38) | (pixel >> 5 & 0x07);
}

// Linear screens; `count` is in pixels. The 8-bit converters always write to scr_ptr.
void Convert32To16(void* dst, const pixel_t* src, int count);
void Convert32To15(void* dst, const pixel_t* src, int count);
void Convert32To8(void* unused, const pixel_t* src, int count);
void Convert16To8(void* unused, const uint16_t* src, int count);

// Whichever of those suits `scr_bpp`; at 32 bits, a copy.
void ConvertToLinear(void* dst, const pixel_t* src, int count);
