/*
 * Packs finished 32-bit or 16-bit frames into the format of a linear screen. ConvertToLinear
 * chooses by scr_bpp, and the 15- and 16-bit converters share ToWords, which leaves the whole run
 * to SimdPack when `mmx` is set. The 8-bit ones need scr_ptr set beforehand.
 */
#include "qzlib/base/screen.h"

#include <algorithm>

#include "qzlib/base/simd.h"

namespace {

constexpr uint16_t To15(pixel_t pixel) {
    // Drops the low three bits of each channel: 0xFF8040 becomes 0x7C00 | 0x0200 | 0x0008 =
    // 0x7E08.
    return (pixel >> 9 & 0x7C00) | (pixel >> 6 & 0x03E0) | (pixel >> 3 & 0x001F);
}

template <auto narrow, int kGreenBits>
void ToWords(void* dst, const pixel_t* src, int count) {
    auto* words = static_cast<uint16_t*>(dst);
    // kGreenBits has to match the layout of `narrow`, or the two paths would give different
    // colours.
    if (mmx) return SimdPack(words, src, count, kGreenBits);
    for (int i = 0; i < count; ++i)
        words[i] = narrow(src[i]);
}

} // namespace

void SetScreenFormat(int width, int height, int depth) {
    scr_width = width;
    scr_height = height;
    scr_bpp = depth;
    scr_lfb = true;
}

void Convert32To16(void* dst, const pixel_t* src, int count) { ToWords<To16, 6>(dst, src, count); }

void Convert32To15(void* dst, const pixel_t* src, int count) { ToWords<To15, 5>(dst, src, count); }

void Convert32To8(void* /*unused*/, const pixel_t* src, int count) {
    std::transform(src, src + count, scr_ptr, [](pixel_t pixel) { return To8(pixel); });
}

void Convert16To8(void* /*unused*/, const uint16_t* src, int count) {
    std::transform(src, src + count, scr_ptr, [](uint16_t pixel) { return To8(From16(pixel)); });
}

void ConvertToLinear(void* dst, const pixel_t* src, int count) {
    switch (scr_bpp) {
    case 8: return Convert32To8(dst, src, count);
    case 15: return Convert32To15(dst, src, count);
    case 16: return Convert32To16(dst, src, count);
    case 32: std::copy_n(src, count, static_cast<pixel_t*>(dst)); return;
    // Any other depth, 24 included, leaves dst untouched.
    default: return;
    }
}
