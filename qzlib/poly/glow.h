// Glow lines: additive, soft-edged, and blind to depth.
#pragma once

#include <cstdlib>
#include <utility>

#include "qzlib/base/common.h"
#include "qzlib/poly/vector.h"

// A depth that nothing passes. While there is a stencil, no glow falls where it holds that.
constexpr int16_t kShut = INT16_MAX;
inline const int16_t* glow_stencil = nullptr;

// The edges of a camera-space face that is turned to the viewer and wholly before the near plane.
void RenderPolyWire(pixel_t* frame, int count, const vec3_t* xyz);

// The glow line between two camera-space points before the near plane, its ends cut towards zero.
void GlowEdge(vec3_t from, vec3_t to);

// A segment in the current matrix's object space.
void GlowSegment3D(pixel_t* frame, const vec3_t* a, const vec3_t* b);

// Into span_params' target, in centred pixels, clipped four pixels inside the box.
void GlowLine(int x0, int y0, int x1, int y1, float unused0 = 0, float unused1 = 0);

// Adds the intensity to one pixel of that target, counted from its corner, and a quarter of it to
// the four next to it.
void GlowPoint(int x, int y, int intensity);

// Each channel: min(255, channel + its amount). Clears the top byte.
inline void AddColourSaturate(pixel_t* pixel, int r, int g, int b) {
    *pixel = AddBytes(*pixel, Rgb(r, g, b)) & kChannelMask;
}

// The same with one amount for all three.
inline void AddSaturate(pixel_t* pixel, int amount) {
    AddColourSaturate(pixel, amount, amount, amount);
}

inline void SwapInts(int32_t* a, int32_t* b) { std::swap(*a, *b); }
inline void SwapFloats(float* a, float* b) { std::swap(*a, *b); }
inline int AbsInt(int value) { return std::abs(value); }
