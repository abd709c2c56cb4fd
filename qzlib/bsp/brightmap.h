// The colours of a lit surface: for each light level and palette index, the pixel to draw.
#pragma once

#include "qzlib/base/block.h"
#include "qzlib/base/common.h"

constexpr int kLightLevels = 256; // 0 the brightest, 255 the darkest
constexpr int kPaletteColours = 256;

// Row = light level, column = palette index.
inline Block<pixel_t> brightmap;

inline pixel_t Brightened(int level, int colour) {
    return brightmap[level * kPaletteColours + colour];
}

// From a palette file of 256 times red, green and blue. Level 195 is the palette itself, and each
// level less adds 1.93 to every channel, saturating. False after a report, for a file that is not
// there or too short, or when there is no memory for the table.
bool CreateBrightmap(const char* name);
