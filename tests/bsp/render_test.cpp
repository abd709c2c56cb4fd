#include "qzlib/bsp/render.h"

#include <map>
#include <numbers>
#include <random>
#include <string>

#include "qzlib/bsp/light.h"
#include "qzlib/bsp/map.h"
#include "qzlib/bsp/query.h"
#include "qzlib/bsp/relight.h"
#include "qzlib/poly/polygon.h"
#include "tests/bsp/cache_check.h"
#include "tests/bsp/test_map.h"
#include "tests/support/canvas.h"

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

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

// A shadow-casting light in solid space lights nothing, and one anywhere leaves the rest of its
// frame and the next frames as they are without it, with visibility rows or without.
TEST_F(MapRender, AShadowCastingLightAnywhereLeavesTheRestOfTheFrameDrawn) {
    TestMap without_rows = GetTestMap();
    for (BspLeaf& leaf : without_rows.map.leaves)
        leaf.visible.reset();
    const struct {
        const char* name;
        Blob file;
    } maps[] = {{"rows", GetTestMap().file}, {"no_rows", EncodeBsp(without_rows.map)}};
    const struct {
        const char* name;
        BspPoint at;
        bool lights;
    } lights[] = {{"in_the_pillar", {128, 128, 64}, false},
                  {"outside", {-16, 128, 64}, false},
                  {"in_the_room", {40, 128, 48}, true}};
    for (const auto& [name, file] : maps) {
        SCOPED_TRACE(name);
        WriteBlob("map.bsp", file);
        ASSERT_EQ(LoadBSP("map.bsp"), 1);
        const Picture unlit = Render(kRoomA);
        for (const auto& [where, at, lights_the_room] : lights) {
            SCOPED_TRACE(where);
            SetShadowLight(200, at[0], at[2], at[1]);
            const Picture lit = Render(kRoomA);
            SavePng(std::string("map_light_") + where + "_" + name, lit);
            EXPECT_EQ(Cleared(lit), Cleared(unlit));
            EXPECT_EQ(lit.pixels != unlit.pixels, lights_the_room);
            EXPECT_EQ(Render(kRoomA).pixels, unlit.pixels);
        }
    }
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

// Texture offsets moved by whole texture sides, however far, change no pixel of a frame and no
// sample that a light leaves: a face's extents are found from its own coordinates.
TEST_F(MapRender, TextureOffsetsMovedByWholeTexturesChangeNothing) {
    // Each light off the grid of whole units, 10 units from a wall.
    const struct {
        View view;
        BspPoint light;
    } cases[] = {
        {kRoomA, {54.97f, 246, 60.03f}},
        {{"b_toward_the_ramp", Engine({320, 200, 100}), {0.3f, 2.2f, 0}}, {534, 128.97f, 80.03f}}};
    // Each view unlit, then under either light.
    const auto frames = [&] {
        std::vector<std::vector<pixel_t>> pixels;
        std::vector<std::vector<uint8_t>> samples;
        for (const auto& [view, light] : cases) {
            pixels.push_back(Render(view).pixels);
            SetDynLight(1.5f, light[0], light[2], light[1]);
            pixels.push_back(Render(view).pixels);
            samples.emplace_back(bsp.lightmap.begin(), bsp.lightmap.end());
            SetShadowLight(150, light[0], light[2], light[1]);
            pixels.push_back(Render(view).pixels);
            samples.emplace_back(bsp.lightmap.begin(), bsp.lightmap.end());
        }
        return std::pair(pixels, samples);
    };
    const auto original = frames();
    // The least common multiple of the textures' sides: 48, 80 and 112.
    constexpr float kEveryTexture = 1680;
    for (const float moved : {60 * kEveryTexture, -60 * kEveryTexture, 595 * kEveryTexture}) {
        TestMap test = GetTestMap();
        for (BspTexinfo& info : test.map.texinfos)
            for (auto& vec : info.vecs)
                vec[3] += moved;
        WriteBlob("map.bsp", EncodeBsp(test.map));
        ASSERT_EQ(LoadBSP("map.bsp"), 1) << moved;
        const auto frames_moved = frames();
        EXPECT_TRUE(frames_moved.first == original.first) << moved;
        EXPECT_TRUE(frames_moved.second == original.second) << moved;
    }
}

// A face reached again in the same frame, as from a second leaf, is not drawn again.
TEST_F(MapRender, AFaceIsDrawnOnceAFrame) {
    const View view{"", {48, 64, 30}, {0, 0, 0}};
    const int wall = SampleAt({48, 256, 64}, {0, 0, 1}).face;
    Render(view);
    ASSERT_EQ(bsp.fdraw[wall], bsp.framecount - 1);
    // The camera and the target stay; the next frame begins.
    std::fill(canvas.frame.pixels.begin(), canvas.frame.pixels.end(), kClear);
    ClearZBuffer();
    DrawFace(wall);
    const int drawn = static_cast<int>(canvas.frame.pixels.size()) - Cleared(canvas.frame);
    EXPECT_GT(drawn, 1000);
    std::fill(canvas.frame.pixels.begin(), canvas.frame.pixels.end(), kClear);
    ClearZBuffer();
    DrawFace(wall);
    EXPECT_EQ(Cleared(canvas.frame), static_cast<int>(canvas.frame.pixels.size()));
}

// The nearest vertex's depth picks the level: a wall seen square on has all its vertices at one
// depth. From 320 on the camera stands outside the map, from where every leaf is seen.
TEST_F(MapRender, TheNearestDepthPicksTheMipLevel) {
    const vec3_t north{0, 0, 1};
    const int wall = SampleAt({48, 256, 64}, north).face;
    ASSERT_EQ(bsp.face[wall].side, 1);
    const struct {
        float depth;
        int mip;
    } cases[] = {{127.9f, 0}, {128, 1}, {319.9f, 1}, {320, 2}, {720, 3}};
    for (const auto& [depth, mip] : cases) {
        ASSERT_EQ(LoadBSP("map.bsp"), 1);
        Render({"", {48, 64, 256 - depth}, {0, 0, 0}});
        for (int level = 0; level < kMipLevels; ++level)
            EXPECT_EQ(bsp.tex_cache[wall * kMipLevels + level].pixels != nullptr, level == mip)
                << depth << " " << level;
    }
}

// The camera's leaf sees what its row says; from solid space every leaf is seen. A damaged row
// stops at the end of the rows.
TEST_F(MapRender, TheCamerasLeafSeesWhatItsRowSays) {
    const TestMap& test = GetTestMap();
    for (const TestMap::Spot& spot : test.spots) {
        SCOPED_TRACE(spot.name);
        Render({"", Engine(spot.point), {}});
        const int leaf = spot.leaf;
        for (int other = 1; other < Count(bsp.leaf); ++other)
            ASSERT_EQ(bsp.visible[other], leaf == 0 || (*test.map.leaves[leaf].visible)[other - 1])
                << other;
    }
    for (const uint8_t fill : {0x00, 0xFF}) {
        std::fill(bsp.vislist.begin(), bsp.vislist.end(), fill);
        for (int leaf = 1; leaf < Count(bsp.leaf); ++leaf) {
            SetVisibleLeaves(leaf);
            ASSERT_EQ(std::count(bsp.visible.begin() + 1, bsp.visible.end(), fill != 0),
                      Count(bsp.leaf) - 1);
        }
    }
}

TEST_F(MapRender, LightsReachOnlyWhatTheyShould) {
    // The unshadowed light marks the faces of nodes whose planes lie within 128 units of it.
    int west = -1;
    for (int n = 0; n < Count(bsp.node); ++n) {
        const bsp_plane_t& plane = bsp.plane[bsp.node[n].plane];
        if (plane.normal == vec3_t{1, 0, 0} && plane.dist == 0 && bsp.node[n].face_count > 0)
            west = n;
    }
    ASSERT_GE(west, 0);
    const bsp_node_t& node = bsp.node[west];
    for (const float x : {100.0f, 200.0f}) {
        std::fill(bsp.face_lightflag.begin(), bsp.face_lightflag.end(), -1);
        SetDynLight(1, x, 64, 40);
        Work_Light(0);
        for (int f = node.first_face; f < node.first_face + node.face_count; ++f)
            EXPECT_EQ(bsp.face_lightflag[f] == bsp.framecount, x == 100) << x;
    }

    // A shadow-casting light in the pillar sees nothing.
    std::fill(bsp.face_lightflag.begin(), bsp.face_lightflag.end(), -1);
    SetShadowLight(100, 128, 64, 128);
    MarkShadowLightFaces(0);
    EXPECT_THAT(bsp.face_lightflag, Each(-1));
    EXPECT_TRUE(
        std::all_of(bsp.visible.begin() + 1, bsp.visible.end(), [](uint8_t v) { return !v; }));

    // A face without samples gets a block of its flat level, lit in place: 3 x 5 samples from
    // (256, 96) on, the foot at sample (1, 2), 118 texels of reach.
    const int unlit = GetTestMap().unlit_face;
    SetDynLight(1, 272, 10, 128);
    ASSERT_TRUE(TestLight(unlit));
    EXPECT_EQ(pmem.used, 15);
    const uint8_t* const block = bsp.face_oldlightmap[unlit];
    EXPECT_EQ(bsp.face_light[unlit], block);
    EXPECT_EQ(block[2 * 3 + 1], 255 - 118);
    EXPECT_EQ(block[0], 255 - (118 - (32 + 16 / 2)));
    EXPECT_EQ(bsp.face_lightmap[unlit], nullptr);
}

// A light on a face without samples for which the arena has no room left leaves the face as it is.
TEST_F(MapRender, AFaceTheArenaHasNoRoomForIsNotLit) {
    const int unlit = GetTestMap().unlit_face;
    constexpr int kTaken = kPmemBytes - 10;
    ASSERT_GT(LightSamples(unlit), 10);
    ASSERT_NE(PmemAlloc(kTaken), nullptr);

    SetDynLight(1, 272, 10, 128);
    EXPECT_FALSE(TestLight(unlit));
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_THAT(reports[0], testing::HasSubstr("Out of pmem! ("));
    EXPECT_THAT(reports[1], testing::HasSubstr("strange error @ lightmap-alloc"));
    EXPECT_EQ(bsp.face_oldlightmap[unlit], nullptr);
    EXPECT_EQ(pmem.used, kTaken);
}

// A face of as many vertices as the pipeline takes is drawn; the map of one with more is refused.
TEST_F(MapRender, AFaceOfTheMostVerticesIsDrawn) {
    for (const int corners : {kMaxVertices, kMaxVertices + 1}) {
        TestMap test = GetTestMap();
        BspFace* const wall = &test.map.faces[test.wall_face];
        // More corners along its floor edge.
        std::vector<int> loop;
        for (size_t k = 0; k < wall->loop.size(); ++k) {
            const BspPoint a = test.map.vertices[wall->loop[k]];
            const BspPoint b = test.map.vertices[wall->loop[(k + 1) % wall->loop.size()]];
            loop.push_back(wall->loop[k]);
            if (a[2] != 0 || b[2] != 0) continue;
            const int extra = corners - static_cast<int>(wall->loop.size());
            for (int m = 1; m <= extra; ++m) {
                const float f = float(m) / float(extra + 1);
                test.map.vertices.push_back({a[0] + (b[0] - a[0]) * f, 256, 0});
                loop.push_back(static_cast<int>(test.map.vertices.size()) - 1);
            }
        }
        wall->loop = loop;
        ASSERT_EQ(static_cast<int>(wall->loop.size()), corners);
        WriteBlob("map.bsp", EncodeBsp(test.map));
        if (corners > kMaxVertices) {
            EXPECT_EQ(LoadBSP("map.bsp"), 0);
            EXPECT_THAT(TakeReports(), ElementsAre(HasSubstr("Error in BSP-File! (faces)")));
            continue;
        }
        ASSERT_EQ(LoadBSP("map.bsp"), 1);
        const Picture& picture = Render({"", {48, 64, 30}, {0, 0, 0}});
        SavePng("map_most_vertices", picture);
        EXPECT_NE(picture.at(kWidth / 2, kHeight / 2), kClear);
    }
}

// Cuts every floor of a map into n x n tiles, lit in a checker of two levels, and gives the tiles'
// faces. The tiles take their floor's place in its leaf; the floor stays, in no leaf.
std::vector<int> CutTheFloorsIntoTiles(BspMap* map, int n) {
    std::vector<int> tiles;
    std::map<BspPoint, int> vertex_of;
    const auto vertex = [&](const BspPoint& p) {
        const auto [place, added] =
            vertex_of.try_emplace(p, static_cast<int>(map->vertices.size()));
        if (added) map->vertices.push_back(p);
        return place->second;
    };
    const int faces = static_cast<int>(map->faces.size());
    for (int f = 0; f < faces; ++f) {
        const BspFace floor = map->faces[f];
        if (map->textures[map->texinfos[floor.texinfo].texture].name != "floor") continue;
        std::array<float, 2> low{INFINITY, INFINITY}, high{-INFINITY, -INFINITY};
        for (const int v : floor.loop)
            for (int a = 0; a < 2; ++a) {
                low[a] = std::min(low[a], map->vertices[v][a]);
                high[a] = std::max(high[a], map->vertices[v][a]);
            }
        const BspPlane& plane = map->planes[floor.plane];
        const auto at = [&](int a, int k) { return low[a] + (high[a] - low[a]) * k / n; };
        std::vector<int> cut;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                BspFace tile = floor;
                tile.loop.clear();
                // Each corner of the floor's loop gives the tile's corner on the same side.
                for (const int v : floor.loop) {
                    const float x = at(0, map->vertices[v][0] == low[0] ? i : i + 1);
                    const float y = at(1, map->vertices[v][1] == low[1] ? j : j + 1);
                    const float z =
                        (plane.dist - plane.normal[0] * x - plane.normal[1] * y) / plane.normal[2];
                    tile.loop.push_back(vertex({x, y, z}));
                }
                const BspLightExtent extent = LightExtentOf(*map, tile);
                tile.light.emplace(extent.columns * extent.rows, (i + j) % 2 ? 60 : 110);
                cut.push_back(static_cast<int>(map->faces.size()));
                map->faces.push_back(tile);
            }
        for (BspLeaf& leaf : map->leaves)
            if (const auto place = std::find(leaf.faces.begin(), leaf.faces.end(), f);
                place != leaf.faces.end()) {
                leaf.faces.erase(place);
                leaf.faces.insert(leaf.faces.end(), cut.begin(), cut.end());
            }
        tiles.insert(tiles.end(), cut.begin(), cut.end());
    }
    return tiles;
}

