/*
 * Draws small polygons through the front ends and compares single pixels, the extent of the ink or
 * the whole picture with values worked out by hand. On the 64 x 48 canvas a point lands 32 * x / z
 * from the centre, with y turned over, so a face at z = 32 keeps its coordinates as pixels. Most
 * calls pass no frame size: that is shared state, like the clip limits, so a test builds its
 * Canvas before it draws. The glow primitives also take their target from span_params. The last
 * two tests run the front ends on random input and on a gallery of known tiles.
 */
#include "qzlib/poly/front_ends.h"

#include <functional>
#include <random>

#include "qzlib/base/scoped.h"
#include "qzlib/poly/bsp_face.h"
#include "qzlib/poly/converters.h"
#include "qzlib/poly/glow.h"
#include "qzlib/poly/matrix.h"
#include "qzlib/poly/project.h"
#include "tests/support/canvas.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using Face = std::vector<vec3_t>;

// No byte of the two overflows when they are added, the largest sum being 0xa0 + 0x40 = 0xe0, so
// an additive fill can be checked without saturation.
constexpr pixel_t kTexel = 0x80a060, kBackdrop = 0x504030;
// The far bounds are exclusive: this is the ink of a canvas on which every row and column is
// touched.
constexpr Ink kWhole{0, 0, 64, 48};
const Picture kPlain(4, 4, kTexel);
// Zero coordinates will do because kPlain has the same texel everywhere. The array must be at
// least as long as the largest face drawn with it, which has 51 vertices.
constexpr uv_vtx kNoPairs[64]{};

// On a 64 x 48 canvas: (-16, 16), (16, 16), (0, -16).
const Face kTriangle{{-16, -16, 32}, {16, -16, 32}, {0, 16, 32}};

void Draw(Canvas& canvas, const Face& xyz, uint32_t flags = 0) {
    RenderPolyByFlags(canvas.frame.data(), xyz.size(), xyz.data(), kNoPairs, kPlain.data(), 4, 4,
                      flags);
}

// Works only on a canvas that was not filled with kBackdrop first.
bool IsBlank(const Canvas& canvas) {
    return std::ranges::all_of(canvas.frame.pixels, [](pixel_t p) { return p == 0; });
}

// The blends can be checked byte by byte: 0x8 averages, (0x80 + 0x50) / 2 = 0x68, and 0x40000
// adds, 0x80 + 0x50 = 0xd0. When both are set, the average wins. The flag 0x2000 alone draws the
// edges and no fill, 0x1000 or 0x40000 brings the fill back, and 0x40 keeps the edges from
// glowing.
TEST(FrontEnds, FlagsChooseTheFillAndTheEdges) {
    const struct {
        uint32_t flags;
        pixel_t centre;
        bool glows;
    } cases[] = {
        {0, kTexel, false},
        {0x1000, kTexel, false},
        {0x8, 0x687048, false},
        {0x40000, 0xd0e090, false},
        {0x40000 | 0x8, 0x687048, false},
        {0x2000, kBackdrop, true},
        {0x2000 | 0x1000, kTexel, true},
        {0x2000 | 0x40000, 0xd0e090, true},
        {0x40 | 0x1000 | 0x2000, kBackdrop, false},
        {0x40 | 0x8, 0x687048, false},
        {0x400000 | 0x2000 | 0x40, 0x000030, false},
    };
    for (const auto [flags, centre, glows] : cases) {
        Canvas canvas(64, 48);
        std::ranges::fill(canvas.frame.pixels, kBackdrop);
        Draw(canvas, kTriangle, flags);
        EXPECT_EQ(canvas.Pixel(0, 0), centre) << std::hex << flags;
        // The bottom edge of the triangle lies at y = 16, so row 17 gets no fill, only the halo of
        // a glowing edge, which adds 0x20 to each byte.
        EXPECT_EQ(canvas.Pixel(0, 17), kBackdrop + (glows ? 0x202020 : 0)) << std::hex << flags;
    }
}

