// The pixel that everything is drawn in, and its channel arithmetic.
//
// A frame is width x height pixels, top row first, with a stride equal to its width.
#pragma once

#include <cstddef>
#include <cstdint>

// 0x00RRGGBB. Whoever shows a pixel ignores its top byte.
using pixel_t = uint32_t;

constexpr pixel_t kChannelMask = 0x00FFFFFF;

constexpr int Red(pixel_t pixel) { return pixel >> 16 & 0xFF; }
constexpr int Green(pixel_t pixel) { return pixel >> 8 & 0xFF; }
constexpr int Blue(pixel_t pixel) { return pixel & 0xFF; }

// Each channel keeps its low eight bits.
constexpr pixel_t Rgb(int red, int green, int blue) {
    return (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}
constexpr pixel_t Grey(int level) { return Rgb(level, level, level); }

// Each of the four bytes: min(255, a + b).
constexpr pixel_t AddBytes(pixel_t a, pixel_t b) {
    constexpr pixel_t kHigh = 0x80808080;
    const pixel_t low_sum = (a & ~kHigh) + (b & ~kHigh);
    const pixel_t carries = ((a & b) | ((a | b) & low_sum)) & kHigh;
    return low_sum | ((a | b) & kHigh) | (carries - (carries >> 7));
}

// Each of the four bytes: max(0, a - b).
constexpr pixel_t SubBytes(pixel_t a, pixel_t b) { return ~AddBytes(~a, b); }

// Each of the four bytes: a / 2.
constexpr pixel_t HalveBytes(pixel_t a) { return a >> 1 & 0x7F7F7F7F; }

// The same on red, green and blue alone; the top byte of `under` stays.
constexpr pixel_t AddChannels(pixel_t under, pixel_t amount) {
    return AddBytes(under, amount & kChannelMask);
}
constexpr pixel_t SubChannels(pixel_t under, pixel_t amount) {
    return SubBytes(under, amount & kChannelMask);
}

// The library's 16-bit pixel: 5-6-5 with the lowest green bit left 0.
constexpr uint16_t To16(pixel_t pixel) {
    return (pixel >> 8 & 0xF800) | (pixel >> 5 & 0x07C0) | (pixel >> 3 & 0x001F);
}
constexpr pixel_t From16(uint16_t pixel) {
    return (pixel & 0xF800) << 8 | (pixel & 0x07C0) << 5 | (pixel & 0x001F) << 3;
}

// Each channel of such a pixel: half of it.
constexpr uint16_t Halve16(uint16_t pixel) { return pixel >> 1 & 0x7BCF; }

// Each channel of such a pixel plus or minus min(255, mask x 8), saturating.
constexpr int MaskLevel16(uint8_t mask) { return mask * 8 < 255 ? mask * 8 : 255; }
constexpr uint16_t AddMask16(uint16_t under, uint8_t mask) {
    return To16(AddChannels(From16(under), Grey(MaskLevel16(mask))));
}
constexpr uint16_t SubMask16(uint16_t under, uint8_t mask) {
    return To16(SubChannels(From16(under), Grey(MaskLevel16(mask))));
}
