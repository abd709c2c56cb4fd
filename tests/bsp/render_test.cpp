#include "qzlib/bsp/render.h"

#include <numbers>

#include "qzlib/bsp/light.h"
#include "qzlib/bsp/map.h"
#include "qzlib/bsp/relight.h"
#include "tests/bsp/test_map.h"
#include "tests/support/canvas.h"

using testing::Each;

namespace {

constexpr float kQuarter = std::numbers::pi_v<float> / 2;

// The test map's (x, y, z), with z up, in engine order.
vec3_t Engine(const BspPoint& p) { return {p[0], p[2], p[1]}; }

struct View {
    const char* name;
    vec3_t eye;    // engine order
    vec3_t angles; // of the camera, radians: ay turns the view from the map's +y toward +x
};

const View kRoomA{"room_a", Engine({24, 24, 120}), {0.55f, kQuarter / 2, 0}};

// A light sample of a face: the face, and the sample's place in its grid.
struct Sample {
    int face = -1;
    int index = 0;
};

// The sample at a point of the map, on a face that lies on the plane with `normal` (engine order).
Sample SampleAt(const BspPoint& point, vec3_t normal) {
    const vec3_t p = Engine(point);
    for (int f = 0; f < Count(bsp.face); ++f) {
        const bsp_plane_t& plane = bsp.plane[bsp.face[f].plane];
        if (!(plane.normal == normal) || std::fabs(Dot(plane.normal, p) - plane.dist) > 0.01f)
            continue;
        const bsp_texinfo_t& info = bsp.texinfo[bsp.face[f].texinfo];
        const texalign_t& align = bsp.tex_align[f * kMipLevels];
        const float s = Dot(info.vecs[0], p) + info.offsets[0] - align.smin;
        const float t = Dot(info.vecs[1], p) + info.offsets[1] - align.tmin;
        if (s < 0 || t < 0 || s > align.smax - align.smin || t > align.tmax - align.tmin) continue;
        const int columns = align.Width(0) / 16;
        return {f, static_cast<int>(t / 16) * columns + static_cast<int>(s / 16)};
    }
    ADD_FAILURE() << "no face at " << point[0] << ", " << point[1] << ", " << point[2];
    return {};
}

const vec3_t kUp{0, 1, 0};

class MapRender : public InScratchFolder {
protected:
    MapRender() : canvas(kWidth, kHeight) {
        WriteBlob("palette.lmp", GetTestMap().palette);
        WriteBlob("map.bsp", GetTestMap().file);
        EXPECT_EQ(LoadBSP("map.bsp"), 1);
    }
    ~MapRender() override {
        FreeBSP();
        dynlight = {};
    }

    Picture& Render(const View& view) {
        std::fill(canvas.frame.pixels.begin(), canvas.frame.pixels.end(), kClear);
        ClearZBuffer();
        RenderBSP(canvas.frame.data(), view.eye.x, view.eye.y, view.eye.z, view.angles.x,
                  view.angles.y, view.angles.z);
        return canvas.frame;
    }

    static int Cleared(const Picture& picture) {
        return static_cast<int>(std::count(picture.pixels.begin(), picture.pixels.end(), kClear));
    }

    uint8_t Working(Sample sample) { return bsp.face_lightmap[sample.face][sample.index]; }
    uint8_t Pristine(Sample sample) { return bsp.face_oldlightmap[sample.face][sample.index]; }

