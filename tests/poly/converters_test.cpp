/*
 * Draws polygons with each of the polygon converters into a small canvas and checks the pixels and
 * depths they leave. A Face holds the corners, textures, maps and depths that a converter could
 * need, and its Draw picks the function and passes the right ones, so one test can loop over many
 * converters. The canvas provides the target and the depth buffer and sets the global viewport, so
 * it has to exist before a Face is drawn. The tests go from the fill rule and perspective to
 * blending, texture wrapping, refused input and random hostile polygons.
 */
#include "qzlib/poly/converters.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

#include "qzlib/base/scoped.h"
#include "qzlib/base/text.h"
#include "tests/support/canvas.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using Outline = std::vector<xy_vtx>;

constexpr float kOne = 65536; // a texel or a depth value, in 16.16
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Covers the columns x0 + 1 to x1 of the rows y0 to y1.
Outline Box(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// Each texel is its own index.
Picture Numbered(int width, int height) {
    Picture picture(width, height);
    std::iota(picture.pixels.begin(), picture.pixels.end(), 0);
    return picture;
}

// The order matters, because tests compare and loop over ranges: up to kScreen they draw a
// texture, kAddMap8 to kShadowMap take a second map, those up to kDepth share the depth test, and
// from kFlatZ on the limit of corners is lower. A new entry has to go into the right range.
enum Converter {
    kPersp,
    kAff,
    kOpaque,
    kHalf,
    kAdd,
    kAddMap8,
    kSubMap8,
    kAddMap32,
    kSubMap32,
    kShadowMap,
    kScreen,
    kDarken,
    kDepth,
    kFlatZ,
    kIntoTexture,
    kConverters
};

// A polygon and all that any converter needs with it. Every array has its exact size.
struct Face {
    // Exact sizes let a sanitizer notice a read one element past the end.
    Outline xy;
    std::vector<uv_vtx> uv, uv2;
    std::vector<float> w, w2;
    Picture texture{4, 4, 1};
    Picture map;
    std::vector<uint8_t> bytes, mask = std::vector<uint8_t>(kLightMapSide * kLightMapSide);
    std::vector<int16_t> light;

    // w2 is copied from w, which works because w is declared first. By default every corner has
    // depth 1000 and the texture is filled with 1, so drawn pixels differ from the empty frame.
    explicit Face(const Outline& outline)
        : xy(outline), uv(xy.size()), uv2(xy.size()), w(xy.size(), 1000 * kOne), w2(w) {
        SetMaps(4, 4, 0);
    }

    // Replaces all three kinds of second map at once. The byte map takes the blue part of the
    // value, and the light map is cleared to 0.
    void SetMaps(int width, int height, pixel_t value) {
        map = Picture(width, height, value);
        bytes = std::vector<uint8_t>(width * height, Blue(value));
        light = std::vector<int16_t>(width * height);
    }

    void Draw(int converter, Canvas& canvas) {
        // The shadow converter finds its mask through this global, so it points to the Face's own
        // mask just for the time of the call.
        const Scoped fade(zsmask, mask.data());
        const int n = xy.size();
        pixel_t* target = canvas.frame.data();
        const auto one = [&](TexturedConverter& draw) {
            draw(target, n, xy.data(), uv.data(), w.data(), texture.width, texture.height,
                 texture.data());
        };
        const auto two = [&](TwoMapConverter& draw, const void* second) {
            draw(target, n, xy.data(), uv.data(), uv2.data(), w.data(), texture.width,
                 texture.height, texture.data(), map.width, map.height, second);
        };
        switch (converter) {
        case kPersp: return one(QzDrawPoly);
        case kAff: return one(QzDrawPolyAff);
        case kOpaque: return one(DrawPolyOpaque);
        case kHalf: return one(DrawPolyHalf);
        case kAdd: return one(DrawPolyAdd);
        case kAddMap8: return two(DrawPolyAddMap8, bytes.data());
        case kSubMap8: return two(DrawPolySubMap8, bytes.data());
        case kAddMap32: return two(DrawPolyAddMap32, map.data());
        case kSubMap32: return two(DrawPolySubMap32, map.data());
        case kShadowMap:
            return DrawPolyShadowMap(target, n, xy.data(), uv.data(), uv2.data(), w.data(),
                                     w2.data(), texture.width, texture.height, texture.data(),
                                     map.width, map.height, light.data());
        case kScreen:
            return DrawPolyScreen(target, n, xy.data(), uv.data(), texture.width, texture.height,
                                  texture.data());
        case kDarken: return DrawPolyDarken(target, n, xy.data(), w.data());
        case kDepth: return DrawPolyDepth(n, xy.data(), canvas.depths.data(), w.data());
        case kFlatZ: return DrawPolyFlatZ(n, xy.data(), canvas.depths.data());
        default:
            // The shadow goes into a texture, for which the canvas frame stands in with its own
            // width and height.
            return DrawShadowIntoTexture(n, xy.data(), target, canvas.frame.width,
                                         canvas.frame.height);
        }
    }

    // The same depth value all over, in the converter's own scale.
    Face& AtDepth(int converter, float depth) {
        // The perspective converter takes its depth value in another scale than the linear ones.
        // Corrected here, the same number means the same stored depth for both.
        std::ranges::fill(w, converter == kPersp ? depth * kOne / kDepthScale : depth * kOne);
        return *this;
    }
};

// Returns the frame by value, so the picture outlives the canvas it was drawn on.
Picture Filled(const Outline& outline, int converter = kPersp) {
    Canvas canvas(32, 32);
    Face(outline).AtDepth(converter, 1000).Draw(converter, canvas);
    return canvas.frame;
}

// The first and last column drawn in a row, from the centre; nothing for an empty row.
std::vector<int> Columns(const Picture& frame, int y) {
    std::vector<int> drawn;
    for (int x = 0; x < frame.width; ++x)
        if (frame.at(x, frame.height / 2 + y)) drawn.push_back(x - frame.width / 2);
    return drawn.empty() ? drawn : std::vector{drawn.front(), drawn.back()};
}

TEST(FillRule, ColumnsRunFromRightOfTheLeftEdgeToTheRightEdge) {
    for (int converter : {kPersp, kAff, kOpaque, kAdd, kAddMap8, kSubMap32, kShadowMap, kScreen}) {
        SCOPED_TRACE(converter);
        // Each side moves half a column per row. In row -9 the edges are at -0.5 and 0.5, which
        // leaves column 0. In row 10 they are at -10 and 10, and the left one is excluded, so the
        // row runs from -9 to 10.
        const Picture frame = Filled({{0, -10}, {-10, 10}, {10, 10}}, converter);
        EXPECT_THAT(Columns(frame, -10), ElementsAre());
        EXPECT_THAT(Columns(frame, -9), ElementsAre(0, 0));
        EXPECT_THAT(Columns(frame, -1), ElementsAre(-4, 4));
        EXPECT_THAT(Columns(frame, 10), ElementsAre(-9, 10));
        EXPECT_THAT(Columns(frame, 11), ElementsAre());
        // Starting the same outline at another corner must not change the picture.
        EXPECT_EQ(Filled({{10, 10}, {0, -10}, {-10, 10}}, converter), frame);
    }
}

TEST(FillRule, RowsRunFromTheCeilingOfTheTopToTheFloorOfTheBottom) {
    EXPECT_EQ(FindInk(Filled(Box(0, 3, 4, 6))), (Ink{17, 19, 21, 23}));
    // 3.2 rounds up to row 4 and 6.9 down to row 6, which are frame rows 20 and 22. The ends of an
    // Ink lie one past the last column and row.
    EXPECT_EQ(FindInk(Filled(Box(0, 3.2f, 4, 6.9f))), (Ink{17, 20, 21, 23}));
    EXPECT_EQ(FindInk(Filled(Box(-17, -16, 15, 15))), (Ink{0, 0, 32, 32}));
}

TEST(FillRule, PixelZeroIsTheTargetsMiddlePixel) {
    SetViewport(640, 480);
    EXPECT_EQ(centre_ofs, 240 * 640 + 320);
    // clip_xmin is -321 and not -320, because the column on a left edge is not drawn: the first
    // one drawn is then -320, the frame's column 0. Rows include their top, so clip_ymin is -240.
    EXPECT_EQ(std::tuple(clip_xmin, clip_xmax, clip_ymin, clip_ymax, focal),
              std::tuple(-321, 319, -240, 239, 320.f));
    // An odd side's middle pixel has as many pixels before it as after it.
    for (const auto& [width, height] : {std::pair{32, 31}, {31, 32}, {31, 31}, {16, 9}}) {
        Canvas canvas(width, height);
        Face(Box(-3, -3, 2, 2)).Draw(kScreen, canvas);
        const int x = width / 2, y = height / 2;
        EXPECT_EQ(FindInk(canvas.frame), (Ink{x - 2, y - 3, x + 3, y + 3}))
            << width << " x " << height;
    }
}

TEST(FillRule, WhatHasNoFrontDrawsNothing) {
    // In turn: a triangle wound the other way round than Box, one without height, one on a
    // straight line, an outline of two corners, and one with an infinite coordinate.
    const Outline outlines[] = {
        {{0, -10}, {10, 10}, {-10, 10}},   {{-5, 2}, {0, 2}, {5, 2}},
        {{0, 0}, {4, 4}, {8, 8}},          {{0, 0}, {4, 4}},
        {{0, 0}, {-kInfinity, 4}, {8, 4}},
    };
    for (const Outline& outline : outlines)
        EXPECT_THAT(Filled(outline, kScreen).pixels, Each(0));
}

TEST(FillRule, AMeshCoversEachPixelOnce) {
    Canvas canvas(64, 64);
    std::mt19937 random(1);
    const auto place = [&](int i) {
        // The shift stays below 2.5 while the grid lines are 12 apart, so no triangle is turned
        // over. The outermost lines at -36 and 36 stay beyond the canvas, which runs from -32 to
        // 31.
        return 12 * i - 36 + (static_cast<int>(random() % 499) - 249) / 101.f;
    };
    xy_vtx grid[7][7];
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            grid[y][x] = {place(x), place(y)};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Each triangle adds 1 to the pixels it covers. All have the same depth, and an equal
            // depth does not hide, so a gap would show as 0 and an overlap as 2.
            Face({grid[y][x], grid[y + 1][x], grid[y + 1][x + 1]}).Draw(kAdd, canvas);
            Face({grid[y][x], grid[y + 1][x + 1], grid[y][x + 1]}).Draw(kAdd, canvas);
        }
    EXPECT_THAT(canvas.frame.pixels, Each(1));
}

