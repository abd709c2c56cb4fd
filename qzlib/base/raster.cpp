/*
 * Draws on frames held as plain pixel arrays. The global mmx picks the SIMD loop where a function
 * has one beside its plain loop. Unscaled sprites go row by row through ForVisibleRows; a scaled
 * one gets a clipped ScaledRun for each axis from ScaleRun and then a single BlitAddScaled call.
 * The maps, CopyRect, PutPixel and DrawLine clip nothing here, so their callers must stay inside
 * the frame.
 */
#include "qzlib/base/raster.h"

#include <cmath>
#include <optional>
#include <utility>

#include "qzlib/base/blend.h"
#include "qzlib/base/clip.h"
#include "qzlib/base/line.h"
#include "qzlib/base/screen.h"
#include "qzlib/base/simd.h"

namespace {

constexpr int kPixelBytes = sizeof(pixel_t);

// An odd last pixel is left out: 5 gives 4.
int WholePairs(int count) { return count & ~1; }

template <auto simd, auto plain>
void ShiftLevels(pixel_t* frame, int count, int amount) {
    if (amount <= 0) return;
    // Clamped before the narrowing to eight bits: 300 gives 255, not 44.
    const uint8_t level = std::min(amount, 255);
    if (mmx) return simd(frame, WholePairs(count), level);
    for (int i = 0; i < count; ++i)
        frame[i] = plain(frame[i], Grey(level));
}

// One of the blend loops as the row of a clipped sprite.
template <auto blit>
constexpr auto kBlitRow = [](pixel_t* to, const auto* from, int n) { blit(0, from, 1, n, 0, to); };

// One axis of a scaled sprite, clipped to the frame.
struct ScaledRun {
    ClippedRun visible; // frame pixels
    int first;          // source pixel
    uint32_t phase;     // 0.32, within that pixel
    uint32_t step;      // 16.16 source pixels a frame pixel

    // How many of `count` steps still find a pixel in a source of `size`.
    int Within(int size, int count) const {
        // The source left from the first sample on, in 16.16, so the 0.32 phase drops 16 bits to
        // match. Four pixels at scale 2 and phase 0 leave 262144, and a step of 32768 then allows
        // 8 of 10 steps.
        const int64_t room = (int64_t{size - first} << 16) - (phase >> 16);
        if (room <= 0) return 0;
        // A step of 0, from a very large scale, returns here and never reaches the division.
        if (int64_t{step} * (count - 1) < room) return count;
        return static_cast<int>((room - 1) / step + 1);
    }
};

std::optional<ScaledRun> ScaleRun(float position, int size, float scale, int limit) {
    constexpr float kFarthest = 0x1p30f;
    constexpr float kBelowOne = 0x1.fffffep-1f;
    const float drawn = static_cast<float>(size) * scale;
    // A NaN fails these comparisons too. Position and drawn size must fit an int, and a scale
    // above 2^-15 keeps the 16.16 step below 2^31.
    const bool sane = std::fabs(position) < kFarthest && drawn < kFarthest && scale > 0x1p-15f;
    if (!sane) return std::nullopt;

    const int whole = static_cast<int>(position);
    const ClippedRun visible(whole, static_cast<int>(drawn), limit);
    if (visible.length == 0) return std::nullopt;

    const float step = 1 / scale;
    // Position 2.25 lies 0.75 before the next frame pixel, which at scale 2 is a phase of 0.375
    // source pixels.
    const float to_next = 1 - (position - static_cast<float>(whole));
    // The cap keeps the phase below one, for 2^32 would not fit the 32-bit field. A whole position
    // starts at 0.
    const float phase = to_next == 1 ? 0 : std::min(to_next / scale, kBelowOne);
    // Ten clipped frame pixels at scale 2 skip five source pixels.
    return ScaledRun{visible, static_cast<int>(static_cast<float>(visible.skipped) * step),
                     static_cast<uint32_t>(phase * 0x1p32f), static_cast<uint32_t>(step * 0x1p16f)};
}

} // namespace

void BrightenBuffer(pixel_t* frame, int count, int amount) {
    ShiftLevels<SimdBrighten, AddChannels>(frame, count, amount);
}

