// Re3V, the 3D engine: its start, its frame and its end. Its messages go to standard output.
#pragma once

#include "qzlib/3d/scene.h"

// Readies the engine and the pipeline for a screen, and sets this thread's floating-point mode for
// good. It needs "lens.bmp"; "standard.bmp" and "zs_mask.bmp" are optional.
bool InitEngine(int width, int height);

// Frees all that the engine holds, and names the textures that nobody had released.
void ShutdownEngine();

// Draws a scene as it stands at time t over a frame and a z-buffer that the caller has cleared.
// SetupTracks must have run on it.
void Splinedqz3d(pixel_t* frame, re3v_t* scene, float t, const placement_t& camera);

// Moves one emitter's particles on by a frame, with the emitter where it stands at time t.
void UpdateParticleObject(re3v_t* scene, int index, float t);

// Readies a scene for RenderScene without animation, through the current matrix.
void PrepareScene(re3v_t* scene);
