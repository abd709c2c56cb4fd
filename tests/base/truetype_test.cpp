#include "qzlib/base/truetype.h"

#include <cstring>
#include <filesystem>
#include <set>

#include <freetype/freetype.h>
#include <freetype/ftdriver.h>
#include <freetype/ftmodapi.h>
#include <freetype/ftoutln.h>

#include "qzlib/base/glyphs.h"
#include "qzlib/base/jpeg.h"
#include "qzlib/base/scoped.h"
#include "tests/support/short_memory/short_memory.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Big-endian fields, as in a font's tables.
unsigned Get16(const uint8_t* p) { return p[0] << 8 | p[1]; }
uint32_t Get32(const uint8_t* p) { return Get16(p) << 16 | Get16(p + 2); }
void Put16(uint8_t* p, unsigned value) { p[0] = value >> 8, p[1] = value; }
void Put32(uint8_t* p, uint32_t value) { Put16(p, value >> 16), Put16(p + 2, value); }

using PlatformEncoding = std::pair<unsigned, unsigned>;

// Leaves the character map of platform and encoding `from` as the only one, relabelled `to`.
void OnlyMap(uint8_t* cmap, PlatformEncoding from, PlatformEncoding to) {
    uint8_t* record = cmap + 4;
    while (PlatformEncoding(Get16(record), Get16(record + 2)) != from)
        record += 8;
    Put16(cmap + 2, 1);
    Put16(cmap + 4, to.first);
    Put16(cmap + 6, to.second);
    Put32(cmap + 8, Get32(record + 4));
}

// Keeps of the only map, which is of format 12, the characters below 256 and moves them up by
// 0xF000, where a symbol font keeps them.
void MoveToSymbolArea(uint8_t* cmap) {
    uint8_t* map = cmap + Get32(cmap + 8);
    uint8_t* group = map + 16;
    for (; Get32(group) < 256; group += 12) {
        Put32(group + 4, 0xF000 + std::min(Get32(group + 4), 255U));
        Put32(group, 0xF000 + Get32(group));
    }
    Put32(map + 12, (group - map - 16) / 12);
}

// Copies a font of a Debian package, by its path under the fonts' folder, into the current folder
// and gives its name there.
const char* FromPackage(const char* path) {
    const fs::path packages = fs::path(VORN_FONT_DIR).parent_path().parent_path();
    fs::copy_file(packages / path, fs::path(path).filename(), fs::copy_options::skip_existing);
    return std::strrchr(path, '/') + 1;
}

// A glyph's coverage, one byte a pixel, rows top first, placed from the pen as in glyph_t.
struct coverage_t {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> levels;

    // At x, y from the pen, y downwards; 0 outside.
    int At(int x, int y) const {
        x -= left, y -= top;
        return x >= 0 && x < width && y >= 0 && y < height ? levels[y * width + x] : 0;
    }
};

coverage_t Coverage(const glyph_t& glyph) {
    coverage_t coverage{glyph.left, glyph.top, glyph.width, glyph.height, {}};
    for (const pixel_t pixel : glyph.image)
        coverage.levels.push_back(Blue(pixel));
    return coverage;
}

// Loads a character as the layer loads it (at 96 dpi, hinted by the font with the interpreter of
// version 35, no bitmaps), with FreeType alone, and hands the glyph to `read`.
template <class Read>
void LoadedByFreeType(const char* file, uint8_t code, int size, FT_Int32 flags, Read read) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
    if (FT_Init_FreeType(&library) ||
        FT_Property_Set(library, "truetype", "interpreter-version", &interpreter) ||
        FT_New_Face(library, file, 0, &face) || FT_Set_Char_Size(face, 0, size * 64, 96, 96) ||
        FT_Load_Char(face, code, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | flags))
        ADD_FAILURE() << file << " " << int{code};
    else
        read(*face->glyph);
    FT_Done_FreeType(library);
}

