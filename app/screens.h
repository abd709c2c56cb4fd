// What stands behind and around the menu and the articles. Every buffer is a screen of _W x _H.
#pragma once

#include "qzlib/base/common.h"

constexpr int _W = 640;
constexpr int _H = 480;

// A picture whose pixels belong to whoever loaded it.
struct bitmap_t {
    pixel_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// A BMP or a JPEG file; no pixels when it is neither or finds no memory, and then PictureRefusal
// says why unless the file is missing. A loose JPEG is read in pieces, a BMP or a member whole.
bitmap_t LoadBitmap32(const char* file);

// An opaque copy, clipped to the frame.
void DrawBMP(pixel_t* buffer, int width, int height, int x, int y, bitmap_t bmp);

// The whole screen, the menu's help bar, the viewer's help bar and its title bar.
inline bitmap_t full, help1, help2, topbar;

// Tries all four; false when any is missing.
bool LoadBackgrounds();
void FreeBackgrounds();

void DrawMenuBackground(pixel_t* buffer);
void DrawArticleBackground(pixel_t* buffer);

// Sets the text calls to the reader's own lettering: small, white and regular.
void BeginLabels(pixel_t* buffer);
constexpr const char* kLabelFace = "verdana";

// "page/pages" in the title bar.
void DrawPageCounter(pixel_t* buffer, int page, int pages);
