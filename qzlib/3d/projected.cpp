/*
 * Draws a mesh with its second map, at pairs worked out from where the vertices lie to a light's
 * origin. DrawProjectedShadow chooses the formula by the shadow's mode, or hands over to
 * DrawTwoLightMap when another shadow object targets this one. Both give DrawMapped a function
 * from vertex to pair, and it clamps the results and draws the faces.
 */
#include "qzlib/3d/projected.h"

#include "qzlib/3d/faces.h"

namespace {

// On a side of 256 texels 300 becomes 255, -3 becomes 0 and 255.5 stays as it is. A value that is
// not a number fails both tests and gives 0.
float OnMap(float coordinate, int texels) {
    const auto side = static_cast<float>(texels);
    if (coordinate >= side) return side - 1;
    return coordinate > 0 ? coordinate : 0;
}

// pair(vertex, the map's width) says where each vertex lies on the first face's second map. A face
// with a smaller one stops at its own edge.
void DrawMapped(pixel_t* frame, const mesh_t& mesh, auto pair) {
    if (mesh.face_count == 0) return;
    const texture_t& map = textures[mesh.faces[0].second_texture];
    for (const face_t& face : mesh.faces) {
        const texture_t& own = textures[face.second_texture];
        const auto clamped = [&](int vertex) {
            // The pair is scaled to the first face's map for all faces, and only the clamping
            // looks at the face's own map.
            const uv_vtx uv = pair(vertex, static_cast<float>(map.width));
            return uv_vtx{OnMap(uv.u, std::min(map.width, own.width)),
                          OnMap(uv.v, std::min(map.height, own.height))};
        };
        DrawWithSecondMap(frame, mesh, face, PerCorner(face, clamped), face.flags);
    }
}

// 1 where the eye sees the light mirrored at a vertex, falling to 0. In camera space.
float Highlight(const mesh_t& mesh, int vertex, vec3_t light, float distance) {
    const vec3_t position = mesh.camera_vertices[vertex];
    const vec3_t normal = mesh.normals[vertex];
    const vec3_t view = position / Length(position);
    // Mirrors the line of sight about the normal, which has to be of unit length for this to hold.
    const vec3_t reflected = view - normal * (2 * Dot(view, normal));
    // The vector runs from the light to the vertex, against the reflected ray when the two line
    // up, hence the minus.
    const float alignment = -Dot((position - light) / distance, reflected);
    return alignment > 0 ? alignment : 0;
}

} // namespace

void DrawProjectedShadow(pixel_t* frame, const re3v_t* scene, int shadow, int target,
                         vec3_t origin) {
    const shadow_t* light = scene->objects[shadow].As<shadow_t>();
    auto* mesh = scene->objects[target].As<mesh_t>();
    if (!light || !mesh || scene->objects[light->target].kind != Kind::kModel) return;

    // A partner is a shadow whose target is this shadow object instead of a mesh. The last one in
    // the scene wins.
    int partner = -1;
    ForEachRecord<shadow_t>(scene, [&](const shadow_t& other, int i) {
        partner = other.target == shadow ? i : partner;
    });
    if (partner >= 0) return DrawTwoLightMap(frame, scene, shadow, partner, target);

    if (light->mode == Projection::kHighlight && !(mesh->FirstFlags() & face::kEnvMapped))
        ComputeVertexNormals(mesh);
    DrawMapped(frame, *mesh, [&](int vertex, float w2) -> uv_vtx {
        const vec3_t away = mesh->vertices[vertex] - origin;
        const vec3_t scaled = away * light->scale;
        // The first three modes drop one axis: with a scale of 2, a vertex 3 along x and 4 along z
        // from the origin gives (6, 8) for kAlongY. The other two fix u at 1 and vary v, which is
        // 10 for the same vertex under kDistance and 0 at a full highlight.
        switch (light->mode) {
        case Projection::kAlongY: return {scaled.x, scaled.z};
        case Projection::kAlongZ: return {scaled.x, scaled.y};
        case Projection::kAlongX: return {scaled.y, scaled.z};
        case Projection::kDistance: return {1, light->scale * Length(away)};
        case Projection::kHighlight:
            return {1, (1 - Highlight(*mesh, vertex, light->camera_origin, Length(away))) * w2};
        }
        return {};
    });
}

void DrawTwoLightMap(pixel_t* frame, const re3v_t* scene, int a, int b, int target) {
    const shadow_t* first = scene->objects[a].As<shadow_t>();
    const shadow_t* second = scene->objects[b].As<shadow_t>();
    const mesh_t* mesh = scene->objects[target].As<mesh_t>();
    if (!first || !second || !mesh) return;
    DrawMapped(frame, *mesh, [&](int vertex, float w2) {
        const auto reach = [&](const shadow_t* s) {
            return s->scale * Length(mesh->vertices[vertex] - s->target_origin);
        };
        // With a map 256 wide, a reach of 50 for the first shadow and 20 for the second gives
        // (236, 50).
        return uv_vtx{w2 - reach(second), reach(first)};
    });
}
