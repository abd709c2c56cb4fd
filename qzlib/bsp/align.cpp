#include <cmath>
#include <optional>

#include "qzlib/base/text.h"
#include "qzlib/bsp/map.h"
#include "qzlib/bsp/report.h"

namespace {

// Beyond this a texture coordinate no longer tells texels apart, and an extent would not fit an
// int.
constexpr double kMaxCoordinate = 1 << 24;

// s or t of an engine-order point, in texels of mip 0, in double so that a vertex on a cell's edge
// stays on it.
double TexCoord(const bsp_texinfo_t& info, int axis, vec3_t v) {
    const vec3_t a = info.vecs[axis];
    return double{a.x} * v.x + double{a.y} * v.y + double{a.z} * v.z + info.offsets[axis];
}

// The range of s and t over a face's vertices, in texels of the level that `scale` divides by.
struct extents_t {
    double s_low, s_high, t_low, t_high;
};

// None after a report, when a surfedge of the face or a coordinate is out of range.
std::optional<extents_t> FaceExtents(int face, const bsp_texinfo_t& info, float scale) {
    const bsp_face_t& record = bsp.face[face];
    extents_t e{};
    for (int i = 0; i < record.edge_count; ++i) {
        const int surfedge = record.first_surfedge + i;
        if (surfedge < 0 || surfedge >= Count(bsp.surfedge)) {
            BspException(Format<128>("surfedge out of range in CalcTexAlign! (=%i+%i). face %i/%i",
                                     record.first_surfedge, i, face, Count(bsp.face))
                             .c_str());
            return std::nullopt;
        }
        vec3_t v;
        GetVtx(&v, bsp.surfedge[surfedge]);
        const double s = TexCoord(info, 0, v) / scale, t = TexCoord(info, 1, v) / scale;
        // From the first vertex on: texture offsets may put a face anywhere in texture space.
        if (i == 0) e = {s, s, t, t};
        e.s_low = std::fmin(e.s_low, s), e.s_high = std::fmax(e.s_high, s);
        e.t_low = std::fmin(e.t_low, t), e.t_high = std::fmax(e.t_high, t);
    }
    if (!(std::fabs(e.s_low) < kMaxCoordinate && std::fabs(e.s_high) < kMaxCoordinate &&
          std::fabs(e.t_low) < kMaxCoordinate && std::fabs(e.t_high) < kMaxCoordinate)) {
        BspException("Error in BSP-File! (faces)");
        return std::nullopt;
    }
    return e;
}

} // namespace

void GetVtx(vec3_t* out, int surfedge) { *out = bsp.vtx[SurfedgeVertex(surfedge)]; }

bool CalcTexAlign(int face, int mip) {
    bsp_face_t& record = bsp.face[face];
    const bsp_plane_t& plane = bsp.plane[record.plane];
    if (record.texinfo < 0 || record.texinfo >= Count(bsp.texinfo)) record.texinfo = 0;
    const bsp_texinfo_t& info = bsp.texinfo[record.texinfo];
    const float scale = static_cast<float>(1 << mip);

    const std::optional<extents_t> extents = FaceExtents(face, info, scale);
    if (!extents) return false;

    const int cell = CellOf(mip);
    texalign_t& align = bsp.tex_align[face * kMipLevels + mip];
    align.smin = static_cast<int>(std::floor(extents->s_low / cell)) * cell;
    align.smax = static_cast<int>(std::ceil(extents->s_high / cell)) * cell;
    align.tmin = static_cast<int>(std::floor(extents->t_low / cell)) * cell;
    align.tmax = static_cast<int>(std::ceil(extents->t_high / cell)) * cell;

    // The columns of the inverse of the matrix with rows S, T and N.
    const vec3_t n = plane.normal;
    const vec3_t s = info.vecs[0] / scale, t = info.vecs[1] / scale;
    const float s0 = info.offsets[0] / scale, t0 = info.offsets[1] / scale;
    const float d = Dot(n, Cross(s, t));
    align.sstep = Cross(t, n) / d;
    align.tstep = Cross(n, s) / d;
    align.origin = (Cross(t, n) * (align.smin - s0) + Cross(n, s) * (align.tmin - t0) +
                    Cross(s, t) * plane.dist) /
                   d;
    if (d == 0 || !Finite(align.sstep) || !Finite(align.tstep) || !Finite(align.origin)) {
        BspException("Error in BSP-File! (texinfo)");
        return false;
    }
    return true;
}

bool CalcUV() {
    int64_t edges = 0;
    for (const bsp_face_t& face : bsp.face)
        edges += face.edge_count;
    bsp.face_uv = Block<uv_vtx>(edges * kMipLevels);
    if (!bsp.face_uv && edges > 0) return false;

    // Each vertex's (t - tmin, s - smin), last surfedge first.
    int p = 0;
    for (int f = 0; f < Count(bsp.face); ++f) {
        const bsp_face_t& face = bsp.face[f];
        const bsp_texinfo_t& info = bsp.texinfo[face.texinfo];
        for (int mip = 0; mip < kMipLevels; ++mip) {
            const texalign_t& align = bsp.tex_align[f * kMipLevels + mip];
            const double scale = 1 << mip;
            bsp.uvindex[f * kMipLevels + mip] = p;
            for (int j = face.edge_count - 1; j >= 0; --j) {
                vec3_t v;
                GetVtx(&v, bsp.surfedge[face.first_surfedge + j]);
                bsp.face_uv[p++] = {static_cast<float>(TexCoord(info, 1, v) / scale - align.tmin),
                                    static_cast<float>(TexCoord(info, 0, v) / scale - align.smin)};
            }
        }
    }
    return true;
}

float FloatMod(float a, float b) {
    if (!(b >= 16)) return 0;
    const float rest = std::fmod(a, b);
    if (rest >= 0) return rest;
    return rest + b < b ? rest + b : 0;
}
