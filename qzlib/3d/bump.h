// Bump mapping, in texture space. Each frame the target's normals are drawn into a map laid out
// like its texture; they and the height map's slopes bend the way to a light that wanders over the
// texture; the darkness that results is taken from a copy of the texture, which the faces then
// wear.
#pragma once

#include "qzlib/3d/scene.h"

// For a record whose size is that of the height map in this slot. False when memory or the texture
// cache runs out; FreeScene undoes what was made.
bool InitBump(bump_t* bump, int height_slot);

// Marks the first and last row of the normal map as empty.
void InitBumpNormalMap(bump_t* bump);

// The offset pair for each normal, about -166 to 166 each way.
void BuildBumpOffsetTable(uint32_t* table, int w, int h);

// A black texture named "$3dbmp$", or slot 0.
int AddBumpTexture(int w, int h);

// Each texel that a face of the mesh covers gets the table's entry for its camera-space normal.
void RenderNormalsToTexture(const re3v_t* scene, int target, uint32_t* normals,
                            const uint32_t* table, int w, int h);

// The darkness of each texel, from 3 under the light to 255. The last row and column stay.
void BumpShade(uint8_t* shade, int light_x, int light_y, const uint32_t* normals,
               const uint32_t* gradient, int w, int h);

// Draws the target, and moves the light, which all bumps share, one step on.
void DrawBump(pixel_t* frame, const re3v_t* scene, bump_t* bump);
