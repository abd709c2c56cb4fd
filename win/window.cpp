/*
 * Makes the main window and turns its messages into shared state that the program's loops read.
 * DisplayWindowProc records the last key, the pointer and the client area; AwaitKey pumps messages
 * while it paces a loop, and TakeKey then collects the key. Destroying the window posts the quit
 * message, which HandleNextMessage reports as false and PumpMessages turns into force_exit.
 */
#include "win/window.h"

#include <chrono>
#include <utility>

#include <shellapi.h>

#include "app/pointer.h"
#include "app/shell.h"
#include "qzlib/base/screen.h"
#include "win/display.h"

namespace {

constexpr const char* kWindowClass = "DDExEngine";

bool full_screen;

// The virtual-key code of the last key pressed, or 0.
WPARAM lastkey;

void TrackClientRect(HWND window) {
    GetClientRect(window, &client_rect);
    // A RECT is laid out as two points, so both corners are converted in one call.
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&client_rect), 2);
}

// A click is the press of the button, so a link opens once however far the button is dragged.
void TrackMouse(LPARAM position, bool pressed) {
    const SIZE client = SizeOf(client_rect);
    // A minimised window has an empty client area, which would mean dividing by zero below.
    if (client.cx <= 0 || client.cy <= 0) return;
    // Scales from the client area to the frame: x 320 in a client 1280 wide, with scr_width 640,
    // becomes 160.
    cursor_x = LOWORD(position) * scr_width / client.cx;
    cursor_y = HIWORD(position) * scr_height / client.cy;
    if (!pressed) return;
    click_x = cursor_x;
    click_y = cursor_y;
}

void Repaint() {
    // Before the first frame there is nothing to show.
    if (last_frame) PresentFrame(last_frame, scr_width * scr_height);
}

LRESULT CALLBACK DisplayWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY:
        DisplayRelease();
        // Keeps DestroyMainWindow from destroying a window that the reader has already closed.
        main_window = nullptr;
        PostQuitMessage(0);
        break;
    case WM_MOVE:
    case WM_SIZE:
        // Moving matters as well as sizing, since client_rect is in screen coordinates.
        TrackClientRect(window);
        Repaint();
        break;
    case WM_PAINT:
        // Validates first, for presenting may have to ask for another repaint.
        DefWindowProcA(window, message, wparam, lparam);
        Repaint();
        return 0;
    case WM_ACTIVATEAPP: app_active = true; break;
    case WM_SETCURSOR:
        if (!full_screen) break;
        SetCursor(nullptr);
        // TRUE ends the handling here; the default would bring back the arrow of the window class.
        return TRUE;
    // A newer key replaces one that has not been taken yet.
    case WM_KEYDOWN: lastkey = wparam; break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: TrackMouse(lparam, message == WM_LBUTTONDOWN); break;
    default: break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

void RegisterWindowClass(HINSTANCE instance, HICON icon) {
    WNDCLASSA window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = DisplayWindowProc;
    window_class.hInstance = instance;
    window_class.hIcon = icon;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszMenuName = window_class.lpszClassName = kWindowClass;
    RegisterClassA(&window_class);
}

SIZE ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void FitAroundClientArea(HWND window, SIZE client) {
    // The rectangle grows outwards from the client area. With borders of 8 and a caption side of
    // 30, 640 by 480 becomes (-8, -30) to (648, 488), an outer size of 656 by 518.
    RECT outer{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&outer, GetWindowLongA(window, GWL_STYLE), FALSE,
                       GetWindowLongA(window, GWL_EXSTYLE));
    CentreWindow(window, client, SizeOf(outer));
}

} // namespace

void CentreWindow(HWND window, SIZE centred, SIZE outer) {
    const SIZE screen = ScreenSize();
    // On a screen of 1920 by 1080, a centred size of 640 by 480 puts the corner at (640, 300),
    // whatever the outer size.
    MoveWindow(window, screen.cx / 2 - centred.cx / 2, screen.cy / 2 - centred.cy / 2, outer.cx,
               outer.cy, FALSE);
}