// FreeType's own rendering of a character, brought to the five levels 0x00, 0x40, 0x80, 0xC0 and
// 0xFF, each value to the nearest. The layer stands the pixels just above the baseline on the
// baseline's own row, so it is placed one row lower than FreeType places it.
coverage_t RenderedByFreeType(const char* file, uint8_t code, int size) {
    coverage_t coverage;
    LoadedByFreeType(file, code, size, FT_LOAD_RENDER, [&](const FT_GlyphSlotRec& slot) {
        const FT_Bitmap& bitmap = slot.bitmap;
        coverage = {slot.bitmap_left,
                    1 - slot.bitmap_top,
                    static_cast<int>(bitmap.width),
                    static_cast<int>(bitmap.rows),
                    {}};
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int value = bitmap.buffer[row * bitmap.pitch + column];
                coverage.levels.push_back(std::min(std::lround(value / 63.75) * 0x40, 0xFFL));
            }
    });
    return coverage;
}

// The pixels at which two coverages differ, over both.
int Mismatches(const coverage_t& ours, const coverage_t& expected) {
    int wrong = 0;
    for (int y = std::min(ours.top, expected.top);
         y < std::max(ours.top + ours.height, expected.top + expected.height); ++y)
        for (int x = std::min(ours.left, expected.left);
             x < std::max(ours.left + ours.width, expected.left + expected.width); ++x)
            wrong += ours.At(x, y) != expected.At(x, y);
    return wrong;
}

// Copies a font kept beside the tests into the current folder.
const char* Fixture(const char* name) {
    fs::copy_file(fs::path(VORN_FONT_FIXTURES) / name, name, fs::copy_options::skip_existing);
    return name;
}

class TrueType : public InScratchFolder {
protected:
    TrueType() {
        InstallFonts();
        InitTrueType();
        EXPECT_TRUE(LoadTrueTypeFont("verdana.TTF", &font));
    }
    ~TrueType() override { ShutdownTrueType(); }

    int Draw(Picture& frame, std::string_view text, int x, int y, int size,
             pixel_t colour = 0xFFFFFF, bool underline = false) {
        return DrawTrueTypeString(frame.data(), text, x, y, size, underline, frame.width,
                                  frame.height, Red(colour), Green(colour), Blue(colour), &font,
                                  "verdana.TTF");
    }

    // Writes a copy of the font in which `change` has been let loose on one table.
    static const char* Changed(std::string_view table, auto change,
                               const char* name = "changed.TTF", const char* from = "verdana.TTF") {
        Blob file = ReadBlob(from);
        const uint8_t* entry = std::ranges::search(file, table).begin().base();
        change(&file[Get32(entry + 8)]);
        WriteBlob(name, file);
        return name;
    }
    void LoadChanged(std::string_view table, auto change) {
        ASSERT_TRUE(LoadTrueTypeFont(Changed(table, change), &font));
    }

    // Where the layer's image of a character, in the font loaded from `file`, differs from
    // FreeType's: every pixel of what FreeType draws must be in the image, at the same place and
    // level, and nothing else.
    int UnlikeFreeType(const char* file, uint8_t code, int size) {
        const coverage_t ours = Coverage(GetGlyph(code, size, font, GetFontIndex(file)));
        const coverage_t expected = RenderedByFreeType(file, code, size);
        const int wrong = Mismatches(ours, expected);
        if (wrong)
            std::printf("%s %i at %i: FreeType's %i x %i, ours %i x %i\n", file, code, size,
                        expected.width, expected.height, ours.width, ours.height);
        return wrong;
    }

    TrueTypeFont font;
};

// In the font's 2048 units "H" spans 201..1339 by 0..1493 and advances by 1540; 48 points are
// 64 pixels, 32 units each.
TEST_F(TrueType, AGlyphStandsOnItsBaselineInAnImageOneLargerThanItsBox) {
    Picture frame(80, 80);
    EXPECT_EQ(Draw(frame, "H", 10, 60, 48), 10 + 48);
    EXPECT_EQ(FindInk(frame), (Ink{10 + 6, 60 - 47 + 1, 10 + 42, 60 + 1}));

    const glyph_t& glyph = GetGlyph('H', 48, font, 0);
    EXPECT_EQ(std::tuple(glyph.left, glyph.top, glyph.width, glyph.height),
              std::tuple(6, -47, 37, 48));
}

