// Emitters of point particles. A particle's remaining life picks its colour from the ramp.
// An emitter of no known kind does nothing.
#pragma once

#include "qzlib/3d/records.h"

// 0 to n - 1, from the C library's generator.
int Random(int n);

// Starts particle i anew at the emitter.
void EmitParticle(particles_t* emitter, int i);

// Places every particle, with no life left, and builds the ramp.
void InitParticles(particles_t* emitter);

// n entries from the first colour to one step short of the second.
void BuildColourRamp(pixel_t* ramp, int n, float r0, float g0, float b0, int r1, int g1, int b1);

// Moves every particle on by one frame.
void UpdateParticles(particles_t* emitter);

// Through the current matrix, as small crosses that are added to the frame.
void DrawParticles(pixel_t* frame, const particles_t* emitter);
void SplatParticle(pixel_t* pixel, pixel_t centre, pixel_t edge);
