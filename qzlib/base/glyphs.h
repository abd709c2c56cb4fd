// The inside of the TrueType layer: rendered glyphs and their cache.
#pragma once

#include "qzlib/base/block.h"
#include "qzlib/base/truetype.h"

struct glyph_t {
    Block<pixel_t> image; // the coverage in all four bytes; none when rendering failed
    int width = 0;
    int height = 0;
    int left = 0; // from the pen to the image's left column
    int top = 0;  // from the baseline to its top row, negative above the baseline
    int advance = 0;
};

// Starts and ends the font engine.
void StartTrueTypeEngine();
void DoneTrueType();

// Which glyph of the font a byte draws; 0, the font's missing glyph, when it has none for it.
uint32_t GlyphIndexOf(uint8_t code, const TrueTypeFont& font);

// Renders a glyph of the font anew. Before its image is asked for, make_room is called with the
// image's bytes, and when the image finds no memory, with SIZE_MAX; then the image is asked for
// once more if make_room says that it gave some back. After a report the glyph has no image and no
// advance.
glyph_t RenderGlyph(uint32_t index, int size, const TrueTypeFont& font,
                    bool (*make_room)(size_t bytes));

// The small number that stands for a font's file name in the cache.
int GetFontIndex(const char* file);

// A character from the cache, rendered first if need be. It lasts until the next call.
const glyph_t& GetGlyph(uint8_t code, int size, const TrueTypeFont& font, int fontindex);

void ClearGlyphCache();
