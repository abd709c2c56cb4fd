// Supplied by each program: the screen, the keyboard and the mouse, as the shared code sees them.
#pragma once

#include <span>

#include "app/eku/links.h"
#include "qzlib/base/common.h"

enum class Key { kNone, kUp, kDown, kLeft, kRight, kEnter, kEscape, kF1, kX, kOther };

// Set by a program whose display has gone for good, and by a FatalError that comes back. Start-up
// and every loop then end; a frame that is still presented on the way out must be ignored.
inline bool force_exit;

// Shows a whole screen. The program may show it again by itself, until the next one comes.
void PresentFrame(const pixel_t* frame, int count);

// Whether it does, as a window does when it is uncovered: what is drawn into the frame meanwhile is
// then seen too.
bool ShowsFramesAgain();

// Called once in each pass of a loop, to take in what the reader did. A program whose frames do
// not wait for the display waits here. True when a key is there to be taken: it stays until it is.
bool AwaitKey();

// The key that is waiting, or kNone.
Key TakeKey();

// Takes the first code of the waiting key, unlooked at. That is the whole key unless the keyboard
// sends some keys as two codes, as vorndos's sends the arrows and the function keys: then the
// second waits as a key of its own.
void DropKeyCode();

// Lets the mouse, if there is one, work on the links of the page shown.
void ServeLinks(std::span<const link_t> links);

// Tells how the start-up goes, and that the music cannot start, if there is a console to tell it
// on.
void ReportProgress(const char* line);
