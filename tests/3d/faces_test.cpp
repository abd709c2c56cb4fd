/*
 * Renders small scenes of panes, boxes and balls and compares single pixels with colours worked
 * out by hand, which pins down what the face flags do. The fixture writes its bitmaps when it is
 * constructed, and materials name them without the extension. Show loads the models in the order
 * given, renders them and leaves them in `scene`, where a test can still read the mesh.
 */
#include "qzlib/3d/faces.h"

#include "tests/3d/charts.h"
#include "tests/3d/stage.h"

namespace {

using namespace face;

// Over kWall, kTint mixes to 0x706050, adds to 0xE0C0A0 and subtracts to 0x204060, so one pixel
// tells which operation ran.
constexpr pixel_t kWall = 0x808080;
constexpr pixel_t kTint = 0x604020;

class Faces : public Stage {
protected:
    Faces() {
        WriteBlob("chart.bmp", EncodeBmp24(Chart()));
        WriteBlob("black.bmp", EncodeBmp24(Picture(4, 4)));
        WriteBlob("wall.bmp", EncodeBmp24(Picture(4, 4, kWall)));
        WriteBlob("tint.bmp", EncodeBmp24(Picture(4, 4, kTint)));
        WriteBlob("bytes.bmp", EncodeBmp8(Picture(4, 4, 0x10)));
    }

    // Faces the camera. Its first triangle is the lower left one.
    static Model Pane(float x, float z, float half, const Material& material) {
        return Sheet({x - half, half, z}, {2 * half, 0, 0}, {0, -2 * half, 0}, material);
    }

