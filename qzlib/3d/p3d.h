// P3D scene files: version 256, which holds only meshes, and version 512.
#pragma once

#include "qzlib/3d/scene.h"

// Fills an empty scene and binds its textures; a missing one becomes the standard texture. The file
// is not trusted. A failure prints a line and leaves the scene empty and nothing allocated.
bool LoadScene(re3v_t* scene, const char* name);

// Writes version 512. False when that fails, or an object is of a kind without a record.
bool SaveScene(const char* name, re3v_t* scene);

constexpr size_t kP3dNameBytes = 15;
constexpr size_t kP3dObjectPadding = 24;
