// The four settings, kept in the registry; the dialog that changes them; and the splash picture.
#pragma once

#include <windows.h>

inline int show_setup = 1;
inline int bpp = 32; // of the full screen
inline int windowed = 0;
inline int sound = 1;

// What the registry does not have, or will not take, is passed over in silence.
void ReadSetup();
void WriteSetup();

// Reads the settings, and offers them if they or `force` ask for that. False for Cancel.
bool SetupDialog(HINSTANCE instance, int show, bool force);

void ShowSplash(HINSTANCE instance, int show);
void HideSplash(); // harmless when it is not there
