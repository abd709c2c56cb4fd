#include "qzlib/bsp/relight.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "qzlib/base/text.h"
#include "qzlib/bsp/light.h"
#include "qzlib/bsp/map.h"
#include "qzlib/bsp/query.h"
#include "qzlib/bsp/render.h"
#include "qzlib/bsp/report.h"

namespace {

// The band around a node's plane, in world units, in which the unshadowed light reaches faces.
constexpr float kReach = 128;

float& Component(vec3_t& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The engine axis along which a plane of `type` lies most steeply.
int AxisAcross(int type) {
    constexpr std::array<int, 3> kAxis{0, 2, 1}; // the file's x, y and z
    return kAxis[type % 3];
}

// A face without a lightmap may be large: only a grid that the arena holds is ever lit.
struct sample_grid_t {
    int columns, rows;
    int64_t Count() const { return int64_t{columns} * rows; }
};

sample_grid_t GridOf(int face) {
    const texalign_t& align = bsp.tex_align[face * kMipLevels];
    return {align.Width(0) / CellOf(0), align.Height(0) / CellOf(0)};
}

// The samples that the light writes into: the face's working copy, or for a face without a
// lightmap a block of the arena at its flat level, lit in place. The face's next surface is built
// from them. Null when the arena has no room.
uint8_t* WorkingSamples(int face, sample_grid_t grid) {
    if (!bsp.face_oldlightmap[face]) {
        uint8_t* const block = PmemAlloc(grid.Count());
        if (!block) return nullptr;
        bsp.face_oldlightmap[face] = block;
    }
    uint8_t* working = bsp.face_lightmap[face];
    if (!working) {
        working = bsp.face_oldlightmap[face];
        std::fill_n(working, grid.Count(), bsp.face[face].styles[1]);
    }
    bsp.face_light[face] = working;
    return working;
}

// The light's signed distance to a plane, by its normal whatever the plane's type.
float LightDistance(int plane) {
    return Dot(bsp.plane[plane].normal, dynlight.position) - bsp.plane[plane].dist;
}

uint8_t Level(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

} // namespace

void Work_Light(int node) {
    while (node >= 0 && node < Count(bsp.node)) {
        const bsp_node_t& at = bsp.node[node];
        const float d = std::trunc(LightDistance(at.plane));
        if (d > kReach) {
            node = at.children[0];
        } else if (d < -kReach) {
            node = at.children[1];
        } else {
            std::fill_n(bsp.face_lightflag.data() + at.first_face, at.face_count, bsp.framecount);
            Work_Light(at.children[1]);
            node = at.children[0];
        }
    }
}

bool TestLight(int face) {
    const bsp_face_t& record = bsp.face[face];
    const float d = std::trunc(LightDistance(record.plane));
    if (d > kReach) {
        BspException(
            Format<96>("dist wrong calced in TestLight! (=%f) p=%i", d, record.plane).c_str());
        return false;
    }
    const vec3_t foot = dynlight.position - bsp.plane[record.plane].normal * d;
    const bsp_texinfo_t& info = bsp.texinfo[record.texinfo];
    const texalign_t& align = bsp.tex_align[face * kMipLevels];
    // The offset and the extent's start cancel first: far from 0 a float keeps little of a
    // fraction.
    const float ls = std::trunc(Dot(info.vecs[0], foot) + (info.offsets[0] - align.smin));
    const float lt = std::trunc(Dot(info.vecs[1], foot) + (info.offsets[1] - align.tmin));
    constexpr float kMargin = 144;
    if (!(ls >= -kReach && ls <= align.smax - align.smin + kMargin && lt >= -kReach &&
          lt <= align.tmax - align.tmin + kMargin))
        return false;

    const sample_grid_t grid = GridOf(face);
    uint8_t* const working = WorkingSamples(face, grid);
    if (!working) {
        BspException("strange error @ lightmap-alloc");
        return false;
    }
    const uint8_t* const pristine = bsp.face_oldlightmap[face];
    const float r = kReach - std::fabs(d);
    const int s = static_cast<int>(ls), t = static_cast<int>(lt);
    for (int k = 0; k < grid.rows; ++k)
        for (int i = 0; i < grid.columns; ++i) {
            // Octagonal distance from the foot, in texels.
            const int ds = std::abs(s - 16 * i), dt = std::abs(t - 16 * k);
            const int a = ds > dt ? ds + (dt >> 1) : dt + (ds >> 1);
            const float delta = std::fmin(std::trunc((a - r) * dynlight.strength), 0.0f);
            const int n = k * grid.columns + i;
            working[n] = Level(pristine[n] + delta);
        }
    return true;
}

void MarkShadowLightFaces(int model) {
    if (model < 0 || model >= Count(bsp.model)) {
        BspException("Out of model!");
        return;
    }
    const int leaf = Get_Obj_Leaf(bsp.model[model], dynlight.position);
    if (leaf <= 0 || leaf >= Count(bsp.leaf)) {
        std::fill(bsp.visible.begin() + 1, bsp.visible.end(), 0); // leaf 0 is solid anyway
        return;
    }
    SetVisibleLeaves(leaf);
    for (int l = 1; l < Count(bsp.leaf); ++l) {
        if (!bsp.visible[l]) continue;
        const bsp_leaf_t& record = bsp.leaf[l];
        for (int i = 0; i < record.marksurface_count; ++i)
            bsp.face_lightflag[bsp.marksurface[record.first_marksurface + i]] = bsp.framecount;
    }
}

void CalcTexToWorld(sample_world_t* record, int face) {
    const texalign_t& align = bsp.tex_align[face * kMipLevels];
    const bsp_plane_t& plane = bsp.plane[bsp.face[face].plane];
    vec3_t origin = align.origin, s = align.sstep, t = align.tstep;
    // The component across the plane is found again from the plane, a little in front of it.
    const int axis = AxisAcross(plane.type);
    const float d = 1.0001f * plane.dist;
    if (plane.type < 3) {
        Component(origin, axis) = d;
        Component(s, axis) = Component(t, axis) = 0;
    } else {
        vec3_t n = plane.normal;
        const float across = std::exchange(Component(n, axis), 0.0f);
        Component(origin, axis) = (d - Dot(n, origin)) / across;
        Component(s, axis) = -Dot(n, s) / across;
        Component(t, axis) = -Dot(n, t) / across;
    }
    *record = {origin, s * 16, t * 16};
}

bool ShadowLight(int face) {
    if (face < 0 || face >= Count(bsp.face)) {
        BspException("face out of face_nr!");
        return false;
    }
    const sample_grid_t grid = GridOf(face);
    sample_world_t world;
    CalcTexToWorld(&world, face);
    const vec3_t light = dynlight.position;
    const float radius = dynlight.radius;
    const auto squared = [&](vec3_t p) { return std::trunc(Dot(p - light, p - light)); };
    if (!(squared(world.origin) <= (radius + 256) * (radius + 256))) return false;

    uint8_t* const working = WorkingSamples(face, grid);
    if (!working) return false;
    const uint8_t* const pristine = bsp.face_oldlightmap[face];
    bool lit = false;
    vec3_t row = world.origin;
    for (int k = 0; k < grid.rows; ++k, row += world.t_step) {
        vec3_t p = row;
        for (int i = 0; i < grid.columns; ++i, p += world.s_step) {
            const int n = k * grid.columns + i;
            const float d2 = squared(p);
            if (d2 >= radius * radius || TestLineWorld(p, light)) {
                working[n] = pristine[n];
                continue;
            }
            working[n] = Level(std::trunc(pristine[n] - (160 - std::sqrt(d2) / radius * 140)));
            lit = true;
        }
    }
    return lit;
}