TEST(Perspective, IsExactAtRunBoundariesAndAtTheRowsEnd) {
    // The three functions are linear on the screen. Dividing the second or third by the first
    // gives the exact texture coordinate to compare with.
    const auto w = [](double x, double y) { return 0.02 + x / 8192 + y / 16384; };
    const auto uw = [](double x, double y) { return 0.1 + x / 170 - y / 90; };
    const auto vw = [](double x, double y) { return -0.3 + x / 70 + y / 310; };
    // A flat top and a single top vertex get their gradients in different ways.
    for (const Outline& outline :
         {Box(-50.5f, -20, 50, 20), Outline{{3, -25.3f}, {-55, 22}, {52, 28}}}) {
        Canvas canvas(128, 64);
        Face face(outline);
        face.texture = Numbered(64, 32);
        for (size_t i = 0; i < outline.size(); ++i) {
            const auto [x, y] = outline[i];
            face.uv[i] = {static_cast<float>(uw(x, y) * kOne), static_cast<float>(vw(x, y) * kOne)};
            face.w[i] = w(x, y);
        }
        // Sets a bit above the index, so that texel 0 does not look like a pixel that was never
        // drawn. The 2048 indices fit in the lower 16 bits.
        for (pixel_t& texel : face.texture.pixels)
            texel |= 0x10000;
        face.Draw(kPersp, canvas);

        for (int y = -20; y <= 20; ++y) {
            const std::vector<int> ends = Columns(canvas.frame, y);
            ASSERT_EQ(ends.size(), 2U);
            for (int x = ends[0]; x <= ends[1]; ++x) {
                // The stored depth is cut to an integer and lies up to 1 below the exact value, so
                // the middle of that range is compared with a little tolerance.
                EXPECT_NEAR(canvas.Depth(x, y), w(x, y) * 0x1p18 - 0.5, 0.6);
                const int along = x - ends[0];
                // Pixels between two boundaries are interpolated and may deviate, so just each
                // 16th pixel from the row's start is checked. The last pixel is checked too,
                // unless it closes a full run of 16.
                if (along % 16 != 0 && (x != ends[1] || along % 16 == 15)) continue;
                // The exact coordinate lies within the texel, which wraps.
                const int texel = canvas.Pixel(x, y) & 0xFFFF;
                const int row = texel / 64, column = texel % 64;
                // The first texture coordinate selects the row and the second the column. Their
                // distance to the texel's start has to be between 0 and 1, and remainder removes
                // whole repeats of the texture.
                EXPECT_NEAR(std::remainder(uw(x, y) / w(x, y) - row, 32), 0.5, 0.505);
                EXPECT_NEAR(std::remainder(vw(x, y) / w(x, y) - column, 64), 0.5, 0.505);
            }
        }
    }
}

