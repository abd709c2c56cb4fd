// Points drawn over the scene, where the z-buffer shows them: suns, sprites and particles.
#pragma once

#include "qzlib/3d/records.h"
#include "qzlib/poly/fpu.h"
#include "qzlib/poly/project.h"

// A camera-space point in pixels from the frame's top left corner.
struct screenpoint_t {
    float x, y, z;
    int column, row;

    explicit screenpoint_t(vec3_t p)
        : x(Project(p).x + Half(raster_width)), y(Project(p).y + Half(raster_height)), z(p.z),
          column(Truncate(x)), row(Truncate(y)) {}

    // Whether it is nearer than the z-buffer at the closest pixel of the frame.
    bool Shows() const {
        const int at = std::clamp(row, 0, raster_height - 1) * raster_width +
                       std::clamp(column, 0, raster_width - 1);
        return static_cast<uint16_t>(zbuffer[at]) < Truncate(0x1p22f / z) >> 4;
    }

    static float Half(int size) { return static_cast<float>(size >> 1); }
};

// Adds a sprite, centred by its width, at the size that it has at depth z.
void AddSpriteAtDepth(pixel_t* frame, int width, int height, vec3_t screen, const pixel_t* sprite,
                      int w, int h);

// Adds the first face's texture at each of a mesh's vertices.
void DrawVertexSprites(pixel_t* frame, const mesh_t* mesh);
void DrawVertexSprite(pixel_t* frame, vec3_t camera_position, int slot);
