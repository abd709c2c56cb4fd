/*
 * Checks bump mapping first on the bare shading routine, with one texel and a table of expected
 * shades, then on whole scenes. The scene tests call Build, which writes the two textures and
 * loads a model with its bump object, then Render, and look at the tables, the lit texture or the
 * frame.
 */
#include "qzlib/3d/bump.h"

#include <set>

#include "qzlib/3d/textures.h"
#include "tests/3d/charts.h"
#include "tests/3d/stage.h"

namespace {

constexpr int kSide = 128;
constexpr Material kRelief{"white", face::kHidden, "heights", kSide, kSide};

// The mask keeps a negative low half from filling the high one: Pair(3, -1) is 0xFFFF0003.
constexpr uint32_t Pair(int low, int high) {
    return (low & 0xFFFF) | static_cast<uint32_t>(high) << 16;
}

class Bump : public Stage {
protected:
    const bump_t& Build(const Model& model, const Picture& heights) {
        WriteBlob("white.bmp", EncodeBmp24(Picture(kSide, kSide, 0xFFFFFF)));
        WriteBlob("heights.bmp", EncodeBmp8(heights));
        SceneBuilder builder;
        // The inner Add runs first, so the model is object 0 and the bump object 1, the index used
        // below.
        builder.Add(bump_t{builder.Add(model)});
        if (!Load(builder)) throw std::runtime_error("the scene does not load");
        return *scene.objects[1].As<bump_t>();
    }