// Views from above the floors, cut into thousands of faces, build more surfaces than the cache's
// table has elements, in blocks that the heap holds: the oldest surfaces give way, and each frame
// is drawn as from an empty cache.
TEST_F(MapRender, ViewsOfMoreSurfacesThanTheTableHoldsDrawEveryFace) {
    TestMap test = GetTestMap();
    const std::vector<int> tiles = CutTheFloorsIntoTiles(&test.map, 16);
    WriteBlob("map.bsp", EncodeBsp(test.map));
    // Straight down over the floors' middle; the height picks the mip level. The first two views
    // build more surfaces than the table has elements, each fewer than it keeps.
    constexpr float kHeights[] = {500, 800, 500}; // mip levels 2, 3 and 2
    const auto render = [&](float height) {
        return Render({"", Engine({272, 128, height}), {kQuarter, 0, 0}}).pixels;
    };
    std::vector<std::vector<pixel_t>> cold;
    for (const float height : kHeights) {
        ASSERT_EQ(LoadBSP("map.bsp"), 1);
        cold.push_back(render(height));
    }
    ASSERT_GT(2 * tiles.size(), size_t{kCacheElements});
    ASSERT_LT(Count(bsp.face), kCacheElements - 2);

    const auto kept = [&](int mip) {
        return std::count_if(tiles.begin(), tiles.end(), [&](int tile) {
            return bsp.tex_cache[tile * kMipLevels + mip].pixels != nullptr;
        });
    };
    ASSERT_EQ(LoadBSP("map.bsp"), 1);
    for (size_t v = 0; v < std::size(kHeights); ++v) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(render(kHeights[v]) == cold[v]);
        SavePng("map_tiles_" + std::to_string(v), canvas.frame);
        EXPECT_THAT(TakeReports(), testing::IsEmpty());
        ASSERT_NO_FATAL_FAILURE(ExpectRingIntact(block_cache, [](const cache_el_t& e, int slot) {
            if (e.used && e.owner) {
                EXPECT_EQ(e.owner->element, slot);
            }
        }));
        // The second view's surfaces are the newest; the first's, the oldest, gave way to them.
        if (v == 1) {
            EXPECT_EQ(kept(3), std::ssize(tiles));
            EXPECT_LT(kept(2), std::ssize(tiles));
        }
    }
}