TEST(PixelRules, BlendTexelMapAndPixel) {
    const struct {
        Converter converter;
        pixel_t texel, map, under, expected;
    } cases[] = {
        {kOpaque, 0x12345678, 0, 0xFFFFFF, 0x12345678},
        {kHalf, 0, 0, 0xFFFFFF, 0x7F7F7F},
        {kHalf, 0xFF0311FF, 0, 0xFF0321FF, 0x0218FE},
        {kAdd, 0x12808001, 0, 0x34A07E02, 0x12FFFE03},
        {kAddMap8, 0x1210F0E0, 0x20, 7, 0x1230FFFF},
        {kSubMap8, 0x1210F020, 0x20, 7, 0x1200D000},
        {kAddMap32, 0x1210F030, 0x55203010, 7, 0x1230FF40},
        {kSubMap32, 0x12102030, 0x55203010, 7, 0x12000020},
        {kIntoTexture, 0, 0, 0x01FF8040, 0x807F4020},
        {kIntoTexture, 0, 0, 0x807F4020, 0x807F4020},
        {kDepth, 1, 0, 7, 7},
    };
    for (const auto& c : cases) {
        Canvas canvas(16, 16);
        canvas.frame = Picture(16, 16, c.under);
        Face face(Box(0, 0, 12, 12));
        face.texture = Picture(4, 4, c.texel);
        face.SetMaps(128, 128, c.map);
        face.Draw(c.converter, canvas);
        EXPECT_EQ(canvas.Pixel(2, 2), c.expected) << c.converter;
    }
}

