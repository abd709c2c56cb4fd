// Depth-map shadows: the meshes with face::kZShadow are drawn as a light sees them into a map of
// depths, and then for the camera, darkened wherever that map holds something nearer to the light.
#pragma once

#include "qzlib/3d/scene.h"

// The one map, for all lights: 256 x 256 depths.
inline Block<int16_t> zmap;

// Makes the map, and `zsmask` from "zs_mask.bmp" or of zeros. False when memory is short.
bool InitZShadow();
void FreeZShadow();

// Fills the map and the light's slots from its `camera`, with the meshes where the last
// PlaceInWorld put them, or unmoved. Their camera-space vertices are left in the light's space.
void BuildZShadowMap(re3v_t* scene, int light);
void BuildZShadowMapStatic(re3v_t* scene, int light);

// Draws one mesh's depths, and notes where each of its vertices falls.
void RenderZMapObject(const mesh_t& mesh, int16_t* map, lightvertex_t* seen);

void DrawZShadowPass(pixel_t* frame, const re3v_t* scene, const zshadow_t* light);
void DrawZShadowObject(pixel_t* frame, const mesh_t& mesh, const int16_t* map,
                       const lightvertex_t* seen);