TEST_F(TrueType, WhiteAddsFiveLevelsAndOtherColoursBlend) {
    const auto colours = [&](pixel_t background, pixel_t colour) {
        Picture frame(60, 60, background);
        Draw(frame, "\xD8", 2, 50, 40, colour);
        return std::set(frame.pixels.begin(), frame.pixels.end());
    };
    EXPECT_THAT(colours(0x500000, 0xFFFFFF),
                ElementsAre(0x500000, 0x904040, 0xD08080, 0xFFC0C0, 0xFFFFFF));
    // (0x50 x (255 - a) + 255 a) >> 8 in red, 254 a >> 8 in blue; a = 0 costs the box one level.
    EXPECT_THAT(colours(0x500000, 0xFFFFFE),
                ElementsAre(0x4F0000, 0x500000, 0x7B3F3F, 0xA77F7F, 0xD2BFBE, 0xFEFEFD));
}

TEST_F(TrueType, AnUnderlineSkipsBlanks) {
    Picture frame(60, 20);
    const int end = Draw(frame, "a a", 0, 12, 10, 0x102030, true);
    const int a = TrueTypeStringWidth("a", 10, &font, "VERDANA.ttf");
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ(frame.at(x, 14), x < a || (x >= end - a && x < end) ? 0x102030U : 0U) << x;
}

TEST_F(TrueType, EvictionNeverChangesWhatIsDrawn) {
    std::string all;
    for (int c = 33; c < 127; ++c)
        all += static_cast<char>(c);
    const auto page = [&] {
        Picture frame(1600, 300);
        for (int size = 4; size < 18; ++size)
            Draw(frame, all, 0, 20 * (size - 3), size);
        for (int size = 4; size < 30; ++size)
            Draw(frame, "e", 30 * size, 18, size);
        return frame;
    };
    EXPECT_TRUE(page() == page());

    const pixel_t* image = GetGlyph('q', 10, font, 0).image.data();
    EXPECT_EQ(GetGlyph('q', 10, font, GetFontIndex("Verdana.ttf")).image.data(), image);
    EXPECT_NE(GetGlyph('q', 10, font, GetFontIndex("other.ttf")).image.data(), image);
}

TEST_F(TrueType, AbsurdSizesPlacesAndNamesAreHarmless) {
    Picture frame(20, 20);
    for (const int size : {INT_MIN, 0, INT_MAX})
        for (const int at : {INT_MIN, -3, 18, INT_MAX})
            Draw(frame, "Wg", at, at, size, 0x808080, true);
    const std::string name(5000, 'f');
    EXPECT_EQ(TrueTypeStringWidth("W", INT_MAX, &font, name.c_str()),
              TrueTypeStringWidth("W", kMaxFontSize, &font, "verdana.TTF"));
}

// Big delimiters and integrals, wide arrows and script capitals reach two or three ems, and at the
// smallest size hinting can spread a glyph over 59 pixels. At the largest size, 683 pixels to the
// em, the parenthesis reaches 2021 pixels below the pen and the integral is the largest image of
// the fonts that we know. Every pixel of what FreeType draws must be in the image, at the same
// place and level, and nothing else.
TEST_F(TrueType, TallAndWideGlyphsKeepAllTheirInk) {
    const struct {
        const char* path;
        uint8_t code;
        int size;
    } cases[] = {
        {"truetype/lyx/cmex10.ttf", 0x21, 24},  // a parenthesis: 97 rows, an em of 32 pixels
        {"truetype/lyx/cmex10.ttf", 0x2C, 48},  // a slash: 75 columns by 193 rows, an em of 64
        {"truetype/lyx/msbm10.ttf", 0x5C, 24},  // an arrow: 74 columns, an em of 32
        {"truetype/lyx/esint10.ttf", 0x08, 48}, // an integral: 127 columns by 144 rows, an em of 64
        {"truetype/lyx/rsfs10.ttf", 'H', 150},  // 243 columns, an em of 200
        {"truetype/ocr-a/OCRA.ttf", 0xA6, 200}, // a broken bar: 306 rows, an em of 267
        {"truetype/dejavu/DejaVuSerif.ttf", 0xC5, 1}, // 59 columns, an em of 1
        {"truetype/dejavu/DejaVuSans.ttf", 'g', 12},
        {"truetype/lyx/cmex10.ttf", 0x21, kMaxFontSize},  // 358 columns by 2050 rows
        {"truetype/lyx/cmex10.ttf", 0x5A, kMaxFontSize},  // 607 by 1518, reaching 1517 rows down
        {"truetype/lyx/esint10.ttf", 0x08, kMaxFontSize}, // 1351 by 1526, reaching 1386 columns
    };
    for (const auto& c : cases) {
        const char* file = FromPackage(c.path);
        ASSERT_TRUE(LoadTrueTypeFont(file, &font));
        ASSERT_FALSE(RenderedByFreeType(file, c.code, c.size).levels.empty()) << file;
        EXPECT_EQ(UnlikeFreeType(file, c.code, c.size), 0);
    }

    Picture frame(250, 230);
    const char* file = "cmex10.ttf";
    ASSERT_TRUE(LoadTrueTypeFont(file, &font));
    DrawTrueTypeString(frame.data(), "\x21\x2C\x5A", 10, 20, 48, false, frame.width, frame.height,
                       255, 255, 255, &font, file);
    SavePng("tall_glyphs", frame);

    Picture large(400, 2100);
    DrawTrueTypeString(large.data(), "\x21", 20, 40, kMaxFontSize, false, large.width, large.height,
                       255, 255, 255, &font, file);
    SavePng("tall_glyph_at_the_largest_size", large);
}

