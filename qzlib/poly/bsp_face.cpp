/*
 * Projects a face into static arrays, counts its vertices against the clip box, and later clips
 * and converts what was kept. Setup must come before the draw and leaves its result in bsp_count
 * and bsp_outcodes, so one face can be pending at a time.
 */
#include "qzlib/poly/bsp_face.h"

#include "qzlib/poly/converters.h"
#include "qzlib/poly/project.h"

namespace {

std::array<xy_vtx, kMaxVertices> bsp_xy;
std::array<uv_vtx, kMaxVertices> bsp_uv;
std::array<float, kMaxVertices> bsp_w;
constexpr arrays_t kPrepared{.xy = bsp_xy.data(), .uv = bsp_uv.data(), .w = bsp_w.data()};

int bsp_count;
outcodes_t bsp_outcodes;

} // namespace

bool SetupBspFace(int count, const vec3_t* xyz, const uv_vtx* uv, int* flag) {
    bsp_count = 0;
    bsp_outcodes = {};
    if (count < 0 || count > kMaxVertices || CountInFront(xyz, count) == 0) return false;

    *flag = 0;
    bsp_count = ProjectPolygon<kSetUv, Perspective>(kPrepared, {.xyz = xyz, .uv = uv}, count);
    bsp_outcodes = outcodes_t(bsp_xy.data(), bsp_count);
    return bsp_count >= 3 && !bsp_outcodes.AllBeyondOneEdge(bsp_count);
}

void DrawBspFace(pixel_t* frame, const pixel_t* texels, int width, int height, int /*unused*/,
                 int flag) {
    // Taking the count leaves 0 behind, so a second draw without a new setup has no vertices to
    // convert.
    ClipAndConvert<kSetUv>(kPrepared, std::exchange(bsp_count, 0), bsp_outcodes,
                           [=](int n, const arrays_t& p) {
                               (flag == 0 ? QzDrawPoly : QzDrawPolyAff)(frame, n, p.xy, p.uv, p.w,
                                                                        width, height, texels);
                           });
}
