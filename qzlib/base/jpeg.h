// JPEG pictures, colour or grey, decoded by the JPEG library.
//
// The result is a new picture, top row first, for the caller to StackheapFree; or null, after the
// library has printed its reason, which PictureRefusal then gives too. An archive member is
// decoded in place, so it must be stored. A progressive file of more than 100 scans is refused
// before any of its rows are decoded.
#pragma once

#include "qzlib/base/common.h"
#include "qzlib/base/packfile.h"
#include "qzlib/base/picture.h"

pixel_t* LoadJPG(const char* name, int* width, int* height);

// A disk file is read from where it stands. The file stays open.
pixel_t* LoadJPGFromStream(pFILE* f, int* width, int* height);
