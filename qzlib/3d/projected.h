// Projected shadows: a mesh drawn with its second map at pairs that its vertices take from where
// they lie to an origin. A subtracted map is a shadow, an added one a light.
#pragma once

#include "qzlib/3d/scene.h"

// Draws object `target` by the settings of the shadow object `shadow`, from an origin in the
// target's own space. Nothing is drawn unless both that and the shadow's own target are meshes.
void DrawProjectedShadow(pixel_t* frame, const re3v_t* scene, int shadow, int target,
                         vec3_t origin);

// The map's column is the distance from shadow a's origin, and its row, backwards, from b's.
void DrawTwoLightMap(pixel_t* frame, const re3v_t* scene, int a, int b, int target);
