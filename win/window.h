// The main window and the message pump, which turns what the reader does into what the loops read.
#pragma once

#include <windows.h>

// Null before it is made and after it has gone.
inline HWND main_window;

// Its client area, in screen coordinates.
inline RECT client_rect;

// From the first time the program is activated or deactivated.
inline bool app_active;

constexpr SIZE SizeOf(const RECT& rect) { return {rect.right - rect.left, rect.bottom - rect.top}; }

// Gives a window its outer size, with its top left corner where that of `centred` would be.
void CentreWindow(HWND window, SIZE centred, SIZE outer);

// A window that covers the screen, or a hidden one with a client area of this size.
bool CreateMainWindow(HINSTANCE instance, HICON icon, SIZE client, bool in_a_window,
                      const char* name);

// Also takes the quit message that follows, which would close the next message box unseen.
void DestroyMainWindow();

// Waits for a message and dispatches it. False for the quit message.
bool HandleNextMessage();

// Dispatches what is waiting. The quit message sets `force_exit`.
void PumpMessages();
