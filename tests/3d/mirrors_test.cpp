/*
 * Places mirrors, things to reflect and things in the way, then compares pixels with the colours
 * that a reflection should have. Most tests put a coloured backdrop behind the eye, so that its
 * colour can reach the frame only through the glass. A plain mirror does not show its own grey;
 * the grey serves to mark its outline when it is drawn as a solid face, and to tint the reflection
 * when it is drawn as an overlay.
 */
#include "tests/3d/stage.h"

namespace {

constexpr pixel_t kRed = 0xC00000, kGreen = 0x00C000, kBlue = 0x0000C0, kGrey = 0x404040;

class Mirrors : public Stage {
protected:
    Mirrors() {
        for (const auto& [name, colour] : {std::pair{"red.bmp", kRed},
                                           {"green.bmp", kGreen},
                                           {"blue.bmp", kBlue},
                                           {"grey.bmp", kGrey}})
            WriteBlob(name, EncodeBmp24(Picture(4, 4, colour)));
    }

    Picture Show(const std::vector<Model>& models, const placement_t& camera = {}) {
        SceneBuilder builder;
        for (const Model& model : models)
            builder.Add(model);
        EXPECT_TRUE(Load(builder));
        return Render(camera);
    }

    // In the plane z = 100. From the origin it covers 256 x 192 pixels around the centre.
    static Model Glass(uint32_t overlay = 0) {
        return Sheet({-40, 30, 100}, {80, 0, 0}, {0, -60, 0}, {"grey", face::kMirror | overlay});
    }
    static Model Pool(uint32_t overlay = 0) {
        return Sheet({-200, 0, 200}, {400, 0, 0}, {0, 0, -400}, {"grey", face::kMirror | overlay});
    }

    // Behind the eye, so that only its reflection shows.
    static Model Backdrop(const Material& material, int cells = 1) {
        // Runs from right to left, which turns its front towards the glass. Mirrored at z = 100,
        // it appears at z = 250.
        return Sheet({300, 300, -50}, {-600, 0, 0}, {0, -600, 0}, material, cells);
    }

