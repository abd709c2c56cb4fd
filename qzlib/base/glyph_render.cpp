// All the calls into FreeType. Its lengths are 26.6 pixels, with y upwards.
#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <utility>

#include <freetype/freetype.h>
#include <freetype/ftdriver.h>
#include <freetype/ftmodapi.h>
#include <freetype/ftoutln.h>
#include <freetype/ftsizes.h>
#include <freetype/tttables.h>
#include <freetype/tttags.h>

#include "qzlib/base/glyphs.h"
#include "qzlib/base/packfile.h"
#include "qzlib/base/text.h"

namespace {

constexpr int kDotsPerInch = 96;
// Pixels from the pen. FreeType's renderer draws no glyph that reaches farther; the layer draws
// what lies within.
constexpr int kFarthest = 32767;
// Hinting moves ink beyond the font's own box: on 68 TrueType fonts of Debian's packages
// (fonts-lyx, fonts-ocr-a, DejaVu, Liberation, FreeFont and others) at sizes from 1 to 512 points,
// by 31 pixels at most (LiberationSans-Italic's cent sign at 512 points; DejaVuSerif at 1 point by
// 27). The margin grows with the size, so that a box that is a little wrong costs no ink at the
// large sizes either.
constexpr int kHintingMargin = 32; // pixels, and a quarter of an em
// The largest image known is esint10's integral at 512 points, 1351 by 1526 pixels; a damaged font
// may claim any box, and its image holds this many pixels (8 MB) at most.
constexpr int kMostPixels = 1 << 21;
constexpr std::array<uint8_t, 5> kGrayPalette{0x00, 0x40, 0x80, 0xC0, 0xFF};
constexpr FT_ULong kSymbolArea = 0xF000; // where a symbol font keeps its characters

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

// How well a character map serves 8-bit text, 0 for not at all: Windows' own Unicode map (or
// Unicode 1.0) best, then any other Unicode map, then a symbol map.
int Suitability(FT_CharMap map) {
    // A negative format is FreeType's guess from the glyph names; format 14 only picks variants.
    const FT_Long format = FT_Get_CMap_Format(map);
    if (format < 0 || format == 14) return 0;
    if ((map->platform_id == 3 && map->encoding_id == 1) ||
        (map->platform_id == 0 && map->encoding_id == 0))
        return 3;
    if (map->encoding == FT_ENCODING_UNICODE) return 2;
    return map->encoding == FT_ENCODING_MS_SYMBOL ? 1 : 0;
}

// Makes the best map the face's own, the first of them on a tie; false when none will do.
bool SelectCharMap(FT_Face face) {
    const std::span maps(face->charmaps, face->num_charmaps);
    const auto best = std::ranges::max_element(maps, {}, Suitability);
    return best != maps.end() && Suitability(*best) > 0 && FT_Set_Charmap(face, *best) == 0;
}

// Each byte is its own Unicode character. A symbol font has byte c as 0xF000 + c, as Windows
// reads it, or failing that at c itself, as some older symbol fonts keep it.
FT_UInt CharIndex(FT_Face face, uint8_t code) {
    if (face->charmap->encoding == FT_ENCODING_MS_SYMBOL)
        if (const FT_UInt index = FT_Get_Char_Index(face, kSymbolArea + code)) return index;
    return FT_Get_Char_Index(face, code);
}

void ConvertTextToGlyphs(std::span<const uint8_t> text, FT_UInt* indices,
                         const TrueTypeFont& font) {
    for (const uint8_t code : text)
        *indices++ = CharIndex(font.face, code);
}

// FreeType's reads of a font file. A count of 0 asks only whether the offset lies in the file, and
// wants 0 for yes.
unsigned long ReadFont(FT_Stream stream, unsigned long offset, unsigned char* bytes,
                       unsigned long count) {
    auto* file = static_cast<FILE*>(stream->descriptor.pointer);
    if (count == 0) return offset > stream->size ? 1 : 0;
    if (offset > stream->size || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
        return 0;
    return std::fread(bytes, 1, count, file);
}

// FreeType closes the stream with the face, or when the face cannot be opened.
void CloseFont(FT_Stream stream) {
    std::fclose(static_cast<FILE*>(stream->descriptor.pointer));
    StackheapFree(stream);
}

// WOFF and WOFF2 pack a font's tables into a compressed file that only some builds of FreeType
// unpack, so they are known by their signature and refused in every build, before FreeType sees
// them.
bool IsWebFont(FILE* disk) {
    std::array<char, 4> signature{};
    const std::string_view start(signature.data(),
                                 std::fread(signature.data(), 1, signature.size(), disk));
    return start == "wOFF" || start == "wOF2";
}

// FreeType gets the file that was opened here, for it must be a file on a disk, not a device. Only
// its TrueType driver is asked, so that every build takes the same files, whatever other drivers it
// has.
FT_Error OpenFace(const char* file, FT_Face* face) {
    long length = 0;
    FILE* disk = KeepDiskFile(std::fopen(file, "rb"), &length);
    if (disk && IsWebFont(disk)) {
        std::fclose(disk);
        return FT_Err_Unknown_File_Format;
    }
    FT_Stream stream = disk ? Block<FT_StreamRec>(1).Release() : nullptr;
    if (!stream) {
        if (disk) std::fclose(disk);
        return FT_Err_Cannot_Open_Resource;
    }
    stream->descriptor.pointer = disk;
    stream->size = length;
    stream->read = ReadFont;
    stream->close = CloseFont;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM | FT_OPEN_DRIVER;
    args.stream = stream;
    args.driver = FT_Get_Module(engine, "truetype");
    return FT_Open_Face(engine, &args, 0, face);
}

// Why the layer cannot draw with an opened face, or null when it can. The face flags
// say whether FreeType would draw it from outlines at all (it prefers colour bitmaps), and the
// outlines must be TrueType's own.
const char* Unusable(FT_Face face) {
    FT_ULong outlines = 0;
    if (!FT_IS_SCALABLE(face) || FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &outlines) ||
        outlines == 0)
        return "no outlines";
    return SelectCharMap(face) ? nullptr : "no Unicode or symbol character map";
}

bool Refuse(const char* file, const char* why) { return Fail(Format("%s: %s", file, why).c_str()); }

// Scaled, and hinted by the font's own instructions.
bool LoadGlyph(const TrueTypeFont& font, FT_UInt index) {
    return FT_Load_Glyph(font.face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT) == 0 &&
           font.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

// The pixels of a glyph's image on one axis, counted from the pen: its outline's box rounded
// outwards (`to` lies one past the ink), kept within the face's box and the hinting margin,
// in 26.6. A damaged face's box may be inverted; then the image is one pixel on that axis.
struct span_t {
    int from, to;
};

span_t ImageSpan(FT_Pos outline_min, FT_Pos outline_max, FT_Pos face_min, FT_Pos face_max, int em) {
    const int margin = kHintingMargin + em / 4;
    const int low = Pixels(face_min) - margin;
    const int high = std::max(low, Pixels(int64_t{face_max} + 63) + margin);
    return {std::clamp(Pixels(outline_min), low, high),
            std::clamp(Pixels(int64_t{outline_max} + 63), low, high)};
}

// An outline that the font flags as overlapping is drawn as FreeType's own renderer draws it, four
// times finer each way: where contours overlap, coverage reckoned for whole pixels goes wrong along
// their edges. A pixel is the sum of its sixteen parts' coverage, each rounded, and 255 where the
// sum reaches 256. The finer columns must fit FreeType's 16-bit spans.
constexpr int kFiner = 4;
constexpr int kWidestOversampled = 0x7FFF / kFiner;
constexpr FT_Pos kFarthestOversampled = 0x1000000 / kFiner; // FreeType draws within 0x1000000

struct coverage_rows_t {
    uint8_t* bottom; // the image's bottom row; rows go up towards lower addresses
    int pitch;
};

void AddFinerSpans(int y, int count, const FT_Span* spans, void* user) {
    const auto& rows = *static_cast<coverage_rows_t*>(user);
    uint8_t* row = rows.bottom - (y / kFiner) * rows.pitch;
    for (const FT_Span& span : std::span(spans, count)) {
        const unsigned part = (span.coverage + kFiner * kFiner / 2) / (kFiner * kFiner);
        // A pixel takes the part once for each of its finer columns in the span. No sum exceeds
        // 256, so it may be taken whole before it is held to 255.
        for (int x = span.x, end = span.x + span.len; x < end;) {
            const int next = std::min(end, (x / kFiner + 1) * kFiner);
            const unsigned sum = row[x / kFiner] + part * (next - x);
            row[x / kFiner] = static_cast<uint8_t>(sum - (sum >> 8));
            x = next;
        }
    }
}

// False when FreeType cannot draw the outline so, the image being too wide or the outline reaching
// too far from it, in 26.6.
bool RenderOversampled(FT_Outline& outline, const FT_Bitmap& target) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    if (target.width > kWidestOversampled || std::min(box.xMin, box.yMin) < -kFarthestOversampled ||
        std::max(box.xMax, box.yMax) > kFarthestOversampled)
        return false;
    const std::span points(outline.points, outline.n_points);
    for (FT_Vector& point : points)
        point.x *= kFiner, point.y *= kFiner;
    coverage_rows_t rows{target.buffer + (target.rows - 1) * target.pitch, target.pitch};
    FT_Raster_Params params{};
    params.source = &outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = AddFinerSpans;
    params.user = &rows;
    params.clip_box = {0, 0, static_cast<FT_Pos>(target.width) * kFiner,
                       static_cast<FT_Pos>(target.rows) * kFiner};
    const FT_Error error = FT_Outline_Render(engine, &outline, &params);
    for (FT_Vector& point : points)
        point.x /= kFiner, point.y /= kFiner;
    return error == 0;
}

// The loaded outline's coverage in the glyph's image, its lower left corner at the pixel x0, y0.
// FreeType writes one byte a pixel, top row first, into the image's first bytes, and each byte is
// then spread over its pixel's four from the last pixel back, so that none is overwritten unread.
// An overlapping outline that cannot be oversampled is drawn plainly.
bool RenderGlyphPixmap(FT_Outline& outline, int x0, int y0, glyph_t& glyph) {
    auto* const coverage = reinterpret_cast<uint8_t*>(glyph.image.data());
    FT_Bitmap target{};
    target.rows = glyph.height;
    target.width = glyph.width;
    target.pitch = glyph.width;
    target.buffer = coverage;
    target.num_grays = 256;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Translate(&outline, -x0 * 64, -y0 * 64);
    if (!(outline.flags & FT_OUTLINE_OVERLAP && RenderOversampled(outline, target))) {
        std::fill_n(coverage, glyph.image.size(), 0); // what a failed oversampling left
        if (FT_Outline_Get_Bitmap(engine, &outline, &target)) return false;
    }
    for (size_t i = glyph.image.size(); i-- > 0;)
        glyph.image[i] = kGrayPalette[(coverage[i] * 4 + 127) / 255] * 0x01010101U;
    return true;
}

// The image has one column and one row more than the glyph's box rounded outwards. Ink beyond the
// face's box and its margin, which only a damaged font has, is left out; of too many rows for the
// largest image, the lowest. Room is made for the image before it is asked for, and once more, all
// there is, when it finds no memory.
glyph_t Qz_Render_Single_Glyph(const TrueTypeFont& font, bool (*make_room)(size_t bytes)) {
    const FT_FaceRec& face = *font.face;
    FT_Outline& outline = face.glyph->outline;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const FT_Size_Metrics& em = font.instance->metrics;
    const span_t x = ImageSpan(box.xMin, box.xMax, FT_MulFix(face.bbox.xMin, em.x_scale),
                               FT_MulFix(face.bbox.xMax, em.x_scale), em.x_ppem);
    span_t y = ImageSpan(box.yMin, box.yMax, FT_MulFix(face.bbox.yMin, em.y_scale),
                         FT_MulFix(face.bbox.yMax, em.y_scale), em.y_ppem);
    const int width = x.to - x.from + 1;
    y.from = std::max(y.from, y.to + 1 - kMostPixels / width);

    glyph_t glyph;
    glyph.width = width;
    glyph.height = y.to - y.from + 1;
    glyph.left = x.from;
    glyph.top = -y.to;
    const int pixels = glyph.width * glyph.height;
    make_room(pixels * sizeof(pixel_t));
    glyph.image = Block<pixel_t>(pixels);
    if (!glyph.image && make_room(SIZE_MAX)) glyph.image = Block<pixel_t>(pixels);
    if (!glyph.image) {
        std::printf("cant alloc bitmap! size=%i\a\n", pixels);
        return {};
    }
    return RenderGlyphPixmap(outline, x.from, y.from, glyph) ? std::move(glyph) : glyph_t{};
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
    if (!IsOrdinaryFileName(file)) return Fail("Could not load font.\n");
    const FT_Error error = OpenFace(file, &opened.face);
    if (FT_ERROR_BASE(error) == FT_Err_Unknown_File_Format)
        return Refuse(file, "not a TrueType font");
    if (error) return Fail("Could not load font.\n");
    if (const char* why = Unusable(opened.face)) {
        FT_Done_Face(opened.face);
        return Refuse(file, why);
    }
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

uint32_t GlyphIndexOf(uint8_t code, const TrueTypeFont& font) {
    FT_UInt index = 0;
    ConvertTextToGlyphs({&code, 1}, &index, font);
    return index;
}

glyph_t RenderGlyph(uint32_t index, int size, const TrueTypeFont& font,
                    bool (*make_room)(size_t bytes)) {
    SetCharSize(size, font);
    if (!LoadGlyph(font, index)) {
        TTFontError("can't load truetype char!");
        return {};
    }
    glyph_t glyph = Qz_Render_Single_Glyph(font, make_room);
    if (glyph.image)
        glyph.advance = Pixels(int64_t{font.face->glyph->metrics.horiAdvance} + 32);
    else
        TTFontError("error in Qz_Render_Single_Glyph!");
    return glyph;
}
