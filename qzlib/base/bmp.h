// BMP files as image editors write them: any of the usual header sizes, rows bottom-up or
// top-down, palettes of 1, 4 or 8 bits (RLE8 and RLE4 too), 16 bits (5-5-5 or 5-6-5), 24 or 32.
//
// A loader gives a new picture, top row first, for the caller to StackheapFree. It gives null,
// silently, for a file that is missing, damaged or of a kind that it does not read, or when memory
// runs out; then PictureRefusal says why, unless the file is not there. Only a file that begins
// as a BMP is read whole.
#pragma once

#include "qzlib/base/common.h"
#include "qzlib/base/picture.h"

// Files of any depth, as colours.
pixel_t* LoadBMP32(const char* name, int* width, int* height);
pixel_t* LoadBMP(const char* name, int* width, int* height);
pixel_t* LoadBMP32Scaled(const char* name, int width, int height);

// Palette files, as palette indices.
uint8_t* Load8BitRaw(const char* name, int* width, int* height);
uint8_t* Load8BitBMPScaled(const char* name, int width, int height);

// Palette indices of a palette file, or the 32-bit pixels of any other; `pixel_bytes`, when
// given, learns which: 1 or 4.
uint8_t* Load8BitBMP(const char* name, int* width, int* height, int* pixel_bytes = nullptr);

// A palette file through its palette, as the pixels of To16.
uint16_t* Load8BitBMPAs16(const char* name, int* width, int* height);

// Whether the last picture load refused its file for not beginning with "BM": it may be a picture
// of another kind.
bool WasNoBmp();

// Write a 24-bit file. A width that is no multiple of 4 fails and leaves the file empty.
bool SaveBMP16(const char* name, const uint16_t* pixels, int width, int height);
bool SaveBMP32(const char* name, const pixel_t* pixels, int width, int height);

// "00000000.BMP" with the prefix over its start and a running number over its end. The name lasts
// until the next call.
const char* NextScreenshotName(const char* prefix);