TEST(PixelRules, OnlyANearerStoredDepthHidesAPixel) {
    for (int converter = kPersp; converter <= kDepth; ++converter) {
        SCOPED_TRACE(converter);
        Canvas canvas(16, 16);
        // Larger values are nearer. Against 16384 the three pixels are farther, equal and nearer
        // by one.
        canvas.Depth(1, 0) = -5, canvas.Depth(2, 0) = 16384, canvas.Depth(3, 0) = 16385;
        Face face(Box(0, 0, 4, 4));
        face.texture = Picture(4, 4, 0x808080);
        face.AtDepth(converter, 16384).Draw(converter, canvas);
        EXPECT_EQ(canvas.Depth(1, 0), converter == kScreen ? -5 : 16384);
        EXPECT_EQ(canvas.Depth(3, 0), 16385);
        // The converters after kScreen draw no colour on this black pixel. kScreen itself neither
        // reads nor writes depths, so it also covers the nearer pixel.
        EXPECT_EQ(canvas.Pixel(2, 0) != 0, converter <= kScreen);
        EXPECT_EQ(canvas.Pixel(3, 0) != 0, converter == kScreen);

        // At z = 8 the depth overflows.
        ClearZBuffer();
        // 32768 is one more than a signed 16-bit depth can hold; the cleared zeros have to stay.
        face.AtDepth(converter, 32768).Draw(converter, canvas);
        EXPECT_THAT(canvas.depths, Each(0));
    }
}

