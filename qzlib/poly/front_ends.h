// The front ends: each takes one convex polygon in camera space, with its texture pairs in texels,
// culls it, clips it at the near plane, projects it, clips it to the box and has it drawn.
//
// What cannot be seen, faces away or outgrows kMaxVertices is dropped without a word.
#pragma once

#include "qzlib/base/common.h"
#include "qzlib/poly/flags.h"
#include "qzlib/poly/polygon.h"

using TexturedFrontEnd = void(pixel_t* frame, int count, const vec3_t* xyz, const uv_vtx* uv,
                              const pixel_t* texture, int width, int height, uint32_t flags);

// Picks among the others by the face's flags. Without a texture or pairs, only the untextured draw.
TexturedFrontEnd RenderPolyByFlags;

TexturedFrontEnd RenderPolyTextured; // in perspective
TexturedFrontEnd RenderPolyAffine;   // face::kHalf, else face::kAdditive, else opaque

void RenderPolyDarken(pixel_t* frame, int count, const vec3_t* xyz, uint32_t flags);

// The flags say whether the second map is added or subtracted, and whether it is bytes or pixels.
void RenderPolyTwoMaps(pixel_t* frame, int count, const vec3_t* xyz, const uv_vtx* uv,
                       const uv_vtx* uv2, const pixel_t* texture, int width, int height,
                       const void* map, int width2, int height2, uint32_t flags);

// `light_uv` and `light_depths` (16.16) say where each vertex lies in the light's depth map.
void RenderPolyShadowed(pixel_t* frame, int count, const vec3_t* xyz, const uv_vtx* uv,
                        const uv_vtx* light_uv, const pixel_t* texture, int width, int height,
                        const int16_t* light_map, int light_width, int light_height,
                        const float* light_depths);

// Draws a light's view of a face into its depth map, pushed 16 units back so that the face does not
// shadow itself, and tells each vertex's place and true depth there. A face that reaches behind the
// near plane is left out whole, and tells the centre and the plane's depth.
void RenderPolyDepth(int16_t* depth_map, int count, const vec3_t* xyz, xy_vtx* out_xy,
                     float* out_depths);

// For a polygon that is already in pixels: no projection, no culling, no depth.
void RenderPolyScreen(pixel_t* frame, int count, const xy_vtx* xy, const uv_vtx* uv,
                      const pixel_t* texture, int width, int height);

// Darkens a polygon into a texture, in its pixels, within left..right_end - 1 and top..bottom_end
// - 1. `xy` receives the clipped polygon. False when it lay wholly beyond one side.
bool RenderShadowPoly(int count, std::array<xy_vtx, kMaxVertices>& xy, pixel_t* buffer, int width,
                      int height, int left, int top, int right_end, int bottom_end, int unused = 0);
