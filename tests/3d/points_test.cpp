/*
 * Draws lens flares, vertex sprites and particles, and compares single pixels, ink bounds and
 * particle values with worked results. Most tests call a drawing function directly on the
 * fixture's frame, where the z-buffer, the camera and the glare are globals that carry over from
 * one call to the next until they are cleared. The others build a scene, load it and render it
 * whole.
 */
#include "qzlib/3d/points.h"

#include "qzlib/3d/flares.h"
#include "qzlib/3d/particles.h"
#include "qzlib/3d/textures.h"
#include "tests/3d/stage.h"

namespace {

class Points : public Stage {
protected:
    Points() { Clear(); }

    // Resets the globals along with the frame; a loop that draws several cases must call it before
    // each, or ink and glare of the last case would count for the next.
    void Clear() {
        frame = Picture(kWidth, kHeight);
        ClearZBuffer();
        SetCamera({});
        flare_glare = 0;
    }
    bool Blank() const { return frame == Picture(kWidth, kHeight); }

    // What lands on a pixel from depth 320, where the scale is 1 and the z-buffer holds 819.
    static vec3_t At(float x, float y) { return {x - 320, 240 - y, 320}; }

    void Flare(vec3_t position) {
        sun_t sun{.world_position = position};
        DrawLensFlare(frame.data(), &sun);
    }

    static particles_t Emitter(int kind, int count, vec3_t position = {}) {
        return {ParticleKind{kind}, position, {0.02f, -0.05f, 0}, Block<particle_t>(count)};
    }

    static void WriteGlow(const char* name, int size) {
        Picture glow(size, size);
        // Brightness falls from 1 at the centre to 0 at the radius, and green and blue fall
        // faster. Halfway out k is 0.5, so the channels are about 127, 63 and 31. In the corners k
        // would be negative, hence the lower bound of 0.
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double k =
                    std::max(1 - std::hypot(x - size / 2, y - size / 2) * 2 / size, 0.);
                glow.at(x, y) = Rgb(255 * k, 255 * k * k, 255 * k * k * k);
            }
        }
        WriteBlob(name, EncodeBmp24(glow));
    }

    Picture frame;
};

TEST_F(Points, AFlareIsTheLensOnTheSunAndFourGhostsInLine) {
    // The sun is 250 pixels right of the centre at 320. Three ghosts lie across the centre from
    // it, and the one at 470 lies between the two. The lens reaches at least 38 pixels to either
    // side of 570 but less than 42.
    DrawFlareSprites(frame.data(), 570.25f, 240.25f, 640, kWidth, kHeight);
    const struct {
        int x, y;
        pixel_t colour = 0;
    } cases[] = {
        {532, 240, kLensColour},
        {608, 240, kLensColour},
        {528, 240},
        {612, 240}, // at half size
        // Rings around 45, 239, around 244, 239 and around 470, 240.
        {45, 259, 0x000010},
        {45, 278},
        {45, 284, 0x080020},
        {45, 191},
        {244, 239},
        {244, 274, 0x381030},
        {470, 240},
        {470, 265, 0x100030},
        // The dot, around 119, 239.
        {119, 239, 0xE00070},
        {120, 240, 0xB20059},
        {112, 239},
    };
    for (const auto& [x, y, colour] : cases)
        EXPECT_EQ(frame.at(x, y), colour) << x << ", " << y;
}

TEST_F(Points, GlareGrowsTowardsTheCentre) {
    // Off the centre the values follow 40000 / d² - 10: 400 - 10 = 390 at 10 pixels and 4 - 10 =
    // -6 at 100. The exact centre, where that would divide by zero, gives 100.
    for (const auto& [offset, glare] : {std::pair{0.f, 100}, {10, 390}, {100, -6}}) {
        Clear();
        Flare(At(320 + offset, 240));
        EXPECT_EQ(flare_glare, glare) << offset;
    }
    // Here d is about 0.0001, so the formula gives some 4e12, more than 32 bits hold. The glare
    // must stay large after three such suns and not wrap round.
    for (int i = 0; i < 3; ++i)
        Flare(At(320.0001f, 240));
    EXPECT_GT(flare_glare, 255);
}

TEST_F(Points, ASunFlaresUnlessItIsTooNearFarOutOrHidden) {
    // The sun may lie up to 50 pixels outside the frame: -50 and 690 flare, -51 and 691 do not.
    // Larger z-buffer values are nearer, so a sun of 819 shows over 818 but is hidden by an equal
    // 819. A stored -1 hides even a sun at depth 5, so it counts as a very near value and not as
    // one below 0.
    const struct {
        vec3_t position;
        int16_t depth;
        bool flares;
    } cases[] = {
        {{0, 0, 4.9f}, 0, false},   {{0, 0, 5}, 0, true},     {{0, 0, 5}, -1, false},
        {At(-50, 240), 0, true},    {At(-51, 240), 0, false}, {At(690, 530), 818, true},
        {At(690, 530), 819, false}, {At(691, 240), 0, false}, {At(320, 531), 0, false},
        {{0, 0, NAN}, 0, false},
    };
    for (const auto& [position, depth, flares] : cases) {
        Clear();
        std::fill_n(zbuffer, kWidth * kHeight, depth);
        Flare(position);
        EXPECT_EQ(!Blank(), flares) << position.x << ' ' << position.z << ' ' << depth;
        EXPECT_EQ(flare_glare != 0, flares);
    }
}