TEST(PixelRules, DarkenTakesAnEighthOfTheDepthFromRedAndGreen) {
    // The polygon lies at 5000. A difference of 7 changes nothing, and 8 takes 1 from red and
    // green. At 1000 the share is 500, more than either channel has, so both stop at 0. The last
    // difference, 37000, does not fit in 16 bits. Blue and the top byte stay as they are.
    for (const auto& [stored, expected] : {std::pair{5000, 0x12FF4030U},
                                           {4993, 0x12FF4030},
                                           {4992, 0x12FE3F30},
                                           {1000, 0x12000030},
                                           {-32000, 0x12000030}}) {
        Canvas canvas(16, 16);
        canvas.Pixel(1, 1) = 0x12FF4030, canvas.Depth(1, 1) = stored;
        Face(Box(0, 0, 4, 4)).AtDepth(kDarken, 5000).Draw(kDarken, canvas);
        EXPECT_EQ(canvas.Pixel(1, 1), expected) << stored;
    }
}

TEST(PixelRules, AShadowIgnoresTheLightsMask) {
    // The polygon's depth towards the light is the 1000 that w2 starts with, since AtDepth changes
    // w alone. An occluder at 1000 leaves it lit, and the mask takes 10 from each channel. At 1001
    // it lies in shadow and loses 102, not 112, with blue stopping at 0.
    for (const auto& [occluder, expected] :
         {std::pair{1000, Rgb(190, 100, 40)}, {1001, Rgb(98, 8, 0)}}) {
        Canvas canvas(16, 16);
        Face face(Box(0, 0, 4, 4));
        face.texture = Picture(4, 4, Rgb(200, 110, 50));
        face.SetMaps(256, 256, 0);
        std::ranges::fill(face.uv2, uv_vtx{3 * kOne, 200 * kOne});
        face.light[3 * 256 + 200] = occluder, face.mask[3 * 256 + 200] = 10;
        face.AtDepth(kShadowMap, 50).Draw(kShadowMap, canvas);
        EXPECT_EQ(canvas.Pixel(1, 1), expected);
    }
}

TEST(Converters, LinearOnesPrestepOnlyTheFirstTextureAlongARow) {
    for (int converter : {kAff, kOpaque, kAddMap32}) {
        Canvas canvas(32, 32);
        Face face(Box(0, 0, 8, 4));
        face.texture = Numbered(16, 4);
        face.map = Numbered(16, 4);
        // Both coordinates rise by one texel per column from the left edge at 0. Pixel x shows
        // texel x of the first texture, but the second map and the depth start one step behind: x
        // + (x - 1), and 100 for column 1.
        face.uv2 = face.uv = {{0, 0}, {0, 0}, {0, 8 * kOne}, {0, 8 * kOne}};
        face.w = {100 * kOne, 100 * kOne, 180 * kOne, 180 * kOne};
        face.Draw(converter, canvas);
        for (int x = 1; x <= 8; ++x) {
            EXPECT_EQ(canvas.Pixel(x, 2), pixel_t(converter == kAddMap32 ? x + x - 1 : x));
            EXPECT_EQ(canvas.Depth(x, 2), 100 + 10 * (x - 1));
        }
    }
}

TEST(Converters, OnlyTheEdgeToEdgeOneFollowsTheRightEdgesTexels) {
    for (const auto& [converter, expected] : {std::pair{kAff, 12U}, {kOpaque, 8}}) {
        Canvas canvas(32, 32);
        Face face(Box(0, 0, 8, 4));
        face.texture = Numbered(16, 4);
        // The right edge goes from texel 8 at the top to 12 at the bottom. kAff divides anew in
        // each row and reaches 12 in row 4. kOpaque keeps one step of 1 texel per column for the
        // whole polygon and ends at 8.
        face.uv = {{0, 0}, {0, 0}, {0, 12 * kOne}, {0, 8 * kOne}};
        face.Draw(converter, canvas);
        EXPECT_EQ(canvas.Pixel(8, 4), expected);
    }
}

