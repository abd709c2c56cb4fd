/*
 * Renders meshes whose second map is placed by a shadow object, and reads back which texel landed
 * on a chosen point. The chart gives away its row and column by colour, so a pixel proves the map
 * coordinates computed for it. Scenes go from the builder through loading to a rendered frame,
 * with the pictures written beforehand by the fixture.
 */
#include "tests/3d/charts.h"
#include "tests/3d/stage.h"

namespace {

using namespace face;

// The base is black and the chart is added to it, so the pixel shows the chart's own colour.
constexpr Material kCharted{"black", kTargetOnly | kAddMap32, "chart"};

class Projected : public Stage {
protected:
    Projected() {
        WriteBlob("chart.bmp", EncodeBmp24(Chart()));
        WriteBlob("black.bmp", EncodeBmp24(Picture(4, 4)));
    }

    // Slanted, so that no two axes agree: z = 100 + x / 4 + y / 2.
    static Model Slope(const Material& material = kCharted) {
        return Sheet({-40, 40, 110}, {80, 0, 20}, {0, -80, -40}, material, 16);
    }

    Picture Show(SceneBuilder& builder, const placement_t& camera = {}, float t = 0) {
        EXPECT_TRUE(Load(builder));
        return Render(camera, t);
    }

    static constexpr vec3_t kPoint{20, -10, 100}; // of the slope
};

TEST_F(Projected, EachModeMapsAVertexByItsPlaceFromTheOrigin) {
    // From the first origin the point lies at (60, 40, 30), and times 0.75 that is (45, 30, 22.5),
    // of which each axis mode drops one. By distance, (20, -20, 10) is 30 long and gives column 45
    // in row 1. The clamped case would reach (180, -90) and stops at 63 and 0. An unknown mode
    // maps to the first texel.
    const struct {
        const char* name;
        Projection mode;
        vec3_t origin;
        float scale, row, column;
    } cases[] = {
        {"along_y", Projection::kAlongY, {-40, -50, 70}, 0.75f, 45, 22.5f},
        {"along_z", Projection::kAlongZ, {-40, -50, 70}, 0.75f, 45, 30},
        {"along_x", Projection::kAlongX, {-40, -50, 70}, 0.75f, 30, 22.5f},
        {"distance", Projection::kDistance, {0, 10, 90}, 1.5f, 1, 45},
        {"clamped", Projection::kAlongZ, {0, 0, 0}, 9, 63, 0},
        {"unknown", Projection{77}, {-40, -50, 70}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SceneBuilder builder;
        // The inner Add runs first, so the slope precedes the shadow that holds its index.
        builder.Add(shadow_t{c.origin, c.mode, c.scale, builder.Add(Slope())});
        const Picture frame = Show(builder);
        if (c.row > 0) SavePng(std::string("3d_projected_") + c.name, frame);
        EXPECT_THAT(Seen(frame, kPoint), ChartAt(c.row, c.column)) << c.name;
    }
}

TEST_F(Projected, TheHighlightLiesWhereTheEyeSeesTheLightMirrored) {
    SceneBuilder builder;
    const int floor = builder.Add(Sheet({-60, 0, 60}, {120, 0, 0}, {0, 0, -120}, kCharted, 24));
    builder.Add(shadow_t{{20, 40, 40}, Projection::kHighlight, 1, floor});
    const vec3_t image{20, -40, 40}; // of the light, under the floor
    for (const vec3_t eye : {vec3_t{-20, 80, -80}, {50, 80, -50}}) {
        const Picture frame = Show(builder, LookAt(eye, {}));
        SavePng("3d_projected_highlight", frame);
        // The eye is 80 above the floor and the image 40 below, so the line between them crosses
        // the floor after 80 / 120 = 2 / 3 of its length. The highlight peaks there, in column 0.
        EXPECT_THAT(Seen(frame, eye + (image - eye) * (2.f / 3)), ChartAt(1, 0));

        const vec3_t point{-20, 0, 10};
        // The cosine is 1 where eye, point and image are in line, and the column grows as it
        // drops. From the first eye it is about 0.765, which gives column 15.
        const float cosine =
            Dot(point - eye, image - point) / Length(point - eye) / Length(image - point);
        EXPECT_THAT(Seen(frame, point), ChartAt(1, (1 - cosine) * 64));
    }
}

TEST_F(Projected, AShadowPairsWithTheLastOneThatTargetsIt) {
    SceneBuilder builder;
    const int slope = builder.Add(Slope());
    const int first = builder.Add(shadow_t{{0, 10, 90}, Projection::kAlongY, 1, slope});
    builder.Add(shadow_t{{}, Projection::kAlongY, 1, first});
    builder.Add(shadow_t{{20, -22, 84}, Projection::kAlongY, 0.75f, first});
    const Picture frame = Show(builder);
    SavePng("3d_projected_two_origins", frame);
    // In a pair both shadows measure distance, whatever their mode. The point is 20 from the last
    // origin, giving row 64 - 15 = 49, and 30 from the first one, giving column 30. The shadow in
    // the middle would be over 100 away.
    EXPECT_THAT(Seen(frame, kPoint), ChartAt(64 - 0.75f * 20, 30));
}

TEST_F(Projected, AShadowStaysUnderItsOriginWhileALinkedTargetMovesThroughIt) {
    WriteBlob("sand.bmp", EncodeBmp24(Picture(4, 4, 0xE0C0A0)));
    WriteBlob("disc.bmp", EncodeBmp8(Painted(128, [](int row, int column) {
                  return std::hypot(row - 64, column - 64) < 50 ? 0x80 : 0;
              })));
    const Material sand{"sand", kHidden | kSubMap8, "disc"};
    SceneBuilder builder;
    for (int i = 0; i < 100; ++i) // any index will do
        builder.Add(Model{});
    // The floor ends at x = 0, and the raft carries the sand beyond it. At 0 the raft spans x from
    // 65 to 115, at 10 from 5 to 55, so the disc is first cut off and then continued on the raft.
    const int floor = builder.Add(Sheet({-80, 0, 60}, {80, 0, 0}, {0, 0, -120}, sand, 16));
    const int raft = builder.Add(Sheet({-25, 0, 25}, {50, 0, 0}, {0, 0, -50}, sand, 16));
    builder.Animate(raft, {{0, {90, 0, 0}}, {10, {30, 0, 10}}, {20, {30, 9, 0}, {0.2f, 0.3f, 0}}});
    // A disc of radius 25 around the world's origin.
    const int shadow = builder.Add(shadow_t{{-32, 50, -32}, Projection::kAlongY, 2, floor});
    builder.Add(shadowlink_t{raft, shadow});

    const placement_t camera = LookAt({10, 120, -60}, {10, 0, 0});
    const Picture apart = Show(builder, camera, 0);
    // Inside the disc 0x80 is taken from each channel: 0xE0C0A0 becomes 0x604020.
    EXPECT_EQ(Seen(apart, {-20, 0, 0}), 0x604020U);
    EXPECT_EQ(Seen(apart, {-30, 0, 0}), 0xE0C0A0U);
    EXPECT_EQ(Seen(apart, {75, 0, 0}), 0xE0C0A0U);

    const Picture close = Render(camera, 10);
    SavePng("3d_projected_link", close);
    EXPECT_EQ(Seen(close, {20, 0, 0}), 0x604020U);
    EXPECT_EQ(Seen(close, {30, 0, 0}), 0xE0C0A0U);

    Render({}, 20); // turned as well
    // The link keeps the origin in the raft's own space, as of the last render. The raft's world
    // matrix must bring it back to where the shadow stands.
    Load_Matrix(scene.hierarchy.world[raft]);
    const vec3_t origin = Transformed(scene.objects[shadow + 1].As<shadowlink_t>()->origin);
    EXPECT_LT(Length(origin - vec3_t{-32, 50, -32}), 0.1f);
}

TEST_F(Projected, AFaceWithASmallerMapStopsAtItsEdge) {
    WriteBlob("small.bmp",
              EncodeBmp8(Painted(8, [](int row, int column) { return 8 * row + column; })));
    Model slope = Slope({"black", kTargetOnly | kAddMap32, "small"});
    // The coordinates come to (30, 20), which fit the chart of the first face but not the 8 by 8
    // map of the others. The point's face must stop at its last texel, 8 * 7 + 7 = 63.
    slope.faces[0].second_name = "chart";
    SceneBuilder builder;
    builder.Add(shadow_t{{-40, -50, 0}, Projection::kAlongZ, 0.5f, builder.Add(slope)});
    EXPECT_EQ(Seen(Show(builder), kPoint), Grey(63));
}

TEST_F(Projected, NothingIsDrawnWithoutFacesToDrawOn) {
    SceneBuilder builder;
    const int slope = builder.Add(Slope());
    const int empty = builder.Add(Model{});
    const int emitter = builder.Add(particles_t{});
    // One shadow aims at an emitter and one at a mesh without vertices, and each link joins one of
    // them to another object. None of this may draw or fail.
    const int astray = builder.Add(shadow_t{{-40, -50, 0}, Projection::kAlongZ, 1, emitter});
    const int idle = builder.Add(shadow_t{{}, Projection::kHighlight, 1, empty});
    builder.Add(shadowlink_t{slope, astray});
    builder.Add(shadowlink_t{emitter, idle});
    EXPECT_TRUE(Show(builder) == Picture(kWidth, kHeight));
}

} // namespace
