// The raster settings, and the block through which the edge walk hands rows to the spans.
//
// Pixel (x, y), counted from the target's centre, is entry centre_ofs + y x raster_width + x of
// both the target and the z-buffer. A depth is 16.16 and grows towards the eye: 2^34 / z for a
// face. The z-buffer keeps its upper half, and a pixel passes unless the stored value is greater.
// Nearer than z = 8 the depth overflows, and does not pass.
#pragma once

#include "qzlib/base/common.h"

constexpr float kDepthScale = 0x1p34f;
constexpr float kTexelScale = 0x1p16f;

// It owns nothing. Beyond the raster settings it is valid only during a converter's call.
struct span_params_t {
    // The raster settings.
    int raster_width, raster_height;
    int centre_ofs;
    int16_t* zbuffer;

    // The polygon's buffers; the span knows their types. Shifts are log2 of a side.
    void* target;
    const void* texture;
    const void* map2;
    int tex_wshift, tex_hshift;
    int map2_wshift, map2_hshift;
    int map2_wbits, map2_hbits; // how many of the coordinates' top bits address the second map

    // The rows to draw. A span counts them off and leaves the edges below them.
    int row_y, row_count;

    // Each attribute: on its edge in this row, its step per row, and its step per pixel. Texture
    // coordinates are texels x 65536. left_x is biased by +1, so that its floor is the first
    // column.
    float left_x, left_dxdy;
    float left_w, left_dwdy, dwdx;
    float left_u, left_dudy, dudx;
    float left_v, left_dvdy, dvdx;
    float left_u2, du2dy, du2dx;
    float left_v2, dv2dy, dv2dx;
    float left_w2, dw2dy, dw2dx; // the depth as a light sees it
    float right_x, right_dxdy;
    float right_u, right_dudy;
    float right_v, right_dvdy;

    // The two depths once more, as 16.16 that wraps.
    uint32_t left_z, left_dzdy, dzdx;
    uint32_t left_z2, dz2dy, dz2dx;

    // A depth plane in 28.4, for DrawPolyFlatZ and the 16-bit spans. Their caller sets it.
    uint32_t flat_dzdx, flat_dzdy, flat_z0;
};

inline span_params_t span_params{};

inline constexpr int& raster_width = span_params.raster_width;
inline constexpr int& raster_height = span_params.raster_height;
inline constexpr int& centre_ofs = span_params.centre_ofs;
inline constexpr int16_t*& zbuffer = span_params.zbuffer;

// The clip box, inclusive. Its left bound lies one column outside the target, because a row is
// filled from the first column strictly right of its left edge.
inline int clip_xmin = -160, clip_xmax = 159;
inline int clip_ymin = -120, clip_ymax = 119;

inline float focal = 160;

// How much a light fades over its depth map: 256 x 256 values, owned by the 3D engine.
inline uint8_t* zsmask = nullptr;
constexpr int kLightMapBits = 8;
constexpr int kLightMapSide = 1 << kLightMapBits;

// Sets the raster size, the clip box and a focal length of half the width, around the centre.
void SetViewport(int width, int height);

void ClearZBuffer();

// log2 of a power of two from 4 to 4096; 1 for any other side.
int TexSizeShift(unsigned side);

// Prints why a converter does not draw a polygon, and comes back.
void TriException(const char* text);
