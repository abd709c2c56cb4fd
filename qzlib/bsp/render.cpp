#include "qzlib/bsp/render.h"

#include <algorithm>
#include <array>

#include "qzlib/bsp/light.h"
#include "qzlib/bsp/map.h"
#include "qzlib/bsp/query.h"
#include "qzlib/bsp/relight.h"
#include "qzlib/bsp/report.h"
#include "qzlib/bsp/surface.h"
#include "qzlib/poly/bsp_face.h"
#include "qzlib/poly/matrix.h"
#include "qzlib/poly/polygon.h"

namespace {

pixel_t* target;
vec3_t camera; // engine order

// Camera-space depths at which a face's nearest vertex selects mip levels 1, 2 and 3.
constexpr std::array<float, 3> kMipDepths{128, 320, 720};

int MipAt(float nearest) {
    return static_cast<int>(std::upper_bound(kMipDepths.begin(), kMipDepths.end(), nearest) -
                            kMipDepths.begin());
}

// The face's samples have been relit by this frame's light, or it has no light this frame.
bool Relit(int face) {
    if (bsp.face_lightflag[face] != bsp.framecount) return false;
    const bool reached =
        dynlight.mode == LightMode::kShadowCasting ? ShadowLight(face) : TestLight(face);
    if (!reached) bsp.face_lightflag[face] = -1;
    return reached;
}

} // namespace

int RenderBSP(pixel_t* frame_target, float x, float y, float z, float ax, float ay, float az) {
    if (!bsp.loaded) return 0;
    target = frame_target;
    camera = {x, y, z};
    Set_Camera_Matrix(-x, -y, -z, -ax, -ay, -az);
    // Before the camera's leaf is looked for: the shadow-casting light borrows `visible`.
    if (dynlight.mode == LightMode::kShadowCasting) MarkShadowLightFaces(0);
    if (dynlight.mode == LightMode::kUnshadowed) Work_Light(0);
    const int result = RenderWorld(0);
    dynlight.mode = LightMode::kNone;
    ++bsp.framecount;
    return result;
}

int RenderWorld(int model) {
    if (model < 0 || model >= Count(bsp.model)) {
        BspException("Out of model!");
        return 0;
    }
    const int head = bsp.model[model];
    int leaf = Get_Player_Leaf(head);
    // In solid space or outside the map everything can be seen.
    if (leaf <= 0 || leaf >= Count(bsp.leaf)) leaf = -1;
    SetVisibleLeaves(leaf);
    Work_BSP(head);
    return leaf;
}

bool CameraBehindPlane(int plane) { return PointBehindPlane(bsp.plane[plane], camera); }

int Get_Player_Leaf(int node) {
    return FindLeaf(node, camera, "Error in Get_Player_Leaf-recursion!");
}

void SetVisibleLeaves(int start) {
    const int leaves = Count(bsp.leaf);
    if (start != -1 && (start < 1 || start >= leaves)) {
        BspException("Out of model!");
        return;
    }
    // A map without rows sees every leaf from everywhere, whatever a light's leaf left here.
    const int offset = start == -1 || bsp.vislist.size() == 0 ? -1 : bsp.leaf[start].visibility;
    std::fill(bsp.visible.begin(), bsp.visible.end(), offset == -1);
    if (offset == -1) return;

    // Bit j of a byte is leaf n + j; a zero byte is followed by a count of 8 leaves not seen.
    const Bytes row = Bytes(bsp.vislist.data(), bsp.vislist.size()).subspan(offset);
    size_t at = 0;
    for (int n = 1; n < leaves && at < row.size();) {
        const uint8_t bits = row[at++];
        if (bits == 0) {
            if (at == row.size()) break;
            n += 8 * row[at++];
            continue;
        }
        for (int j = 0; j < 8; ++j, ++n)
            if (bits >> j & 1 && n < leaves) bsp.visible[n] = 1;
    }
}

void Work_BSP(int node) {
    if (node < 0 || node >= Count(bsp.node)) {
        BspException("Error in Work_BSP! helpme!");
        return;
    }
    for (;;) {
        const bsp_node_t& at = bsp.node[node];
        const int behind = CameraBehindPlane(at.plane);
        const int near = at.children[behind], far = at.children[1 - behind];
        if (near > 0)
            Work_BSP(near);
        else
            work_leaf(-1 - near);
        if (far <= 0) {
            work_leaf(-1 - far);
            return;
        }
        node = far;
    }
}

void work_leaf(int leaf) {
    if (leaf == 0) return;
    if (leaf < 1 || leaf >= Count(bsp.leaf)) {
        BspException("Error in work_leaf! heeeelp!");
        return;
    }
    if (!bsp.visible[leaf]) return;
    const bsp_leaf_t& record = bsp.leaf[leaf];
    for (int i = 0; i < record.marksurface_count; ++i) {
        const int face = bsp.marksurface[record.first_marksurface + i];
        if (bsp.face[face].side == CameraBehindPlane(bsp.face[face].plane)) DrawFace(face);
    }
}

void DrawFace(int face) {
    if (bsp.fdraw[face] == bsp.framecount) return;
    bsp.fdraw[face] = bsp.framecount;
    const bsp_face_t& record = bsp.face[face];
    const texpos_t& texture = bsp.tex_pos[bsp.texinfo[record.texinfo].texture];
    if (!texture.pixels[0]) return;

    // Handed on from the last surfedge to the first, as face_uv holds them; no face of the map has
    // more than the pipeline takes.
    std::array<vec3_t, kMaxVertices> xyz;
    float nearest = 100000;
    for (int i = 0; i < record.edge_count; ++i) {
        vec3_t& vertex = xyz[record.edge_count - 1 - i];
        FirstVtx(&vertex, bsp.surfedge[record.first_surfedge + i]);
        nearest = std::min(nearest, vertex.z);
    }
    const int mip = MipAt(nearest);
    const int entry = face * kMipLevels + mip;
    int flag = 0;
    if (!SetupBspFace(record.edge_count, xyz.data(), &bsp.face_uv[bsp.uvindex[entry]], &flag))
        return;

    bsp.face_light[face] = bsp.face_lightmap[face] ? bsp.face_oldlightmap[face] : nullptr;
    const bool relit = Relit(face);
    texcache_t& surface = bsp.tex_cache[entry];
    if (!surface.pixels || relit) {
        const texalign_t& align = bsp.tex_align[entry];
        RenderTexture(align.Width(mip), align.Height(mip), bsp.face_light[face],
                      texture.pixels[mip], texture.width >> mip, texture.height >> mip, mip,
                      &surface, align.smin, align.tmin, record.styles[1]);
    }
    if (!surface.pixels) {
        BspException("Unexpected texture-error!");
        return;
    }
    DrawBspFace(target, surface.pixels, surface.width, surface.height, 0, flag);
    // A relit surface serves this frame only; the next one builds it from the pristine samples.
    if (relit) DelTex(entry);
}

void FirstVtx(vec3_t* out, int surfedge) {
    if (surfedge <= -Count(bsp.edge) || surfedge >= Count(bsp.edge)) {
        BspException("FirstVtx: edge out of range!");
        *out = {};
        return;
    }
    const int vertex = SurfedgeVertex(surfedge);
    if (bsp.vtx_is_rotated[vertex] != bsp.framecount) {
        TransformPoint(&bsp.rotated_vtx[vertex], &bsp.vtx[vertex]);
        bsp.vtx_is_rotated[vertex] = bsp.framecount;
    }
    *out = bsp.rotated_vtx[vertex];
}