// A glyph lies within its font's box, however far from the pen: bars.ttf's "I" is a bar from 5 ems
// below the baseline to 6 above, and its font's box says so. At 24 points it is 352 rows tall.
TEST_F(TrueType, AGlyphWithinItsFontsBoxIsDrawnWhole) {
    const char* file = Fixture("bars.ttf");
    ASSERT_TRUE(LoadTrueTypeFont(file, &font));
    for (const int size : {24, 200, kMaxFontSize})
        EXPECT_EQ(UnlikeFreeType(file, 'I', size), 0) << size;
    EXPECT_EQ(GetGlyph('I', 24, font, GetFontIndex(file)).height, 352 + 1);
    Picture frame(40, 400);
    DrawTrueTypeString(frame.data(), "I", 10, 200, 24, false, frame.width, frame.height, 255, 255,
                       255, &font, file);
    SavePng("tall_bar", frame);
}

// FreeType's box of a character's outline as the layer loads it, in 26.6.
FT_BBox OutlineBox(const char* file, uint8_t code, int size) {
    FT_BBox box{};
    LoadedByFreeType(file, code, size, 0, [&](const FT_GlyphSlotRec& slot) {
        FT_Outline_Get_CBox(&slot.outline, &box);
    });
    return box;
}

// A damaged font can make its outlines as large as it likes, here by claiming 64 units to the em,
// so that "H" at 12 points (16 pixels to the em) spans some 290 by 370 pixels: it is drawn whole,
// for the font's box, claimed in the same units, holds it. Claiming 16 units, "J" at 512 points
// spans some 22000 by 81000 pixels, reaching above the 32767 pixels from the pen that the layer
// reads of any length, and of that the image keeps the top rows that 2 M pixels hold.
TEST_F(TrueType, ADamagedFontsImageStaysWithinItsBoxAndTheLargestImage) {
    const auto units = [&](unsigned units_per_em) {
        LoadChanged("head", [=](uint8_t* head) { Put16(head + 18, units_per_em); });
        ClearGlyphCache();
    };
    // The image's left and right columns and its top and bottom rows.
    const auto edges = [](const glyph_t& glyph) {
        return std::tuple(glyph.left, glyph.left + glyph.width - 1, glyph.top,
                          glyph.top + glyph.height - 1);
    };
    units(64);
    EXPECT_EQ(UnlikeFreeType("changed.TTF", 'H', 12), 0);
    EXPECT_GT(GetGlyph('H', 12, font, GetFontIndex("changed.TTF")).height, 300);

    units(16);
    const FT_BBox j = OutlineBox("changed.TTF", 'J', kMaxFontSize);
    const int left = j.xMin >> 6, right = (j.xMax + 63) >> 6;
    const int top = std::min<int>((j.yMax + 63) >> 6, 32767);
    const int rows = (1 << 21) / (right - left + 1);
    EXPECT_EQ(edges(GetGlyph('J', kMaxFontSize, font, 0)),
              std::tuple(left, right, -top, -top + rows - 1));

    // At 48 points "H" spans 6..42 by 0..47 pixels, 32 units a pixel, and hinting may move ink 32
    // pixels and a quarter of an em, 16 pixels, beyond the font's box. A box reaching 20 pixels
    // left of the pen and 10 below the baseline keeps it to 28 right and 38 up; a box whose left
    // edge, at 3000 units (93.75 pixels), lies right of its right edge, at -3000, leaves one
    // column, 93 - 48 pixels right of the pen.
    const auto box = [&](int16_t x_min, int16_t x_max, int16_t y_max) {
        LoadChanged("head", [=](uint8_t* head) {
            Put16(head + 36, static_cast<uint16_t>(x_min));
            Put16(head + 40, static_cast<uint16_t>(x_max));
            Put16(head + 42, static_cast<uint16_t>(y_max));
        });
        ClearGlyphCache();
        return edges(GetGlyph('H', 48, font, 0));
    };
    EXPECT_EQ(box(0, -640, -320), std::tuple(6, 28, -38, 0));
    EXPECT_EQ(box(3000, -3000, 2524), std::tuple(45, 45, -47, 0));
}