    static int Count(const Picture& frame, pixel_t colour) {
        return std::ranges::count(frame.pixels, colour);
    }
};

TEST_F(Mirrors, ReflectionsStandBehindTheGlassSortedByDepthInAnyObjectOrder) {
    const std::vector<Model> models{
        Glass(), Box({20, 0, 70}, {6, 6, 6}, {"red"}), // hides a part of the glass
        Backdrop({"blue"}),
        Sheet({-200, 200, 120}, {400, 0, 0}, {0, -400, 0}, {"green"}), // a wall behind it
    };
    const placement_t camera = LookAt({-10, 12, 0}, {0, 0, 100});
    const Picture first = Show(models, camera);
    SavePng("3d_mirror", first);
    // The box spans z = 64 to 76, so its reflection spans 124 to 136. The green wall at z = 120 is
    // nearer than both reflections and still must not cover them within the glass. The last two
    // points lie one unit inside and one unit outside its left edge.
    EXPECT_EQ(Seen(first, {20, 0, 124}), kRed);
    EXPECT_EQ(Seen(first, {20, 0, 64}), kRed);
    EXPECT_EQ(Seen(first, {11, 0, 136}), kBlue);
    EXPECT_EQ(Seen(first, {20, -8, 124}), kBlue);
    EXPECT_EQ(Seen(first, {-39, 29, 100}), kBlue);
    EXPECT_EQ(Seen(first, {-41, 29, 100}), kGreen);

    // The permutation advances before the first comparison, so the 23 other orders are tried, and
    // the loop stops when it wraps round to the order already drawn.
    for (std::array order{0, 1, 2, 3}; std::ranges::next_permutation(order).found;)
        EXPECT_TRUE(
            first ==
            Show({models[order[0]], models[order[1]], models[order[2]], models[order[3]]}, camera))
            << testing::PrintToString(order);
}

// `outline` marks in grey the pixels where the mirror's one triangle is visible past the bar.
// `bare` has the mirror and the bar but no backdrop, so a pixel that differs from it was drawn by
// the backdrop's reflection, and none may differ outside the grey. The 12 cells a side put many
// faces across the outline.
TEST_F(Mirrors, EveryKindOfFaceStaysInsideTheVisiblePartOfTheOutline) {
    Model triangle = Glass();
    triangle.faces.pop_back();
    const Model bar = Box({0, 0, 60}, {3, 50, 1}, {"green"});
    Model solid = triangle;
    solid.faces[0].flags = 0;
    const Picture outline = Show({bar, solid});
    const Picture bare = Show({bar, triangle});

    for (const uint32_t flags : {face::kPlain, face::kAffine, face::kHalf, face::kAdditive,
                                 face::kGlowEdges, face::kGlowEdges | face::kAffine}) {
        const Picture frame = Show({bar, Backdrop({"red", flags}, 12), triangle});
        if (flags == face::kGlowEdges) SavePng("3d_mirror_glow", frame);
        int inside = 0, outside = 0;
        for (size_t i = 0; i < frame.pixels.size(); ++i)
            (outline.pixels[i] == kGrey ? inside : outside) += frame.pixels[i] != bare.pixels[i];
        EXPECT_GT(inside, 1000) << flags;
        EXPECT_EQ(outside, 0) << flags;
    }
}

TEST_F(Mirrors, OnlyThePartOfAFaceBeforeTheGlassIsReflected) {
    // It leans through the pool at z = 0; its sunken half would be mirrored up towards the eye.
    const auto ramp = [](uint32_t flags) {
        return Sheet({-20, 30, 10}, {40, 0, 0}, {0, -60, -20}, {"red", flags});
    };
    const placement_t camera = LookAt({70, 50, -100}, {});
    const Picture frame = Show({Pool(), ramp(0)}, camera);
    SavePng("3d_mirror_crossing", frame);
    // The ramp follows z = y / 3, and mirroring changes the sign of y. Its point at y = 27, z = 9
    // therefore shows at y = -27, while y = -33 lies past its end at 30.
    EXPECT_EQ(Seen(frame, {0, -27, 9}), kRed);
    EXPECT_EQ(Seen(frame, {0, -33, 11}), 0U);
    EXPECT_EQ(Seen(frame, {-19, 27, -9}), 0U);

    const Picture wire = Show({ramp(face::kGlowEdges), Pool()}, camera);
    // Without this, a frame with nothing in it would pass the check of the cut below. That check
    // keeps clear of the sheet's diagonal at x = 0 and its side at x = 20.
    EXPECT_NE(Count(wire, 0), kWidth * kHeight);
    for (float x = 5; x < 15; ++x)
        EXPECT_EQ(Seen(wire, {x, 0, 0}), 0U) << "the cut is no edge";
}

// The box's underside lies in the plane of the glass, where a careless cut could drop whole faces.
// The sampled points lie inside the mirrored box, so from any side the line of sight to them must
// meet red.
TEST_F(Mirrors, WhatStandsOnTheGlassIsReflectedWholeFromEverySide) {
    Show({Pool(), Box({0, 20, 0}, {20, 20, 20}, {"red"})});
    for (float angle = 0; angle < 6.28f; angle += 0.1f) {
        const Picture frame =
            Render(LookAt({120 * std::sin(angle), 50, 120 * std::cos(angle)}, {}));
        int holes = 0;
        for (const float x : {-18, 0, 18})
            for (const float y : {-5, -20, -38})
                for (const float z : {-18, 0, 18})
                    holes += Seen(frame, {x, y, z}) != kRed;
        EXPECT_EQ(holes, 0) << angle;
    }
}

TEST_F(Mirrors, AnOverlayCoversTheWholeReflectionOnce) {
    // Half of grey and blue is 0x202080; added, blue reaches 0x40 + 0xC0 = 0x100 and stops at
    // 0xFF. A pixel covered twice, say along the diagonal between the glass's triangles, would
    // become 0x303060 or 0x8080FF, and one left out would stay kBlue. Either would make the counts
    // differ.
    for (const auto& [overlay, blended] :
         {std::pair{face::kHalf, 0x202080U}, {face::kAdditive, 0x4040FFU}}) {
        for (const vec3_t eye : {vec3_t{}, {55, 20, 30}, {-30, -25, 70}}) {
            const placement_t camera = LookAt(eye, {0, 0, 100}, eye.x / 100);
            const Picture plain = Show({Glass(), Backdrop({"blue"})}, camera);
            const Picture frame = Show({Glass(overlay), Backdrop({"blue"})}, camera);
            EXPECT_GT(Count(plain, kBlue), 10000);
            EXPECT_EQ(Count(frame, blended), Count(plain, kBlue)) << overlay << " " << eye.x;
        }
    }
    const Model ball = Sphere({-30, 30, 0}, 22, 16, {"", 0, "", 128, 128});
    const Model box = Box({30, 20, 0}, {15, 20, 15}, {"", 0, "", 128, 128});
    SavePng("3d_mirror_pool", Show({ball, Pool(face::kHalf), box}, LookAt({40, 50, -110}, {})));
}

// In `line` and `turned` only the first triangle is spoilt, the one by losing its area and the
// other by facing away, yet the intact second triangle must reflect nothing either. In the last
// scene the backdrop is itself a mirror and so is not reflected.
TEST_F(Mirrors, NothingShowsWithoutAreaFromBehindOrOfAnotherMirror) {
    Model line = Glass();
    line.vertices.push_back(line.vertices[0] * 0.7f + line.vertices[2] * 0.3f);
    line.faces[0].vertices[1] = 4;
    Model turned = Glass();
    std::swap(turned.faces[0].vertices[0], turned.faces[0].vertices[1]);
    const Model beyond = Box({0, 0, 150}, {9, 9, 9}, {"red", face::kHidden});
    const std::vector<Model> scenes[] = {
        {line, Backdrop({"blue"}), beyond},
        {turned, Backdrop({"blue"}), beyond},
        {Glass(), Backdrop({"blue", face::kMirror | face::kHalf}), beyond},
    };
    for (const auto& models : scenes)
        for (const float x : {0, 7, 19})
            EXPECT_EQ(Count(Show(models, LookAt({x, 3, 0}, {0, 0, 100})), 0), kWidth * kHeight)
                << &models - scenes;
}

// A mirror hung a few units before a wall and turned either way, seen from near and far. Far off,
// the glass and the wall share their depth values, yet the glass shows the reflection on every
// pixel that it covers, whichever is drawn first, and nothing else changes; a card in front still
// hides the glass. Each distance loads its own scenes, as the texture cache holds only so many.
class MirrorOnAWall : public Mirrors, public testing::WithParamInterface<float> {};

TEST_P(MirrorOnAWall, ReflectsOverAllItsGlass) {
    // The gap stays fixed while the glass, wall and card grow with the distance, so the view keeps
    // its proportions and the gap shrinks to a ten-thousandth of the distance at 3000.
    constexpr float kGap = 0.3f;
    constexpr pixel_t kOverlaid = 0x202080; // the glass's grey halved over the reflection's blue
    const float distance = GetParam(), s = distance / 100;
    const Model card = Sheet({5 * s, 10 * s, 60 * s}, {10 * s, 0, 0}, {0, -15 * s, 0}, {"red"});
    const Model backdrop =
        Sheet({900 * s, 900 * s, -50}, {-1800 * s, 0, 0}, {0, -1800 * s, 0}, {"blue"});

    for (const float turn : {0.3f, -0.3f}) { // about y
        const auto turned = [=](vec3_t v) {
            const float c = std::cos(turn), n = std::sin(turn);
            return vec3_t{v.x * c + v.z * n, v.y, v.z * c - v.x * n};
        };
        // Turns about the middle of the glass before moving away from the eye, so the glass and
        // the wall stay parallel and kGap apart.
        const auto hung = [&](vec3_t corner, vec3_t right, vec3_t down, const Material& material) {
            return Sheet(turned(corner) + vec3_t{0, 0, distance}, turned(right), turned(down),
                         material);
        };
        const auto glass = [&](uint32_t flags) {
            return hung({-40 * s, 30 * s, 0}, {80 * s, 0, 0}, {0, -60 * s, 0}, {"grey", flags});
        };
        const Model wall =
            hung({-100 * s, 80 * s, kGap}, {200 * s, 0, 0}, {0, -160 * s, 0}, {"green"});

        // The glass drawn alone as a solid face gives the pixels that it covers, and the scene
        // without it gives what the others must show.
        const Picture outline = Show({glass(0)});
        const Picture bare = Show({wall, card, backdrop});
        for (const uint32_t overlay : {0u, face::kHalf}) {
            const Model mirror = glass(face::kMirror | overlay);
            const pixel_t reflected = overlay ? kOverlaid : kBlue;
            // The wall before and after the glass, and the card before and after both.
            for (const auto& order : {std::array{&wall, &mirror, &card},
                                      {&mirror, &wall, &card},
                                      {&card, &wall, &mirror},
                                      {&card, &mirror, &wall}}) {
                const Picture frame = Show({*order[0], *order[1], *order[2], backdrop});
                if (turn > 0 && overlay == 0 && order[0] == &mirror)
                    SavePng("3d_mirror_on_wall_" + std::to_string(static_cast<int>(distance)),
                            frame);
                int wrong = 0;
                for (size_t i = 0; i < frame.pixels.size(); ++i) {
                    // Red in `bare` is the card, which hides the glass. The card has its back to
                    // the glass, so no red is expected in the reflection.
                    const bool glass_shows = outline.pixels[i] == kGrey && bare.pixels[i] != kRed;
                    wrong += frame.pixels[i] != (glass_shows ? reflected : bare.pixels[i]);
                }
                const bool wall_first =
                    std::ranges::find(order, &wall) < std::ranges::find(order, &mirror);
                EXPECT_EQ(wrong, 0) << "turn " << turn << ", overlay " << overlay << ", wall drawn "
                                    << (wall_first ? "before" : "after");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, MirrorOnAWall, testing::Values(50.f, 300.f, 1000.f, 3000.f));

} // namespace
