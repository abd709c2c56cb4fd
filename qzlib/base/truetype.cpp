/*
 * Draws and measures text one glyph at a time. Both jobs walk the string through ForEachGlyph,
 * which fetches glyphs from the cache, and both add up advances under the same clamp. Drawing
 * carries its target, position and colour in a pen_t, and either adds each glyph to the frame or
 * blends it in.
 */
#include "qzlib/base/truetype.h"

#include "qzlib/base/clip.h"
#include "qzlib/base/fatal.h"
#include "qzlib/base/glyphs.h"
#include "qzlib/base/raster.h"
#include "qzlib/base/text.h"

namespace {

// Far beyond any frame, and far from overflowing.
constexpr int kFarthestPen = 1 << 28;

struct pen_t {
    pixel_t* buffer;
    int pitch, height;
    int x, y;
    pixel_t colour;
    bool additive;
};

// Applied after every advance, so a very long text stops at the limit: 268435456 plus 300 gives
// 268435456 again, and the sum never wraps.
int KeepNear(int position) { return std::clamp(position, -kFarthestPen, kFarthestPen); }

// Each channel: (under x (255 - coverage) + colour x coverage) / 256. Red and blue go together.
pixel_t BlendCoverage(pixel_t under, pixel_t colour, unsigned coverage) {
    // The weights add up to 255, so a channel's sum is at most 255 x 255 = 65025 and stays within
    // 16 bits; red cannot spill out nor blue reach red. Shifting by 8 rounds down: 255 under zero
    // coverage gives 254. The result's top byte is 0.
    const auto mix = [=](pixel_t mask) {
        return ((under & mask) * (255 - coverage) + (colour & mask) * coverage) >> 8 & mask;
    };
    return mix(0xFF00FF) | mix(0x00FF00);
}

void Renderqzchar(const pen_t& pen, const glyph_t& glyph) {
    if (!glyph.image) return TTFontError("data NULL in Renderqzchar!");
    const int x = pen.x + glyph.left;
    const int y = pen.y + glyph.top;
    const pixel_t* image = glyph.image.data();
    // The image's own grey levels are the light to add here, so the pen's colour is not used.
    if (pen.additive)
        return AddSprite(pen.buffer, pen.pitch, pen.height, x, y, image, glyph.width, glyph.height);

    ForVisibleRows(pen.buffer, pen.pitch, pen.height, x, y, image, glyph.width, glyph.height,
                   [colour = pen.colour](pixel_t* to, const pixel_t* from, int n) {
                       for (int i = 0; i < n; ++i)
                           to[i] = BlendCoverage(to[i], colour, Blue(from[i]));
                   });
}

// Clips pixel by pixel, as an underline may leave the frame on any side; `pitch` is both the row's
// stride and its visible width.
void PutTextPixel(const pen_t& pen, int x, int y) {
    if (x >= 0 && x < pen.pitch && y >= 0 && y < pen.height)
        pen.buffer[y * pen.pitch + x] = pen.colour;
}

void DrawUnderline(const pen_t& pen, int advance) {
    // Covers the full advance, so neighbouring underlines join: from x 10 with advance 7 it fills
    // 10 to 16, and the next starts at 17.
    for (int i = 0; i < advance; ++i)
        PutTextPixel(pen, pen.x + i, pen.y + 2);
}

// Calls visit(character, glyph) along a text.
template <class Visit>
void ForEachGlyph(std::string_view text, int size, const TrueTypeFont& font, const char* file,
                  Visit visit) {
    if (!font.instance) return;
    const int fontindex = GetFontIndex(file);
    // `visit` should use the glyph at once and not keep the reference, since fetching a later one
    // can make the cache give this one back.
    for (const char c : text)
        visit(c, GetGlyph(c, size, font, fontindex));
}

} // namespace

void InitTrueType() {
    StartTrueTypeEngine();
    ClearGlyphCache();
}

void ShutdownTrueType() {
    ClearGlyphCache();
    DoneTrueType();
}

int DrawTrueTypeString(pixel_t* buffer, std::string_view text, int x, int y, int size,
                       bool underline, int pitch, int height, int r, int g, int b,
                       const TrueTypeFont* font, const char* file) {
    // The smallest channel decides: 300, 255, 255 counts as white, while 255, 255, 254 is blended.
    const bool white = std::min({r, g, b}) >= 255;
    const auto channel = [](int value) { return std::clamp(value, 0, 255); };
    const pixel_t colour = Rgb(channel(r), channel(g), channel(b));
    pen_t pen{buffer, pitch, height, KeepNear(x), KeepNear(y), colour, white};
    ForEachGlyph(text, size, *font, file, [&](char c, const glyph_t& glyph) {
        Renderqzchar(pen, glyph);
        if (underline && c != ' ') DrawUnderline(pen, glyph.advance);
        pen.x = KeepNear(pen.x + glyph.advance);
    });
    return pen.x;
}

int TrueTypeStringWidth(std::string_view text, int size, const TrueTypeFont* font,
                        const char* file) {
    int width = 0;
    ForEachGlyph(text, size, *font, file,
                 [&](char, const glyph_t& glyph) { width = KeepNear(width + glyph.advance); });
    return width;
}

void TTFontError(const char* message) { FatalError(Format("TTF ERROR: %s", message).c_str()); }
