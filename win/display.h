// The DirectDraw display, full screen or in a window, which PresentFrame draws on; and FatalError,
// which ends it.
#pragma once

#include <windows.h>

#include "qzlib/base/common.h"

// What a repaint shows. Whoever frees that frame clears this.
inline const pixel_t* last_frame;

// FatalError has been called.
inline bool fatal_stop;

// Opens the main window and its surfaces. A window takes the desktop's depth in place of `depth`.
// False after its own message boxes, with the surfaces released and the window gone.
bool DisplayInit(HINSTANCE instance, HICON icon, int show, int width, int height, int depth,
                 bool in_a_window, const char* name);

// Gives the screen back. Nothing is presented afterwards.
void DisplayRelease();
