/*
 * Gathers the corners of indexed faces for the polygon pipeline, and chooses texture pairs and
 * modes by the flags. Positions for drawing and for normals come from camera_vertices, so these
 * must be up to date first. ComputeVertexNormals leaves its result in the mesh, and NormalPairs
 * later turns it into texture coordinates for reflections, second maps and bumps. Whoever draws
 * such faces therefore has to refresh the normals beforehand.
 */
#include "qzlib/3d/faces.h"

#include "qzlib/poly/front_ends.h"

namespace {

// -1 to 1 over a side.
float Spread(float component, int side) { return (component + 1) * static_cast<float>(side >> 1); }

// The map's own format decides between pixels and bytes, and the flags between adding and
// subtracting. The result 0 is a mode too: a byte map that is added.
uint32_t SecondMapMode(uint32_t flags, const texture_t& map) {
    const bool subtracted = face::SubtractsMap(flags);
    if (map.pixels()) return subtracted ? face::kSubMap32 : face::kAddMap32;
    return subtracted ? face::kSubMap8 : 0;
}

} // namespace

Corners<vec3_t> CameraCorners(const mesh_t& mesh, const face_t& face) {
    return PerCorner(face, [&](int v) { return mesh.camera_vertices[v]; });
}

Corners<vec3_t> ObjectCorners(const mesh_t& mesh, const face_t& face) {
    return PerCorner(face, [&](int v) { return mesh.vertices[v]; });
}

// The corners (0,0,0), (2,0,0) and (0,2,0) give (0,0,4), for an area of 2. Swapping two corners
// turns the sign round.
vec3_t FaceNormal(const Corners<vec3_t>& corners) {
    return Cross(corners[1] - corners[0], corners[2] - corners[0]);
}

// On a map of 256 x 256, a normal with x 0 and y 0.5 gives the pair 128, 192. The zero normal of a
// vertex without area lands in the middle.
Corners<uv_vtx> NormalPairs(const mesh_t& mesh, const face_t& face, int width, int height) {
    return PerCorner(face, [&](int v) {
        return uv_vtx{Spread(mesh.normals[v].x, width), Spread(mesh.normals[v].y, height)};
    });
}

Corners<uv_vtx> FirstPairs(const mesh_t& mesh, const face_t& face, uint32_t flags) {
    const texture_t& texture = textures[face.texture];
    return flags & face::kEnvMapped ? NormalPairs(mesh, face, texture.width, texture.height)
                                    : face.uv;
}

void ComputeVertexNormals(mesh_t* mesh) {
    // The faces add to what is there, so last frame's normals have to go first.
    std::ranges::fill(mesh->normals, vec3_t{});
    for (int i = 0; i < mesh->face_count; ++i)
        AddFaceNormal(mesh, i);
    for (vec3_t& normal : mesh->normals) {
        const float length = Length(normal);
        // A sum that is zero, infinite or not a number becomes the zero vector, so that no broken
        // value reaches the texture coordinates.
        normal = length > 0 && std::isfinite(length) ? normal / length : vec3_t{};
    }
}

// The normal is added at its full length, which is what makes a large face count for more than a
// small one at a shared vertex.
void AddFaceNormal(mesh_t* mesh, int face) {
    const vec3_t normal = FaceNormal(CameraCorners(*mesh, mesh->faces[face]));
    for (const int vertex : mesh->faces[face].vertices)
        mesh->normals[vertex] += normal;
}

void RefreshNormals(mesh_t* mesh) {
    const uint32_t flags = mesh->FirstFlags();
    // kKeepNormals overrides both other flags and leaves the normals as they stand. The first face
    // speaks for the whole mesh, so a later face's wish alone has no effect.
    if ((flags & (face::kEnvMapped | face::kTwoMaps)) && !(flags & face::kKeepNormals))
        ComputeVertexNormals(mesh);
}

void Draw3dFace(pixel_t* frame, const mesh_t* mesh, int face, int slot, uint32_t flags) {
    const face_t& drawn = mesh->faces[face];
    // The size is that of the given slot, as the normals must be spread over the texture really
    // drawn, such as a bump's lit copy, and not over the face's own.
    const texture_t& texture = textures[slot];
    Corners<uv_vtx> uv = drawn.uv;
    if (flags & face::kEnvMapped) {
        // Here, unlike in the effects, y picks the row.
        uv = NormalPairs(*mesh, drawn, texture.width, texture.height);
        for (uv_vtx& pair : uv)
            std::swap(pair.u, pair.v);
    }
    RenderPolyByFlags(frame, 3, CameraCorners(*mesh, drawn).data(), uv.data(), texture.pixels(),
                      texture.width, texture.height, flags);
}

// There are no pairs and no texels, so the flags must choose a mode that reads neither.
void DrawUntexturedFace(pixel_t* frame, const mesh_t* mesh, int face, uint32_t flags) {
    RenderPolyByFlags(frame, 3, CameraCorners(*mesh, mesh->faces[face]).data(), nullptr, nullptr, 0,
                      0, flags);
}

void Draw3dFaceTwoMaps(pixel_t* frame, const mesh_t* mesh, int face, uint32_t flags) {
    const face_t& drawn = mesh->faces[face];
    const texture_t& map = textures[drawn.second_texture];
    DrawWithSecondMap(frame, *mesh, drawn, NormalPairs(*mesh, drawn, map.width, map.height), flags);
}

void DrawWithSecondMap(pixel_t* frame, const mesh_t& mesh, const face_t& face,
                       const Corners<uv_vtx>& uv2, uint32_t flags) {
    const texture_t& texture = textures[face.texture];
    const texture_t& map = textures[face.second_texture];
    // The pipeline gets only the mode from SecondMapMode, not the flags themselves; a blend among
    // them does nothing here. The map goes in as raw texels because it may hold bytes or pixels.
    RenderPolyTwoMaps(frame, 3, CameraCorners(mesh, face).data(),
                      FirstPairs(mesh, face, flags).data(), uv2.data(), texture.pixels(),
                      texture.width, texture.height, map.texels, map.width, map.height,
                      SecondMapMode(flags, map));
}

void DrawAllFaces(pixel_t* frame, const mesh_t& mesh, int slot) {
    for (int i = 0; i < mesh.face_count; ++i)
        Draw3dFace(frame, &mesh, i, slot, mesh.faces[i].flags);
}