// In order: a face wound the other way, one wholly in front of the near plane at z = 5, one wholly
// left of the screen, one that passes outside a corner, and one with too few vertices. The fourth
// has no screen edge with all its vertices beyond it: its long side runs from (-60, -10) to (-20,
// -50), past the corner at (-32, -24), so it is empty only once it has been clipped.
TEST(FrontEnds, DropWhatCannotBeSeen) {
    const Face unseen[] = {{kTriangle[0], kTriangle[2], kTriangle[1]},
                           {{-1, -1, 4}, {1, -1, 4}, {0, 1, 4}},
                           {{-90, -16, 32}, {-40, -16, 32}, {-60, 16, 32}},
                           {{-60, 10, 32}, {-20, 50, 32}, {-60, 50, 32}},
                           {kTriangle[0], kTriangle[1]}};
    for (const Face& xyz : unseen) {
        // The second set of flags checks that a dropped face leaves no glowing outline either.
        for (const uint32_t flags : {0U, face::kAffine | face::kGlowEdges}) {
            Canvas canvas(64, 48);
            Draw(canvas, xyz, flags);
            EXPECT_TRUE(IsBlank(canvas)) << "face " << &xyz - unseen;
        }
    }
}

TEST(FrontEnds, DropWhatOutgrowsTheArrays) {
    // A regular polygon whose first vertex is drawn out to `tip`; cutting that off adds a vertex.
    const vec3_t inside{20, 0, 32}, beyond_right{31.5f, 0, 32}, too_near{3, 0, 4.8f};
    // The limit is 50 vertices after clipping. Cutting off one tip replaces a vertex by two, so 49
    // become 50 and are drawn, while 50 become 51 and are dropped. A tip at x = 31.5 lies past the
    // last column, 31; one at z = 4.8 projects to x = 20, well inside the screen, and is cut by
    // the near plane alone.
    const struct {
        int count;
        vec3_t tip;
        bool drawn;
    } cases[] = {{50, inside, true},        {51, inside, false},  {49, beyond_right, true},
                 {50, beyond_right, false}, {49, too_near, true}, {50, too_near, false}};
    for (const auto& [count, tip, drawn] : cases) {
        Face xyz(count);
        for (int i = 0; i < count; ++i)
            xyz[i] = {20 * Cosine(i * 6.2832f / count), 20 * Sine(i * 6.2832f / count), 32};
        xyz[0] = tip;
        // Moves the tip from index 0 to count - 10, so that the cut falls in the middle of the
        // array and not at its start.
        std::ranges::rotate(xyz, xyz.begin() + 10);

        Canvas canvas(64, 48);
        Draw(canvas, xyz);
        EXPECT_EQ(!IsBlank(canvas), drawn) << count << " with a tip at " << tip.x;

        // The two-step route for BSP faces has to give the same picture, pixel for pixel. Where
        // the setup refuses the face, the map stays blank and must match a blank canvas.
        Canvas map(64, 48);
        int flag = 0;
        if (SetupBspFace(count, xyz.data(), kNoPairs, &flag))
            DrawBspFace(map.frame.data(), kPlain.data(), 4, 4, 0, flag);
        EXPECT_TRUE(map.frame == canvas.frame) << count << " with a tip at " << tip.x;
    }
}

// The returned depths are 2^34 / z of the true z, which gives 2^29 at z = 32. The map holds 2^18 /
// (z + 16), so the same triangle is stored as 2^18 / 48 = 5461.
TEST(FrontEnds, DepthIsPushedBackAndTellsTheTrueOne) {
    Canvas canvas(64, 48);
    std::vector<int16_t> map(64 * 48);
    xy_vtx xy[3];
    float depths[3];

    const vec3_t back[] = {kTriangle[0], kTriangle[2], kTriangle[1]};
    // A face seen from behind still returns its projected corners and depths, although nothing is
    // drawn into the map.
    RenderPolyDepth(map.data(), 3, back, xy, depths);
    EXPECT_THAT(xy, ElementsAre(xy_vtx{-16, 16}, xy_vtx{0, -16}, xy_vtx{16, 16}));
    EXPECT_THAT(depths, Each(0x1p29f));

    // One vertex nearer than z = 5 is enough to refuse the whole face instead of clipping it. All
    // the corners are then zero and all the depths are those of the near plane. The test uses the
    // true z: pushed back, 4 would have become 20.
    const vec3_t too_near[] = {kTriangle[0], kTriangle[1], {0, 1, 4}};
    RenderPolyDepth(map.data(), 3, too_near, xy, depths);
    EXPECT_THAT(xy, Each(xy_vtx{}));
    EXPECT_THAT(depths, Each(testing::FloatEq(0x1p34f / 5)));
    EXPECT_THAT(map, Each(0));

    RenderPolyDepth(map.data(), 3, kTriangle.data(), xy, depths);
    EXPECT_EQ(map[centre_ofs], (1 << 18) / 48);
    // Only the map that was passed in is written, not the depths of the canvas.
    EXPECT_THAT(canvas.depths, Each(0));
}

