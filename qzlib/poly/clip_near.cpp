/*
 * Binds the shared clipper to the near plane for four attribute sets, for whole polygons and for
 * single edges. Both routes end in CutEdge with the outside end as its base, so a vertex made
 * alone matches the one that clipping the polygon makes.
 */
#include "qzlib/poly/clip_near.h"

#include "qzlib/poly/clipper.h"

namespace {

constexpr unsigned kNearUv = has::kXyz | has::kUv;
constexpr unsigned kNearUv2 = kNearUv | has::kUv2;
constexpr unsigned kNearUv2Depth = kNearUv2 | has::kExtra;

template <unsigned kSet>
void NearPoint(crossing_t<vec3_t> xyz, crossing_t<uv_vtx> uv = {}, crossing_t<uv_vtx> uv2 = {},
               crossing_t<float> extra = {}) {
    // Each end is a one-vertex array, hence index 0; the empty braces stand for the projected
    // position and w, which no near set holds. With z 1 outside and 9 inside, u from 0 to 16
    // becomes 16 * 4 / 8 + 0 = 8, and z is then set to exactly 5.
    CutEdge<NearPlane, kSet>({xyz.out, {}, uv.out, uv2.out, {}, extra.out}, 0,
                             {xyz.outside, {}, uv.outside, uv2.outside, {}, extra.outside}, 0,
                             {xyz.inside, {}, uv.inside, uv2.inside, {}, extra.inside}, 0);
}

} // namespace

// A result of more than kMaxVertices vertices makes the count 0, so the polygon is dropped, not
// cut short.
void ClipNearXyz(vec3_t* out, const vec3_t* in, int* count) {
    *count = ClipPolygon<NearPlane, has::kXyz>({out}, {in}, *count);
}

void ClipNearUv(vec3_t* out, const vec3_t* in, uv_vtx* out_uv, const uv_vtx* in_uv, int* count) {
    *count = ClipPolygon<NearPlane, kNearUv>({out, {}, out_uv}, {in, {}, in_uv}, *count);
}

void ClipNearUv2(vec3_t* out, const vec3_t* in, uv_vtx* out_uv, const uv_vtx* in_uv,
                 uv_vtx* out_uv2, const uv_vtx* in_uv2, int* count) {
    *count = ClipPolygon<NearPlane, kNearUv2>({out, {}, out_uv, out_uv2}, {in, {}, in_uv, in_uv2},
                                              *count);
}

void ClipNearUv2Depth(vec3_t* out, const vec3_t* in, uv_vtx* out_uv, const uv_vtx* in_uv,
                      uv_vtx* out_uv2, const uv_vtx* in_uv2, float* out_extra,
                      const float* in_extra, int* count) {
    *count = ClipPolygon<NearPlane, kNearUv2Depth>({out, {}, out_uv, out_uv2, {}, out_extra},
                                                   {in, {}, in_uv, in_uv2, {}, in_extra}, *count);
}

void NearPointXyz(crossing_t<vec3_t> xyz) { NearPoint<has::kXyz>(xyz); }

void NearPointUv(crossing_t<vec3_t> xyz, crossing_t<uv_vtx> uv) { NearPoint<kNearUv>(xyz, uv); }

void NearPointUv2(crossing_t<vec3_t> xyz, crossing_t<uv_vtx> uv, crossing_t<uv_vtx> uv2) {
    NearPoint<kNearUv2>(xyz, uv, uv2);
}

void NearPointUv2Depth(crossing_t<vec3_t> xyz, crossing_t<uv_vtx> uv, crossing_t<uv_vtx> uv2,
                       crossing_t<float> extra) {
    NearPoint<kNearUv2Depth>(xyz, uv, uv2, extra);
}