TEST_F(Points, GlareBrightensTheWholeOfOneFrame) {
    // The picture has to exist before the flares are initialised and the scene is loaded.
    WriteGlow("lens.bmp", 64);
    ASSERT_TRUE(InitLensFlares());
    SceneBuilder builder;
    builder.Add(sun_t{{0, 0, 320}});
    builder.Add(Box({-90, -10, 400}, {20, 20, 20}, {"", 0, "", 128, 128}));
    ASSERT_TRUE(Load(builder));

    // The offset is 20 pixels because hypot(16, 12) = 20, and 40000 / 400 - 10 = 90 is added even
    // to a corner far from the sun.
    frame = Render({{16, 12, 0}, {}}); // 20 pixels from the centre
    SavePng("3d_flare_glare", frame);
    EXPECT_EQ(frame.at(5, 5), Grey(90));
    // At some 202 pixels the glare is negative, which must leave black at 0. It also shows that
    // the glare of the last frame is gone.
    frame = Render({{170, 110, 0}, {}});
    SavePng("3d_flare", frame);
    EXPECT_EQ(frame.at(5, 5), 0U);
    EXPECT_GT(Red(Seen(frame, {0, 0, 320})), 200);
}

TEST_F(Points, ASpriteShrinksWithDistanceAndHidesWithItsVertex) {
    const int slot = CreateTexture("sprite", 16, 8, 1);
    std::fill_n(textures[slot].pixels(), 16 * 8, 0x102030);
    DrawVertexSprite(frame.data(), {0, 0, 5}, slot);
    // The second sprite lies just past the bottom right corner, and the nearest pixel of the
    // frame, its last, holds an equal depth.
    zbuffer[kWidth * kHeight - 1] = 819;
    DrawVertexSprite(frame.data(), At(640, 480), slot);
    EXPECT_TRUE(Blank());

    // Its width centres it both ways, and a scaled sprite lacks its last row.
    DrawVertexSprite(frame.data(), {50, 20, 160}, slot);
    EXPECT_EQ(FindInk(frame), (Ink{404, 184, 436, 199}));
    ReleaseTexture(slot);
}

TEST_F(Points, ASpriteMeshShowsItsVerticesAndNoFaces) {
    WriteGlow("glow.bmp", 16);
    SceneBuilder builder;
    builder.Add(Sphere({0, 0, 150}, 70, 12, {"glow", face::kSprites}));
    builder.Add(Sheet({10, 50, 140}, {90, 0, 0}, {0, -100, 0}, {"", 0, "", 60, 60}));
    ASSERT_TRUE(Load(builder));

    frame = Render();
    SavePng("3d_sprites", frame);
    EXPECT_GT(Red(Seen(frame, {-70, 0, 150})), 200);
    // The line of sight to this point meets the front of the sphere between its vertices, so drawn
    // faces would colour it. The sheet starts further right.
    EXPECT_EQ(Seen(frame, {-20, 10, 100}), 0U);
}

TEST_F(Points, EachKindHasItsRamp) {
    // Kind, ramp entry, then red, green and blue; values left out are 0, so the first row expects
    // black.
    const int cases[][5] = {
        {0, 0},
        {0, 255, 250, 250, 170},
        {2, 128, 110, 60, 25},
        {3, 99, 200, 200, 255},
        {3, 60, 102, 102, 255},
        {3, 24, 165, 135, 155},
        {4, 32, 127, 127, 0},
        {4, 96, 0, 127, 127},
        {4, 160, 127, 0, 255},
        {4, 224, 127, 127, 127},
        {5, 255, 254, 63, 63},
        {6, 128, 32, 127, 32},
        {7, 128, 32, 32, 127},
        {8, 128, 159, 104, 32},
    };
    for (const auto& [kind, entry, r, g, b] : cases) {
        particles_t emitter = Emitter(kind, 0);
        InitParticles(&emitter);
        EXPECT_EQ(emitter.ramp[entry], Rgb(r, g, b)) << partnames[kind] << ' ' << entry;
    }
}

