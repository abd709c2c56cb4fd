// The closing fly-through's scene and camera path, and its frames.
#pragma once

#include "qzlib/3d/qzpkf.h"
#include "qzlib/3d/scene.h"

inline re3v_t flight_scene;
inline pkf_t flight_path;

constexpr int kScreenTextureWidth = 512;
constexpr int kScreenTextureHeight = 256;

// Shrinks a screen into `dst`, a block of that size, which then becomes the standard texture and
// the texture cache's own.
void GrabScreenTexture(pixel_t* dst, const pixel_t* src);

// The flight at time t, into a screen that need not be cleared.
void DrawFlight(pixel_t* frame, float t);

// Moves every particle on by one frame.
void AdvanceParticles(float t);
