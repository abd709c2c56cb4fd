// Texture-space shadows: casters are projected from the sun onto a face's plane and darkened into
// its texture, which is put right again once the face is drawn. All of it is in object space, so it
// suits meshes that stand still.
#pragma once

#include "qzlib/3d/scene.h"

// Draws a face with the shadows that the scene's last sun throws on it.
void DrawShadowReceiver(pixel_t* frame, const re3v_t* scene, const mesh_t* mesh, int face);

// The steps of that.

// The pixels that a slot had when first asked for, kept in a slot named like it with an "@". Ends
// the program when there is no room for that.
const pixel_t* GetTextureBackup(int slot);

// Notes the rectangle of texels that a face can show.
void FaceTexelBox(int width, int height, const Corners<uv_vtx>& uv);

// Notes how the face's plane maps to its texture, and where the sun stands over it.
void SetupTexelFrame(const mesh_t* mesh, int face, vec3_t sun);

// Darkens one caster into that rectangle. False when it falls elsewhere, or does not lie wholly
// between the plane and the sun.
bool CastFaceShadow(pixel_t* pixels, const mesh_t* caster, int face, vec3_t sun);

void RestoreFaceTexels(pixel_t* pixels, int width, int height, const pixel_t* pristine);
