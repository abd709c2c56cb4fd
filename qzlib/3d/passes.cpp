/*
 * Draws one frame of a scene as a series of passes over its objects. RenderScene fixes their
 * order, the flags of a mesh's first face largely decide which pass takes it, and the flags of the
 * single faces then choose the drawing routine. The passes share the frame, the refreshed normals,
 * flare_glare and the texture in env_slot, so moving one changes what the later ones find.
 */
#include "qzlib/3d/passes.h"

#include "qzlib/3d/bump.h"
#include "qzlib/3d/environment.h"
#include "qzlib/3d/faces.h"
#include "qzlib/3d/flares.h"
#include "qzlib/3d/mirrors.h"
#include "qzlib/3d/particles.h"
#include "qzlib/3d/points.h"
#include "qzlib/3d/projected.h"
#include "qzlib/3d/texel_shadows.h"
#include "qzlib/3d/zshadows.h"
#include "qzlib/base/raster.h"

namespace {

// Tested on a mesh's first face only, which speaks for the whole mesh.
constexpr uint32_t kDrawnElsewhere = face::kHidden | face::kTargetOnly | face::kZShadow |
                                     face::kSprites | face::kEnvPass | face::kDarken;

// A mirror's blend is its overlay, not a reason to wait for the transparent pass.
bool Blends(uint32_t flags, uint32_t blend) { return (flags & blend) && !(flags & face::kMirror); }

// Gives the number of faces that make up the mirror.
int DrawMirror(pixel_t* frame, const re3v_t* scene, int object, const mesh_t* mesh, int first) {
    // Two neighbouring mirror faces count as one mirror. Of three in a row, the third starts a
    // mirror of its own.
    const bool two = first + 1 < mesh->face_count && (mesh->faces[first + 1].flags & face::kMirror);
    const int count = two ? 2 : 1;
    DrawMirrorFaces(frame, scene, object, first, count);
    return count;
}

void ObjectPass(pixel_t* frame, const re3v_t* scene) {
    for (int i = 0; i < scene->object_count; ++i) {
        const object_t& object = scene->objects[i];
        if (object.kind == Kind::kModel) DrawMeshObject(frame, scene, i);
        // A shadow uses its own settings and target, while a link borrows the settings of another
        // shadow for a target and origin of its own.
        if (const auto* shadow = object.As<shadow_t>())
            DrawProjectedShadow(frame, scene, i, shadow->target, shadow->target_origin);
        if (const auto* link = object.As<shadowlink_t>())
            DrawProjectedShadow(frame, scene, link->shadow, link->target, link->origin);
        if (auto* bump = object.As<bump_t>()) DrawBump(frame, scene, bump);
    }
}

void SunPass(pixel_t* frame, const re3v_t* scene) {
    // Cleared before the flares and read after them, so that no glare carries over from the frame
    // before.
    flare_glare = 0;
    ForEachRecord<sun_t>(scene, [=](sun_t& sun, int) { DrawLensFlare(frame, &sun); });
    BrightenBuffer(frame, raster_width * raster_height, flare_glare);
}

void DrawTransparentFaces(pixel_t* frame, const mesh_t& mesh) {
    // One sweep for each blend, so the faces of one are finished before the next begins. A mesh
    // whose first face lacks the blend is skipped for that sweep.
    for (const uint32_t blend : kBlends) {
        if (!Blends(mesh.FirstFlags(), blend)) continue;
        for (int i = 0; i < mesh.face_count; ++i)
            if (const face_t& face = mesh.faces[i]; Blends(face.flags, blend))
                Draw3dFace(frame, &mesh, i, face.texture, face.flags);
    }
}

} // namespace

void DrawMeshObject(pixel_t* frame, const re3v_t* scene, int object) {
    auto* mesh = scene->objects[object].As<mesh_t>();
    if (!mesh) return;
    RefreshNormals(mesh); // for the later passes too
    if ((mesh->FirstFlags() & kDrawnElsewhere) ||
        Blends(mesh->FirstFlags(), face::kHalf | face::kAdditive))
        return;

    // For a pair of mirror faces DrawMirror gives 2, so i moves on by one and the loop's own step
    // then passes the second face.
    for (int i = 0; i < mesh->face_count; ++i) {
        // The order of the tests is their precedence. The mirror test has to precede kHalf, since
        // a mirror may carry that flag for its overlay and would otherwise be skipped.
        const uint32_t flags = mesh->faces[i].flags;
        if (flags & face::kUntextured)
            DrawUntexturedFace(frame, mesh, i, flags);
        else if (flags & face::kTwoMaps)
            Draw3dFaceTwoMaps(frame, mesh, i, flags);
        else if (flags & face::kMirror)
            i += DrawMirror(frame, scene, object, mesh, i) - 1;
        else if (flags & face::kHalf)
            continue;
        else if (flags & face::kReceivesShadow)
            DrawShadowReceiver(frame, scene, mesh, i);
        else
            Draw3dFace(frame, mesh, i, mesh->faces[i].texture, flags);
    }
}

// Solid things first, then what is added to them, then what blends with them, reflects or tints
// them.
void RenderScene(pixel_t* frame, const re3v_t* scene) {
    ObjectPass(frame, scene);
    ForEachRecord<zshadow_t>(
        scene, [=](const zshadow_t& light, int) { DrawZShadowPass(frame, scene, &light); });
    ForEachRecord<particles_t>(
        scene, [=](const particles_t& emitter, int) { DrawParticles(frame, &emitter); });
    SunPass(frame, scene);
    ForEachMesh(scene, face::kSprites,
                [=](const mesh_t& mesh, int) { DrawVertexSprites(frame, &mesh); });
    ForEachRecord<mesh_t>(scene,
                          [=](const mesh_t& mesh, int) { DrawTransparentFaces(frame, mesh); });
    // The texture is updated from the frame again for each mesh, so a later mesh can reflect an
    // earlier one.
    ForEachMesh(scene, face::kEnvPass, [=](const mesh_t& mesh, int) {
        UpdateEnvTexture(textures[env_slot].pixels(), frame);
        DrawAllFaces(frame, mesh, env_slot);
    });
    // Uses the texture in env_slot as it stands, with no update of its own.
    ForEachMesh(scene, face::kDarken,
                [=](const mesh_t& mesh, int) { DrawAllFaces(frame, mesh, env_slot); });
}