TEST(Converters, AShadowSkipsRowsThatLeaveItsTexture) {
    Canvas canvas(8, 8);
    canvas.frame = Picture(8, 8, 2);
    // Row y covers the columns 5 - y to 4, counted from the texture's corner. Row 5 still starts
    // at column 0; row 6 would start at -1 and is left out as a whole, not cut. In the second
    // triangle row 4 would reach column 8.
    Face({{4, 0}, {-4, 8}, {4, 8}}).Draw(kIntoTexture, canvas);
    EXPECT_EQ(FindInk(canvas.frame, 2), (Ink{0, 1, 5, 6}));
    canvas.frame = Picture(8, 8, 2);
    Face({{4, 0}, {4, 8}, {12, 8}}).Draw(kIntoTexture, canvas);
    EXPECT_EQ(FindInk(canvas.frame, 2), (Ink{5, 1, 8, 4}));
}

TEST(Converters, FlatDepthIsOneBelowItsPlane) {
    Canvas canvas(16, 16);
    // The plane is given in sixteenths. At x = -3, y = 2 it is 1600 - 24 + 320 = 1896, which is
    // 118 after the division, and 117 is stored. At x = 0, y = -2 it comes to 79, so the nearer 95
    // stays.
    span_params.flat_z0 = 100 * 16, span_params.flat_dzdx = 8, span_params.flat_dzdy = 160;
    std::vector<int16_t> buffer(16 * 16, 95);
    DrawPolyFlatZ(4, Box(-4, -4, 4, 4).data(), buffer.data());
    EXPECT_EQ(buffer[(8 + 2) * 16 + 8 - 3], 117);
    EXPECT_EQ(buffer[(8 - 2) * 16 + 8], 95);
    // The call gets a buffer of its own and must leave the global one pointing at the canvas.
    EXPECT_EQ(zbuffer, canvas.depths.data());
}

TEST(Textures, WrapAtTheirSidesOrAtTwoTexels) {
    // The coordinates are row -1 and column 13. In 8 x 4 they wrap to row 3 and column 5. A side
    // that is no power of two counts as 2: 100 x 8 is read with rows of 2 texels, which gives 7 *
    // 2 + 1.
    const struct {
        int width, height;
        pixel_t expected;
    } cases[] = {{8, 4, 3 * 8 + 5},
                 {4096, 4, 3 * 4096 + 13},
                 {100, 8, 7 * 2 + 1},
                 {2, 3, 3},
                 {1, 8, 7},
                 {8, 1, 5},
                 {1, 1, 0}};
    for (const auto& c : cases) {
        Canvas canvas(16, 16);
        // Texel 0 is a valid result, so the pixel starts with another value to show that it was
        // written.
        canvas.Pixel(1, 1) = 99;
        Face face(Box(0, 0, 4, 4));
        face.texture = Numbered(c.width, c.height);
        std::ranges::fill(face.uv, uv_vtx{-1 * kOne, 13 * kOne});
        face.Draw(kOpaque, canvas);
        EXPECT_EQ(canvas.Pixel(1, 1), c.expected) << c.width << " x " << c.height;
    }
}

TEST(Textures, AByteMapIsReadAs128SquareUnlessItIsSmaller) {
    // The coordinates are row 10 and column 6. At side 256 both are halved and the row length is
    // still 128, which gives 5 * 128 + 3. At side 8 row 10 wraps to 2.
    for (const auto& [side, index] :
         {std::pair{128, 10 * 128 + 6}, {256, 5 * 128 + 3}, {8, 2 * 8 + 6}, {1, 0}}) {
        Canvas canvas(16, 16);
        Face face(Box(0, 0, 4, 4));
        face.SetMaps(side, side, 0);
        face.bytes[index] = 0x40;
        std::ranges::fill(face.uv2, uv_vtx{10 * kOne, 6 * kOne});
        face.Draw(kAddMap8, canvas);
        EXPECT_EQ(canvas.Pixel(1, 1), 0x404041U) << side;
    }
}

TEST(Textures, WithoutTexelsNothingIsDrawn) {
    Canvas canvas(16, 16);
    // no_map is copied before the texels are taken away, so it keeps its texture and lacks just
    // the second map.
    Face no_texture(Box(0, 0, 4, 4)), no_map = no_texture;
    no_texture.texture.pixels = std::vector<pixel_t>();
    no_map.SetMaps(0, 0, 0);
    for (int converter = kPersp; converter <= kScreen; ++converter)
        no_texture.Draw(converter, canvas);
    for (int converter = kAddMap8; converter <= kShadowMap; ++converter)
        no_map.Draw(converter, canvas);
    EXPECT_THAT(canvas.frame.pixels, Each(0));
}

