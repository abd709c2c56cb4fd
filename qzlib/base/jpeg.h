// JPEG pictures, colour or grey, decoded by the JPEG library.
//
// The result is a new picture, top row first, for the caller to StackheapFree; or null, after the
// library has printed its reason. An archive member is decoded in place, so it must be stored.
#pragma once

#include "qzlib/base/common.h"
#include "qzlib/base/packfile.h"

pixel_t* LoadJPG(const char* name, int* width, int* height);

// A disk file is read from where it stands. The file stays open.
pixel_t* LoadJPGFromStream(pFILE* f, int* width, int* height);
