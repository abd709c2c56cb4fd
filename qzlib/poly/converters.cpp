/*
 * Turns projected polygons into pixels or depths by pairing a span type, which says how one row is
 * filled, with a shared edge walk. A converter first stores its texture and maps, if it has any,
 * in span_params; WalkEdges then checks the polygon, stores the target and runs EdgeWalk with the
 * span. As span_params and the depth and raster globals are shared, two conversions must not
 * overlap. Converters that draw into a buffer of their own replace those globals for the length of
 * the call.
 */
#include "qzlib/poly/converters.h"

#include "qzlib/base/scoped.h"
#include "qzlib/base/text.h"
#include "qzlib/poly/pixel_rules.h"

namespace {

using namespace track;

using UvZ = Tracks<kU, kV, kZ>;
using UvUv2Z = Tracks<kU, kV, kU2, kV2, kZ>;
using UvUv2ZZ2 = Tracks<kU, kV, kU2, kV2, kZ, kZ2>;

template <class Shader, class Left>
using ShadedSpan = AffineSpan<Solid<Shader>, Left, DepthPrestep::kTruncatedSum>;

using PerspSpan = PerspectiveSpan<Solid<Textured<Opaque>>>;
using AffSpan = EdgeToEdgeSpan<Solid<Textured<Opaque>>>;
using OpaqueSpan = AffineSpan<Solid<Textured<Opaque>>, UvZ>;
using ScreenSpan = AffineSpan<Painted<Textured<Opaque>>, Tracks<kU, kV>>;
using DarkenSpan = AffineSpan<DepthTested<DarkenByDepth, DepthStore::kAfterRule>, Tracks<kZ>>;
using DepthSpan = AffineSpan<DepthTested<NoPixel>, Tracks<kZ>>;

struct FlatZSpan : SpanDefaults {
    static constexpr Slopes kSlopes = Slopes::kForNonZeroHeight;
    DepthTested<NoPixel> rule;

    // The plane's 28.4, less one, as 16.16.
    void operator()(row_t row) const {
        // A depth of 10 is 160 in 28.4 and becomes (160 - 16) << 12 = 589824, which is 9 in 16.16.
        // The step below is shifted alike but not lowered, since a constant offset leaves a slope
        // unchanged.
        cursor_t at{.z = (FlatDepth(row) - 16) << 12};
        DrawRun(rule, row.index, row.count, at, {.z = span_params.flat_dzdx << 12});
    }
};

struct TextureShadowSpan : SpanDefaults {
    static constexpr RisingEdges kRisingEdges = RisingEdges::kSetUp;
    Painted<HalveOnce> rule;

    void operator()(row_t row) const {
        // A row is painted whole or not at all: with edges at 3 and 10, x = 3 and count = 8 end at
        // 10 and pass, but a run shortened to x = 5 and count = 6 fails the first test and paints
        // nothing.
        const bool whole = row.x == FloatToInt(span_params.left_x) &&
                           row.x + row.count - 1 == FloatToInt(span_params.right_x);
        cursor_t at;
        if (whole) DrawRun(rule, row.index, row.count, at, {});
    }
};

// `name` is for the reports; a converter without one keeps quiet.
template <class Span>
void WalkEdges(void* target, int n, const source_t& polygon, const char* name = "QzDrawPoly") {
    if (n > kMaxVertices)
        return TriException(Format<64>("Wrong number of vertexes in %s!", name).c_str());
    // Fewer than three vertices are dropped in silence, as is a polygon that fails WithinReach
    // below.
    if (n < 3) return;
    const int top = FindTop(polygon.xy, n);
    if (top < 0 && name) TriException(Format<64>("strange error in %s, find first", name).c_str());
    if (top < 0 || !WithinReach(polygon.xy, n)) return;

    span_params.target = target;
    EdgeWalk<Span>(polygon, n, top).Draw();
}

template <class Span>
void WalkSmallPolygon(void* target, int n, const xy_vtx* xy) {
    if (n <= 10) WalkEdges<Span>(target, n, {.xy = xy}, nullptr);
}

// TexSizeShift would give a side of 1 two texels.
int SideShift(int side) { return side == 1 ? 0 : TexSizeShift(side); }

// Stores the texture even when it then refuses it, so after a false result span_params no longer
// describes the previous one.
bool UseTexture(const pixel_t* texels, int width, int height) {
    span_params.texture = texels;
    // Height goes first here; swapped shifts would misaddress a texture that is not square.
    SpanSetup(SideShift(height), SideShift(width));
    return texels && width > 0 && height > 0;
}

constexpr int kByteMapBits = 7;
constexpr int kItsOwnBits = 0;

// A map is read as a square of `bits` when it holds that many texels, and else at its own size.
bool UseSecondMap(const void* map, int width, int height, int bits) {
    span_params_t& p = span_params;
    // For 7 bits the bar is 1 << 14 = 16384 texels: 256 x 64 reaches it and is read as 128 x 128,
    // while 64 x 64 has 4096 and keeps its own sides. The 64-bit product cannot overflow.
    const bool square = bits != kItsOwnBits && int64_t{width} * height >= 1 << 2 * bits;
    p.map2 = map;
    p.map2_wshift = SideShift(width);
    p.map2_hshift = SideShift(height);
    p.map2_wbits = square ? bits : p.map2_wshift;
    p.map2_hbits = square ? bits : p.map2_hshift;
    return map && width > 0 && height > 0;
}

template <class Span>
void DrawTextured(pixel_t* target, int n, const xy_vtx* xy, const uv_vtx* uv, const float* w,
                  int width, int height, const pixel_t* texels) {
    if (UseTexture(texels, width, height)) WalkEdges<Span>(target, n, {.xy = xy, .uv = uv, .w = w});
}

template <auto blend, class MapTexel>
void DrawTwoMaps(pixel_t* target, int n, const xy_vtx* xy, const uv_vtx* uv, const uv_vtx* uv2,
                 const float* w, int width, int height, const pixel_t* texels, int width2,
                 int height2, const void* map) {
    constexpr int kBits = sizeof(MapTexel) == 1 ? kByteMapBits : kItsOwnBits;
    if (UseTexture(texels, width, height) && UseSecondMap(map, width2, height2, kBits))
        WalkEdges<ShadedSpan<TwoMaps<blend, MapTexel>, UvUv2Z>>(target, n, {{}, xy, uv, uv2, w});
}

} // namespace

