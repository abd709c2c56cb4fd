#include "qzlib/bsp/surface.h"

#include <cstring>
#include <random>

#include "qzlib/bsp/brightmap.h"
#include "qzlib/bsp/map.h"
#include "tests/support/support.h"

using testing::ElementsAre;

namespace {

constexpr int kHeapBytes = 1 << 20;
// Every entry of the test's brightmap is its own index, level x 256 + texel, with a mark above, so
// that a pixel says which level and texel made it and no pixel is 0.
constexpr pixel_t kMark = 0x01000000;

int Level(pixel_t pixel) { return pixel >> 8 & 0xFF; }

int Mod(int v, int m) { return (v % m + m) % m; }

std::vector<uint8_t> Noise(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

struct Face {
    int w, h, mip;
    int texw = 64, texh = 64, smin = 0, tmin = 0;
};

class Surface : public InScratchFolder {
protected:
    Surface() {
        EXPECT_TRUE(InitCache(&block_cache, kHeapBytes));
        brightmap = Block<pixel_t>(kLightLevels * kPaletteColours);
        for (int i = 0; i < kLightLevels * kPaletteColours; ++i)
            brightmap[i] = kMark | i;
    }
    ~Surface() override {
        FreeCache(&block_cache);
        brightmap = {};
        bsp.tex_cache = {};
    }

    // Samples and texture are made to measure, so that any read beyond them is caught.
    bool Build(const Face& face, bool lit = true, uint8_t level = 0, texcache_t* into = nullptr) {
        const int cell = CellOf(face.mip);
        samples =
            lit ? Noise(face.w / cell * (face.h / cell), face.w + face.h) : std::vector<uint8_t>();
        texture = Noise(face.texw * face.texh, face.texw);
        return RenderTexture(face.w, face.h, lit ? samples.data() : nullptr, texture.data(),
                             face.texw, face.texh, face.mip, into ? into : &entry, face.smin,
                             face.tmin, level);
    }

    pixel_t At(int x, int y) const { return entry.pixels[y * entry.width + x]; }

    // The bilinear blend of the corner samples, truncated, with the last sample column and row
    // standing in for those beyond the face; texture coordinates wrap by true remainders.
    pixel_t Expected(const Face& face, int x, int y, uint8_t level) const {
        const int texel =
            texture[Mod(face.tmin + y, face.texh) * face.texw + Mod(face.smin + x, face.texw)];
        if (!samples.empty()) {
            const int c = CellOf(face.mip), lw = face.w / c, lh = face.h / c;
            const int i = x / c, j = y / c, p = x % c, q = y % c;
            const auto at = [&](int si, int sj) {
                return samples[std::min(sj, lh - 1) * lw + std::min(si, lw - 1)];
            };
            level = (at(i, j) * (c - p) * (c - q) + at(i + 1, j) * p * (c - q) +
                     at(i, j + 1) * (c - p) * q + at(i + 1, j + 1) * p * q) /
                    (c * c);
        }
        return kMark | level << 8 | texel;
    }

    void ExpectFace(const Face& face, uint8_t level = 0) const {
        ASSERT_NE(entry.pixels, nullptr);
        for (int y = 0; y < face.h; ++y)
            for (int x = 0; x < face.w; ++x)
                ASSERT_EQ(At(x, y), Expected(face, x, y, level)) << x << ", " << y;
    }

    std::vector<uint8_t> samples, texture;
    texcache_t entry;
};

TEST_F(Surface, SidesRiseToPowersOfTwo) {
    for (const auto& [n, size] :
         {std::pair{2, 2}, {3, 4}, {16, 16}, {17, 32}, {48, 64}, {2049, 4096}, {4096, 4096}})
        EXPECT_EQ(TexSizePow2(n), size) << n;
    EXPECT_EQ(TexSizePow2(4097), 0);
    EXPECT_EQ(TexSizePow2(1), 0);
    EXPECT_EQ(TexSizePow2(-8), 0);
    EXPECT_THAT(TakeReports(), ElementsAre("EXCEPTION:\n  [Too big texture: 4097]  sorry...",
                                           "EXCEPTION:\n  [Too little texture!]  sorry...",
                                           "EXCEPTION:\n  [Too little texture!]  sorry..."));
}

// Five by three cells, with interior cells, corner cells and both clamped edges, at every level.
TEST_F(Surface, EveryMipBlendsTheFourCornersOfEachCell) {
    for (int mip = 0; mip < kMipLevels; ++mip) {
        SCOPED_TRACE(mip);
        const int c = CellOf(mip);
        const Face face{.w = 5 * c, .h = 3 * c, .mip = mip, .smin = 7 - 3 * c, .tmin = 2 * c + 5};
        ASSERT_TRUE(Build(face));
        EXPECT_EQ(entry.width, TexSizePow2(5 * c));
        EXPECT_EQ(entry.height, TexSizePow2(3 * c));
        ASSERT_NO_FATAL_FAILURE(ExpectFace(face));
    }
}

TEST_F(Surface, LevelsWorkedByHand) {
    texture = std::vector<uint8_t>(16 * 16);
    const auto levels = [&](int y, int x0, int count) {
        std::vector<int> row;
        for (int x = x0; x < x0 + count; ++x)
            row.push_back(Level(At(x, y)));
        return row;
    };

    // a = 0, b = 160, and one cell row: e and f are a and b again, so every row is the first.
    samples = {0, 160};
    ASSERT_TRUE(RenderTexture(32, 16, samples.data(), texture.data(), 16, 16, 0, &entry, 0, 0, 0));
    for (int y = 0; y < 16; ++y) {
        EXPECT_THAT(levels(y, 0, 16), ElementsAre(0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110,
                                                  120, 130, 140, 150));
        EXPECT_THAT(levels(y, 16, 16), testing::Each(160)) << "the last cell's b is its own a";
    }

    // Cells of 8: the right column takes b = a and f = e, the bottom row e = a and f = b.
    samples = {0, 80, 160, 240};
    ASSERT_TRUE(RenderTexture(16, 16, samples.data(), texture.data(), 16, 16, 1, &entry, 0, 0, 0));
    for (int q = 0; q < 8; ++q) {
        EXPECT_THAT(levels(q, 8, 8), testing::Each(80 + 20 * q)) << q;
        EXPECT_THAT(levels(8 + q, 0, 8), ElementsAre(160, 170, 180, 190, 200, 210, 220, 230)) << q;
        EXPECT_THAT(levels(8 + q, 8, 8), testing::Each(240)) << q;
    }
    EXPECT_THAT(levels(4, 0, 8), ElementsAre(80, 90, 100, 110, 120, 130, 140, 150));

    // Equal corners make one brightmap row.
    samples = std::vector<uint8_t>(4 * 4, 40);
    ASSERT_TRUE(RenderTexture(16, 16, samples.data(), texture.data(), 16, 16, 2, &entry, 0, 0, 0));
    for (int y = 0; y < 16; ++y)
        EXPECT_THAT(levels(y, 0, 16), testing::Each(40)) << y;
}

TEST_F(Surface, FacesWithoutSamplesTakeTheirOneLevel) {
    const Face face{.w = 48, .h = 32, .mip = 0, .texw = 24, .texh = 40, .smin = -5, .tmin = 33};
    ASSERT_TRUE(Build(face, false, 255));
    ASSERT_NO_FATAL_FAILURE(ExpectFace(face, 255));
}

// Cells that cross the texture's edge, textures smaller than a cell, odd sides, coordinates far
// below 0 and beyond the side.
TEST_F(Surface, TexturesOfAnySideTile) {
    const Face faces[] = {
        {.w = 48, .h = 32, .mip = 0, .texw = 64, .texh = 64, .smin = -16, .tmin = 0},
        {.w = 80, .h = 48, .mip = 0, .texw = 48, .texh = 80, .smin = 40, .tmin = -24},
        {.w = 64, .h = 32, .mip = 0, .texw = 24, .texh = 40, .smin = 0, .tmin = 0},
        {.w = 40, .h = 24, .mip = 1, .texw = 2, .texh = 2, .smin = -3, .tmin = 7},
        {.w = 20, .h = 12, .mip = 2, .texw = 3, .texh = 5, .smin = 1, .tmin = -1},
        {.w = 64, .h = 48, .mip = 0, .texw = 512, .texh = 512, .smin = -1000, .tmin = 1000},
        {.w = 16, .h = 16, .mip = 3, .texw = 512, .texh = 2, .smin = 510, .tmin = -513},
    };
    for (const Face& face : faces) {
        SCOPED_TRACE(testing::Message() << face.texw << " x " << face.texh);
        ASSERT_TRUE(Build(face));
        ASSERT_NO_FATAL_FAILURE(ExpectFace(face));
    }
    ASSERT_TRUE(Build(faces[0]));
    EXPECT_EQ(At(0, 0) & 0xFF, texture[48]);
}

// The converters wrap rows modulo H and columns modulo W: every row up to H - 1 is there, and
// shows the nearer edge of the face across the wrap.
TEST_F(Surface, PaddingRepeatsTheNearestEdge) {
    const struct {
        Face face;
        int width, height;
        int first_of_row_0; // below it, the rows from h on show row h - 1
    } cases[] = {
        {{.w = 48, .h = 32, .mip = 0}, 64, 32, 33},     {{.w = 64, .h = 24, .mip = 1}, 64, 32, 28},
        {{.w = 16, .h = 80, .mip = 0}, 16, 128, 104},   {{.w = 6, .h = 6, .mip = 3}, 8, 8, 7},
        {{.w = 4096, .h = 16, .mip = 0}, 4096, 16, 17},
    };
    for (const auto& [face, width, height, first_of_row_0] : cases) {
        SCOPED_TRACE(testing::Message() << face.w << " x " << face.h);
        FreeCache(&block_cache);
        ASSERT_TRUE(InitCache(&block_cache, kHeapBytes));
        entry = {};
        ASSERT_TRUE(Build(face));
        ASSERT_EQ(entry.width, width);
        ASSERT_EQ(entry.height, height);
        const int rows = std::max(face.h + 2, height + 1); // row -1 included
        const cache_el_t& element = block_cache.elements[entry.element];
        uint8_t* const block = block_cache.heap + element.offset;
        EXPECT_EQ(element.length, width * rows * 4);
        EXPECT_EQ(reinterpret_cast<uint8_t*>(entry.pixels), block + width * 4);

        const auto source = [&](int y) {
            return y < 0 ? 0 : y < face.h ? y : y < first_of_row_0 ? face.h - 1 : 0;
        };
        for (int y = -1; y < rows - 1; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(At(x, y), At(x < face.w ? x : 0, source(y))) << x << ", " << y;
        ASSERT_NO_FATAL_FAILURE(ExpectFace(face));

        // Nothing outside the block was written.
        const auto zero = [](uint8_t byte) { return byte == 0; };
        EXPECT_TRUE(std::all_of(block_cache.heap, block, zero));
        EXPECT_TRUE(std::all_of(block + element.length, block_cache.heap + kHeapBytes, zero));
    }
}

// Each bad call is made on an entry that has a surface, which it loses; nothing is written.
TEST_F(Surface, BadCallsAreReportedAndBuildNothing) {
    const struct {
        Face face;
        bool no_texture;
        std::vector<std::string> reports;
    } cases[] = {
        {{.w = 16, .h = 16, .mip = 0, .texw = 1}, false, {"wrong tex-size! 1 - 64"}},
        {{.w = 16, .h = 16, .mip = 0, .texw = 513}, false, {"wrong tex-size! 513 - 64"}},
        {{.w = 16, .h = 16, .mip = 0, .texh = 1}, false, {"wrong tex-size! 64 - 1"}},
        {{.w = 16, .h = 16, .mip = 0, .texh = 513}, false, {"wrong tex-size! 64 - 513"}},
        {{.w = 16, .h = 16, .mip = 0}, true, {"tex is null!"}},
        {{.w = 0, .h = 16, .mip = 0}, false, {"w/h <= 0 in RenderTexture!"}},
        {{.w = 16, .h = -16, .mip = 0}, false, {"w/h <= 0 in RenderTexture!"}},
        {{.w = 4097, .h = 16, .mip = 0}, false, {"Too big texture: 4097"}},
        {{.w = 16, .h = 1, .mip = 0}, false, {"Too little texture!"}},
        {{.w = 16, .h = 16, .mip = 4}, false, {"illegal mip-level!"}},
        {{.w = 16, .h = 16, .mip = -1}, false, {"illegal mip-level!"}},
        {{.w = 4096, .h = 64, .mip = 0},
         false,
         {"Block freed twice! (or cache full)", "Ouf of mem! (RenderTexture)"}},
    };
    const std::vector<uint8_t> spare(16 * 16), blank(64 * 64);
    for (const auto& [face, no_texture, reports] : cases) {
        SCOPED_TRACE(reports[0]);
        ASSERT_TRUE(Build({.w = 32, .h = 32, .mip = 0}));
        const std::vector<uint8_t> before(block_cache.heap, block_cache.heap + kHeapBytes);
        EXPECT_FALSE(RenderTexture(face.w, face.h, spare.data(),
                                   no_texture ? nullptr : blank.data(), face.texw, face.texh,
                                   face.mip, &entry, 0, 0, 0));
        EXPECT_EQ(entry.pixels, nullptr);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), block_cache.heap));
        std::vector<std::string> expected;
        for (const std::string& text : reports)
            expected.push_back("EXCEPTION:\n  [" + text + "]  sorry...");
        EXPECT_EQ(TakeReports(), expected);
    }
}

