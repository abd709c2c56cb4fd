/*
 * Darkens a receiving face's own texture for the length of one draw. DrawShadowReceiver runs the
 * steps in order: back up the texels, note the face's texel box and plane, cast the other faces
 * into the texture, draw, restore. The box and the plane live in two file-wide variables, so they
 * describe one receiver at a time and must not be set for another before the texels are restored.
 */
#include "qzlib/3d/texel_shadows.h"

#include <optional>

#include "qzlib/3d/faces.h"
#include "qzlib/base/console.h"
#include "qzlib/base/raster.h"
#include "qzlib/poly/fpu.h"
#include "qzlib/poly/front_ends.h"

namespace {

// In texels: x runs along v and y along u, the reverse of the order in uv_vtx.
struct texbox_t {
    int x0, y0, x1, y1; // the ends are exclusive
} texbox;

// The texel (u, v) lies at origin + u x Tu + v x Tv. The two duals undo that for a point of the
// plane: u = (point - origin) . u_dual.
struct texframe_t {
    vec3_t origin, u_dual, v_dual;
    vec3_t normal; // of length 1
    // Signed: negative when the sun is on the side that the normal points away from.
    float sun_distance;
    int width, height;

    float Distance(vec3_t point) const { return Dot(point - corner, normal); }
    vec3_t corner; // of the face, which lies exactly in the plane
} texframe;

// Where the sun throws a point. Collinear texture pairs, or a point as far from the plane as the
// sun, leave no finite answer.
std::optional<xy_vtx> ShadowTexel(vec3_t point, vec3_t sun) {
    const float d = texframe.Distance(point);
    const float reach = texframe.sun_distance;
    // The point must lie between plane and sun, on whichever side the sun is: for reach 10, d may
    // be 0 to 10; for reach -10, -10 to 0.
    if (d < std::min(reach, 0.0f) || d > std::max(reach, 0.0f)) return std::nullopt;

    // Follows the ray from the sun through the point to the plane. With the sun at 10 and the
    // point at 2, the factor is 2 / 8; a quarter of the drop of 8 is the 2 still missing.
    const vec3_t landed = point + (point - sun) * (d / (reach - d)) - texframe.origin;
    const xy_vtx texel{Dot(landed, texframe.v_dual), Dot(landed, texframe.u_dual)};
    return std::isfinite(texel.x) && std::isfinite(texel.y) ? std::optional(texel) : std::nullopt;
}

} // namespace

void DrawShadowReceiver(pixel_t* frame, const re3v_t* scene, const mesh_t* mesh, int face) {
    const face_t& receiver = mesh->faces[face];
    const texture_t& texture = textures[receiver.texture];
    // Must come before any caster darkens the texture, because the first call copies the texels as
    // they are then.
    const pixel_t* pristine = GetTextureBackup(receiver.texture);
    vec3_t sun{};
    // Each sun overwrites the one before. Without a sun, the shadows fall from the object-space
    // origin.
    ForEachRecord<sun_t>(scene, [&](const sun_t& record, int) { sun = record.world_position; });
    FaceTexelBox(texture.width, texture.height, receiver.uv);
    SetupTexelFrame(mesh, face, sun);

    int shadows = 0;
    // The mesh is chosen by its first face's flag and then each face by its own, so a flagged face
    // in a mesh whose first face lacks the flag casts nothing. The receiver is told apart by
    // address.
    ForEachMesh(scene, face::kCastsShadow, [&](const mesh_t& caster, int) {
        for (int k = 0; k < caster.face_count; ++k)
            if ((caster.faces[k].flags & face::kCastsShadow) && &caster.faces[k] != &receiver)
                shadows += CastFaceShadow(texture.pixels(), &caster, k, sun);
    });
    Draw3dFace(frame, mesh, face, receiver.texture, receiver.flags);
    if (shadows > 0) RestoreFaceTexels(texture.pixels(), texture.width, texture.height, pristine);
}

const pixel_t* GetTextureBackup(int slot) {
    texture_t& texture = textures[slot];
    if (!texture.backup) {
        // CreateTexture gives 0 both for a full cache and for short memory; testing the first here
        // keeps the two messages apart.
        if (n_textures == kMaxTextures) ExitWithLine("out of texs!\n");
        // Pinned: a face that names the copy may take and give back references, but the copy
        // goes only with its original.
        texture.backup = CreateTexture(Format<32>("%s@", texture.name.c_str()), texture.width,
                                       texture.height, kPinned);
        if (!texture.backup) ExitWithLine("mem burp!\n");
        std::copy_n(texture.pixels(), texture.size(), textures[texture.backup].pixels());
    }
    return textures[texture.backup].pixels();
}

