// Clipping at the near plane, z = 5 in camera space, for each set of attributes.
//
// `count` goes in and comes out. A convex polygon gains one vertex at most; input and output are
// distinct arrays. The NearPoint steps make the one vertex where an edge meets the plane.
#pragma once

#include "qzlib/poly/vector.h"

void ClipNearXyz(vec3_t* out, const vec3_t* in, int* count);
void ClipNearUv(vec3_t* out, const vec3_t* in, uv_vtx* out_uv, const uv_vtx* in_uv, int* count);
void ClipNearUv2(vec3_t* out, const vec3_t* in, uv_vtx* out_uv, const uv_vtx* in_uv,
                 uv_vtx* out_uv2, const uv_vtx* in_uv2, int* count);
void ClipNearUv2Depth(vec3_t* out, const vec3_t* in, uv_vtx* out_uv, const uv_vtx* in_uv,
                      uv_vtx* out_uv2, const uv_vtx* in_uv2, float* out_extra,
                      const float* in_extra, int* count);

// One attribute of such a vertex: where it goes, and its values at the edge's two ends.
template <class T>
struct crossing_t {
    T* out = nullptr;
    const T* outside = nullptr;
    const T* inside = nullptr;
};

void NearPointXyz(crossing_t<vec3_t> xyz);
void NearPointUv(crossing_t<vec3_t> xyz, crossing_t<uv_vtx> uv);
void NearPointUv2(crossing_t<vec3_t> xyz, crossing_t<uv_vtx> uv, crossing_t<uv_vtx> uv2);
void NearPointUv2Depth(crossing_t<vec3_t> xyz, crossing_t<uv_vtx> uv, crossing_t<uv_vtx> uv2,
                       crossing_t<float> extra);
