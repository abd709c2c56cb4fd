/*
 * Renders small scenes in which a slab, box or ball stands between a light and a grey floor or
 * wall, and checks where the frame turns dark. Texel shadows darken the receiver's own texture
 * while a frame is drawn, so their tests also examine that texture afterwards; map shadows need a
 * zshadow_t in the scene and pass through a mask. Each test fills a SceneBuilder, hands it to
 * Load, draws with Look or Render and samples with Seen, which depends on the camera of the latest
 * render.
 */
#include <numbers>

#include <unistd.h>

#include "qzlib/3d/textures.h"
#include "qzlib/3d/zshadows.h"
#include "tests/3d/stage.h"

namespace {

// Half of 0xC0 is 0x60. The map shadow's grey differs from that, so a sample also tells which kind
// of shadow darkened it.
constexpr pixel_t kLit = 0xC0C0C0, kHalved = 0x606060, kMapShadow = 0x5A5A5A;

class Shadows : public Stage {
protected:
    Shadows() {
        WriteBlob("floor.bmp", EncodeBmp24(Picture(256, 128, kLit)));
        WriteBlob("red.bmp", EncodeBmp24(Picture(4, 4, 0xFF0000)));
    }

    static Model Floor(uint32_t flags, int cells) {
        return Sheet({-100, 0, 100}, {200, 0, 0}, {0, 0, -200}, {"floor", flags, "", 256, 128},
                     cells);
    }
    static Model Slab(vec3_t centre, uint32_t flags) {
        return Box(centre, {10, 0.5f, 10}, {"red", flags});
    }

    // No light is in its sight, and no slab hides a shadow.
    Picture Look(float t = 0) { return Render(LookAt({0, 90, -170}, {0, -30, 0}), t); }

