// The one polygon clipper, over an attribute set and a plane.
//
// A new vertex is interpolated from the end that its plane names, never by the direction of the
// walk, so two polygons that share an edge get the very same vertex on it.
#pragma once

#include <bit>

#include "qzlib/poly/params.h"
#include "qzlib/poly/polygon.h"

constexpr float kNearZ = 5;

// On the float's bits: every value with its sign bit set is behind.
constexpr bool InFront(float z) {
    return std::bit_cast<int32_t>(z) >= std::bit_cast<int32_t>(kNearZ);
}

struct NearPlane {
    static constexpr bool kCutsFromInside = false;
    static float Bound() { return kNearZ; }
    static auto& Coordinate(const auto& polygon, int i) { return polygon.xyz[i].z; }
    static bool Inside(float z) { return InFront(z); }
};

enum class Keep { kAbove, kBelow };
enum class CutFrom { kOutside, kInside };

template <float xy_vtx::*kAxis, const int& kBound, Keep kKeep, CutFrom kBase>
struct BoxEdge {
    static constexpr bool kCutsFromInside = kBase == CutFrom::kInside;
    static float Bound() { return static_cast<float>(kBound); }
    static auto& Coordinate(const auto& polygon, int i) { return polygon.xy[i].*kAxis; }
    static bool Inside(float c) { return kKeep == Keep::kAbove ? c >= Bound() : c <= Bound(); }
};
using LeftEdge = BoxEdge<&xy_vtx::x, clip_xmin, Keep::kAbove, CutFrom::kOutside>;
using RightEdge = BoxEdge<&xy_vtx::x, clip_xmax, Keep::kBelow, CutFrom::kInside>;
using TopEdge = BoxEdge<&xy_vtx::y, clip_ymin, Keep::kAbove, CutFrom::kOutside>;
using BottomEdge = BoxEdge<&xy_vtx::y, clip_ymax, Keep::kBelow, CutFrom::kOutside>;

// The fraction d / e of the way from p to q.
struct Between {
    float d, e;

    float operator()(float p, float q) const { return (q - p) * d / e + p; }
    xy_vtx operator()(xy_vtx p, xy_vtx q) const { return {(*this)(p.x, q.x), (*this)(p.y, q.y)}; }
    uv_vtx operator()(uv_vtx p, uv_vtx q) const { return {(*this)(p.u, q.u), (*this)(p.v, q.v)}; }
    vec3_t operator()(vec3_t p, vec3_t q) const { return (q - p) * d / e + p; }
};

// Vertex n of `out` becomes the point where the plane meets the edge from base[p] to other[q].
template <class Plane, unsigned kSet>
void CutEdge(const arrays_t& out, int n, const source_t& base, int p, const source_t& other,
             int q) {
    const float start = Plane::Coordinate(base, p);
    const Between between{Plane::Bound() - start, Plane::Coordinate(other, q) - start};
    ForEachArray<kSet>([=](auto* to, auto* a, auto* b) { to[n] = between(a[p], b[q]); }, out, base,
                       other);
    Plane::Coordinate(out, n) = Plane::Bound();
}

// Gives the number of vertices written to `out`: 0 when they would be more than kMaxVertices.
template <class Plane, unsigned kSet>
int ClipPolygon(const arrays_t& out, const source_t& in, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const int next = i + 1 < count ? i + 1 : 0;
        const bool inside = Plane::Inside(Plane::Coordinate(in, i));
        const bool crosses = inside != Plane::Inside(Plane::Coordinate(in, next));
        if (n + inside + crosses > kMaxVertices) return 0;

        if (inside) {
            ForEachArray<kSet>([=](auto* to, auto* from) { to[n] = from[i]; }, out, in);
            ++n;
        }
        if (crosses) {
            const bool from_here = inside == Plane::kCutsFromInside;
            CutEdge<Plane, kSet>(out, n++, in, from_here ? i : next, in, from_here ? next : i);
        }
    }
    return n;
}
