/*
 * Adds sprites to the frame at camera-space points, sized by depth and left out where the z-buffer
 * holds something nearer. DrawVertexSprites sends a mesh's vertices one by one to
 * DrawVertexSprite, which leaves the scaling to AddSpriteAtDepth.
 */
#include "qzlib/3d/points.h"

#include "qzlib/3d/textures.h"
#include "qzlib/base/raster.h"

void AddSpriteAtDepth(pixel_t* frame, int width, int height, vec3_t screen, const pixel_t* sprite,
                      int w, int h) {
    // At a depth equal to focal the sprite keeps its own size, and at half that depth it doubles.
    const float scale = focal / screen.z;
    const float half = static_cast<float>(w) * scale * 0.5f;
    AddSpriteScaled(frame, width, height, 0, screen.x - half, screen.y - half, sprite, w, h, scale,
                    scale);
}

void DrawVertexSprites(pixel_t* frame, const mesh_t* mesh) {
    if (mesh->face_count == 0) return;
    for (const vec3_t vertex : mesh->camera_vertices)
        DrawVertexSprite(frame, vertex, mesh->faces[0].texture);
}

void DrawVertexSprite(pixel_t* frame, vec3_t camera_position, int slot) {
    const texture_t& sprite = textures[slot];
    if (!(camera_position.z > kNearZ) || !sprite.pixels()) return;
    const screenpoint_t point(camera_position);
    if (point.Shows())
        AddSpriteAtDepth(frame, raster_width, raster_height, {point.x, point.y, point.z},
                         sprite.pixels(), sprite.width, sprite.height);
}