    Picture Show(const std::vector<Model>& models) {
        SceneBuilder builder;
        for (const Model& model : models)
            builder.Add(model);
        EXPECT_TRUE(Load(builder));
        return Render();
    }
};

// The first two faces have cross products of 3 along z and 4 along x, so the vertices they share
// get (4, 0, 3) / 5 = (0.8, 0, 0.6). Vertex 4 has only a face without area and vertex 5 has none.
TEST_F(Faces, NormalsWeighFacesByAreaAndAreZeroWithoutAny) {
    Model model{{{0, 0, 0}, {3, 0, 0}, {0, 1, 0}, {0, 0, 4}, {7, 7, 7}, {9, 9, 9}}, {}};
    for (const Corners<int> corners : {Corners<int>{0, 1, 2}, {0, 2, 3}, {4, 4, 0}})
        model.faces.push_back({corners, {}, "", "", kEnvMapped, 0, 0});
    Show({model});
    const mesh_t* mesh = scene.objects[0].As<mesh_t>();
    const vec3_t expected[] = {{0.8f, 0, 0.6f}, {0, 0, 1}, {0.8f, 0, 0.6f}, {1, 0, 0}, {}, {}};
    for (int i = 0; i < 6; ++i)
        EXPECT_LT(Length(mesh->normals[i] - expected[i]), 1e-3f) << i;

    model.faces[0].flags |= kKeepNormals;
    Show({model});
    EXPECT_EQ(Length(scene.objects[0].As<mesh_t>()->normals[0]), 0);
}

// A normal's component n falls on texel 32 + 32 n: y gives row 32 + 8 = 40 and x gives column 32 -
// 16 = 16. With two maps, row and column change places for either map. Black adds nothing, so the
// chart can be read alone.
TEST_F(Faces, NormalsPickTexelsWithTheAxesExchangedOnTwoMapFaces) {
    // The normal there points into the ball: (-0.5, 0.25, 0.83).
    const vec3_t point{20, -10, 100 - 33.17f};
    const auto ball = [&](const Material& material) {
        return Show({Sphere({0, 0, 100}, 40, 32, material)});
    };
    const Picture mapped = ball({"chart", kEnvMapped});
    SavePng("3d_env_mapped", mapped);
    EXPECT_THAT(Seen(mapped, point), ChartAt(40, 16));
    EXPECT_THAT(Seen(ball({"chart", kEnvMapped | kTwoMaps, "black"}), point), ChartAt(16, 40));
    EXPECT_THAT(Seen(ball({"black", kTwoMaps | kAddMap32, "chart"}), point), ChartAt(16, 40));

    WriteBlob("gleam.bmp", EncodeBmp8(Painted(128, [](int row, int column) {
                  return std::max(255 - 7 * static_cast<int>(std::hypot(row - 80, column - 48)), 0);
              })));
    SavePng("3d_two_maps", ball({"chart", kTwoMaps, "gleam", 256, 128}));
}

TEST_F(Faces, FlagsSayHowASecondMapCombinesAndTheMapHowDeepItIs) {
    // Without a flag the map is added, as in 0x80 + 0x10 = 0x90. Where flags conflict, kSubMap8
    // wins over kAddMap32, and kAddMap32 over kSubMap32.
    const std::tuple<uint32_t, const char*, pixel_t> cases[] = {
        {0, "bytes", 0x909090},
        {kSubMap8, "bytes", 0x707070},
        {kAddMap32, "bytes", 0x909090},
        {kSubMap32, "bytes", 0x707070},
        {0, "tint", 0xE0C0A0},
        {kSubMap8, "tint", 0x204060},
        {kAddMap32, "tint", 0xE0C0A0},
        {kSubMap32, "tint", 0x204060},
        {kAddMap32 | kSubMap32, "tint", 0xE0C0A0},
        {kSubMap8 | kAddMap32, "tint", 0x204060},
        {kMirror, "bytes", 0x909090}, // and no mirror
    };
    for (const auto& [flags, map, expected] : cases)
        EXPECT_EQ(Seen(Show({Pane(0, 100, 20, {"wall", kTwoMaps | flags, map})}), {5, 0, 100}),
                  expected)
            << std::hex << flags << ' ' << map;
}

// A triangle that does not suit the mesh's pass is left out and shows kWall, as a plain one does
// after a half-transparent first face. An additive triangle that shows kTint had no wall beneath
// it yet. Mixed twice, red is (0x70 + 0x60) / 2 = 0x68.
TEST_F(Faces, TheFirstFaceDecidesWhichPassDrawsAMesh) {
    constexpr pixel_t kMixed = 0x706050, kAdded = 0xE0C0A0;
    // The wall comes later in the scene, so only a later pass can blend with it.
    const struct {
        uint32_t first, second;
        pixel_t first_shows, second_shows;
    } cases[] = {
        {kPlain, kAffine, kTint, kTint},
        {kHidden, kPlain, kWall, kWall},
        {kTargetOnly, kPlain, kWall, kWall},
        {kZShadow, kPlain, kWall, kWall},
        {kHalf, kPlain, kMixed, kWall},
        {kHalf, kAdditive, kMixed, kWall},
        {kAdditive, kAdditive, kAdded, kAdded},
        {kPlain, kHalf, kTint, kWall},
        {kPlain, kAdditive, kTint, kTint},
        {kHalf | kAdditive, kAdditive, 0x685038, kAdded}, // mixed twice
        {kUntextured | kTwoMaps, kPlain, kWall, kTint},
    };
    for (const auto& c : cases) {
        Model pane = Pane(0, 100, 20, {"tint", c.first});
        pane.faces[1].flags = c.second;
        const Picture frame = Show({Model{}, pane, Pane(0, 200, 90, {"wall"})});
        SCOPED_TRACE(testing::Message() << std::hex << c.first << ' ' << c.second);
        EXPECT_EQ(Seen(frame, {-10, -10, 100}), c.first_shows);
        EXPECT_EQ(Seen(frame, {10, 10, 100}), c.second_shows);
    }
}

TEST_F(Faces, TransparentFacesStayBehindSolidOnes) {
    const Picture frame =
        Show({Pane(-35, 100, 30, {"tint", kHalf}), Pane(35, 100, 30, {"tint", kAdditive}),
              Pane(0, 80, 12, {"wall"}), Pane(0, 200, 100, {"chart", 0, "", 128, 128})});
    SavePng("3d_transparent", frame);
    EXPECT_EQ(Seen(frame, {-10, 0, 100}), kWall);
    EXPECT_EQ(Seen(frame, {10, 0, 100}), kWall);
    // This line of sight reaches x = -120 at z = 200, past the chart's edge at -100, so the tint
    // is halved over black.
    EXPECT_EQ(Seen(frame, {-60, 0, 100}), 0x302010U);
    EXPECT_EQ(Seen(frame, {60, 0, 100}), kTint);
}

TEST_F(Faces, GlowLinesFollowTheEdgesWithOrWithoutTheFace) {
    const Picture frame = Show({Box({-40, -35, 120}, {20, 20, 20}, {"", kUntextured | kGlowEdges}),
                                Box({40, -35, 120}, {20, 20, 20}, {"tint", kAffine | kGlowEdges})});
    SavePng("3d_glow_lines", frame);
    EXPECT_EQ(Seen(frame, {-30, -25, 100}), 0U);
    EXPECT_GT(Blue(Seen(frame, {-40, -15, 100})), 0x20);
    EXPECT_EQ(Seen(frame, {50, -25, 100}), kTint);
    EXPECT_GT(Blue(Seen(frame, {40, -55, 100})), Blue(kTint));
}

// At y = 0 the loss is (2621 - 2185) / 8, about 55. At y = 100 it is about 179, more than the
// wall's 128, so red and green must stop at 0.
TEST_F(Faces, WaterDarkensASlantedFloorByItsDepthAndNotWhereItRisesOut) {
    // z = 120 + y, so that the floor breaks the surface at y = -20.
    const Picture frame = Show({Pane(0, 100, 60, {"", kUntextured | kDarken}),
                                Sheet({-50, 120, 240}, {100, 0, 0}, {0, -160, -160}, {"wall"})});
    SavePng("3d_darken", frame);
    EXPECT_EQ(Seen(frame, {0, -30, 90}), kWall);
    for (const float y : {0.f, 40.f, 100.f}) {
        const pixel_t pixel = Seen(frame, {0, y, 120 + y});
        const float loss = (0x1p18f / 100 - 0x1p18f / (120 + y)) / 8;
        EXPECT_NEAR(Red(pixel), std::max(0x80 - loss, 0.f), 2) << y;
        EXPECT_EQ(Green(pixel), Red(pixel));
        EXPECT_EQ(Blue(pixel), 0x80);
    }
}

TEST_F(Faces, VertexSpritesShrinkWithDistanceAndHideBehindFaces) {
    // A texel is 320 / z pixels wide. The vertex at z = 5 is in no face; drawn at 64 pixels a
    // texel, it would push the right bound to 448.
    Model dots{{{-20, 0, 40}, {20, 0, 80}, {0, 0, 200}, {0, 0, 5}}, {}};
    dots.faces.push_back({{0, 1, 2}, {}, "tint", "", kSprites, 0, 0});
    const Picture frame = Show({dots, Pane(0, 100, 5, {"black"})});
    // Four texels at 8 and at 4 pixels each, around columns 160 and 400.
    const Ink ink = FindInk(frame);
    EXPECT_NEAR(ink.x0, 144, 1);
    EXPECT_NEAR(ink.x1, 408, 1);
    EXPECT_NEAR(ink.y0, 224, 1);
    EXPECT_NEAR(ink.y1, 256, 1);
    EXPECT_EQ(Seen(frame, {20, 0, 80}), kTint);
    EXPECT_EQ(Seen(frame, {0, 0, 200}), 0U);
}

TEST_F(Faces, AnEnvironmentObjectWearsTheFrameWithItsTransparentFaces) {
    const Model ball = Sphere({0, 0, 100}, 30, 32, {"wall", kEnvPass | kEnvMapped});
    const Picture frame = Show({ball, Pane(0, 200, 220, {"tint", kHalf})});
    EXPECT_EQ(Seen(frame, {0, 0, 70}), 0x302010U);
    // The pane reaches 352 pixels from the centre, past this corner, so black here means that only
    // the ball shows it.
    EXPECT_EQ(frame.at(0, 0), 0U);
    SavePng("3d_env_pass", Show({ball, Pane(0, 200, 220, {"chart", 0, "", 256, 256})}));
}

} // namespace