bool CreateMainWindow(HINSTANCE instance, HICON icon, SIZE client, bool in_a_window,
                      const char* name) {
    RegisterWindowClass(instance, icon);
    // Messages reach the window procedure during the call, before main_window is set, so the
    // procedure works with its own window argument.
    const auto create = [&](DWORD extended_style, DWORD style, POINT at, SIZE size) {
        main_window = CreateWindowExA(extended_style, kWindowClass, name, style, at.x, at.y,
                                      size.cx, size.cy, nullptr, nullptr, instance, nullptr);
        return main_window != nullptr;
    };
    full_screen = !in_a_window;
    if (full_screen) return create(WS_EX_TOPMOST, WS_POPUP, {0, 0}, ScreenSize());
    // The size is nothing at first; FitAroundClientArea reads the styles of the finished window to
    // work it out.
    if (!create(0, WS_OVERLAPPEDWINDOW, {CW_USEDEFAULT, 5}, {0, 0})) return false;
    FitAroundClientArea(main_window, client);
    return true;
}

void DestroyMainWindow() {
    if (main_window) DestroyWindow(main_window);
    // Taking the quit message also leaves force_exit set.
    PumpMessages();
}

bool HandleNextMessage() {
    MSG message;
    // 0 is the quit message and -1 an error; both end the caller's loop. No window is named, so
    // this serves dialogs as well.
    if (GetMessageA(&message, nullptr, 0, 0) <= 0) return false;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

void PumpMessages() {
    // Only looks, leaving the message for HandleNextMessage to take, which therefore does not
    // block.
    for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);) {
        if (HandleNextMessage()) continue;
        force_exit = true;
        return;
    }
}

// A pass ends a sixtieth of a second after the one before it, or as soon as there is a key.
bool AwaitKey() {
    using namespace std::chrono;
    constexpr microseconds kPass(1'000'000 / 60);
    // Starts at the clock's epoch, so the first pass is normally due at once.
    static steady_clock::time_point last_pass;

    // A late pass is due now, so lost time is not made up by a burst of short passes.
    const auto due = std::max(last_pass + kPass, steady_clock::now());
    for (PumpMessages(); !lastkey && !force_exit; PumpMessages()) {
        // Rounded up, so that 300 microseconds still wait 1 ms and the pass does not end early.
        const milliseconds left = ceil<milliseconds>(due - steady_clock::now());
        if (left <= 0ms) break;
        // Wakes for input too, so a key ends the pass without waiting out the time.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left.count(), QS_ALLINPUT);
    }
    // Oversleeping does not add up: due at 16,666 microseconds but awake at 17,400, the next pass
    // is still due at 33,332. A key that ends a pass early makes the next one count from now.
    last_pass = std::min(due, steady_clock::now());
    return lastkey != 0;
}

Key TakeKey() {
    // Emptied as it is read, so a recorded key is reported once.
    switch (std::exchange(lastkey, 0)) {
    case 0: return Key::kNone;
    case VK_UP: return Key::kUp;
    case VK_DOWN: return Key::kDown;
    case VK_LEFT: return Key::kLeft;
    case VK_RIGHT: return Key::kRight;
    case VK_RETURN: return Key::kEnter;
    case VK_ESCAPE: return Key::kEscape;
    case VK_F1: return Key::kF1;
    // Virtual-key codes of letters are their capitals, with or without Shift.
    case 'X': return Key::kX;
    default: return Key::kOther;
    }
}

void DropKeyCode() { lastkey = 0; }

void ServeLinks(std::span<const link_t> links) {
    FollowPointer(links.data(), static_cast<int>(links.size()));
}

void OpenExternal(const char* target) {
    // The result is not looked at, so the caller does not learn whether the target opened.
    ShellExecuteA(nullptr, "open", target, nullptr, nullptr, SW_HIDE);
}