// The window covers columns 0 to 20. The slanted side from (4, 20) to (36, 4) falls by half a
// pixel per column, so it meets column 20 at y = 20 - 16 / 2 = 12, and the triangle becomes a
// quadrilateral in the array that the caller passed.
TEST(FrontEnds, ShadowIsClippedInTheCallersArray) {
    const Canvas canvas(64, 48);
    Picture buffer(32, 32, kTexel);
    std::array<xy_vtx, kMaxVertices> xy{{{4, 4}, {4, 20}, {36, 4}}};
    // The window starts at row 21 and the triangle ends at row 20. The corners must survive this
    // refusal, because the next call uses them again.
    EXPECT_FALSE(RenderShadowPoly(3, xy, buffer.data(), 32, 32, 0, 21, 32, 32));
    EXPECT_TRUE(RenderShadowPoly(3, xy, buffer.data(), 32, 32, 0, 0, 21, 32));
    EXPECT_THAT(std::vector(xy.begin(), xy.begin() + 4),
                ElementsAre(xy_vtx{4, 4}, xy_vtx{4, 20}, xy_vtx{20, 12}, xy_vtx{20, 4}));
    EXPECT_EQ(FindInk(buffer, kTexel).x1, 21);
    // Drawing into a 32 x 32 buffer must not leave its window behind: the limits are again those
    // of the 64 x 48 screen.
    EXPECT_EQ(std::tuple(clip_xmin, clip_xmax, clip_ymin, clip_ymax), std::tuple(-33, 31, -24, 23));
}

TEST(BspFace, SetupTellsWhetherAnythingShowsAndDoesNotCull) {
    Canvas canvas(64, 48);
    int flag = 7;
    const vec3_t behind[] = {{0, 0, 4}, {1, 0, 4}, {0, 1, -4}};
    // With every vertex nearer than z = 5 the setup returns before it writes the flag, so the 7
    // remains.
    EXPECT_FALSE(SetupBspFace(3, behind, kNoPairs, &flag));
    EXPECT_EQ(flag, 7);
    // One vertex is too near but the others are not, so the flag is written. The face still
    // projects to the right of the screen, at 32 * 30 / 20 = 48 and beyond, and the result is
    // false.
    const vec3_t aside[] = {{30, 0, 1}, {30, 0, 20}, {30, 5, 20}};
    EXPECT_FALSE(SetupBspFace(3, aside, kNoPairs, &flag));
    EXPECT_EQ(flag, 0);

    // Wound the opposite way to kTriangle, yet accepted: culling is left to the caller. The
    // reversed copy reaches 99 pixels from the centre, beyond all four edges, so it fills the
    // canvas.
    const vec3_t wall[] = {{-99, -99, 32}, {-99, 99, 32}, {99, 99, 32}, {99, -99, 32}};
    EXPECT_TRUE(SetupBspFace(4, wall, kNoPairs, &flag));
    const vec3_t front[] = {wall[3], wall[2], wall[1], wall[0]};
    ASSERT_TRUE(SetupBspFace(4, front, kNoPairs, &flag));
    DrawBspFace(canvas.frame.data(), kPlain.data(), 4, 4, 0, flag);
    EXPECT_EQ(FindInk(canvas.frame), kWhole);
}

// Each point of the line adds 128 to its own pixel and 32 to its four neighbours. An inner pixel
// therefore gets 128 + 32 + 32 = 192 and an end 128 + 32 = 160. The centres stop at columns 3 and
// 635, which keeps the halo inside the frame.
TEST(Glow, LineIsInsetAndSoftAtItsEdges) {
    Canvas canvas(640, 480);
    span_params.target = canvas.frame.data();
    GlowLine(-1000, 0, 1000, 0);
    Picture expected(640, 480);
    for (int x = 3; x <= 635; ++x) {
        expected.at(x, 239) = expected.at(x, 241) = Grey(32);
        expected.at(x, 240) = Grey(x == 3 || x == 635 ? 160 : 192);
    }
    expected.at(2, 240) = expected.at(636, 240) = Grey(32);
    EXPECT_TRUE(canvas.frame == expected);
}

