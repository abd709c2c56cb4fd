/*
 * Forwards runs of pixels to the kernels for the widest lanes, a choice fixed at compile time by
 * the one alias all these functions share.
 */
#include "qzlib/base/simd.h"

#include "qzlib/base/lanes.h"

using Widest = Kernels<WidestLanes>;

void SimdAdd(pixel_t* dst, const pixel_t* src, int count) { Widest::Add(dst, src, count); }

void SimdBrighten(pixel_t* dst, int count, uint8_t amount) { Widest::Brighten(dst, count, amount); }

void SimdDarken(pixel_t* dst, int count, uint8_t amount) { Widest::Darken(dst, count, amount); }

void SimdAverage(pixel_t* dst, const pixel_t* src, int count) { Widest::Average(dst, src, count); }

void SimdFade(pixel_t* dst, const pixel_t* src, int count, uint8_t level) {
    Widest::Fade(dst, src, count, level);
}

// ToWords passes 6 green bits for 16-bit screens and 5 for 15-bit ones.
void SimdPack(uint16_t* dst, const pixel_t* src, int count, int green_bits) {
    Widest::Pack(dst, src, count, green_bits);
}