TEST_F(Points, EachKindStartsAndMovesInItsOwnWay) {
    // The lowest and highest offset, vy and life at the start; then what a frame does to vx and vy.
    const float kinds[][8] = {
        {0, 9, -0.5f, 0.49f, 249, 0.9f, 0.15f, -0.01f},
        {0, 3, -0.3475f, -0.1f, 199, 0.98f, 0, -0.06f},
        {0, 9, 1, 2.98f, 199, 0.96f, 0.1f, -0.01f},
        {0, 4, 0.1f, 0.43f, 99, 0.99f, 0, 0.001f},
        {0, 4, -0.05f, 0.049f, 254, 1},
        {-5, 4, -0.1f, -0.001f, 254, 1},
        {-5, 4, -0.1f, -0.001f, 254, 1},
        {-5, 4, -0.1f, -0.001f, 254, 1},
        {-5, 4, 0, 0.99f, 254, 1},
    };
    for (int kind = 0; kind < std::ssize(kinds); ++kind) {
        SCOPED_TRACE(partnames[kind]);
        const auto& [low, high, slow, fast, life, drag, jitter, lift] = kinds[kind];
        // With 5000 particles the random values reach both ends of their ranges, which the narrow
        // tolerance relies on.
        particles_t emitter = Emitter(kind, 5000, {0, 0, 100});
        const auto spans = [&](auto value, float from, float to) {
            const auto [least, most] = std::ranges::minmax(emitter.particles, {}, value);
            EXPECT_NEAR(value(least), from, 1e-4);
            EXPECT_NEAR(value(most), to, 1e-4);
        };
        InitParticles(&emitter);
        spans([](particle_t p) { return p.life; }, 0, 0);
        // All lives are 0 after the setup, so this first update is what starts the particles.
        UpdateParticles(&emitter);
        spans([](particle_t p) { return p.position.z - 100; }, low, high);
        spans([](particle_t p) { return p.velocity.y; }, slow, fast);
        spans([](particle_t p) { return p.life; }, 0, life);

        // A known state replaces the random one, with life left so that the particles move and are
        // not started anew.
        std::ranges::fill(emitter.particles, particle_t{{}, {1, 2, 3}, 2});
        UpdateParticles(&emitter);
        spans([](particle_t p) { return p.position.z; }, 3, 3);
        // The jitter runs from -50 to 49 fiftieths, hence 0.98 at the upper end. For the first
        // kind, vx goes from 0.9 - 0.15 = 0.75 to 0.9 + 0.147 = 1.047.
        spans([](particle_t p) { return p.velocity.x; }, drag - jitter, drag + jitter * 0.98f);
        spans([](particle_t p) { return p.velocity.y; }, 2 + lift, 2 + lift);
    }
}

TEST_F(Points, AParticleIsACrossThatStaysInsideTheFrame) {
    particles_t emitter = Emitter(0, 1);
    emitter.ramp[0] = 1, emitter.ramp[10] = 2, emitter.ramp[60] = 0xC00000;
    const auto draw = [&](vec3_t position, int life = 60) {
        emitter.particles[0] = {position, {}, life};
        DrawParticles(frame.data(), &emitter);
    };
    zbuffer[100 * kWidth + 100] = 819;
    for (const vec3_t unseen :
         {At(1, 9), At(639, 9), At(9, 1), At(9, 479), At(100, 100), {0, 0, 5}})
        draw(unseen);
    EXPECT_TRUE(Blank());

    // The cross is centred one row above its point, at (2, 1). Two centres of 0xC0 red saturate at
    // 0xFF. The arm at (2, 0) takes ramp[10] for life 60 and ramp[0] for life 30, so it sums to 2
    // + 2 + 1 = 5.
    draw(At(2, 2));
    draw(At(2, 2));
    draw(At(2, 2), 30);
    EXPECT_EQ(FindInk(frame), (Ink{1, 0, 4, 3}));
    EXPECT_EQ(frame.at(2, 1), 0xFF0000U);
    EXPECT_EQ(frame.at(2, 0), 5U);

    Clear();
    // An unknown kind must pass through the update, and a negative life must not be used to index
    // the ramp.
    emitter.kind = ParticleKind{9};
    UpdateParticles(&emitter);
    draw(At(9, 9), -1);
    EXPECT_TRUE(Blank());
}

TEST_F(Points, AllNineKindsShowInAScene) {
    const auto place = [](int kind) {
        return vec3_t{kind * 48.f - 200, kind % 2 * 60.f - 40, 260};
    };
    SceneBuilder builder;
    for (int kind = 0; kind < 9; ++kind)
        builder.Add(Emitter(kind, 600, place(kind)));
    ASSERT_TRUE(Load(builder));
    // The emitters were added first and in order, so an object's index equals its kind.
    for (int update = 0; update < 150; ++update)
        for (int kind = 0; kind < 9; ++kind)
            UpdateParticleObject(&scene, kind, 0);

    frame = Render();
    SavePng("3d_particles", frame);
    for (int kind = 0; kind < 9; ++kind) {
        pixel_t light = 0;
        for (float y = 0; y < 10; ++y)
            light |= Seen(frame, place(kind) + vec3_t{2, y, 2});
        EXPECT_NE(light, 0U) << partnames[kind];
    }
}

} // namespace
