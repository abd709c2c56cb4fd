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

enum class Hierarchy { kOrdered, kCycle, kNoMemory };

// Orders the objects parents first and makes room for their matrices, in time and memory that grow
// with the object count alone. On a failure the hierarchy is left empty.
Hierarchy OrderHierarchy(re3v_t* scene);

// Orders it unless that is done for the present object count. False when it cannot be.
bool HierarchyReady(re3v_t* scene);

// Works out, into hierarchy.world, each object's placement at time t from its own space to the
// world's: the placements of its ancestors, root first, and then its own. Each object costs one
// placement, on its parent's matrix. The hierarchy must be ready.
void PlaceInWorld(re3v_t* scene, float t);

// Attach, in front of the current matrix, object `index`'s placement as the last PlaceInWorld
// worked it out, or its inverse. After AnimateObject a point of the object's own space goes where
// the matrix took a point of the world; after AttachInverse a point of the world goes where the
// matrix took a point of the object's space.
void AnimateObject(const re3v_t* scene, int index);
void AttachInverse(const re3v_t* scene, int index);

// Takes a mesh's vertices or a shadow's origin into camera space through the current matrix. Hands
// a sun to the BSP engine's lights.
void TransformObject(re3v_t* scene, int index);
