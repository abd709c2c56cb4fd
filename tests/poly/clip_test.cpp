/*
 * Checks the clippers that cut polygons at the near plane and at the four sides of the screen.
 * Small polygons with easy numbers show that each attribute is cut along with its corner and that
 * the order of corners is kept. Random edges, walked once in each direction, show that a shared
 * edge gives the same cut point both ways, down to the last bit. The screen bounds are shared
 * state set by creating a Canvas, which therefore has to exist before a side is clipped.
 */
#include <random>

#include "qzlib/poly/clip_edge.h"
#include "qzlib/poly/clip_near.h"
#include "tests/support/canvas.h"

namespace {

using testing::ElementsAre;

TEST(NearClip, CutsEveryAttributeAndKeepsTheOrder) {
    // The plane is z = 5, so corner 0 is outside. Edge 0 to 1 goes from z 1 to 9 and is cut
    // halfway, which gives x 4 and extra 150. Edge 2 to 0 is cut a quarter of the way from corner
    // 0, (5 - 1) / (17 - 1), which gives y 4 and again 150.
    const vec3_t xyz[] = {{0, 0, 1}, {8, 0, 9}, {0, 16, 17}};
    const uv_vtx uv[] = {{0, 4}, {2, 8}, {4, 12}}, uv2[] = {{8, 0}, {0, 2}, {0, 8}};
    const float extra[] = {100, 200, 300};
    // One plane can add one corner to a triangle, hence room for four.
    vec3_t out[4];
    uv_vtx out_uv[4], out_uv2[4];
    float out_extra[4];
    int count = 3;
    ClipNearUv2Depth(out, xyz, out_uv, uv, out_uv2, uv2, out_extra, extra, &count);
    EXPECT_EQ(count, 4);
    EXPECT_THAT(out, ElementsAre(vec3_t{4, 0, 5}, xyz[1], xyz[2], vec3_t{0, 4, 5}));
    EXPECT_THAT(out_uv, ElementsAre(uv_vtx{1, 6}, uv[1], uv[2], uv_vtx{1, 6}));
    EXPECT_THAT(out_uv2, ElementsAre(uv_vtx{4, 1}, uv2[1], uv2[2], uv_vtx{6, 2}));
    EXPECT_THAT(out_extra, ElementsAre(150, 200, 300, 150));
}

TEST(NearClip, ThePlaneItselfIsInFront) {
    // A corner at exactly 5 is kept. 4.9999995 is the nearest float below it and is already cut,
    // which turns the triangle into four corners. With one corner in front three are left, with
    // none the count becomes 0.
    const struct {
        float z0, z1, z2;
        int left;
    } cases[] = {{5, 5, 5, 3}, {4.9999995f, 9, 9, 4}, {-0.0f, -9, 9, 3}, {-0.0f, -9, 4, 0}};
    for (const auto [z0, z1, z2, left] : cases) {
        const vec3_t in[] = {{0, 0, z0}, {1, 0, z1}, {0, 1, z2}};
        vec3_t out[4];
        int count = 3;
        ClipNearXyz(out, in, &count);
        EXPECT_EQ(count, left) << z0 << " " << z1 << " " << z2;
    }
}

TEST(NearClip, BothDirectionsOfAnEdgeAreCutFromItsOutsideEnd) {
    ASSERT_TRUE(SetupFpu());
    std::mt19937 random(1);
    std::uniform_real_distribution<float> any(-90, 90), distance(0.1f, 70);
    for (int i = 0; i < 100; ++i) {
        const vec3_t a{any(random), any(random), 5 - distance(random)};
        const vec3_t b{any(random), any(random), 5 + distance(random)};
        // Corner b stands twice, so the triangle crosses the plane once from a to b and once back
        // from b to a. The two cuts are the first and the last corner of the result.
        const vec3_t in[] = {a, b, b};
        vec3_t out[4];
        int count = 3;
        ClipNearXyz(out, in, &count);
        ASSERT_EQ(out[0], out[3]);
        // Compared without tolerance: the expected value has to use the same operations in the
        // same order, starting from the outside end a.
        ASSERT_EQ(out[0].x, (b.x - a.x) * (5 - a.z) / (b.z - a.z) + a.x);
        ASSERT_EQ(out[0].z, 5);
    }
}

TEST(EdgeClip, BothDirectionsOfAnEdgeAreCutFromTheSameEnd) {
    const Canvas canvas(64, 48);
    const struct {
        decltype(ClipLeftXy) clip;
        float xy_vtx::*axis, xy_vtx::*other;
        float bound;
        // Tells from which end the cut is computed. The right side starts from the inside corner
        // and the others from the outside one, which can round differently.
        bool from_inside;
    } edges[] = {{ClipLeftXy, &xy_vtx::x, &xy_vtx::y, -33, false},
                 {ClipRightXy, &xy_vtx::x, &xy_vtx::y, 31, true},
                 {ClipTopXy, &xy_vtx::y, &xy_vtx::x, -24, false},
                 {ClipBottomXy, &xy_vtx::y, &xy_vtx::x, 23, false}};
    std::mt19937 random(2);
    std::uniform_real_distribution<float> any(-20, 20), beyond(1.1f, 9);
    for (const auto& [clip, axis, other, bound, from_inside] : edges) {
        for (int i = 0; i < 100; ++i) {
            xy_vtx p{any(random), any(random)}, q{any(random), any(random)}, out[4];
            // A factor above 1 puts p outside on either sign of the bound, while q stays within 20
            // and so inside all four.
            p.*axis = bound * beyond(random);
            const xy_vtx in[] = {p, q, q};
            int count = 3;
            clip(out, in, &count);
            if (from_inside) std::swap(p, q);
            ASSERT_EQ(out[0], out[3]) << bound;
            ASSERT_EQ(out[0].*axis, bound);
            ASSERT_EQ(out[0].*other,
                      p.*other + (q.*other - p.*other) * (bound - p.*axis) / (q.*axis - p.*axis));
        }
    }
}

TEST(EdgeClip, CarriesEveryAttributeIntoACorner) {
    const Canvas canvas(64, 48);
    // The square sticks out at the left and at the top by half its side, so the bounds -33 and -24
    // meet in its middle. All cuts fall at one half and are exact.
    const xy_vtx square[] = {{-49, -40}, {-49, -8}, {-17, -8}, {-17, -40}};
    polygon_buffer_t in, spare;
    for (int i = 0; i < 4; ++i) {
        // Each attribute is a linear function of x and y. Interpolation preserves that, so the
        // same formulas must hold at the new corners, including the one made by two cuts.
        const auto [x, y] = in.xy[i] = square[i];
        in.uv[i] = {x, y};
        in.uv2[i] = {y, 2 * x};
        in.w[i] = x + y;
        in.extra[i] = x - y;
    }
    int count = 4;
    // The clipper works between the two buffers and returns the arrays that hold the result, so
    // both buffers have to outlive out.
    const arrays_t out =
        ClipToBox<kSetUv2Depth>(in.arrays(), spare.arrays(), &count, outcodes_t(square, 4));
    EXPECT_THAT(std::vector(out.xy, out.xy + count),
                ElementsAre(xy_vtx{-33, -8}, xy_vtx{-17, -8}, xy_vtx{-17, -24}, xy_vtx{-33, -24}));
    for (int i = 0; i < count; ++i) {
        const auto [x, y] = out.xy[i];
        EXPECT_EQ(std::tuple(out.uv[i], out.uv2[i], out.w[i], out.extra[i]),
                  std::tuple(uv_vtx{x, y}, uv_vtx{y, 2 * x}, x + y, x - y));
    }
}

TEST(EdgeClip, TheBoundsThemselvesAreInside) {
    const Canvas canvas(64, 48);
    const xy_vtx box[] = {{-33, -24}, {-33, 23}, {31, 23}, {31, -24}};
    EXPECT_EQ(outcodes_t(box, 4).inside, 4);
}

TEST(EdgeClip, LerpPairsWritesOnlyTheFirstEnd) {
    // The cut lies at 2 on the way from 0 to 8, a quarter: x is 0 + 8 / 4 = 2 and w is 8 + 8 / 4 =
    // 10. The second half of out has to stay zero.
    const vertex_pair_t record{{{0, 4}, {8, 8}}, {{1, 2}, {5, 10}}, {{4, 0}, {0, 4}}, {8, 16}};
    vertex_pair_t out{};
    LerpPairs(0, 8, 2, &record, &out);
    EXPECT_THAT(out.xy, ElementsAre(xy_vtx{2, 5}, xy_vtx{}));
    EXPECT_THAT(out.uv, ElementsAre(uv_vtx{2, 4}, uv_vtx{}));
    EXPECT_THAT(out.uv2, ElementsAre(uv_vtx{3, 1}, uv_vtx{}));
    EXPECT_THAT(out.w, ElementsAre(10, 0));
}

} // namespace