    // The floor is dark just inside a square around (x, z), and lit just outside it.
    static void ExpectSquare(const Picture& frame, float x, float z, float half, pixel_t dark) {
        constexpr float kSlack = 3.5f;
        for (const vec3_t way : {vec3_t{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}) {
            SCOPED_TRACE(testing::Message() << "towards " << way.x << ", " << way.z);
            EXPECT_EQ(Seen(frame, vec3_t{x, 0, z} + way * (half - kSlack)), dark);
            EXPECT_EQ(Seen(frame, vec3_t{x, 0, z} + way * (half + kSlack)), kLit);
        }
    }

    static int Count(const Picture& frame, pixel_t colour) {
        return std::ranges::count_if(frame.pixels,
                                     [=](pixel_t p) { return (p & kChannelMask) == colour; });
    }

    // No channel mask is applied here, unlike in Count, so a change to any bit of a texel shows.
    static bool FloorIsPristine() {
        const texture_t& floor = textures[FindTexture("floor")];
        return std::count(floor.pixels(), floor.pixels() + floor.size(), kLit) == 256 * 128;
    }

    // Empty models use up a hundred object indices, so that whatever is added next gets a high
    // one.
    static void AddBystanders(SceneBuilder& builder) {
        for (int i = 0; i < 100; ++i)
            builder.Add(Model{});
    }
};

using TexelShadows = Shadows;

TEST_F(TexelShadows, FallFromTheLastSunAndDarkenOnce) {
    SceneBuilder builder;
    builder.Add(sun_t{{500, 900, 0}});
    builder.Add(Floor(face::kReceivesShadow, 3));
    AddBystanders(builder);
    // The last sun is 150 high and the slab 75, so distances from the sun double on the floor: x =
    // -60 + 2 * 40 = 20, z = 30 - 2 * 20 = -10, and the half side of 10 becomes 20.
    builder.Add(Slab({-20, 75, 10}, face::kCastsShadow));
    // Its shadow falls wholly within the slab's, so the floor at (20, -10) is covered twice and
    // must still be halved only once.
    builder.Add(Box({-20, 80, 10}, {4, 1, 4}, {"red", face::kCastsShadow}));
    builder.Add(sun_t{{-60, 150, 30}});
    ASSERT_TRUE(Load(builder));

    const Picture frame = Look();
    SavePng("3d_texel_shadow", frame);
    ExpectSquare(frame, 20, -10, 20, kHalved);
    EXPECT_EQ(Seen(frame, {20, 0, -10}), kHalved);
    EXPECT_TRUE(FloorIsPristine());

    const int backup = FindTexture("floor@");
    ASSERT_NE(backup, 0);
    // The scene holds the floor's reference, and dropping it must free the backup too. Stage's
    // destructor then frees the scene a second time.
    FreeScene(&scene);
    EXPECT_EQ(textures[backup].texels, nullptr);
}

TEST_F(TexelShadows, FallFromTheOriginWithoutASunAndOnAWallLevelWithIt) {
    SceneBuilder builder;
    builder.Add(Sheet({-100, 100, 200}, {200, 0, 0}, {0, -200, 0},
                      {"floor", face::kReceivesShadow, "", 256, 128}));
    // Seen from the origin, the box spans 0 to 20 in x and y at z = 100, which doubles to 0 to 40
    // on the wall at z = 200.
    builder.Add(Box({10, 10, 100}, {10, 10, 0.5f}, {"red", face::kCastsShadow}));
    ASSERT_TRUE(Load(builder));

    const Picture frame = Render(LookAt({-90, 0, 20}, {0, 0, 200}));
    for (const vec3_t p : {vec3_t{4, 4, 200}, {36, 4, 200}, {4, 36, 200}, {36, 36, 200}})
        EXPECT_EQ(Seen(frame, p), kHalved);
    for (const vec3_t p : {vec3_t{-4, 20, 200}, {44, 20, 200}, {20, -4, 200}, {20, 44, 200}})
        EXPECT_EQ(Seen(frame, p), kLit);
}

TEST_F(TexelShadows, NeedACasterBetweenSunAndFaceAndPairsThatSpanAnArea) {
    const Model floor = Floor(face::kReceivesShadow, 1);
    Model collinear = floor;
    // The three pairs lie on one line, as v grows by 2 for each 1 of u, so the face covers no area
    // of the texture.
    for (face_t& face : collinear.faces)
        face.uv = {{{10, 10}, {20, 30}, {40, 70}}};
    Model lone = Floor(face::kReceivesShadow | face::kCastsShadow, 1);
    lone.faces.pop_back();
    Model flipped = lone;
    std::swap(flipped.faces[0].uv[0], flipped.faces[0].uv[1]);
    const auto slab = [](float y) { return Slab({0, y, 0}, face::kCastsShadow); };
    // In order: a slab below the floor, one above the sun, one whose underside at 150 is level
    // with the sun, a mapping without area, a single face that could only shadow itself, the same
    // with its mapping mirrored, and a slab without the caster flag.
    const std::pair<Model, Model> cases[] = {
        {floor, slab(-20)}, {floor, slab(200)}, {floor, slab(150.5f)},        {collinear, slab(75)},
        {lone, {}},         {flipped, {}},      {floor, Slab({0, 75, 0}, 0)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        SceneBuilder builder;
        builder.Add(test.first);
        builder.Add(test.second);
        builder.Add(sun_t{{0, 150, 0}});
        ASSERT_TRUE(Load(builder));
        const Picture frame = Look();
        // Proves that the floor is in view; otherwise finding no shadow would mean nothing.
        EXPECT_GT(Count(frame, kLit), 10000);
        EXPECT_EQ(Count(frame, kHalved), 0);
        EXPECT_TRUE(FloorIsPristine());
    }
}

TEST_F(TexelShadows, LeaveNoTraceInTheTextureWhereverTheSunGoes) {
    SceneBuilder builder;
    builder.Add(Floor(face::kReceivesShadow, 4));
    builder.Add(Sphere({-30, 30, 0}, 25, 12, {"red", face::kCastsShadow}));
    builder.Add(Box({40, 20, 10}, {15, 20, 15}, {"red", face::kCastsShadow}));
    // The sun sinks from well above both casters to 39.9, just under the box's top at 40 and below
    // the ball's at 55, so parts of the casters end up higher than the light.
    builder.Animate(builder.Add(sun_t{}), {{0, {-200, 200, -90}}, {40, {150, 39.9f, -200}}});
    ASSERT_TRUE(Load(builder));
    SavePng("3d_texel_shadow_solids", Look(5));
    for (float t = 0; t <= 40; ++t) {
        EXPECT_GT(Count(Look(t), kHalved), 0) << t;
        ASSERT_TRUE(FloorIsPristine()) << t;
    }
}

TEST_F(TexelShadows, EndTheProgramWhenTheCacheHasNoRoomForTheBackup) {
    SceneBuilder builder;
    builder.Add(Floor(face::kReceivesShadow, 1));
    ASSERT_TRUE(Load(builder));
    const auto draw_with_full_cache = [&] {
        // EXPECT_EXIT matches only what the child writes to stderr, so stdout is pointed there as
        // well. The scene is loaded beforehand, since the floor needs a slot before the filler
        // takes the rest.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        while (CreateTexture("filler", 4, 4, 1)) {
        }
        Look();
    };
    EXPECT_EXIT(draw_with_full_cache(), testing::ExitedWithCode(1), "out of texs!\n");
}

using MapShadows = Shadows;

constexpr vec3_t kDownwards{-std::numbers::pi_v<float> / 2, 0, 0};

TEST_F(MapShadows, FollowAMovingCasterAndAMovingLightAtAnyIndex) {
    SceneBuilder builder;
    AddBystanders(builder);
    builder.Add(Floor(face::kZShadow, 16));
    const int slab = builder.Add(Slab({0, 75, 0}, face::kZShadow));
    const int light = builder.Add(zshadow_t{{{0, 150, 0}, kDownwards}});
    // Keys are added to the built position. At 20 the slab is at (-20, 75, 0) and the light at
    // (-30, 150, 20), which puts the centre at x = -30 + 2 * 10 = -10, z = 20 - 2 * 20 = -20.
    builder.Animate(slab, {{0, {10, 0, -5}}, {10, {-20, 0, 0}}, {20, {-20, 0, 0}}});
    builder.Animate(light, {{0, {}}, {10, {}}, {20, {-30, 0, 20}}});
    ASSERT_TRUE(Load(builder));

    SavePng("3d_map_shadow", Look());
    ExpectSquare(Look(), 20, -10, 20, kMapShadow);
    ExpectSquare(Look(10), -40, 0, 20, kMapShadow);
    ExpectSquare(Look(20), -10, -20, 20, kMapShadow);
    // Drawing must leave the projection set for the frame; Seen would sample the wrong pixels with
    // another focal.
    EXPECT_EQ(focal, kWidth / 2);
    EXPECT_EQ(raster_width, kWidth);
}

TEST_F(MapShadows, ASlantedLightThrowsThemAlongItsBeamAndLeavesOpenGroundClean) {
    const auto show = [&](const Model& caster) {
        SceneBuilder builder;
        builder.Add(Floor(face::kZShadow, 16));
        builder.Add(caster);
        // The beam drops at 45 degrees towards positive x. The slab is 80 along and 75 down from
        // the light, so its centre lands at -150 + 2 * 80 = 10.
        builder.Add(zshadow_t{{{-150, 150, 0}, {-0.785f, -1.571f, 0}}, 1.2f});
        EXPECT_TRUE(Load(builder));
        return Look();
    };
    ExpectSquare(show(Slab({-70, 75, 0}, face::kZShadow)), 10, 0, 20, kMapShadow);
    EXPECT_EQ(Count(show({}), kMapShadow), 0);
    SavePng("3d_map_shadow_ball", show(Sphere({-30, 40, 0}, 25, 16, {"red", face::kZShadow})));
}

TEST_F(MapShadows, TheMaskDimsWhatIsLitAndWithoutALightNothingIsDrawn) {
    SceneBuilder builder;
    builder.Add(Floor(face::kZShadow, 16));
    ASSERT_TRUE(Load(builder));
    EXPECT_EQ(Count(Look(), 0), kWidth * kHeight);

    // From here the beam's axis meets the floor at the origin, so the upper half of the mask falls
    // on z > 0 and the lower half on z < 0.
    builder.Add(zshadow_t{{{0, 150, -150}, {-0.785f, 0, 0}}});
    ASSERT_TRUE(Load(builder));
    std::fill_n(zsmask, kLightMapSide * kLightMapSide / 2, 0x10); // the upper half of the beam
    const Picture frame = Look();
    EXPECT_EQ(Seen(frame, {0, 0, 20}), kLit - 0x101010);
    EXPECT_EQ(Seen(frame, {0, 0, -20}), kLit);
}

} // namespace