// A face that the dynamic light rebuilds gets a block each time; the ring's eviction of an older
// one leaves its present surface alone.
TEST_F(Surface, ARebuiltSurfaceOutlivesItsOldBlock) {
    bsp.tex_cache = Block<texcache_t>(8);
    const Face face{.w = 32, .h = 16, .mip = 1}; // 32 x 18 rows of 4 bytes: 2304
    FreeCache(&block_cache);
    ASSERT_TRUE(InitCache(&block_cache, 2 * 2304 + 1000));
    ASSERT_TRUE(Build(face, true, 0, &bsp.tex_cache[1]));
    ASSERT_TRUE(Build(face, true, 0, &bsp.tex_cache[1]));
    const pixel_t* const rebuilt = bsp.tex_cache[1].pixels;

    // 16 x 18 x 4 = 1152 bytes do not fit the 1000 left: the first block goes.
    ASSERT_TRUE(Build({.w = 16, .h = 16, .mip = 2}, false, 9, &bsp.tex_cache[6]));
    ASSERT_EQ(block_cache.elements[bsp.tex_cache[6].element].offset, 2 * 2304 + 1000 - 1152);
    EXPECT_EQ(bsp.tex_cache[1].pixels, rebuilt);
    testing::internal::CaptureStdout();
    DumpTexCache();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "face 0, mip 1:  w = 32, h = 16\nface 1, mip 2:  w = 16, h = 16\n");

    const pixel_t* const last = bsp.tex_cache[6].pixels;
    DelTex(6);
    EXPECT_EQ(bsp.tex_cache[6].pixels, nullptr);
    ASSERT_TRUE(Build({.w = 16, .h = 16, .mip = 2}, false, 9, &bsp.tex_cache[6]));
    EXPECT_EQ(bsp.tex_cache[6].pixels, last);
}

} // namespace
