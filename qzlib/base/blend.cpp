/*
 * Adds or subtracts one rectangle into another pixel by pixel, stretches a picture while adding
 * it, and lights a height map. The unscaled blits pick a per-pixel rule and hand it as a template
 * argument to one shared loop; stretching and lighting run loops of their own. Nothing is kept
 * between calls.
 */
#include "qzlib/base/blend.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The elements from one row's start to the next, for rows that end with a skip in bytes.
template <class T>
ptrdiff_t Pitch(int columns, int skip) {
    // The cast keeps the division signed, so a negative skip can walk rows upwards: 100 pixels
    // with a skip of -800 bytes give 100 - 200 = -100.
    return columns + skip / static_cast<int>(sizeof(T));
}

// dst = rule(dst, src) over a rectangle.
template <auto rule, class Src, class Dst>
void Blit(int src_skip, const Src* src, int rows, int columns, int dst_skip, Dst* dst) {
    for (int y = 0; y < rows; ++y) {
        const Src* from = src + y * Pitch<Src>(columns, src_skip);
        Dst* to = dst + y * Pitch<Dst>(columns, dst_skip);
        for (int x = 0; x < columns; ++x)
            to[x] = rule(to[x], from[x]);
    }
}

pixel_t AddMask(pixel_t under, uint8_t mask) { return AddChannels(under, Grey(mask)); }
pixel_t SubMask(pixel_t under, uint8_t mask) { return SubChannels(under, Grey(mask)); }

// Small non-zero values count most: 8 gives 255, 80 gives 246, and 2040 or more gives 1. The final
// modulo turns the 256 of values 0 to 7 into 0, so they change nothing.
uint8_t MapAmount(uint16_t value) { return (256 - std::min(value / 8, 255)) % 256; }
pixel_t AddMap(pixel_t under, uint16_t value) { return AddMask(under, MapAmount(value)); }
pixel_t SubMap(pixel_t under, uint16_t value) { return SubMask(under, MapAmount(value)); }

constexpr int kSpotReach = 130;

// How squarely a slope faces the light that lies `distance` away along one axis: 0 to 127.
int Facing(int distance, int slope) { return 127 - std::min(std::abs(distance - slope), 127); }

// Bounds the spot because a steep slope could match a far distance: a slope of 200 at distance 200
// would otherwise face the light fully.
bool InSpot(int distance) { return distance > -kSpotReach && distance <= kSpotReach; }

} // namespace

void BlitAdd(int src_skip, const pixel_t* src, int rows, int columns, int dst_skip, pixel_t* dst) {
    Blit<AddChannels>(src_skip, src, rows, columns, dst_skip, dst);
}

void BlitMaskAdd(int src_skip, const uint8_t* mask, int rows, int columns, int dst_skip,
                 pixel_t* dst) {
    Blit<AddMask>(src_skip, mask, rows, columns, dst_skip, dst);
}

void BlitMaskSub(int src_skip, const uint8_t* mask, int rows, int columns, int dst_skip,
                 pixel_t* dst) {
    Blit<SubMask>(src_skip, mask, rows, columns, dst_skip, dst);
}

void BlitMaskSub16(int src_skip, const uint8_t* mask, int rows, int columns, int dst_skip,
                   uint16_t* dst) {
    Blit<SubMask16>(src_skip, mask, rows, columns, dst_skip, dst);
}

void BlitMapAdd16(const uint16_t* map, int rows, int columns, pixel_t* dst) {
    Blit<AddMap>(0, map, rows, columns, 0, dst);
}

void BlitMapSub16(const uint16_t* map, int rows, int columns, pixel_t* dst) {
    Blit<SubMap>(0, map, rows, columns, 0, dst);
}

void BlitAddScaled(uint32_t y_start, uint32_t x_start, int src_stride, uint32_t y_step,
                   uint32_t x_step, int src_advance, const pixel_t* src, int rows, int columns,
                   int dst_skip, pixel_t* dst) {
    // Source positions are 32.32, so that a fraction's carry moves on by itself.
    const ptrdiff_t stride = Pitch<pixel_t>(0, src_stride);
    // The whole part of v already moves one stride per source row, so only the difference is added
    // for each output row.
    const ptrdiff_t drift = Pitch<pixel_t>(0, src_advance) - stride;
    uint64_t v = y_start;
    // Widening before the shift keeps the step's whole part. A step of 0x18000 from 0 visits
    // source rows 0, 1 and 3.
    for (int y = 0; y < rows; ++y, v += uint64_t{y_step} << 16) {
        const pixel_t* from = src + static_cast<ptrdiff_t>(v >> 32) * stride + y * drift;
        pixel_t* to = dst + y * Pitch<pixel_t>(columns, dst_skip);
        uint64_t u = x_start;
        for (int x = 0; x < columns; ++x, u += uint64_t{x_step} << 16)
            to[x] = AddChannels(to[x], from[u >> 32]);
    }
}

void BumpLight(int light_y, int light_x, int rows, int columns, const pixel_t* heights,
               uint32_t* output) {
    // A light this far out leaves the output untouched, so earlier values stay rather than turning
    // to 0.
    if (light_x <= -kSpotReach || light_x > columns + kSpotReach) return;
    if (light_y <= -kSpotReach || light_y > rows + kSpotReach) return;

    // Stops one short because each cell reads its right and lower neighbours.
    for (int y = 0; y < rows - 1; ++y) {
        for (int x = 0; x < columns - 1; ++x) {
            const int at = y * columns + x;
            const int vx = x - light_x;
            const int vy = y - light_y;
            const int facing = Facing(vx, Blue(heights[at + 1]) - Blue(heights[at])) +
                               Facing(vy, Blue(heights[at + columns]) - Blue(heights[at]));
            // Flat ground under the light gives 127 + 127 - 128 = 126; at vx 60 and vy 70 it gives
            // 67 + 57 - 128, clamped to 0.
            const int light = InSpot(vx) && InSpot(vy) ? std::max(facing - 128, 0) : 0;
            output[at] = (output[at] & 0xFFFF0000) | light;
        }
    }
}