// A long seeded walk with a light that moves and changes its kind, in a cache that holds a few
// surfaces only: the ring stays intact, every surface is where its entry thinks, nothing is
// reported.
TEST_F(MapRender, ALongWalkKeepsTheCacheIntact) {
    FreeCache(&block_cache);
    ASSERT_TRUE(InitCache(&block_cache, 400'000));
    std::mt19937 random(7);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    std::vector<bool> had(bsp.tex_cache.size());
    int evictions = 0;
    for (int frame = 0; frame < 1200; ++frame) {
        vec3_t eye;
        do
            eye = Engine({uniform(0, 544), uniform(0, 256), uniform(4, 124)});
        while (PointInSolid(eye));
        const float turn = frame * 0.05f;
        const vec3_t light = Engine({272 + 240 * std::cos(turn), 128 + 100 * std::sin(turn), 64});
        if (frame % 3 == 0) SetDynLight(uniform(0, 2), light.x, light.y, light.z);
        if (frame % 3 == 1) SetShadowLight(uniform(50, 250), light.x, light.y, light.z);
        Render({"", eye, {uniform(-1, 1), uniform(-4, 4), uniform(-0.3f, 0.3f)}});

        ASSERT_NO_FATAL_FAILURE(ExpectRingIntact(block_cache, [](const cache_el_t& e, int slot) {
            if (!e.used || !e.owner) return; // a block whose entry was built anew
            EXPECT_EQ(e.owner->element, slot);
            const auto* pixels = reinterpret_cast<const uint8_t*>(e.owner->pixels);
            EXPECT_GE(pixels, block_cache.heap + e.offset);
            EXPECT_LT(pixels, block_cache.heap + e.offset + e.length);
        }));
        for (size_t n = 0; n < bsp.tex_cache.size(); ++n) {
            const texcache_t& entry = bsp.tex_cache[n];
            if (entry.pixels) {
                ASSERT_EQ(block_cache.elements[entry.element].owner, &entry) << n;
            }
            const bool lit = bsp.face_lightflag[n / kMipLevels] == bsp.framecount - 1;
            evictions += had[n] && !entry.pixels && !lit;
            had[n] = entry.pixels != nullptr;
        }
    }
    SavePng("map_after_the_walk", canvas.frame);
    EXPECT_GT(evictions, 1000);
}

} // namespace