void DarkenBuffer(pixel_t* frame, int count, int amount) {
    ShiftLevels<SimdDarken, SubChannels>(frame, count, amount);
}

void AverageBuffers(pixel_t* dst, const pixel_t* src, int count) {
    if (mmx) return SimdAverage(dst, src, WholePairs(count));
    for (int i = 0; i < count; ++i)
        dst[i] = HalveBytes(dst[i]) + HalveBytes(src[i]);
}

void HalveBuffer16(uint16_t* dst, const uint16_t* src, int count) {
    // An odd last entry of dst stays as it was.
    for (int i = 0; i < WholePairs(count); ++i)
        dst[i] = Halve16(src[i]);
}

void DrawSprite(pixel_t* frame, int width, int height, int x, int y, const pixel_t* sprite, int w,
                int h) {
    ForVisibleRows(frame, width, height, x, y, sprite, w, h,
                   [](pixel_t* to, const pixel_t* from, int n) { std::copy_n(from, n, to); });
}

void AddSprite(pixel_t* frame, int width, int height, int x, int y, const pixel_t* sprite, int w,
               int h) {
    if (mmx)
        ForVisibleRows(frame, width, height, x, y, sprite, w, h, SimdAdd);
    else
        ForVisibleRows(frame, width, height, x, y, sprite, w, h, kBlitRow<BlitAdd>);
}

void AddMaskSprite(pixel_t* frame, int width, int height, int x, int y, const uint8_t* mask, int w,
                   int h) {
    ForVisibleRows(frame, width, height, x, y, mask, w, h, kBlitRow<BlitMaskAdd>);
}

void SubMaskSprite(pixel_t* frame, int width, int height, int x, int y, const uint8_t* mask, int w,
                   int h) {
    ForVisibleRows(frame, width, height, x, y, mask, w, h, kBlitRow<BlitMaskSub>);
}

void AddSpriteScaled(pixel_t* frame, int width, int height, int /*ignored*/, float x, float y,
                     const pixel_t* sprite, int w, int h, float scale_x, float scale_y) {
    const std::optional<ScaledRun> across = ScaleRun(x, w, scale_x, width);
    const std::optional<ScaledRun> down = ScaleRun(y, h, scale_y, height);
    if (!across || !down) return;
    const int columns = across->Within(w, across->visible.length);
    // One row fewer than is visible is asked for, so a sprite with a single visible row draws
    // nothing.
    const int rows = down->Within(h, down->visible.length - 1);
    if (columns == 0 || rows == 0) return;

    const int stride = w * kPixelBytes;
    BlitAddScaled(down->phase, across->phase, stride, down->step, across->step, stride,
                  sprite + down->first * w + across->first, rows, columns,
                  (width - columns) * kPixelBytes,
                  frame + down->visible.start * width + across->visible.start);
}

void AddMap16(pixel_t* frame, const uint16_t* map, int rows, int columns) {
    BlitMapAdd16(map, rows, columns, frame);
}

void SubMap16(pixel_t* frame, const uint16_t* map, int rows, int columns) {
    BlitMapSub16(map, rows, columns, frame);
}

void CopyRect(pixel_t* dst, const pixel_t* src, int stride, int /*ignored*/, int x0, int y0, int x1,
              int y1) {
    // x1 and y1 are exclusive: x0 2 and x1 5 copy columns 2 to 4, to the same place in dst.
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y)
        std::copy_n(src + y * stride + x0, x1 - x0, dst + y * stride + x0);
}

void SwapInt(int* a, int* b) { std::swap(*a, *b); }

void PutPixel(pixel_t* frame, int x, int y, int red, int green, int blue) {
    // The row length is the global scr_width, not an argument, so the frame must have that width.
    const int at = y * scr_width + x;
    frame[at] = (frame[at] & ~kChannelMask) | Rgb(red, green, blue);
}

void DrawLine(pixel_t* frame, int x0, int y0, int x1, int y1, int red, int green, int blue) {
    // The points stay within the box of the two ends, so ends inside the frame keep the whole line
    // inside.
    ForEachLinePoint(x0, y0, x1, y1,
                     [=](int x, int y) { PutPixel(frame, x, y, red, green, blue); });
}
