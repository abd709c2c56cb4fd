// All the calls into FreeType. Its lengths are 26.6 pixels, with y upwards.
#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include <freetype/freetype.h>
#include <freetype/ftdriver.h>
#include <freetype/ftmodapi.h>
#include <freetype/ftoutln.h>
#include <freetype/ftsizes.h>
#include <freetype/tttables.h>

#include "qzlib/base/glyphs.h"
#include "qzlib/base/packfile.h"

namespace {

constexpr int kDotsPerInch = 96;
constexpr int kMapMargin = 32;   // pixels by which a glyph may outgrow its em
constexpr int kFarthest = 32767; // pixels; a damaged font's metrics are cut to this
constexpr std::array<uint8_t, 5> kGrayPalette{0x00, 0x40, 0x80, 0xC0, 0xFF};

FT_Library engine;

bool Fail(const char* message) {
    TTFontError(message);
    return false;
}

int Pixels(int64_t length) {
    return static_cast<int>(std::clamp<int64_t>(length >> 6, -kFarthest, kFarthest));
}

void SetCharSize(int size, const TrueTypeFont& font) {
    if (FT_Activate_Size(font.instance) ||
        FT_Set_Char_Size(font.face, 0, size * 64, kDotsPerInch, kDotsPerInch))
        TTFontError("Could not reset instance");
}

// Looks the characters up in the font's first Unicode map.
void ConvertTextToGlyphs(std::span<const uint8_t> text, FT_UInt* indices,
                         const TrueTypeFont& font) {
    const std::span maps(font.face->charmaps, font.face->num_charmaps);
    const auto unicode = std::ranges::find_if(maps, [](FT_CharMap map) {
        if (FT_Get_CMap_Format(map) < 0) return false; // FreeType's guess from the glyph names
        return (map->platform_id == 3 && map->encoding_id == 1) ||
               (map->platform_id == 0 && map->encoding_id == 0);
    });
    if (unicode == maps.end() || FT_Set_Charmap(font.face, *unicode))
        TTFontError("Font doesn't contain unicode table");
    for (const uint8_t code : text)
        *indices++ = FT_Get_Char_Index(font.face, code);
}

// Scaled, and hinted by the font's own instructions.
bool LoadGlyph(const TrueTypeFont& font, FT_UInt index) {
    return FT_Load_Glyph(font.face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT) == 0 &&
           font.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

// The loaded outline's coverage, top row first, with the pixel x0, y0 in the lower left corner.
Block<uint8_t> RenderGlyphPixmap(FT_Outline& outline, int x0, int y0, int width, int height) {
    Block<uint8_t> map(width * height);
    if (!map) {
        std::printf("cant alloc bitmap! size=%i\a\n", width * height);
        return {};
    }
    FT_Bitmap target{};
    target.rows = height;
    target.width = width;
    target.pitch = width;
    target.buffer = map.data();
    target.num_grays = 256;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Translate(&outline, -x0 * 64, -y0 * 64);
    if (FT_Outline_Get_Bitmap(engine, &outline, &target)) return {};
    return map;
}

// The image has one column and one row more than the glyph's box rounded outwards.
glyph_t Qz_Render_Single_Glyph(const TrueTypeFont& font) {
    FT_Outline& outline = font.face->glyph->outline;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const int x0 = Pixels(box.xMin);
    const int y0 = Pixels(box.yMin);
    const FT_Size_Metrics& em = font.instance->metrics;

    glyph_t glyph;
    glyph.width = std::min(Pixels(int64_t{box.xMax} + 63) - x0 + 1, em.x_ppem + kMapMargin);
    glyph.height = std::min(Pixels(int64_t{box.yMax} + 63) - y0 + 1, em.y_ppem + kMapMargin);
    glyph.left = x0;
    glyph.top = -(y0 + glyph.height - 1);

    const Block<uint8_t> map = RenderGlyphPixmap(outline, x0, y0, glyph.width, glyph.height);
    if (map) glyph.image = Block<pixel_t>(glyph.width * glyph.height);
    if (!glyph.image) return {};
    std::ranges::transform(map, glyph.image.begin(), [](int coverage) {
        return kGrayPalette[(coverage * 4 + 127) / 255] * 0x01010101U;
    });
    return glyph;
}

} // namespace

void StartTrueTypeEngine() {
    // This interpreter snaps stems to the grid both ways, which five grey levels need.
    const FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
    if (FT_Init_FreeType(&engine) ||
        FT_Property_Set(engine, "truetype", "interpreter-version", &interpreter))
        TTFontError("Error while initializing truetype engine");
}

void DoneTrueType() { FT_Done_FreeType(std::exchange(engine, nullptr)); }

bool LoadTrueTypeFont(const char* file, TrueTypeFont* font) {
    TrueTypeFont opened;
    if (!IsOrdinaryFileName(file) || FT_New_Face(engine, file, 0, &opened.face))
        return Fail("Could not load font.\n");
    if (!opened.face->glyph || FT_New_Size(opened.face, &opened.instance)) {
        const bool has_glyph = opened.face->glyph;
        FT_Done_Face(opened.face);
        return Fail(has_glyph ? "Could not create instance\n"
                              : "Could not create glyph container.\n");
    }
    *font = opened;
    return true;
}

bool FreeTrueTypeFont(TrueTypeFont* font) {
    if (FT_Done_Size(std::exchange(font->instance, nullptr)))
        return Fail("error freeing instance\n");
    // The glyph container is the face's own, and goes with it.
    if (!font->face->glyph) return Fail("error freeing glyph\n");
    if (FT_Done_Face(std::exchange(font->face, nullptr))) return Fail("error flushing face\n");
    return true;
}

glyph_t RenderGlyph(uint8_t code, int size, const TrueTypeFont& font) {
    SetCharSize(size, font);
    FT_UInt index = 0;
    ConvertTextToGlyphs({&code, 1}, &index, font);
    if (!LoadGlyph(font, index)) {
        TTFontError("can't load truetype char!");
        return {};
    }
    glyph_t glyph = Qz_Render_Single_Glyph(font);
    if (glyph.image)
        glyph.advance = Pixels(int64_t{font.face->glyph->metrics.horiAdvance} + 32);
    else
        TTFontError("error in Qz_Render_Single_Glyph!");
    return glyph;
}
