// Pointing the pipeline at a buffer other than the screen, and back.
#pragma once

#include "qzlib/poly/params.h"

void SetFocal(float length);

// The raster's size, centre and clip box, but not `focal`. There is room for one set.
void SaveRaster();
void RestoreRaster();

// Saves them, and then counts pixels from the top left corner of a buffer of this size.
void SetTextureViewport(int width, int height);
void RestoreViewport();
