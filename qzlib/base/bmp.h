// BMP files: uncompressed, bottom-up, 24 bits a pixel or 8 with a full palette.
//
// A loader gives a new picture, top row first, for the caller to StackheapFree. It gives null,
// silently, for a file that is missing, damaged or of a depth that it does not read.
#pragma once

#include "qzlib/base/common.h"

// 24-bit files.
pixel_t* LoadBMP32(const char* name, int* width, int* height);
pixel_t* LoadBMP(const char* name, int* width, int* height);
pixel_t* LoadBMP32Scaled(const char* name, int width, int height);

// 8-bit files, as palette indices.
uint8_t* Load8BitRaw(const char* name, int* width, int* height);
uint8_t* Load8BitBMPScaled(const char* name, int width, int height);

// Palette indices of an 8-bit file, or the 32-bit pixels of a 24-bit one; `pixel_bytes`, when
// given, learns which: 1 or 4.
uint8_t* Load8BitBMP(const char* name, int* width, int* height, int* pixel_bytes = nullptr);

// An 8-bit file through its palette, as the pixels of To16.
uint16_t* Load8BitBMPAs16(const char* name, int* width, int* height);

// Write a 24-bit file. A width that is no multiple of 4 fails and leaves the file empty.
bool SaveBMP16(const char* name, const uint16_t* pixels, int width, int height);
bool SaveBMP32(const char* name, const pixel_t* pixels, int width, int height);

// "00000000.BMP" with the prefix over its start and a running number over its end. The name lasts
// until the next call.
const char* NextScreenshotName(const char* prefix);
