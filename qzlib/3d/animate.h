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

// Fills `matrices` with each object's way from its own space to where the current matrix leads, at
// time t: the placements of its ancestors, root first, and then its own, in front of the current
// matrix. Each object costs one placement, on its parent's matrix. The hierarchy must be ready.
void PlaceObjects(const re3v_t* scene, float t, Block<matrix_t>& matrices);

// The same from the world's origin, into hierarchy.world.
void PlaceInWorld(re3v_t* scene, float t);

// Takes a mesh's vertices or a shadow's origin into camera space through the current matrix. Hands
// a sun to the BSP engine's lights.
void TransformObject(re3v_t* scene, int index);
