// The scan converters: each fills one convex, projected, clipped polygon. edge_walk.h has the fill
// rule and params.h the depth test.
//
// Textures wrap, and their sides are powers of two from 4 to 4096; of any other side two texels
// show. Without texels nothing is drawn. More than kMaxVertices are reported through TriException.
// Whatever floats arrive, nothing outside the target, the z-buffer and the maps is touched.
#pragma once

#include "qzlib/base/common.h"
#include "qzlib/poly/vector.h"

// uv is texels x 65536 and w is 2^34 / z, unless a converter says otherwise.
using TexturedConverter = void(pixel_t* target, int n, const xy_vtx* xy, const uv_vtx* uv,
                               const float* w, int width, int height, const pixel_t* texels);

TexturedConverter QzDrawPoly;    // in perspective: uv is divided by z as well, and w is 1 / z
TexturedConverter QzDrawPolyAff; // linear between the ends of each row
extern TexturedConverter& DrawPolyOpaque; // linear over the polygon, as are all that follow
extern TexturedConverter& DrawPolyHalf;   // texel / 2 + pixel / 2
extern TexturedConverter& DrawPolyAdd;    // texel + pixel

// The texel plus or minus a second map of bytes or of pixels. A map of bytes that is large enough
// is read as 128 x 128, over which its coordinates are spread.
using TwoMapConverter = void(pixel_t* target, int n, const xy_vtx* xy, const uv_vtx* uv,
                             const uv_vtx* uv2, const float* w, int width, int height,
                             const pixel_t* texels, int width2, int height2, const void* map);

extern TwoMapConverter& DrawPolyAddMap8;
extern TwoMapConverter& DrawPolySubMap8;
extern TwoMapConverter& DrawPolyAddMap32;
extern TwoMapConverter& DrawPolySubMap32;

// The texel, in shadow where the light's depth map at uv2 is nearer than w2, else less `zsmask`.
void DrawPolyShadowMap(pixel_t* target, int n, const xy_vtx* xy, const uv_vtx* uv,
                       const uv_vtx* uv2, const float* w, const float* w2, int width, int height,
                       const pixel_t* texels, int width2, int height2, const int16_t* light_map);

// The texel, without depth.
void DrawPolyScreen(pixel_t* target, int n, const xy_vtx* xy, const uv_vtx* uv, int width,
                    int height, const pixel_t* texels);

// Tints what lies behind the face towards blue, the more the farther behind it lies.
void DrawPolyDarken(pixel_t* target, int n, const xy_vtx* xy, const float* w);

// Only depth, into a map of the raster's size.
void DrawPolyDepth(int n, const xy_vtx* xy, int16_t* depth_map, const float* w);

// The same with the depth of span_params' flat plane. For 3 to 10 vertices.
void DrawPolyFlatZ(int n, const xy_vtx* xy, int16_t* buffer);

// Halves the texels of a buffer once and marks their top bit. xy counts from the buffer's top left
// corner; a row that leaves the buffer is left out. For 3 to 10 vertices.
void DrawShadowIntoTexture(int n, const xy_vtx* xy, pixel_t* buffer, int width, int height);

// The spans of the first two converters, which draw the rows that span_params describes, and their
// set-ups, which store log2 of the texture's sides. Every converter's set-up is the same.
void SpanSetup(int hshift, int wshift);
inline constexpr auto SpanSetupPersp = SpanSetup;
void SpanPersp();
inline constexpr auto SpanSetupAff = SpanSetup;
void SpanAff();
