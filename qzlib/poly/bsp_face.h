// The front end of the BSP engine, in two calls, so that a face's lit surface need only be built
// once something of the face is known to show. It does not cull: the tree has done that.
#pragma once

#include "qzlib/base/common.h"
#include "qzlib/poly/vector.h"

// Prepares a camera-space face with pairs in texels of its surface. False when there is nothing to
// draw. Unless all of it is behind the near plane, `flag` receives the converter to ask for.
bool SetupBspFace(int count, const vec3_t* xyz, const uv_vtx* uv, int* flag);

// Draws the prepared face, once: in perspective for flag 0, else with QzDrawPolyAff.
void DrawBspFace(pixel_t* frame, const pixel_t* texels, int width, int height, int unused,
                 int flag);