    static constexpr int kWidth = 320, kHeight = 240;
    static constexpr pixel_t kClear = 0xFF00FF;
    Canvas canvas;
};

// Inside a room every pixel belongs to a face, but for the doorway's '+' ceiling, which is not
// drawn.
TEST_F(MapRender, RoomsAreClosedWhereverTheCameraLooks) {
    const struct {
        View view;
        bool sees_the_doorway_ceiling;
    } cases[] = {
        {kRoomA, true},
        {{"a_toward_the_doorway", Engine({40, 128, 64}), {0, kQuarter, 0}}, false},
        {{"a_up_into_the_corner", Engine({200, 40, 20}), {-0.9f, 2.4f, 0.3f}}, false},
        {{"behind_the_pillar", Engine({200, 128, 64}), {0, -kQuarter, 0}}, false},
        {{"b_toward_the_ramp", Engine({320, 200, 100}), {0.3f, 2.2f, 0}}, false},
        {{"b_back_to_a", Engine({500, 150, 100}), {0.2f, -kQuarter, 0}}, true},
    };
    for (const auto& [view, sees_the_doorway_ceiling] : cases) {
        SCOPED_TRACE(view.name);
        const Picture& picture = Render(view);
        SavePng(std::string("map_") + view.name, picture);
        if (sees_the_doorway_ceiling)
            EXPECT_GT(Cleared(picture), 0);
        else
            EXPECT_EQ(Cleared(picture), 0);
        // Each face was drawn at most once, and those seen in this frame carry its stamp.
        EXPECT_THAT(bsp.fdraw, Each(testing::Le(bsp.framecount - 1)));
    }
}

// The shadow-casting light brightens what it sees within its radius, and the pillar keeps the
// floor behind it dark. A light lasts one frame.
TEST_F(MapRender, TheShadowCastingLightLeavesThePillarsShadow) {
    const Picture unlit = Render(kRoomA);
    SavePng("map_lit_none", unlit);

    const BspPoint light{40, 128, 48};
    constexpr float kRadius = 200;
    SetShadowLight(kRadius, light[0], light[2], light[1]);
    const Picture lit = Render(kRoomA);
    SavePng("map_lit_shadow", lit);
    SetShadowLight(kRadius, light[0], light[2], light[1]);
    SavePng("map_lit_shadow_from_above", Render({"", Engine({150, 20, 127}), {1.0f, 0, 0}}));
    EXPECT_EQ(dynlight.mode, LightMode::kNone);

    const Sample in_shadow = SampleAt({192, 128, 0}, kUp);
    EXPECT_EQ(Working(in_shadow), Pristine(in_shadow));
    // 160 levels at the light, 20 at the radius, by distance.
    const Sample open = SampleAt({64, 48, 0}, kUp);
    const float distance = std::sqrt(float(24 * 24 + 80 * 80 + 48 * 48));
    EXPECT_EQ(Working(open), std::max(0, int(Pristine(open) - (160 - distance / kRadius * 140))));
    const Sample beyond = SampleAt({240, 16, 0}, kUp);
    EXPECT_EQ(Working(beyond), Pristine(beyond));

    EXPECT_NE(lit.pixels, unlit.pixels);
    EXPECT_EQ(Render(kRoomA).pixels, unlit.pixels);
}

TEST_F(MapRender, TheUnshadowedLightBrightensAroundItsFoot) {
    const Picture unlit = Render(kRoomA);
    SetDynLight(2, 64, 20, 48);
    const Picture lit = Render(kRoomA);
    SavePng("map_lit_unshadowed", lit);
    EXPECT_NE(lit.pixels, unlit.pixels);
    EXPECT_EQ(Render(kRoomA).pixels, unlit.pixels);

    // On the face's plane, at a sample: 128 levels brighter for strength 1, none for 0.
    const Sample foot = SampleAt({64, 48, 0}, kUp);
    const struct {
        float strength;
        uint8_t pristine, working;
    } cases[] = {{1, 200, 72}, {1, 100, 0}, {0, 200, 200}, {0.5f, 200, 136}};
    for (const auto& c : cases) {
        bsp.face_oldlightmap[foot.face][foot.index] = c.pristine;
        SetDynLight(c.strength, 64, 0, 48);
        ASSERT_TRUE(TestLight(foot.face));
        EXPECT_EQ(Working(foot), c.working) << c.strength << " " << int(c.pristine);
    }
}

} // namespace