// The centre adds the low byte, 0x80: 0x10 becomes 0x90, the other two bytes stop at 0xff, and the
// top byte is cleared. The neighbour gets 0x60, a quarter of the whole 0x180.
TEST(Glow, PointSaturatesAndUsesTheLowByteOfItsIntensity) {
    Canvas canvas(64, 48);
    span_params.target = canvas.frame.data();
    canvas.frame.at(9, 9) = 0xff10f080;
    GlowPoint(9, 9, 0x180);
    EXPECT_EQ(canvas.frame.at(9, 9), 0x90ffffU);
    EXPECT_EQ(canvas.frame.at(9, 8), Grey(0x60));
}

TEST(Glow, SegmentIsCutAtTheNearPlaneFromEitherEnd) {
    const vec3_t ends[] = {{2, 0, -9}, {2, 0, 22}};
    for (const int first : {0, 1}) {
        Canvas canvas(64, 48);
        // Moves the ends to z = 1 and z = 32, so that exactly one lies in front of the near plane.
        // Swapping them must not change the ink.
        Set_Camera_Matrix(0, 0, 10, 0, 0, 0);
        GlowSegment3D(canvas.frame.data(), &ends[first], &ends[1 - first]);
        EXPECT_EQ(FindInk(canvas.frame), (Ink{33, 23, 46, 26})); // 64 / 32 to 64 / 5, and the halo
    }
}

// What the front ends with a second map need: a ramp in each kind of map, and a light.
struct Maps {
    // The ramp climbs by 24 every 32 columns, and the added 16 centres the steps: columns 48 to 79
    // hold 48, or 0x30. The blue byte of the other map climbs by 16 down the rows and is 0x20 in
    // the middle. The gallery expects these values at its centres.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(128 * 128);
    Picture pixels{128, 128};
    std::vector<int16_t> light = std::vector<int16_t>(256 * 256);
    std::vector<uint8_t> fade = std::vector<uint8_t>(256 * 256, 16);
    // Has to be declared after fade, because members are initialised in that order and this one
    // takes the address of its data.
    Scoped<uint8_t*> mask{zsmask, fade.data()};

    Maps() {
        for (int i = 0; i < 128 * 128; ++i) {
            bytes[i] = (i % 128 + 16) / 32 * 24;
            pixels.pixels[i] = Rgb(bytes[i], 0, (i / 128 + 16) / 32 * 16);
        }
        std::fill_n(light.begin(), 256 * 96, 9000);
    }

    // The map must match the flags, since the front end receives an untyped pointer and cannot
    // tell bytes from pixels.
    const void* For(uint32_t flags) const {
        return face::WantsMap32(flags) ? static_cast<const void*>(pixels.data()) : bytes.data();
    }
};

