// The engine's own two textures. Faces can name them.
#pragma once

#include "qzlib/base/common.h"

// "$env$": the frame, bent into a reflection map of 256 x 256 and transposed.
inline int env_slot = 0;

// "$shadow$": 512 x 512 black pixels.
inline int shadow_slot = 0;

// For the raster's present size. False when memory is short.
bool CreateEnvTexture();
bool CreateShadowTexture();
void FreeEnvTable();

// Copies the frame into the map. Texels beyond the screen read its first pixel, which turns black.
void UpdateEnvTexture(pixel_t* environment, pixel_t* frame);
