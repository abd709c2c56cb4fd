// Anti-aliased TrueType text. It is 8-bit: each byte is its own Unicode code point, or in a
// symbol font the character 0xF000 above it.
//
// Sizes are points at 96 dpi. Glyphs are cached by the name of their font's file, so the calls
// that draw and measure want that name beside the font. Failures go to TTFontError.
#pragma once

#include <string_view>

#include "qzlib/base/common.h"

struct FT_FaceRec_;
struct FT_SizeRec_;

// An opened font; copies of it are the same font. One that is not loaded measures 0 and draws
// nothing.
struct TrueTypeFont {
    FT_FaceRec_* face = nullptr;
    FT_SizeRec_* instance = nullptr;
};

// A size outside these counts as the nearer one.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 512;

// The glyph cache gives glyphs back to keep their images within this many bytes, besides holding
// 256 at most. A glyph larger than that is still drawn, and held alone.
constexpr size_t kGlyphCacheBudget = 32 << 20;
inline size_t glyph_cache_budget = kGlyphCacheBudget;

void InitTrueType();

// Frees the cached glyphs and ends every font.
void ShutdownTrueType();

// Opens a file on disk; fonts never come from the archive. It takes TrueType outlines with a
// Unicode or symbol character map, and reports once why it refuses anything else.
bool LoadTrueTypeFont(const char* file, TrueTypeFont* font);
bool FreeTrueTypeFont(TrueTypeFont* font);

// Draws from the pen position x, y on the baseline, clipped to a frame of pitch x height, and gives
// the pen's x afterwards. Full white is added to the frame; any other colour is blended over it.
int DrawTrueTypeString(pixel_t* buffer, std::string_view text, int x, int y, int size,
                       bool underline, int pitch, int height, int r, int g, int b,
                       const TrueTypeFont* font, const char* file);

// The sum of the characters' advances, in pixels.
int TrueTypeStringWidth(std::string_view text, int size, const TrueTypeFont* font,
                        const char* file);

void TTFontError(const char* message);
