// The order in which a scene is drawn.
#pragma once

#include "qzlib/3d/scene.h"

// Draws a scene whose objects have been placed, with the camera as the current matrix.
void RenderScene(pixel_t* frame, const re3v_t* scene);

// The first pass's work for one mesh, unless its first face gives it to another pass.
void DrawMeshObject(pixel_t* frame, const re3v_t* scene, int object);
