/*
 * Runs the pixel routines on small frames and compares the results with a plain formula worked one
 * pixel at a time, or with values worked by hand. PerByte is the shared reference for arithmetic
 * that saturates per channel, and the sprite and kernel cases pass it their own rule. Noise
 * pictures supply the input, and pixels around the worked area act as guards, since frames are
 * mostly compared whole. The global mmx selects a second path in the whole-frame routines and
 * AddSprite, whose results differ in the top byte or an odd last pixel, so those cases state both
 * outcomes.
 */
#include "qzlib/base/raster.h"

#include <cmath>
#include <numeric>

#include "qzlib/base/blend.h"
#include "qzlib/base/lanes.h"
#include "qzlib/base/screen.h"
#include "qzlib/base/simd.h"
#include "tests/support/support.h"

using testing::ElementsAre;

namespace {

using Raster = InScratchFolder;

// rule(a, b) clamped to a byte, for the low `bytes` bytes; the others are a's.
pixel_t PerByte(pixel_t a, pixel_t b, int bytes, auto rule) {
    for (int shift = 0; shift < 8 * bytes; shift += 8) {
        // The rule works on ints, so a sum above 255 or a difference below 0 survives until the
        // clamp instead of wrapping.
        const pixel_t byte = std::clamp(rule(int(a >> shift & 255), int(b >> shift & 255)), 0, 255);
        a = (a & ~(255U << shift)) | byte << shift;
    }
    return a;
}

TEST_F(Raster, ByteArithmeticSaturatesWithoutTouchingNeighbours) {
    for (pixel_t i = 0; i < 0x10000; ++i) {
        // Sixteen bits of i put every pair of byte values into each of the four positions. For i =
        // 0x1234, a is 0x34123412 and b is 0x12CB12CB, so neighbouring bytes carry different sums
        // and a carry leaking across would show.
        const pixel_t a = (i & 255) * 0x01000100 | (i >> 8) * 0x00010001;
        const pixel_t b = (i >> 8) * 0x01000100 | (255 - (i & 255)) * 0x00010001;
        ASSERT_EQ(AddBytes(a, b), PerByte(a, b, 4, std::plus()));
        ASSERT_EQ(SubBytes(a, b), PerByte(a, b, 4, std::minus()));
    }
}

template <class Lanes>
class Kernel : public testing::Test {};
using LaneTypes = testing::Types<MmxLanes, Sse2Lanes>;
// The empty last argument fills the macro's variadic part, where a name generator could stand.
TYPED_TEST_SUITE(Kernel, LaneTypes, );

TYPED_TEST(Kernel, MatchesItsFormulaAtEveryTailWidth) {
    using K = Kernels<TypeParam>;
    // Widths from 0 to 39 cover no pixels at all, tails alone, and whole vectors followed by each
    // possible tail.
    for (int n = 0; n < 40; ++n) {
        const Picture source = Noise(n + 1, 1, n);
        const auto check = [&](auto kernel, auto rule) {
            // One pixel more on either side of the n worked ones: the kernel starts at pixel 1, so
            // a write before the start or past the end changes a guard and fails the comparison.
            Picture actual = Noise(n + 2, 1, 100 + n);
            Picture expected = actual;
            for (int i = 0; i < n; ++i)
                expected.at(i + 1, 0) = PerByte(actual.at(i + 1, 0), source.at(i, 0), 4, rule);
            kernel(actual.data() + 1, source.data());
            EXPECT_EQ(actual.pixels, expected.pixels) << n;
        };
        check([=](auto d, auto s) { K::Add(d, s, n); }, std::plus());
        check([=](auto d, auto) { K::Brighten(d, n, 77); }, [](int d, int) { return d + 77; });
        check([=](auto d, auto) { K::Darken(d, n, 77); }, [](int d, int) { return d - 77; });
        check([=](auto d, auto s) { K::Average(d, s, n); },
              [](int d, int s) { return d / 2 + s / 2; });
        // An amount of 100 takes 100 from the source and 255 - 100 = 155 from the destination.
        // What is left is at most 155 + 100 = 255, so this sum cannot overflow a byte.
        check([=](auto d, auto s) { K::Fade(d, s, n, 100); },
              [](int d, int s) { return std::max(s - 100, 0) + std::max(d - 155, 0); });

        for (const int green_bits : {5, 6}) {
            // The extra word is a sentinel: it must still be 0xBEEF after n pixels are packed.
            std::vector<uint16_t> words(n + 1, 0xBEEF);
            K::Pack(words.data(), source.data(), n, green_bits);
            for (int i = 0; i < n; ++i) {
                const pixel_t p = source.at(i, 0);
                // Green keeps five bits in both formats. With 6 green bits the lowest of them, bit
                // 5, stays 0, so white packs to 0xFFDF; with 5 it packs to 0x7FFF.
                ASSERT_EQ(words[i], ((Red(p) / 8 * 32 + Green(p) / 8) << green_bits) + Blue(p) / 8);
            }
            EXPECT_EQ(words[n], 0xBEEF);
        }
    }
}

TEST_F(Raster, WholeFramesDifferByPathOnlyInTopByteAndOddPixel) {
    const auto apply = [](auto operation, int amount) {
        std::vector<pixel_t> frame(3, 0x40102030);
        operation(frame.data(), 3, amount);
        return frame;
    };
    // Channels 0x10, 0x20 and 0x30 less 30 give 0, 2 and 0x12, and the top byte keeps its 0x40.
    EXPECT_THAT(apply(DarkenBuffer, 30), testing::Each(0x40000212));
    EXPECT_THAT(apply(BrightenBuffer, 300), testing::Each(0x40FFFFFF));
    // A negative amount changes nothing; it does not darken.
    EXPECT_THAT(apply(BrightenBuffer, -1), testing::Each(0x40102030));
    mmx = true;
    // On this path the top byte is darkened too, 0x40 - 30 = 0x22, and of three pixels only the
    // first pair is worked.
    EXPECT_THAT(apply(DarkenBuffer, 30), ElementsAre(0x22000212, 0x22000212, 0x40102030));
    EXPECT_THAT(apply(BrightenBuffer, 1), ElementsAre(0x41112131, 0x41112131, 0x40102030));
}

// Each byte: dst / 2 + src / 2, each half rounded down. With `mmx` in pairs, so an odd last pixel
// stays.
TEST_F(Raster, AveragesHalveEveryByteAlone) {
    for (const bool path : {false, true}) {
        mmx = path;
        // The second byte pairs 1 with 1 and must give 0, where halving the sum would give 1. The
        // last byte gives 3 / 2 + 255 / 2 = 1 + 127 = 0x80.
        pixel_t dst[] = {0xFF01FE03, 0x80808080, 0x01020304};
        const pixel_t src[] = {0xFF0102FF, 0x7F7F7F7F, 0xFFFFFFFF};
        AverageBuffers(dst, src, 3);
        EXPECT_THAT(dst, ElementsAre(0xFE008080, 0x7F7F7F7F, path ? 0x01020304 : 0x7F808081))
            << path;
    }
}

// 'S' where the source is copied into a 5 x 3 frame, row by row.
TEST_F(Raster, ARectangleCopiesItsColumnsAndRowsUpToTheExclusiveEnds) {
    // The last three cases have an end equal to or before its start, in columns or rows, and must
    // copy nothing.
    const struct {
        int x0, y0, x1, y1;
        const char* copied;
    } cases[] = {
        {1, 0, 3, 2, ".SS.. .SS.. ....."}, {3, 2, 5, 3, "..... ..... ...SS"},
        {0, 0, 5, 3, "SSSSS SSSSS SSSSS"}, {2, 1, 2, 3, "..... ..... ....."},
        {4, 0, 1, 3, "..... ..... ....."}, {0, 2, 5, 1, "..... ..... ....."},
    };
    for (const auto& [x0, y0, x1, y1, copied] : cases) {
        const Picture src = Noise(5, 3, 1);
        Picture dst = Noise(5, 3, 2);
        const Picture before = dst;
        CopyRect(dst.data(), src.data(), 5, 0, x0, y0, x1, y1);
        // i + i / 5 steps over the blank after each row of five letters: pixel 7, in row 1 and
        // column 2, is character 8.
        for (size_t i = 0; i < dst.pixels.size(); ++i)
            EXPECT_EQ(dst.pixels[i], (copied[i + i / 5] == 'S' ? src : before).pixels[i])
                << x0 << " " << y0 << " " << x1 << " " << y1 << " at " << i;
    }
}

// Two rows of two columns, from rows of three source values into rows of four pixels: the skips,
// in bytes, step over the rest. Channels saturate and the top byte stays.
TEST_F(Raster, BlendLoopsStepOverTheirSkips) {
    constexpr pixel_t o = 0x80F01008; // and what is not worked stays so
    const uint8_t mask[] = {0, 30, 99, 200, 1, 77};
    const pixel_t pixels[] = {0x00102030, 0xFF0000C8, 0x12345678,
                              0x00FFFFFF, 0x00010203, 0x12345678};
    const struct {
        const char* loop;
        // Lambdas without captures convert to this pointer, so loops with different argument lists
        // share one table, each taking the mask or the pixels as its source.
        void (*blit)(pixel_t*, const uint8_t*, const pixel_t*);
        std::array<pixel_t, 8> expected;
    } cases[] = {
        {"BlitAdd",
         [](pixel_t* dst, const uint8_t*, const pixel_t* src) { BlitAdd(4, src, 2, 2, 8, dst); },
         {0x80FF3038, 0x80F010D0, o, o, 0x80FFFFFF, 0x80F1120B, o, o}},
        {"BlitMaskAdd",
         [](pixel_t* dst, const uint8_t* m, const pixel_t*) { BlitMaskAdd(1, m, 2, 2, 8, dst); },
         {o, 0x80FF2E26, o, o, 0x80FFD8D0, 0x80F11109, o, o}},
        {"BlitMaskSub",
         [](pixel_t* dst, const uint8_t* m, const pixel_t*) { BlitMaskSub(1, m, 2, 2, 8, dst); },
         {o, 0x80D20000, o, o, 0x80280000, 0x80EF0F07, o, o}},
    };
    for (const auto& [loop, blit, expected] : cases) {
        std::array<pixel_t, 8> frame;
        frame.fill(o);
        blit(frame.data(), mask, pixels);
        EXPECT_EQ(frame, expected) << loop;
    }

    // Red 20, green 10, blue 2 in 5-bit channels, each of which stops at 0 alone.
    const auto word = [](int r, int g, int b) {
        return static_cast<uint16_t>(r << 11 | g << 6 | b);
    };
    const uint8_t amounts[] = {0, 3, 99, 12, 25, 77};
    std::array<uint16_t, 8> words;
    words.fill(word(20, 10, 2));
    // Skips are in bytes here too: 1 passes over one amount, and 4 passes over two 16-bit words.
    BlitMaskSub16(1, amounts, 2, 2, 4, words.data());
    const uint16_t w = word(20, 10, 2);
    EXPECT_THAT(words, ElementsAre(w, word(17, 7, 0), w, w, word(8, 0, 0), 0, w, w));
}

TEST_F(Raster, SpritesClipOnEverySide) {
    const Picture sprite = Noise(9, 7, 1);
    // Each mask byte is the low byte of a sprite pixel, as the conversion to uint8_t cuts off the
    // rest.
    const std::vector<uint8_t> mask(sprite.pixels.begin(), sprite.pixels.end());
    const auto check = [&](auto draw, auto* source, auto rule) {
        // For a sprite 7 rows high on a frame of 5, -7 and 5 lie just outside, while -6 and 4
        // leave one row visible. The columns below follow the same pattern, and the int limits
        // catch overflow in the clipping sums.
        for (const int y : {INT_MIN, -7, -6, -1, 0, 4, 5, INT_MAX}) {
            for (const int x : {INT_MIN, -9, -8, -2, 0, 5, 6, INT_MAX}) {
                Picture actual = Noise(6, 5, 2);
                Picture expected = actual;
                for (int64_t i = 0; i < 6 * 5; ++i) {
                    // Must be 64 bits wide: 0 - INT_MIN is 2147483648, which an int cannot hold.
                    const int64_t u = i % 6 - x;
                    const int64_t v = i / 6 - y;
                    if (u >= 0 && u < 9 && v >= 0 && v < 7)
                        expected.pixels[i] = rule(expected.pixels[i], source[v * 9 + u]);
                }
                draw(actual.data(), 6, 5, x, y, source, 9, 7);
                ASSERT_EQ(actual.pixels, expected.pixels) << x << ", " << y;
            }
        }
    };
    check(DrawSprite, sprite.data(), [](pixel_t, pixel_t s) { return s; });
    check(AddMaskSprite, mask.data(),
          [](pixel_t d, int m) { return PerByte(d, Grey(m), 3, std::plus()); });
    check(SubMaskSprite, mask.data(),
          [](pixel_t d, int m) { return PerByte(d, Grey(m), 3, std::minus()); });
    for (const bool path : {false, true}) {
        mmx = path;
        // The rule reads mmx when it is called: three bytes are added on the plain path, and all
        // four, top byte included, on the other.
        check(AddSprite, sprite.data(),
              [](pixel_t d, pixel_t s) { return PerByte(d, s, 3 + mmx, std::plus()); });
    }
}

TEST_F(Raster, AScaledSpriteStepsFromItsPhaseAndLeavesOutItsLastRow) {
    Picture sprite(4, 4);
    std::iota(sprite.pixels.begin(), sprite.pixels.end(), 1);
    const auto draw = [&](float x, float y, float scale) {
        Picture frame(6, 4);
        AddSpriteScaled(frame.data(), 6, 4, 0, x, y, sprite.data(), 4, 4, scale, scale);
        return frame.pixels;
    };
    using Rows = std::vector<pixel_t>;
    const auto rows = [](Rows a, const Rows& b, const Rows& c) {
        // The fourth frame row is blank in every case, so callers give only three.
        for (const Rows& row : {b, c, Rows(6)})
            a.insert(a.end(), row.begin(), row.end());
        return a;
    };
    EXPECT_EQ(draw(1, 0, 1), rows({0, 1, 2, 3, 4, 0}, {0, 5, 6, 7, 8, 0}, {0, 9, 10, 11, 12, 0}));
    // At half size each step crosses two texels, so columns 0 and 2 appear as 1 and 3. Of the two
    // rows the last is left out.
    EXPECT_EQ(draw(0, 0, 0.5f), rows({1, 3, 0, 0, 0, 0}, Rows(6), Rows(6)));
    // Frame column 0 is 4 pixels into the doubled sprite, hence texel 2, and row 0 is 2 pixels in,
    // hence texel row 1: value 7. The sprite reaches below the frame, yet frame row 3 stays blank,
    // so the row left out is the last one after clipping.
    EXPECT_EQ(draw(-4, -2, 2),
              rows({7, 7, 8, 8, 0, 0}, {7, 7, 8, 8, 0, 0}, {11, 11, 12, 12, 0, 0}));
    // Phase 0.75 of a frame pixel at a step of 0.8: texels 0.6, 1.4, 2.2.
    const Rows shifted = draw(0.25f, 0, 1.25f);
    // Cut to whole texels these are 0, 1 and 2. Starting at phase 0 would read 0, 0.8 and 1.6, and
    // so draw 1, 1, 2.
    EXPECT_THAT(std::span(shifted).first(3), ElementsAre(1, 2, 3));
}

TEST_F(Raster, AScaledSpriteSurvivesAnyFloats) {
    const Picture sprite(5, 3, 1);
    // The 16 values serve as x, y and scale in every combination, 4096 draws, with zero, negative,
    // infinite and NaN scales among them.
    const float values[] = {0,    -0.9f, 0.3f, 1,     -7.99f, 3.7f,     15.5f,     1e-9f,
                            1e5f, -1e5f, 2e8f, -1e9f, 1e30f,  INFINITY, -INFINITY, NAN};
    Picture frame(16, 12);
    for (const float x : values)
        for (const float y : values)
            for (const float scale : values)
                AddSpriteScaled(frame.data(), 16, 12, 0, x, y, sprite.data(), 5, 3, scale, scale);
    // The ends are exclusive: ink covers all 16 columns but stops before row 11, as the bottom row
    // is never drawn.
    EXPECT_EQ(FindInk(frame), (Ink{0, 0, 16, 11}));
}

TEST_F(Raster, MapsAndSixteenBitPixels) {
    const uint16_t map[] = {0, 8, 1600, 2040, 65535};
    std::vector<pixel_t> frame(5, 0x7F8080FF);
    SubMap16(frame.data(), map, 1, 5);
    // The results fit an amount of 256 less an eighth of the entry, that eighth being at most 255,
    // while entry 0 takes nothing. Entry 1600 gives 256 - 200 = 56, so 0x80 becomes 0x48.
    EXPECT_THAT(frame, ElementsAre(0x7F8080FF, 0x7F000000, 0x7F4848C7, 0x7F7F7FFE, 0x7F7F7FFE));
    AddMap16(frame.data(), map, 5, 1);
    EXPECT_EQ(frame[2], 0x7F8080FFU);

    uint16_t words[] = {31 << 11 | 20 << 6 | 1, 0xFFDF};
    const uint8_t three = 3;
    BlitMaskSub16(0, &three, 1, 1, 0, words);
    // Source and destination are the same buffer. The first word is 28, 17, 0 after the
    // subtraction, and each channel is halved alone and rounded down to 14, 8, 0.
    HalveBuffer16(words, words, 2);
    EXPECT_THAT(words, ElementsAre(14 << 11 | 8 << 6, 15 << 11 | 15 << 6 | 15));
}

TEST_F(Raster, BumpLightFollowsTheSlopeTowardsTheLight) {
    const pixel_t heights[] = {10, 14, 14, 13, 14, 14};
    std::vector<uint32_t> light(6, 0xAAAAAAAA);
    BumpLight(-3, -4, 2, 3, heights, light.data());
    // Only the low 16 bits of a light word are written, and the third word stays whole.
    EXPECT_THAT(std::span(light).first(3),
                ElementsAre(0xAAAA0000 + 126, 0xAAAA0000 + 118, 0xAAAAAAAA));
}

TEST_F(Raster, LinesTakeTheDiagonalOnATie) {
    // DrawLine is given no row width, so the global must match the pictures' 5 columns.
    scr_width = 5;
    const std::vector<std::pair<int, int>> points = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
    Picture flat(5, 5, 0xEE000000);
    Picture steep = flat, expected_flat = flat, expected_steep = flat;
    // The steep line is the flat one turned by a quarter, point a, b going to 4 - b, a, so both
    // directions are held to the same choice of pixels.
    for (const auto& [a, b] : points)
        expected_flat.at(a, b) = expected_steep.at(4 - b, a) = 0xEE010203;
    // The exact line is at 0.5 in column 1 and 1.5 in column 3, and both go to the further row as
    // counted from 0, 0, although the call starts at 4, 2.
    DrawLine(flat.data(), 4, 2, 0, 0, 1, 2, 3);
    DrawLine(steep.data(), 4, 0, 2, 4, 1, 2, 3);
    EXPECT_EQ(flat.pixels, expected_flat.pixels);
    EXPECT_EQ(steep.pixels, expected_steep.pixels);
}

} // namespace
