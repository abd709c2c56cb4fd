// From camera space to the screen: the steps that the front ends share.
#pragma once

#include <algorithm>

#include "qzlib/poly/clip_edge.h"

inline xy_vtx Project(vec3_t p) { return {p.x * focal / p.z, -(p.y * focal) / p.z}; }

inline int CountInFront(const vec3_t* xyz, int count) {
    return std::count_if(xyz, xyz + count, [](vec3_t p) { return InFront(p.z); });
}

// Whether a polygon fits the working arrays and its first three vertices run counter-clockwise on
// the screen. One seen edge-on does; one with a NaN does not.
inline bool FacesViewer(const vec3_t* xyz, int count) {
    return count >= 3 && count <= kMaxVertices && Dot(Cross(xyz[1], xyz[0]), xyz[2]) <= 0;
}

// How a front end prepares texture pairs and the depth term for its converter.
struct Affine {
    static uv_vtx Pair(uv_vtx uv, float /*z*/) { return {uv.u * kTexelScale, uv.v * kTexelScale}; }
    static float W(float z) { return 1 / z * kDepthScale; }
};
struct Perspective {
    static uv_vtx Pair(uv_vtx uv, float z) { return Affine::Pair({uv.u / z, uv.v / z}, z); }
    static float W(float z) { return 1 / z; }
};

// Clips a camera-space polygon at the near plane and projects it into the arrays of kSet. Gives the
// number of vertices left.
template <unsigned kSet, class Mapping>
int ProjectPolygon(const arrays_t& out, source_t in, int count) {
    polygon_buffer_t clipped;
    if (CountInFront(in.xyz, count) < count) {
        count = ClipPolygon<NearPlane, has::kXyz | (kSet & ~kSetW)>(clipped.arrays(), in, count);
        in = clipped.arrays();
    }
    for (int i = 0; i < count; ++i) {
        const float z = in.xyz[i].z;
        out.xy[i] = Project(in.xyz[i]);
        out.w[i] = Mapping::W(z);
        ForEachArray<kSet&(has::kUv | has::kUv2)>(
            [=](auto* to, auto* from) { to[i] = Mapping::Pair(from[i], z); }, out, in);
        ForEachArray<kSet & has::kExtra>([=](auto* to, auto* from) { to[i] = from[i]; }, out, in);
    }
    return count;
}

// Hands what the clip box leaves of a projected polygon to convert(count, arrays).
template <unsigned kSet>
void ClipAndConvert(arrays_t polygon, int count, const outcodes_t& codes, auto convert) {
    polygon_buffer_t spare;
    if (codes.AllBeyondOneEdge(count)) return;
    if (codes.inside < count) polygon = ClipToBox<kSet>(polygon, spare.arrays(), &count, codes);
    if (count >= 3) convert(count, polygon);
}

// The road of every camera-space face; it ends in convert(count, arrays).
template <unsigned kSet, class Mapping>
void RenderPoly(int count, const source_t& in, auto convert) {
    if (!FacesViewer(in.xyz, count)) return;
    polygon_buffer_t buffer;
    const arrays_t projected = buffer.arrays();
    count = ProjectPolygon<kSet, Mapping>(projected, in, count);
    ClipAndConvert<kSet>(projected, count, outcodes_t(projected.xy, count), convert);
}