// The sanitizers do most of the checking.
TEST(FrontEnds, SurviveHostilePolygons) {
    Canvas canvas(64, 48);
    const Maps maps;
    const Picture texture = Noise(8, 16, 1);
    pixel_t* frame = canvas.frame.data();
    const pixel_t* texels = texture.data();
    // The glow segment goes through the global camera matrix, which an earlier test may have
    // moved.
    Set_Camera_Matrix(0, 0, 0, 0, 0, 0);

    std::mt19937 random(3);
    const float odd[] = {NAN, INFINITY, 3e38f, 1e19f, 3e9f, 1e6f, 1e-40f, 0, 5};
    // About one value in twelve is an odd one of either sign; the others lie within 48 of the
    // centre. Taking remainders of the generator's output, with a fixed seed, repeats the same
    // sequence in every run.
    const auto any = [&](float centre) {
        if (random() % 12 != 0) return centre + static_cast<float>(random() % 9600) / 100 - 48;
        const float value = odd[random() % std::size(odd)];
        return random() % 2 ? value : -value;
    };
    for (int round = 0; round < 1500; ++round) {
        // Mostly 0 to 6 vertices, so that empty and degenerate faces occur often. Every eighth
        // round allows up to 59, beyond the limit of 50.
        const int n = random() % (round % 8 == 0 ? 60 : 7);
        Face xyz(n);
        std::vector<uv_vtx> uv(n);
        std::vector<xy_vtx> xy(n);
        std::vector<float> extra(n);
        std::array<xy_vtx, kMaxVertices> shadow{};
        for (int i = 0; i < n; ++i) {
            // With a centre of 40, z runs from -8 to 88, so many faces cross the near plane.
            xyz[i] = {any(0), any(0), any(40)};
            uv[i] = {any(0), any(0)};
            shadow[i % kMaxVertices] = xy[i] = {any(0), any(0)};
            extra[i] = any(0) * 1e6f;
        }
        for (const uint32_t flags :
             {0U, face::kAffine, face::kHalf, face::kAdditive, face::kDarken, face::kGlowEdges})
            RenderPolyByFlags(frame, n, xyz.data(), uv.data(), texels, 8, 16, flags);
        for (const uint32_t flags : {0U, face::kSubMap8, face::kAddMap32, face::kSubMap32})
            RenderPolyTwoMaps(frame, n, xyz.data(), uv.data(), uv.data(), texels, 8, 16,
                              maps.For(flags), 128, 128, flags);
        RenderPolyShadowed(frame, n, xyz.data(), uv.data(), uv.data(), texels, 8, 16,
                           maps.light.data(), 256, 256, extra.data());
        RenderPolyScreen(frame, n, xy.data(), uv.data(), texels, 8, 16);
        RenderShadowPoly(n, shadow, frame, 64, 48, 0, 0, 64, 48);
        // Must come after the calls that read xy and extra, because it overwrites both with its
        // own results.
        RenderPolyDepth(zbuffer, n, xyz.data(), xy.data(), extra.data());
        if (int flag; SetupBspFace(n, xyz.data(), uv.data(), &flag))
            DrawBspFace(frame, texels, 8, 16, 0, round % 2);
        if (n >= 2) GlowSegment3D(frame, &xyz[0], &xyz[1]);
        ClearZBuffer();
    }
    EXPECT_FALSE(IsBlank(canvas));
}

