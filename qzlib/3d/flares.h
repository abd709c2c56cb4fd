// Lens flares: "lens.bmp" on the sun, and four ghosts on the line through the screen's centre.
#pragma once

#include "qzlib/3d/records.h"

// How much the suns drawn so far brighten the frame. It grows as one nears the centre.
inline int flare_glare = 0;

// Sized for the raster's present width. False without "lens.bmp", or when memory is short.
bool InitLensFlares();
void FreeLensFlares();

// Fills w x h pixels from a BMP file of any size.
bool LoadSpriteScaled(pixel_t* destination, const char* name, int w, int h);

// Draws the sun, through the current matrix, unless it is hidden or well off the screen.
void DrawLensFlare(pixel_t* frame, sun_t* sun);

// For a sun at pixel x, y and depth z.
void DrawFlareSprites(pixel_t* frame, float x, float y, float z, int width, int height);
