// A mesh's faces on their way to the polygon pipeline.
#pragma once

#include "qzlib/3d/records.h"
#include "qzlib/3d/textures.h"

// A face's blends, in the order in which they are drawn over what lies behind.
inline constexpr std::array kBlends{face::kHalf, face::kAdditive};

// of(vertex index) for a face's three corners.
auto PerCorner(const face_t& face, auto of) {
    return std::array{of(face.vertices[0]), of(face.vertices[1]), of(face.vertices[2])};
}

Corners<vec3_t> CameraCorners(const mesh_t& mesh, const face_t& face);
Corners<vec3_t> ObjectCorners(const mesh_t& mesh, const face_t& face);

// (b - a) x (c - a): twice the area long, and pointing away from whoever sees the face's front.
vec3_t FaceNormal(const Corners<vec3_t>& corners);

// The corners' normals spread over a map: x picks the row and y the column.
Corners<uv_vtx> NormalPairs(const mesh_t& mesh, const face_t& face, int width, int height);

// The pairs of a face's first texture, for the effects: its own, or NormalPairs by its flags.
Corners<uv_vtx> FirstPairs(const mesh_t& mesh, const face_t& face, uint32_t flags);

// Unit normals from the camera-space faces, weighted by their areas. Without any area: zero.
void ComputeVertexNormals(mesh_t* mesh);
void AddFaceNormal(mesh_t* mesh, int face);

// ComputeVertexNormals, if the mesh's first face asks for them.
void RefreshNormals(mesh_t* mesh);

// The caller's slot and flags count, not the face's own.
void Draw3dFace(pixel_t* frame, const mesh_t* mesh, int face, int slot, uint32_t flags);
void DrawUntexturedFace(pixel_t* frame, const mesh_t* mesh, int face, uint32_t flags);

// Both of a face's textures: the second by the normals, or at the given pairs. The flags say
// whether it is added or subtracted; whether it is bytes or pixels is the map's own to say.
void Draw3dFaceTwoMaps(pixel_t* frame, const mesh_t* mesh, int face, uint32_t flags);
void DrawWithSecondMap(pixel_t* frame, const mesh_t& mesh, const face_t& face,
                       const Corners<uv_vtx>& uv2, uint32_t flags);

// Every face with one texture, each by its own flags.
void DrawAllFaces(pixel_t* frame, const mesh_t& mesh, int slot);
