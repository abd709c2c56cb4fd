// Mirrors. A mirror has a depth buffer of its own, shut everywhere but in the visible part of its
// outline, and the other meshes are drawn through that, reflected in its plane.
#pragma once

#include "qzlib/3d/scene.h"

// In camera space. The normal points behind the glass.
struct mirrorplane_t {
    vec3_t point, normal;
};

// Draws what `count` (1 or 2) consecutive faces of an object reflect, by the plane of the first,
// then the faces' own blends over that, and gives them their depth. The reflection covers exactly
// the pixels of the glass that nothing drawn before lies nearer than; what is drawn later shows
// over it only where it lies nearer too. One that faces away or has no area reflects nothing.
void DrawMirrorFaces(pixel_t* frame, const re3v_t* scene, int object, int first_face, int count);

// Draws the reflection of as much of a face as lies before the glass.
void DrawReflectedFace(pixel_t* frame, int16_t* depths, const mesh_t& mesh, const face_t& face,
                       const mirrorplane_t& plane);