// C-64-Regular flags 483 of its 487 outlines as overlapping, which FreeType draws four times finer
// each way: where contours overlap, the edges come out a level darker than a plain drawing's.
TEST_F(TrueType, OverlappingOutlinesAreDrawnAsFreeTypeDrawsThem) {
    const char* file = FromPackage("truetype/sixtyfour/C-64-Regular.ttf");
    ASSERT_TRUE(LoadTrueTypeFont(file, &font));
    int unlike = 0; // drawings
    for (const int size : {8, 24, 72, 200})
        for (int code = 0; code < 256; ++code)
            unlike += UnlikeFreeType(file, code, size) > 0;
    EXPECT_EQ(unlike, 0);
    Picture frame(320, 80);
    DrawTrueTypeString(frame.data(), "READY.", 4, 50, 36, false, frame.width, frame.height, 255,
                       255, 255, &font, file);
    DrawTrueTypeString(frame.data(), "10 PRINT \"HELLO\"", 4, 72, 8, false, frame.width,
                       frame.height, 255, 255, 255, &font, file);
    SavePng("overlapping_outlines", frame);

    // bars.ttf's "O" is a bar 13 ems wide, flagged as overlapping: at 200 points it is drawn finer,
    // and at 512, 8879 pixels wide, too wide for FreeType to draw finer, it is drawn plainly, as
    // its twin "P", which is not flagged.
    const char* bars = Fixture("bars.ttf");
    ASSERT_TRUE(LoadTrueTypeFont(bars, &font));
    EXPECT_EQ(UnlikeFreeType(bars, 'O', 200), 0);
    const auto image = [&](uint8_t code) {
        const glyph_t& glyph = GetGlyph(code, kMaxFontSize, font, GetFontIndex(bars));
        return std::tuple(glyph.width, std::vector(glyph.image.begin(), glyph.image.end()));
    };
    const auto [width, pixels] = image('O');
    EXPECT_GT(width, 0x7FFF / 4);
    EXPECT_TRUE(std::tuple(width, pixels) == image('P'));
    EXPECT_TRUE(std::ranges::any_of(pixels, [](pixel_t pixel) { return pixel != 0; }));
    EXPECT_THAT(TakeReports(), IsEmpty());
}

