#include <pthread.h>

#include "qzlib/bsp/light.h"
#include "tests/3d/stage.h"

namespace {

using Frame = Stage;

// The definition, walked for one object: its ancestors' placements, root first, then its own.
void AttachLineage(const re3v_t& scene, int index, float t) {
    std::vector<int> line{index};
    while (scene.objects[line.back()].HasParent())
        line.push_back(scene.objects[line.back()].Parent());
    for (auto i = line.rbegin(); i != line.rend(); ++i)
        if (scene.objects[*i].key_count > 0) Attach(EvalObjectChannels(&scene.objects[*i], t));
}

// Row-major, for points as row vectors: p' = p x m.
using Exact = std::array<double, 16>;

constexpr Exact kExactIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Exact operator*(const Exact& a, const Exact& b) {
    Exact product{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                product[4 * r + c] += a[4 * r + k] * b[4 * k + c];
    return product;
}

// A key's placement in its parent's space: the point turns about y (z towards x), then about z
// (x towards y), then about x (y towards z), and then moves.
Exact LocalPlacement(const Keyframe& key) {
    const auto [x, y, z] = key.position;
    const double cx = std::cos(key.angles.x), sx = std::sin(key.angles.x);
    const double cy = std::cos(key.angles.y), sy = std::sin(key.angles.y);
    const double cz = std::cos(key.angles.z), sz = std::sin(key.angles.z);
    const Exact about_y{cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    const Exact about_z{cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Exact about_x{1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
    const Exact move{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    return about_y * about_z * about_x * move;
}

// Each entry within `tolerance` of the exact one, in proportion to its size once it passes 1.
MATCHER_P2(IsNearly, exact, tolerance, "") {
    for (int i = 0; i < 16; ++i)
        if (std::abs(arg[i] - exact[i]) > tolerance * std::max(1.0, std::abs(exact[i]))) {
            *result_listener << "entry " << i << " is " << arg[i] << ", not " << exact[i];
            return false;
        }
    return true;
}

// Runs `work` on a thread of its own with a stack of `bytes`.
void OnStackOf(size_t bytes, std::function<void()> work) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    const auto run = [](void* w) -> void* {
        (*static_cast<std::function<void()>*>(w))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// Each link of a chain hangs on the one before. AnimateObject attaches a link's placement and
// its ancestors', as their keys say, and AttachInverse takes them off again, in either order.
TEST_F(Frame, AnimateObjectAttachesALineageAndAttachInverseUndoesIt) {
    const Keyframe links[] = {{0, {10, -20, 30}, {0.3f, -1.1f, 2}},
                              {0, {-4, 5, 60}, {-0.7f, 0.4f, 0.2f}},
                              {0, {1, 2, -3}, {1.2f, 2.5f, -0.9f}},
                              {0, {300, 0, -70}, {-2.8f, 0.1f, 1.3f}}};
    SceneBuilder builder;
    for (const Keyframe& link : links) {
        const int object = builder.Add(Model{});
        builder.Animate(object, {link});
        if (object > 0) builder.Hang(object, object - 1);
    }
    ASSERT_TRUE(Load(builder));
    PlaceInWorld(&scene, 0);

    // A float's rounding of the moves, which reach this far, stays in what comes back.
    double reach = 0;
    for (const Keyframe& link : links)
        reach += Length(link.position);
    const double undone = 1e-6 * reach;

    Exact lineage = kExactIdentity;
    for (int i = 0; i < std::ssize(links); ++i) {
        SCOPED_TRACE(i);
        lineage = LocalPlacement(links[i]) * lineage;
        SetCamera({});
        AnimateObject(&scene, i);
        EXPECT_THAT(Current_Matrix(), IsNearly(lineage, 1e-6));
        AttachInverse(&scene, i);
        EXPECT_THAT(Current_Matrix(), IsNearly(kExactIdentity, undone));
        SetCamera({});
        AttachInverse(&scene, i);
        AnimateObject(&scene, i);
        EXPECT_THAT(Current_Matrix(), IsNearly(kExactIdentity, undone));
    }
}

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

// Objects of every kind that moves hang from the far end of a chain whose links each hang on the
// next, children before parents; the sun hangs halfway up. As deep as a scene can be, the frame and
// the particles run on a stack no larger than vorndos's.
TEST_F(Frame, EveryObjectIsPlacedAsItsLineageSaysAtAnyDepth) {
    constexpr float kTime = 3;
    for (const int depth : {3, kMaxObjects - 6}) {
        SCOPED_TRACE(depth);
        SceneBuilder builder;
        const int tip = builder.Add(Box({}, {1, 2, 3}, {"", face::kZShadow}));
        const int sun = builder.Add(sun_t{{1, 2, 3}});
        const int shadow = builder.Add(shadow_t{.origin = {4, 5, 6}, .target = tip});
        const int link = builder.Add(shadowlink_t{.target = tip, .shadow = shadow});
        const int light = builder.Add(zshadow_t{.light = {{0, 50, 0}, {1.5f, 0, 0}}});
        const int emitter =
            builder.Add(particles_t{ParticleKind::kFire, {0, 5, 0}, {}, Block<particle_t>(1)});
        const int end = builder.Add(Model{});
        for (int i = 1; i < depth; ++i)
            builder.Hang(builder.Add(Model{}) - 1, end + i);
        for (int i = end; i < end + depth; ++i)
            builder.Animate(
                i, {{0, {1, 0, 0}, {0, 0.01f, 0}}, {10, {2, 1, 0}, {0.01f, 0.03f, 0.02f}}});
        for (const int hung : {tip, shadow, link, light, emitter})
            builder.Hang(hung, end);
        builder.Hang(sun, end + depth / 2);
        ASSERT_TRUE(Load(builder));
        ASSERT_EQ(scene.object_count, end + depth);

        const placement_t camera = LookAt({40, 30, 20}, {0, 0, 100});
        OnStackOf(256 << 10, [&] {
            Render(camera, kTime);
            UpdateParticleObject(&scene, emitter, kTime);
        });

        // The frame puts the camera on the world's placements, which the definition takes in
        // the other order: the two round apart by up to a float's step per link.
        const mesh_t& mesh = *scene.objects[tip].As<mesh_t>();
        SetCamera(camera);
        AttachLineage(scene, tip, kTime);
        for (int v = 0; v < mesh.vertex_count; ++v) {
            const vec3_t expected = Transformed(mesh.vertices[v]);
            const float rounding = std::numeric_limits<float>::epsilon() * depth * Length(expected);
            EXPECT_LT(Length(mesh.camera_vertices[v] - expected), rounding) << v;
        }
        SetCamera({});
        AttachLineage(scene, sun, kTime);
        EXPECT_EQ(scene.objects[sun].As<sun_t>()->world_position, Transformed({1, 2, 3}));
        // The shadow and its target stand in one space, up to the rounding of a long chain.
        const float near = 1e-5f * depth;
        EXPECT_LT(Length(scene.objects[shadow].As<shadow_t>()->target_origin - vec3_t{4, 5, 6}),
                  near);
        EXPECT_LT(Length(scene.objects[link].As<shadowlink_t>()->origin - vec3_t{4, 5, 6}), near);
    }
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

// Rain starts along its emitter's vector as the parent has turned it, wherever the parent stands.
TEST_F(Frame, RainFallsAlongItsVectorTurnedButNotMovedByItsParent) {
    constexpr float kQuarter = 1.5707963f; // about z, x turns towards y
    for (const auto& [parent, fall] :
         {std::pair{Keyframe{0, {}}, vec3_t{0, -1, 0}},
          {Keyframe{0, {5000, -300, 2000}}, {0, -1, 0}},
          {Keyframe{0, {5000, -300, 2000}, {0, 0, kQuarter}}, {1, 0, 0}}}) {
        SceneBuilder builder;
        const int root = builder.Add(sun_t{});
        const int index = builder.Add(
            particles_t{ParticleKind::kRain, {0, 50, 0}, {0, -1, 0}, Block<particle_t>(20)});
        builder.Hang(index, root);
        builder.Animate(root, {parent});
        ASSERT_TRUE(Load(builder));

        UpdateParticleObject(&scene, index, 0);
        const particles_t& emitter = *scene.objects[index].As<particles_t>();
        for (const particle_t& drop : emitter.particles) {
            const float speed = Length(drop.velocity);
            // A drawn speed of 2 to 7 along the turned vector, whose length rounds down from 1.
            EXPECT_TRUE(speed >= 2 * (1 - 1e-6f) && speed < 7) << speed;
            EXPECT_LT(Length(drop.velocity / speed - fall), 1e-4f)
                << parent.position.x << ", " << parent.angles.z;
        }
        EXPECT_EQ(emitter.vector, (vec3_t{0, -1, 0}));
    }
}

} // namespace
