// A polygon is parallel arrays with one entry a vertex. Which arrays it has is its attribute set,
// a compile-time mask, so that no stage pays for what it does not carry.
#pragma once

#include <array>
#include <type_traits>

#include "qzlib/poly/vector.h"

// What a polygon may have, those that clipping adds included.
constexpr int kMaxVertices = 50;

namespace has {
constexpr unsigned kXyz = 1 << 0;   // camera-space position
constexpr unsigned kXy = 1 << 1;    // projected position
constexpr unsigned kUv = 1 << 2;    // texture pair
constexpr unsigned kUv2 = 1 << 3;   // second map's pair
constexpr unsigned kW = 1 << 4;     // depth term
constexpr unsigned kExtra = 1 << 5; // depth as a light sees it
} // namespace has

// Arrays to read.
struct source_t {
    const vec3_t* xyz = nullptr;
    const xy_vtx* xy = nullptr;
    const uv_vtx* uv = nullptr;
    const uv_vtx* uv2 = nullptr;
    const float* w = nullptr;
    const float* extra = nullptr;
};

// Arrays to write.
struct arrays_t {
    vec3_t* xyz = nullptr;
    xy_vtx* xy = nullptr;
    uv_vtx* uv = nullptr;
    uv_vtx* uv2 = nullptr;
    float* w = nullptr;
    float* extra = nullptr;

    operator source_t() const { return {xyz, xy, uv, uv2, w, extra}; }
};

// Room for any polygon. It is left uninitialised: most polygons use three entries.
struct polygon_buffer_t {
    std::array<vec3_t, kMaxVertices> xyz;
    std::array<xy_vtx, kMaxVertices> xy;
    std::array<uv_vtx, kMaxVertices> uv, uv2;
    std::array<float, kMaxVertices> w, extra;

    arrays_t arrays() {
        return {xyz.data(), xy.data(), uv.data(), uv2.data(), w.data(), extra.data()};
    }
};

// visit(the same array of each polygon) for every array in the set.
template <unsigned kSet>
void ForEachArray(auto visit, const auto&... polygons) {
    if constexpr ((kSet & has::kXyz) != 0) visit(polygons.xyz...);
    if constexpr ((kSet & has::kXy) != 0) visit(polygons.xy...);
    if constexpr ((kSet & has::kUv) != 0) visit(polygons.uv...);
    if constexpr ((kSet & has::kUv2) != 0) visit(polygons.uv2...);
    if constexpr ((kSet & has::kW) != 0) visit(polygons.w...);
    if constexpr ((kSet & has::kExtra) != 0) visit(polygons.extra...);
}
