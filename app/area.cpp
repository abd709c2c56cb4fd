/*
 * Each tint packs its colour once, and ForVisiblePixels then applies the chosen byte-wise rule to
 * the visible pixels of the rectangle.
 */
#include "app/area.h"

#include "qzlib/base/clip.h"

namespace {

// The average rounded down: the bits both share, plus half of those that differ. No sum leaves its
// byte: 200 and 101 give 64 + 86 = 150.
pixel_t MixBytes(pixel_t a, pixel_t b) { return (a & b) + HalveBytes(a ^ b); }

template <auto rule>
auto Tint(int r, int g, int b) {
    return [colour = Rgb(r, g, b)](pixel_t pixel) { return rule(pixel, colour) & kChannelMask; };
}

} // namespace

void MixArea(pixel_t* buffer, int width, int height, int x0, int y0, int x1, int y1, int r, int g,
             int b) {
    ForVisiblePixels(buffer, width, height, x0, y0, x1, y1, Tint<MixBytes>(r, g, b));
}

void BrightArea(pixel_t* buffer, int width, int height, int x0, int y0, int x1, int y1, int r,
                int g, int b) {
    ForVisiblePixels(buffer, width, height, x0, y0, x1, y1, Tint<AddBytes>(r, g, b));
}

void DarkArea(pixel_t* buffer, int width, int height, int x0, int y0, int x1, int y1, int r, int g,
              int b) {
    ForVisiblePixels(buffer, width, height, x0, y0, x1, y1, Tint<SubBytes>(r, g, b));
}
