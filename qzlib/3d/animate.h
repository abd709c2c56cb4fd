// The objects' tracks, and their hierarchy as products on the current matrix.
#pragma once

#include "qzlib/3d/scene.h"

// Works out an object's key times and spline tables, if it has keys.
void SetupObjectTrack(object_t* object);

// Does so for every object, and raises *end to the latest last key that a clock could ever reach.
void SetupTracks(re3v_t* scene, float* end);

// An object's own placement at time t, in its parent's space: all zero without keys.
placement_t EvalObjectChannels(const object_t* object, float t);
placement_t EvalRootChannels(const re3v_t* scene, int index, float t);

// The ancestor that has no parent, or the object itself.
int ObjectRoot(const re3v_t* scene, int index);

// Puts the way from an object's space to the world in front of the current matrix, or the way back.
void AnimateObject(float t, const re3v_t* scene, int index);
void AttachInverse(float t, const re3v_t* scene, int index);

// Takes a mesh's vertices or a shadow's origin into camera space through the current matrix. Hands
// a sun to the BSP engine's lights.
void TransformObject(re3v_t* scene, int index);
