/*
 * Sets the globals that place a centred raster in its buffers, clears the depths and reports
 * rejected polygons.
 */
#include "qzlib/poly/params.h"

#include <algorithm>
#include <bit>
#include <cstdio>

void SetViewport(int width, int height) {
    raster_width = width;
    raster_height = height;
    // For 320 x 240, centre_ofs is 38560, columns run from -161 to 159 and focal is 160.
    centre_ofs = height / 2 * width + width / 2;
    clip_xmin = -width / 2 - 1;
    clip_xmax = width / 2 - 1;
    clip_ymin = -height / 2;
    clip_ymax = height / 2 - 1;
    focal = static_cast<float>(clip_xmax + 1);
}

void ClearZBuffer() { std::fill_n(zbuffer, raster_width * raster_height, 0); }

int TexSizeShift(unsigned side) {
    return side >= 4 && side <= 4096 && std::has_single_bit(side) ? std::countr_zero(side) : 1;
}

void TriException(const char* text) { std::printf("TRI-Exception: [%s]\a\n", text); }