void FaceTexelBox(int width, int height, const Corners<uv_vtx>& uv) {
    const auto bound = [](float texel, int margin, int side) {
        // Held to two texels outside before the conversion, so that huge coordinates fit an int.
        // Two exceeds the margin of one, so a face wholly outside gets an empty box: on side 64,
        // coordinates 200 to 300 give 64 to 64. Coordinates 10 to 20 give 9 to 21, which covers
        // texels 9 to 20.
        const float held = std::clamp(texel, -2.0f, static_cast<float>(side + 2));
        return static_cast<int>(std::clamp<int64_t>(int64_t{Truncate(held)} + margin, 0, side));
    };
    const auto [left, right] = std::minmax({uv[0].v, uv[1].v, uv[2].v});
    const auto [top, bottom] = std::minmax({uv[0].u, uv[1].u, uv[2].u});
    texbox = {bound(left, -1, width), bound(top, -1, height), bound(right, 1, width),
              bound(bottom, 1, height)};
}

void SetupTexelFrame(const mesh_t* mesh, int face, vec3_t sun) {
    const face_t& receiver = mesh->faces[face];
    const Corners<vec3_t> p = ObjectCorners(*mesh, receiver);
    const auto [u0, v0] = receiver.uv[0];
    const uv_vtx d1{receiver.uv[1].u - u0, receiver.uv[1].v - v0};
    const uv_vtx d2{receiver.uv[2].u - u0, receiver.uv[2].v - v0};
    const vec3_t e1 = p[1] - p[0];
    const vec3_t e2 = p[2] - p[0];
    // Solves e1 = d1.u Tu + d1.v Tv and the same for e2. For d1 = (0, 64) and d2 = (64, 0) as (u,
    // v), area is 4096, Tu is e2 / 64 and Tv is e1 / 64. An area of 0 is not caught here but in
    // ShadowTexel.
    const float area = d1.v * d2.u - d2.v * d1.u;
    const vec3_t tu = (e2 * d1.v - e1 * d2.v) / area;
    const vec3_t tv = (e1 * d2.u - e2 * d1.u) / area;

    const vec3_t normal = FaceNormal(p);
    const float volume = Dot(Cross(tu, tv), normal);
    texframe.corner = p[0];
    texframe.origin = p[0] - (tu * u0 + tv * v0);
    // Dividing by the volume makes Tu . u_dual 1, while Tv . u_dual is 0 because the cross product
    // is perpendicular to Tv. The other dual mirrors this.
    texframe.u_dual = Cross(tv, normal) / volume;
    texframe.v_dual = Cross(normal, tu) / volume;
    texframe.normal = normal / Length(normal);
    // Distance reads the corner and the normal, so both must be set by now.
    texframe.sun_distance = texframe.Distance(sun);
    texframe.width = textures[receiver.texture].width;
    texframe.height = textures[receiver.texture].height;
}

bool CastFaceShadow(pixel_t* pixels, const mesh_t* caster, int face, vec3_t sun) {
    if (texbox.x0 >= texbox.x1 || texbox.y0 >= texbox.y1) return false;
    std::array<xy_vtx, kMaxVertices> outline;
    int count = 0;
    for (const vec3_t corner : ObjectCorners(*caster, caster->faces[face])) {
        const std::optional<xy_vtx> texel = ShadowTexel(corner, sun);
        // One corner without a texel drops the whole triangle; it is not cut at the plane.
        if (!texel) return false;
        outline[count++] = *texel;
    }
    // The bounds are the rectangle that RestoreFaceTexels copies back, so a wider one here would
    // leave dark texels behind.
    return RenderShadowPoly(count, outline, pixels, texframe.width, texframe.height, texbox.x0,
                            texbox.y0, texbox.x1, texbox.y1);
}

void RestoreFaceTexels(pixel_t* pixels, int width, int height, const pixel_t* pristine) {
    CopyRect(pixels, pristine, width, height, texbox.x0, texbox.y0, texbox.x1, texbox.y1);
}
