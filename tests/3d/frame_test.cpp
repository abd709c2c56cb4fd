#include "qzlib/bsp/light.h"
#include "tests/3d/stage.h"

namespace {

using Frame = Stage;

TEST_F(Frame, AChildMovesByItsOwnTrackThenItsParentsThenTheCamera) {
    WriteBlob("red.bmp", EncodeBmp24(Picture(4, 4, 0xFF0000)));
    SceneBuilder builder;
    const int child = builder.Add(Sphere({}, 5, 12, {"red"}));
    const int parent = builder.Add(Box({}, {9, 9, 9}, {"", 0, "", 128, 128}));
    builder.Hang(child, parent);
    builder.Animate(child, {{0, {}}, {10, {60, 0, 0}}});
    builder.Animate(parent, {{0, {0, 0, 100}}, {5, {0, 0, 100}, {0, 0, 1.5708f}}});
    ASSERT_TRUE(Load(builder));

    const Picture frame = Render(LookAt({40, 30, 20}, {0, 0, 100}), 5);
    SavePng("3d_hierarchy", frame);
    EXPECT_EQ(Seen(frame, {0, 30, 100}), 0xFF0000U);
    EXPECT_EQ(Seen(frame, {30, 0, 100}), 0U);
    EXPECT_NE(frame.at(kWidth / 2, kHeight / 2), 0U);
}

TEST_F(Frame, TheFlightEndsWithTheLastTrackThatEnds) {
    SceneBuilder builder;
    builder.Add(sun_t{});
    for (const float last : {12.f, INFINITY, 30.f, NAN, 1e30f, 7.f})
        builder.Animate(builder.Add(sun_t{{0, 0, 50}}), {{0, {}}, {last, {1, 2, 3}}});
    ASSERT_TRUE(Load(builder));
    float end = 0;
    SetupTracks(&scene, &end);
    EXPECT_EQ(end, 30);
    Render({}, end);
}

TEST_F(Frame, ASunLightsTheMapFromWhereItStands) {
    const struct {
        Lens lens;
        int range;
        LightMode mode;
        float amount;
    } cases[] = {
        {Lens::kRay, 50, LightMode::kShadowCasting, 200},
        {Lens::kSphere, 124, LightMode::kUnshadowed, 4},
        {Lens::kNormal, 50, LightMode::kNone, 0},
    };
    for (const auto& [lens, range, mode, amount] : cases) {
        SceneBuilder builder;
        builder.Animate(builder.Add(sun_t{{1, 2, 3}, lens, range}), {{0, {10, 0, 0}}});
        ASSERT_TRUE(Load(builder));
        dynlight = {};
        Render(LookAt({5, 6, 7}, {}));
        EXPECT_EQ(dynlight.mode, mode);
        EXPECT_EQ(lens == Lens::kRay ? dynlight.radius : dynlight.strength, amount);
        EXPECT_EQ(dynlight.position, (lens == Lens::kNormal ? vec3_t{} : vec3_t{11, 2, 3}));
    }
}

TEST_F(Frame, LightsAreCarriedIntoTheSpacesThatNeedThem) {
    SceneBuilder builder;
    for (int i = 0; i < 100; ++i) // any index will do for a light
        builder.Add(sun_t{});
    const int base = builder.Add(Box({}, {1, 1, 1}, {}));
    const int target = builder.Add(Box({}, {1, 1, 1}, {}));
    const int shadow = builder.Add(shadow_t{.origin = {1, 2, 3}, .target = target});
    const int link = builder.Add(shadowlink_t{.target = base, .shadow = shadow});
    const int zshadow = builder.Add(zshadow_t{.light = {{1, 2, 3}, {0.3f, 0.4f, 0}}});
    builder.Hang(target, base);
    builder.Animate(base, {{0, {0, 0, 100}, {0, 0, 1.5707963f}}});
    builder.Animate(target, {{0, {5, 0, 0}}});
    builder.Animate(shadow, {{0, {10, 0, 0}}});
    builder.Animate(zshadow, {{0, {10, 0, 0}}});
    ASSERT_TRUE(Load(builder));

    const placement_t camera{{0, 0, 7}, {}};
    const Picture first = Render(camera);
    EXPECT_TRUE(Render(camera) == first);
    const auto near = [](vec3_t a, vec3_t b) { return Length(a - b) < 1e-3; };
    EXPECT_TRUE(near(scene.objects[shadow].As<shadow_t>()->camera_origin, {11, 2, 10}));
    EXPECT_TRUE(near(scene.objects[shadow].As<shadow_t>()->target_origin, {-3, -11, -97}));
    EXPECT_TRUE(near(scene.objects[link].As<shadowlink_t>()->origin, {2, -11, -97}));
    EXPECT_TRUE(near(scene.objects[zshadow].As<zshadow_t>()->camera.position, {-11, -2, -3}));
    EXPECT_TRUE(near(scene.objects[zshadow].As<zshadow_t>()->camera.angles, {0.3f, 0.4f, 0}));
}

TEST_F(Frame, ParticlesStartWhereTheirEmitterHasMoved) {
    SceneBuilder builder;
    const int root = builder.Add(sun_t{});
    const int index =
        builder.Add(particles_t{ParticleKind::kFire, {0, 50, 0}, {}, Block<particle_t>(1)});
    builder.Hang(index, root);
    builder.Animate(root, {{0, {}}, {10, {200, 0, 0}}});
    ASSERT_TRUE(Load(builder));

    UpdateParticleObject(&scene, index, 5);
    const particles_t& emitter = *scene.objects[index].As<particles_t>();
    EXPECT_LT(Length(emitter.particles[0].position - vec3_t{102, 52, 2}), 3.5f);
    EXPECT_EQ(emitter.position, (vec3_t{0, 50, 0}));
}

} // namespace