// One tile for each converter, four to a row. Most show a slanted diamond that crosses all four
// edges, whose centre lies at z = 32 and on a plain patch of its texture.
TEST(FrontEnds, Gallery) {
    Picture texture(64, 64);
    for (int i = 0; i < 64 * 64; ++i) {
        const int row = i / 64, column = i % 64;
        // The centre of each textured tile falls on this patch, so a small difference in the
        // interpolated coordinates cannot change the expected pixel.
        const bool patch = std::abs(row - 32) < 8 && std::abs(column - 32) < 8;
        const pixel_t square = (row ^ column) & 8 ? Rgb(row * 4, 90, column * 4) : Grey(210);
        texture.pixels[i] = patch ? kTexel : square;
    }
    const Maps maps;
    const pixel_t* texels = texture.data();
    // At 80 * x / z the corners fall outside the 160 x 120 tile on all sides, while its own
    // corners stay uncovered. The left and right corners have different depths, so the face is
    // slanted, but the middle is at z = 32.
    const vec3_t xyz[] = {{-36, 0, 30}, {0, -28, 32}, {36, 0, 34}, {0, 28, 32}};
    const vec3_t ground[] = {{-20, -16, 0}, {20, -16, 0}, {20, 16, 64}, {-20, 16, 64}};
    const uv_vtx uv[] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    const uv_vtx uv2[] = {{0, 0}, {111, 0}, {111, 111}, {0, 111}};
    const uv_vtx light_uv[] = {{0, 0}, {255, 0}, {255, 255}, {0, 255}};
    const float light_depths[] = {0x1p29f, 0x1p29f, 0x1p29f, 0x1p29f};
    const xy_vtx flat[] = {{-90, 0}, {0, 70}, {90, 0}, {0, -70}};

    // The returned function outlives this call, so it has to copy corners and flags; a reference
    // to them would dangle. The same holds for flags in two_maps.
    const auto by_flags = [&](const vec3_t* corners, uint32_t flags) {
        return
            [=, &uv](pixel_t* to) { RenderPolyByFlags(to, 4, corners, uv, texels, 64, 64, flags); };
    };
    const auto two_maps = [&](uint32_t flags) {
        return [&, flags](pixel_t* to) {
            RenderPolyTwoMaps(to, 4, xyz, uv, uv2, texels, 64, 64, maps.For(flags), 128, 128,
                              flags);
        };
    };
    // Runs projection, clipping and the converter directly instead of choosing the converter by
    // flags.
    const auto row_affine = [&](pixel_t* to) {
        polygon_buffer_t buffer;
        const arrays_t face = buffer.arrays();
        ProjectPolygon<kSetUv, Affine>(face, {.xyz = xyz, .uv = uv}, 4);
        ClipAndConvert<kSetUv>(face, 4, outcodes_t(face.xy, 4), [&](int n, const arrays_t& p) {
            QzDrawPolyAff(to, n, p.xy, p.uv, p.w, 64, 64, texels);
        });
    };
    const auto shadowed = [&](pixel_t* to) {
        RenderPolyShadowed(to, 4, xyz, uv, light_uv, texels, 64, 64, maps.light.data(), 256, 256,
                           light_depths);
    };
    const auto screen = [&](pixel_t* to) { RenderPolyScreen(to, 4, flat, uv, texels, 64, 64); };
    const auto depth = [&](pixel_t* to) {
        std::vector<int16_t> map(160 * 120);
        xy_vtx xy[4];
        float depths[4];
        RenderPolyDepth(map.data(), 4, xyz, xy, depths);
        // Pixels without a depth are skipped so that the backdrop stays visible. The centre is
        // 5461 / 32 = 170, and the nearest corner gives 2^18 / 46 / 32 = 178, which still fits in
        // a byte.
        for (size_t i = 0; i < map.size(); ++i)
            if (map[i] != 0) to[i] = Grey(map[i] / 32);
    };
    const auto shadow = [&](pixel_t* to) {
        // The same diamond as flat, but counted from the top left corner of the target: (80, 60)
        // plus or minus 90 and 70.
        std::array<xy_vtx, kMaxVertices> xy{{{-10, 60}, {80, 130}, {170, 60}, {80, -10}}};
        RenderShadowPoly(4, xy, to, 160, 120, 0, 0, 160, 120);
    };
    const struct {
        const char* name;
        std::function<void(pixel_t*)> draw;
        pixel_t centre;
    } tiles[] = {
        {"perspective", by_flags(xyz, 0), kTexel},
        {"perspective, near-clipped", by_flags(ground, 0), kTexel},
        {"affine by rows", row_affine, kTexel},
        {"opaque, glowing edges", by_flags(xyz, face::kAffine | face::kGlowEdges), kTexel},
        {"half", by_flags(xyz, face::kHalf), 0x687048},
        {"additive", by_flags(xyz, face::kAdditive), 0xd0e090},
        {"darken", by_flags(xyz, face::kDarken), 0x000030},
        {"darken, near-clipped", by_flags(ground, face::kDarken), 0x000030},
        {"plus bytes", two_maps(0), kTexel + 0x303030},
        {"minus bytes", two_maps(face::kSubMap8 | face::kAddMap32), kTexel - 0x303030},
        {"plus pixels", two_maps(face::kAddMap32 | face::kSubMap32), kTexel + 0x300020},
        {"minus pixels", two_maps(face::kSubMap32), kTexel - 0x300020},
        {"shadow map", shadowed, kTexel - 0x101010},
        {"screen", screen, kTexel},
        {"depth", depth, Grey((1 << 18) / 48 / 32)},
        {"shadow into a texture", shadow, 0x80282018},
    };

    // Holds exactly the sixteen tiles, four rows of four at 160 x 120; another tile would need a
    // taller picture.
    Picture gallery(640, 480);
    for (int i = 0; const auto& [name, draw, centre] : tiles) {
        Canvas canvas(160, 120);
        std::ranges::fill(canvas.frame.pixels, kBackdrop);
        draw(canvas.frame.data());
        EXPECT_EQ(canvas.Pixel(0, 0), centre) << name;
        // Near the bottom edge the face must be there, and near the top left corner it must not.
        EXPECT_NE(canvas.Pixel(0, 58), kBackdrop) << name;
        EXPECT_EQ(canvas.Pixel(-70, -50), kBackdrop) << name;
        for (int y = 0; y < 120; ++y)
            std::copy_n(&canvas.frame.at(0, y), 160, &gallery.at(i % 4 * 160, i / 4 * 120 + y));
        ++i;
    }
    SavePng("converters", gallery);
}

} // namespace
