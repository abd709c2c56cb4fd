// The frame's dynamic light applied to the map: which faces it can reach, and their samples
// recomputed from the pristine copy. Samples are inverted levels: lower is brighter.
#pragma once

#include <array>

#include "qzlib/poly/vector.h"

// Marks the faces of the nodes from `node` down whose planes lie within 128 units of the
// unshadowed light.
void Work_Light(int node);

// Brightens the face's samples by the unshadowed light, within 128 - |d| texels of the light's foot
// on the face's plane, by octagonal distance. False when the light does not reach the face.
bool TestLight(int face);

// Marks the faces of the leaves that the shadow-casting light can see from its leaf in the tree
// of model `model`. A light in solid space sees nothing.
void MarkShadowLightFaces(int model);

// Where a face's light samples lie: sample (i, k) at origin + i x s_step + k x t_step, just in
// front of the face's plane.
struct sample_world_t {
    vec3_t origin, s_step, t_step;
};
void CalcTexToWorld(sample_world_t* record, int face);

// Brightens each sample that sees the shadow-casting light within its radius: 160 levels at the
// light, 20 at the radius. False when no sample was brightened.
bool ShadowLight(int face);
