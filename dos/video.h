// The display: VESA 2.0 modes, linear or banked, and the VGA's own 256-colour modes.
#pragma once

#include "qzlib/base/common.h"

enum class VesaFound { kVersion2, kOlderOrNone, kNoDosMemory };

// Prints the version that it finds. SetVideoMode needs 2.0 or later, and the memory below 1 MB in
// which the BIOS answers. Notes the text mode that the screen shows, for SetTextMode.
VesaFound VesaDetect();

// Sets the card's first mode of that kind, and the screen format with it. 320 x 200 and 320 x 240
// at 8 bits are the VGA's.
bool SetVideoMode(int width, int height, int bpp);

// Tries 32, 24, 16 and 8 bits, and tells the console how it goes.
bool SetBestVideoMode(int width, int height);

// Back to the text mode that VesaDetect found, or 80 x 25 if it found graphics, and what was
// written on the console meanwhile comes out. A screen that never left it keeps its lines.
void SetTextMode();

// From a mode set until SetTextMode: what is written on the console then waits for the text screen.
bool ShowsGraphics();

// Writes a frame in the screen's format. Nothing for a format that has no converter.
void ConvertToScreen(void* dst, const pixel_t* frame, int count);

// Three bytes a pixel, at scr_ptr, through the banks if need be.
void Convert32To24(void* unused, const pixel_t* frame, int count);