// Fonts that make the image of every byte large. The magazine's font, damaged to claim 64 units to
// the em, draws each glyph 32 times its size, and at 300 points most reach the largest image, 8 MB;
// before the cache had a budget, drawing each byte once held 1.4 GB. mry_KacstQurn, a sound font,
// maps only the blank of the first 256 characters, and at 512 points every other byte draws its
// missing glyph, 478 by 843 pixels: it held 393 MB, and now holds one image for them all. The
// integrals of esint10 at 512 points are each larger than a budget of 1 MB, and each is drawn.
TEST_F(TrueType, TheCacheHoldsItsImagesWithinItsBudget) {
    const char* damaged = Changed("head", [](uint8_t* head) { Put16(head + 18, 64); });
    const struct {
        const char* file;
        int size;
        size_t budget;
    } cases[] = {
        {damaged, 300, kGlyphCacheBudget},
        {damaged, 24, 4 << 20},
        {FromPackage("truetype/kacst/mry_KacstQurn.ttf"), kMaxFontSize, kGlyphCacheBudget},
        {FromPackage("truetype/lyx/esint10.ttf"), kMaxFontSize, 1 << 20},
    };
    for (const auto& c : cases) {
        const Scoped budget(glyph_cache_budget, c.budget);
        ClearGlyphCache();
        ASSERT_TRUE(LoadTrueTypeFont(c.file, &font));
        const int index = GetFontIndex(c.file);
        ResetPeakHeldBytes();
        const int64_t before = HeldBytes();
        size_t largest = 0;
        for (int code = 1; code < 256; ++code) {
            const glyph_t& glyph = GetGlyph(code, c.size, font, index);
            ASSERT_TRUE(glyph.image) << c.file << " " << code;
            largest = std::max(largest, glyph.image.size() * sizeof(pixel_t));
        }
        // What the allocator adds to a block is allowed for, a page at most for each of 256.
        EXPECT_LE(PeakHeldBytes() - before, std::max(c.budget, largest) + (1 << 20)) << c.file;
        EXPECT_THAT(TakeReports(), IsEmpty());
    }
    ASSERT_TRUE(LoadTrueTypeFont("mry_KacstQurn.ttf", &font));
    const int qurn = GetFontIndex("mry_KacstQurn.ttf");
    const pixel_t* missing = GetGlyph('A', kMaxFontSize, font, qurn).image.data();
    EXPECT_EQ(GetGlyph('B', kMaxFontSize, font, qurn).image.data(), missing);
}

// On DOS a few glyphs at the largest size fill the memory: each of these integrals takes 1351 by
// 1526 pixels, 8.2 MB, and here 12 MB are left. The cache gives back what it holds to make room,
// and every glyph keeps its whole image.
TEST_F(TrueType, AGlyphThatFindsNoMemoryTakesTheCaches) {
    const char* file = FromPackage("truetype/lyx/esint10.ttf");
    ASSERT_TRUE(LoadTrueTypeFont(file, &font));
    const int index = GetFontIndex(file);
    const Scoped room(memory_room, HeldBytes() + (12 << 20));
    for (const uint8_t code : {0x08, 0x0A, 0x14, 0x08}) {
        const glyph_t& glyph = GetGlyph(code, kMaxFontSize, font, index);
        EXPECT_TRUE(glyph.image) << int{code};
        EXPECT_EQ(std::tuple(glyph.width, glyph.height), std::tuple(1351, 1526)) << int{code};
    }
    EXPECT_THAT(TakeReports(), IsEmpty());
}

// It would be read as the device, were it not refused by name; and a device by another name, as
// the link stands for, is no file.
TEST_F(TrueType, AFontByADevicesNameIsNotLoaded) {
    std::filesystem::copy_file("verdana.TTF", "Nul.TTF");
    std::filesystem::create_symlink("/dev/zero", "zero.TTF");
    for (const char* file : {"Nul.TTF", "zero.TTF"}) {
        EXPECT_FALSE(LoadTrueTypeFont(file, &font)) << file;
        EXPECT_THAT(TakeReports(), ElementsAre("TTF ERROR: Could not load font.\n"));
    }
}

TEST_F(TrueType, FailuresAreReported) {
    EXPECT_TRUE(FreeTrueTypeFont(&font));
    EXPECT_FALSE(LoadTrueTypeFont("none.TTF", &font));
    Picture frame(20, 20);
    EXPECT_EQ(Draw(frame, "text", 3, 15, 10), 3);
    for (int i = 0; i <= 32; ++i)
        GetFontIndex(std::to_string(i).c_str());
    EXPECT_THAT(TakeReports(),
                ElementsAre("TTF ERROR: Could not load font.\n", "TTF ERROR: too many fonts!"));
}

