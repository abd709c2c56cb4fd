/*
 * Renders depth maps from a light's view and draws meshes shadowed by them. Building a map also
 * notes, for each vertex, where it falls in the map and how deep, and the drawing pass looks these
 * up by object index. There is one shared map, so a light's pass must run before the next light's
 * map is built. Both stages read the meshes' camera vertices, which have to be transformed for the
 * screen again in between.
 */
#include "qzlib/3d/zshadows.h"

#include "qzlib/3d/animate.h"
#include "qzlib/3d/faces.h"
#include "qzlib/3d/viewport.h"
#include "qzlib/base/bmp.h"
#include "qzlib/base/scoped.h"
#include "qzlib/poly/fpu.h"
#include "qzlib/poly/front_ends.h"
#include "qzlib/poly/matrix.h"

namespace {

constexpr int kSide = kLightMapSide;

// place(light, object index) sets the matrix that takes a mesh into the light's space.
void BuildMap(re3v_t* scene, int index, auto place) {
    auto* light = scene->objects[index].As<zshadow_t>();
    if (!light) return;
    // A changed object count drops all the slots, since they are found by object index. Otherwise
    // their arrays are kept and refilled at each build.
    if (std::ssize(light->slots) != scene->object_count)
        light->slots = Block<Block<lightvertex_t>>(scene->object_count);
    if (!light->slots) return;

    // RestoreViewport does not cover the focal length, so this guard puts it back on leaving.
    const Scoped screen_focal(focal, focal);
    SetTextureViewport(kSide, kSide);
    SetViewport(kSide, kSide);
    SetFocal(light->focal_factor * focal);
    std::ranges::fill(zmap, 0);
    ForEachMesh(scene, face::kZShadow, [&](const mesh_t& mesh, int i) {
        Block<lightvertex_t>& seen = light->slots[i];
        if (!seen) seen = Block<lightvertex_t>(mesh.vertex_count);
        if (!seen) return;
        // The matrix has to be set before TransformObject, and anew for each mesh.
        place(*light, i);
        TransformObject(scene, i);
        RenderZMapObject(mesh, zmap.data(), seen.data());
    });
    RestoreViewport();
}

} // namespace

bool InitZShadow() {
    // Makes a repeated call harmless to the earlier buffers: they are released, not lost.
    FreeZShadow();
    zsmask = Load8BitBMPScaled("zs_mask.bmp", kSide, kSide);
    // Without the mask file, a zeroed mask of the same size stands in, so only short memory makes
    // this fail.
    if (!zsmask) zsmask = Block<uint8_t>(kSide * kSide).Release();
    zmap = Block<int16_t>(kSide * kSide);
    return zsmask && zmap;
}

void FreeZShadow() {
    StackheapFree(std::exchange(zsmask, nullptr));
    zmap = {};
}

void BuildZShadowMap(re3v_t* scene, int light) {
    const auto* zshadow = scene->objects[light].As<zshadow_t>();
    if (!zshadow) return;
    SetCamera(zshadow->camera);
    const matrix_t at_light = Current_Matrix();
    BuildMap(scene, light, [&](const zshadow_t&, int mesh) {
        // Starts every mesh from the light's matrix, so that one mesh's animation does not carry
        // into the next. Unlike the static version, this one does not put the caller's matrix
        // back.
        Load_Matrix(at_light);
        AnimateObject(scene, mesh);
    });
}

void BuildZShadowMapStatic(re3v_t* scene, int light) {
    Save_Matrix();
    BuildMap(scene, light, [](const zshadow_t& zshadow, int) { SetCamera(zshadow.camera); });
    Restore_Matrix();
}

void RenderZMapObject(const mesh_t& mesh, int16_t* map, lightvertex_t* seen) {
    // One more than half the side: the fill rule draws a pixel to the right of where its edge lies.
    const auto on_map = [](float centred) { return std::clamp(centred + 129, 0.0f, 256.0f); };
    for (const face_t& face : mesh.faces) {
        Corners<xy_vtx> xy;
        Corners<float> depths;
        RenderPolyDepth(map, 3, CameraCorners(mesh, face).data(), xy.data(), depths.data());
        // Stored by vertex, so `seen` needs an entry for each of the mesh's vertices. The vertical
        // coordinate goes first, as u.
        for (int i = 0; i < 3; ++i)
            seen[face.vertices[i]] = {{on_map(xy[i].y), on_map(xy[i].x)},
                                      static_cast<float>(Truncate(depths[i]))};
    }
}

void DrawZShadowPass(pixel_t* frame, const re3v_t* scene, const zshadow_t* light) {
    ForEachMesh(scene, face::kZShadow, [=](const mesh_t& mesh, int i) {
        // Skips meshes that got no slot when the map was built, and objects added since then.
        if (i < std::ssize(light->slots) && light->slots[i])
            DrawZShadowObject(frame, mesh, zmap.data(), light->slots[i].data());
    });
}

void DrawZShadowObject(pixel_t* frame, const mesh_t& mesh, const int16_t* map,
                       const lightvertex_t* seen) {
    for (const face_t& face : mesh.faces) {
        const texture_t& texture = textures[face.texture];
        // Texels, depths and camera corners must all follow the face's corner order, as the
        // renderer pairs them by position.
        const auto texels = PerCorner(face, [=](int v) { return seen[v].texel; });
        const auto depths = PerCorner(face, [=](int v) { return seen[v].depth; });
        RenderPolyShadowed(frame, 3, CameraCorners(mesh, face).data(),
                           FirstPairs(mesh, face, face.flags).data(), texels.data(),
                           texture.pixels(), texture.width, texture.height, map, kSide, kSide,
                           depths.data());
    }
}