// These are references bound straight to the instantiations, so the template's parameter list must
// stay that of the converter type.
TexturedConverter& DrawPolyOpaque = DrawTextured<OpaqueSpan>;
TexturedConverter& DrawPolyHalf = DrawTextured<ShadedSpan<Textured<HalfBlend>, UvZ>>;
TexturedConverter& DrawPolyAdd = DrawTextured<ShadedSpan<Textured<AddChannels>, UvZ>>;

TwoMapConverter& DrawPolyAddMap8 = DrawTwoMaps<AddChannels, uint8_t>;
TwoMapConverter& DrawPolySubMap8 = DrawTwoMaps<SubChannels, uint8_t>;
TwoMapConverter& DrawPolyAddMap32 = DrawTwoMaps<AddChannels, pixel_t>;
TwoMapConverter& DrawPolySubMap32 = DrawTwoMaps<SubChannels, pixel_t>;

void SpanSetup(int hshift, int wshift) {
    span_params.tex_hshift = hshift;
    span_params.tex_wshift = wshift;
}

// No polygon or texture is passed, so the caller must have set span_params beforehand, the shifts
// through SpanSetup.
void SpanPersp() { DrawRows<PerspSpan>(); }
void SpanAff() { DrawRows<AffSpan>(); }

void QzDrawPoly(pixel_t* target, int n, const xy_vtx* xy, const uv_vtx* uv, const float* w,
                int width, int height, const pixel_t* texels) {
    if (UseTexture(texels, width, height))
        WalkEdges<PerspSpan>(target, n, {.xy = xy, .uv = uv, .w = w}, "QzDrawPoly");
}

void QzDrawPolyAff(pixel_t* target, int n, const xy_vtx* xy, const uv_vtx* uv, const float* w,
                   int width, int height, const pixel_t* texels) {
    if (UseTexture(texels, width, height))
        WalkEdges<AffSpan>(target, n, {.xy = xy, .uv = uv, .w = w}, "QzDrawPolyAff");
}

void DrawPolyShadowMap(pixel_t* target, int n, const xy_vtx* xy, const uv_vtx* uv,
                       const uv_vtx* uv2, const float* w, const float* w2, int width, int height,
                       const pixel_t* texels, int width2, int height2, const int16_t* light_map) {
    // zsmask is tested first, so without it span_params stays as it was.
    if (zsmask && UseTexture(texels, width, height) &&
        UseSecondMap(light_map, width2, height2, kLightMapBits))
        WalkEdges<ShadedSpan<ShadowMapped, UvUv2ZZ2>>(target, n, {{}, xy, uv, uv2, w, w2});
}

void DrawPolyScreen(pixel_t* target, int n, const xy_vtx* xy, const uv_vtx* uv, int width,
                    int height, const pixel_t* texels) {
    DrawTextured<ScreenSpan>(target, n, xy, uv, nullptr, width, height, texels);
}

void DrawPolyDarken(pixel_t* target, int n, const xy_vtx* xy, const float* w) {
    WalkEdges<DarkenSpan>(target, n, {.xy = xy, .w = w});
}

void DrawPolyDepth(int n, const xy_vtx* xy, int16_t* depth_map, const float* w) {
    // The guard must be a named local, since a temporary would end before the walk. The target is
    // null because the rule paints no pixel.
    const Scoped depths(zbuffer, depth_map);
    WalkEdges<DepthSpan>(nullptr, n, {.xy = xy, .w = w});
}

void DrawPolyFlatZ(int n, const xy_vtx* xy, int16_t* buffer) {
    const Scoped depths(zbuffer, buffer);
    WalkSmallPolygon<FlatZSpan>(nullptr, n, xy);
}

void DrawShadowIntoTexture(int n, const xy_vtx* xy, pixel_t* buffer, int width, int height) {
    // Stride, rows and origin change together, so that the walk addresses the texture as it would
    // the screen.
    const Scoped stride(raster_width, width), rows(raster_height, height), origin(centre_ofs, 0);
    if (buffer) WalkSmallPolygon<TextureShadowSpan>(buffer, n, xy);
}