    // A unit a texel.
    static Model Wall() { return Sheet({-64, 64, 100}, {128, 0, 0}, {0, -128, 0}, kRelief); }
};

TEST(BumpShading, ATexelIsBrightestWhereItsSlopeAndNormalPointAtTheLight) {
    // Normal and slope add up to the offset at which a texel faces the light: -10 - 20 = -30 and
    // 70 - 20 = 50 give the same 3 as no offset at all. A normal of 129 still counts, 130 gives
    // 255, and 0x80008000 leaves the texel unwritten.
    const struct {
        int x, y; // from the light
        uint32_t normal, slope;
        int shade;
    } cases[] = {
        {0, 0, 0, 0, 3},
        {10, 0, 0, 0, 23}, // 117 + 127 / 2
        {0, -10, 0, 0, 23},
        {20, 40, 0, 0, 103}, // 87 + 107 / 2
        {127, 0, 0, 0, 255},
        {-30, 50, Pair(-10, 70), Pair(-20, -20), 3}, // no carry between the halves
        {129, 0, Pair(129, 0), 0, 3},
        {130, 0, Pair(130, 0), 0, 255},
        {0, -130, Pair(0, -130), 0, 255},
        {0, 0, 0x80008000, 0, 42},
    };
    for (const auto& c : cases) {
        std::array<uint8_t, 4> shade{42, 42, 42, 42};
        const uint32_t normals[4]{c.normal}, slopes[4]{c.slope};
        // The tested texel is the origin, so the light's place is the texel's offset with its
        // signs turned. The 42s reveal a write to any other texel.
        BumpShade(shade.data(), -c.x, -c.y, normals, slopes, 2, 2);
        EXPECT_THAT(shade, testing::ElementsAre(c.shade, 42, 42, 42)) << c.x << ' ' << c.y;
    }
}

TEST_F(Bump, SlopesComeFromTheHeightMapAndOffsetsFromTheNormals) {
    // Turned about y: its normal is (0.6, 0, 0.8).
    const bump_t& bump =
        Build(Sheet({-40, 50, 130}, {80, 0, -60}, {0, -100, 0}, kRelief),
              Painted(kSide, [](int row, int column) { return (200 + 3 * column - row) & 255; }));
    // The height here is 210, with 213 to the right and 209 below.
    EXPECT_EQ(bump.bump_gradient[5 * kSide + 5], Pair(3, -1));
    EXPECT_EQ(bump.bump_offsets[0], Pair(-166, -166));
    EXPECT_EQ(bump.bump_offsets[kSide - 1], Pair(163, -166));

    Render();
    // The sheet is flat, so both triangles must yield the same normal.
    for (const int texel : {20 * kSide + 100, 100 * kSide + 20}) // one in each triangle
        EXPECT_EQ(bump.bump_normals[texel], Pair(0, 98));        // row 102 of the table
    EXPECT_EQ(raster_width, kWidth);
}

// The light keeps its place from scene to scene, so this may start anywhere on its way.
TEST_F(Bump, TheLitSpotShowsOnTheFacesAndBouncesBetweenTheEdges) {
    const bump_t& bump = Build(Wall(), Picture(kSide, kSide));
    // Fetched once and read after every Render, so the texture must stay where it is.
    const pixel_t* lit = textures[bump.lit_slot].pixels();
    const auto spot = [&] {
        // 0xFC is 252, or 255 less the 3 expected at the light. The quotient is the row and the
        // remainder the column; if no texel matches, the row is 128, which counts as outside.
        return std::div(static_cast<int>(std::find(lit, lit + kSide * kSide, 0xFCFCFCU) - lit),
                        kSide);
    };
    // Steps near an edge may include a bounce, so they are left out. The zero start of `before` is
    // outside too, which skips the first frame.
    const auto inside = [](std::div_t p) {
        return std::min(p.quot, p.rem) > 4 && std::max(p.quot, p.rem) < kSide - 4;
    };
    std::set<int> across, down;
    std::div_t before{};
    // At 2 texels a frame across and 1 down, 256 frames cover the side often enough to see both
    // directions from any start.
    for (int i = 0; i < 2 * kSide; ++i) {
        const Picture frame = Render();
        const std::div_t now = spot();
        if (inside(before) && inside(now)) {
            across.insert(now.rem - before.rem);
            down.insert(now.quot - before.quot);
            // The wall begins at x = -64 and y = 64, so the centre of column 0 is at -63.5 and
            // that of row 0 at 63.5.
            EXPECT_GE(Seen(frame, {now.rem - 63.5f, 63.5f - now.quot, 100}), 0xF8F8F8U);
        }
        before = now;
    }
    EXPECT_THAT(across, testing::ElementsAre(-2, 2));
    EXPECT_THAT(down, testing::ElementsAre(-1, 1));
    EXPECT_EQ(lit[kSide * kSide - 1], 0xFFFFFFU);
}

TEST_F(Bump, HeightMapsOfAnySizeAreSafe) {
    // Each size is smaller than kSide in at least one direction, and two are larger in the other.
    for (const auto& [width, height] : {std::pair{1, 1}, {3, 50}, {256, 4}, {4, 256}}) {
        Build(Wall(), Picture(width, height, 9));
        Render();
        EXPECT_EQ(raster_height, kHeight);
    }
}

TEST_F(Bump, StudsStandOutOnAWallAndABall) {
    const Picture studs = Painted(kSide, [](int row, int column) {
        // Measured from the middle of a 16 by 16 cell. The height falls from 250 to 34 at r = 6
        // and is 0 from about 6.5, which leaves flat ground between studs.
        const double r = std::hypot(row % 16 - 8, column % 16 - 8);
        return static_cast<int>(std::max(250 - 6 * r * r, 0.0));
    });
    Build(Wall(), studs);
    const Picture wall = Render();
    SavePng("3d_bump_wall", wall);
    Build(Wall(), Picture(kSide, kSide));
    const Picture flat = Render();
    // Between the studs the wall is lit as a flat one is, a step of the light apart.
    EXPECT_NEAR(Blue(Seen(wall, {0.5f, -0.5f, 100})), Blue(Seen(flat, {0.5f, -0.5f, 100})), 8);
    int changed = 0;
    // y = -8.5 is row 72, which runs through the middle of a row of studs; over 30 of the 120
    // samples must differ from the flat wall.
    for (float x = -60; x < 60; ++x)
        changed +=
            std::abs(Blue(Seen(wall, {x, -8.5f, 100})) - Blue(Seen(flat, {x, -8.5f, 100}))) > 8;
    EXPECT_GT(changed, 30);

    // The ball's picture is only saved, not compared; a scene that fails to load would still
    // throw.
    Build(Sphere({0, 0, 100}, 50, 32, kRelief), studs);
    SavePng("3d_bump_ball", Render());
}

} // namespace