TEST(Converters, ReportWhatTheyRefuse) {
    for (int converter = kPersp; converter < kConverters; ++converter) {
        const bool small = converter >= kFlatZ;
        const char* name = converter == kAff ? "QzDrawPolyAff" : "QzDrawPoly";
        Canvas canvas(16, 16);
        span_params.flat_z0 = 1600;
        Outline outline = Box(0, 0, 4, 4);
        // Repeats the last corner, which changes the count but not the shape: 51 corners are one
        // too many for most converters, 11 for the last two.
        outline.resize(small ? 11 : 51, outline.back());
        testing::internal::CaptureStdout();
        Face(outline).Draw(converter, canvas);
        // The second polygon has a valid count but lies far below the canvas; it is the one that
        // draws the "strange error" line. The last two converters refuse both polygons without a
        // word.
        Face(Box(0, 10000, 4, 10004)).Draw(converter, canvas);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  small ? ""
                        : Format("TRI-Exception: [Wrong number of vertexes in %s!]\a\n"
                                 "TRI-Exception: [strange error in %s, find first]\a\n",
                                 name, name)
                              .c_str());
        EXPECT_EQ(TakeConsoleReveals(), 0) << "the drawing goes on, with its sound and screen";
        EXPECT_TRUE(canvas.frame == Picture(16, 16) && canvas.Depth(1, 1) == 0);

        // One corner fewer is exactly the limit, 50 or 10, and has to be drawn.
        outline.pop_back();
        Face(outline).AtDepth(converter, 1000).Draw(converter, canvas);
        EXPECT_FALSE(canvas.frame == Picture(16, 16) && canvas.Depth(1, 1) == 0) << converter;
    }
}

// The sanitizers are the judges.
TEST(Converters, HostilePolygonsStayInsideTheirBuffers) {
    // Besides infinities and NaN the list holds 2 to the 31st, which no longer fits in an int, the
    // largest float below it, and a denormal number.
    constexpr float kWild[] = {std::numeric_limits<float>::quiet_NaN(),
                               kInfinity,
                               3e38f,
                               0x1p31f,
                               0x1p31f - 128,
                               16384,
                               9999,
                               1e-40f,
                               0};
    constexpr int kSides[] = {1, 2, 3, 4, 16, 100, 128, 256};
    std::mt19937 random(4);
    const auto side = [&] { return kSides[random() % std::size(kSides)]; };
    for (int round = 0; round < 1500; ++round) {
        const auto number = [&](float range) {
            const float sign = random() % 2 ? 1 : -1;
            // Wild values come in each third round, and there for about one number in six, so that
            // many polygons still get past the first checks.
            if (round % 3 == 0 && random() % 6 == 0)
                return sign * kWild[random() % std::size(kWild)];
            return sign * range * (random() % 4096) / 4096;
        };
        Canvas canvas(round % 2 ? 40 : 7, round % 4 ? 24 : 5);
        Face face(Outline(3 + random() % (round % 7 ? 4 : 48)));
        face.texture = Picture(side(), side());
        face.SetMaps(side(), side(), 1);
        // Each fifth round makes the polygon almost flat, where dividing by its height gives
        // enormous steps.
        const float height = round % 5 ? 30 : 1e-6f;
        for (size_t i = 0; i < face.xy.size(); ++i) {
            face.xy[i] = {number(45), number(height)};
            face.uv[i] = {number(1e8f), number(1e8f)}, face.uv2[i] = {number(1e8f), number(1e8f)};
            face.w[i] = number(3e9f), face.w2[i] = number(3e9f);
        }
        for (int converter = kPersp; converter < kConverters; ++converter) {
            // The farthest possible depth hides nothing, so converters that test depths go on to
            // write their pixels.
            std::ranges::fill(canvas.depths, INT16_MIN);
            face.Draw(converter, canvas);
        }
    }
}

} // namespace