// Fonts of other packages are taken when they have TrueType outlines and a Unicode or symbol map,
// whatever else the FreeType at hand could open: this one unpacks WOFF and WOFF2, which the
// programs' does not.
TEST_F(TrueType, AFontIsTakenOrRefusedAtLoadWithOneReport) {
    const auto from = FromPackage;
    const auto fixture = [](const char* name) {
        fs::copy_file(fs::path(VORN_FONT_FIXTURES) / name, name);
        return name;
    };
    WriteBlob("text.TTF", Blob{'n', 'o', ' ', 'f', 'o', 'n', 't', '\n'});
    const auto no_maps = [](uint8_t* cmap) { cmap[3] = 0; };
    const auto only_roman = [](uint8_t* cmap) { OnlyMap(cmap, {1, 0}, {1, 0}); };
    const struct {
        const char* file;
        const char* refusal; // none when taken
    } cases[] = {
        {from("truetype/liberation/LiberationSerif-Italic.ttf"), nullptr},
        {from("truetype/freefont/FreeMonoBold.ttf"), nullptr},
        {from("truetype/libreoffice/opens___.ttf"), nullptr},
        {from("opentype/urw-base35/NimbusSans-Regular.otf"),
         "NimbusSans-Regular.otf: not a TrueType font"},
        {from("type1/urw-base35/NimbusSans-Regular.t1"),
         "NimbusSans-Regular.t1: not a TrueType font"},
        {from("X11/Type1/NimbusSans-Regular.pfb"), "NimbusSans-Regular.pfb: not a TrueType font"},
        {"text.TTF", "text.TTF: not a TrueType font"},
        {from("truetype/lyx/esint10.ttf"), nullptr},
        {fixture("esint10.woff"), "esint10.woff: not a TrueType font"},
        {fixture("esint10.woff2"), "esint10.woff2: not a TrueType font"},
        {from("truetype/noto/NotoColorEmoji.ttf"), "NotoColorEmoji.ttf: no outlines"},
        {Changed("cmap", no_maps, "nomaps.TTF"), "nomaps.TTF: no Unicode or symbol character map"},
        {Changed("cmap", only_roman, "roman.TTF"), "roman.TTF: no Unicode or symbol character map"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadTrueTypeFont(c.file, &font), !c.refusal) << c.file;
        if (c.refusal)
            EXPECT_THAT(TakeReports(), ElementsAre(std::string("TTF ERROR: ") + c.refusal));
        else
            EXPECT_GT(TrueTypeStringWidth("Ag\x08", 12, &font, c.file), 0);
    }
}

// Each map alone, derived from the font's own. A symbol map is read as Windows reads it: byte c is
// character 0xF000 + c, or else c itself.
TEST_F(TrueType, EveryUnicodeOrSymbolMapDrawsTheSameCharacters) {
    const char* text = "Sym\xE9trie \xC4\xD6\xFC \xA9";
    const auto draw = [&] {
        ClearGlyphCache();
        Picture frame(240, 30);
        Draw(frame, text, 2, 22, 18, 0xFFFFFF, true);
        return frame;
    };
    const Picture expected = draw();
    const struct {
        PlatformEncoding from, to;
        bool moved = false; // to 0xF000 up
    } cases[] = {
        {{3, 10}, {3, 10}}, {{0, 3}, {0, 3}},        {{0, 4}, {0, 4}},
        {{3, 1}, {3, 0}},   {{3, 10}, {3, 0}, true}, // symbol maps at the codes and above 0xF000
    };
    for (const auto& c : cases) {
        LoadChanged("cmap", [&](uint8_t* cmap) {
            OnlyMap(cmap, c.from, c.to);
            if (c.moved) MoveToSymbolArea(cmap);
        });
        const Picture frame = draw();
        EXPECT_TRUE(frame == expected) << c.to.first << "," << c.to.second;
        EXPECT_THAT(TakeReports(), IsEmpty());
        if (c.moved) SavePng("symbol_map", frame);
    }
}

TEST_F(TrueType, TextOverAJpeg) {
    Picture frame(480, 140);
    for (int i = 0; i < 480 * 140; ++i)
        frame.pixels[i] = Rgb(i % 480 / 4, 30 + i / 960, 140 - i % 480 / 5);
    WriteBlob("sky.jpg", EncodeJpeg(frame));
    const auto sky =
        Block<pixel_t>::Adopt(LoadJPG("sky.jpg", &frame.width, &frame.height), 480 * 140);
    ASSERT_TRUE(sky);
    frame.pixels.assign(sky.begin(), sky.end());

    const char* text = "The quick brown fox jumps over the lazy dog: d\xE9j\xE0 vu";
    EXPECT_EQ(Draw(frame, text, 10, 24, 10),
              10 + TrueTypeStringWidth(text, 10, &font, "verdana.TTF"));
    Draw(frame, "Coloured and blended", 10, 70, 24, 0xFFB040);
    Draw(frame, "Underlined, word by word", 10, 115, 16, 0x90F0FF, true);
    SavePng("text_over_jpeg", frame);
}

} // namespace
