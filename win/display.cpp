#include "win/display.h"

#include <utility>

#include <ddraw.h>

#include "app/shell.h"
#include "qzlib/base/fatal.h"
#include "qzlib/base/screen.h"
#include "win/setup.h"
#include "win/window.h"

namespace {

struct Display {
    IDirectDraw* draw = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* back = nullptr; // goes with the other two
    bool in_a_window = false;
    void* locked = nullptr;
} display;

// Without a box of its own: CheckPixelFormat has shown one.
constexpr HRESULT kUnusableFormat = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x200);

void ErrorBox(const char* text) { MessageBoxA(main_window, text, "ERROR", MB_OK); }

using DirectDrawCreator = decltype(&DirectDrawCreate);

// Null when the system has no DirectDraw.
DirectDrawCreator LoadDirectDraw() {
    HMODULE library = LoadLibraryA("DDRAW.DLL");
    if (!library) return nullptr;
    return reinterpret_cast<DirectDrawCreator>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "DirectDrawCreate")));
}

HRESULT CreateDirectDraw() {
    const DirectDrawCreator create = LoadDirectDraw();
    return create ? create(nullptr, &display.draw, nullptr) : DDERR_NODIRECTDRAWSUPPORT;
}

DDSURFACEDESC Description(DWORD flags = 0, DWORD caps = 0) {
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = flags;
    description.ddsCaps.dwCaps = caps;
    return description;
}

// Makes the format the screen's, if there is a converter for it.
bool CheckPixelFormat(const DDPIXELFORMAT& format) {
    const DWORD bits = format.dwRGBBitCount;
    if (bits != 15 && bits != 16 && bits != 32) {
        ErrorBox("Videomode not supported!\nPlease switch to a 16 or 32 BPP mode.");
        return false;
    }
    const bool is_555 =
        format.dwRBitMask == 0x7C00 && format.dwGBitMask == 0x3E0 && format.dwBBitMask == 0x1F;
    SetScreenFormat(scr_width, scr_height, bits == 32 ? 32 : is_555 ? 15 : 16);
    return true;
}

HRESULT AdoptPixelFormat() {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    display.primary->GetPixelFormat(&format);
    return CheckPixelFormat(format) ? DD_OK : kUnusableFormat;
}

// One call of the start-up, and what a failure says about it, if anything.
struct Step {
    const char* label;
    HRESULT (*run)();
};

constexpr Step kFullScreenSteps[]{
    {nullptr, CreateDirectDraw},
    {nullptr,
     [] {
         return display.draw->SetCooperativeLevel(main_window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
     }},
    {nullptr, [] { return display.draw->SetDisplayMode(scr_width, scr_height, scr_bpp); }},
    {nullptr,
     [] {
         DDSURFACEDESC chain = Description(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                           DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
         chain.dwBackBufferCount = 1;
         return display.draw->CreateSurface(&chain, &display.primary, nullptr);
     }},
    {nullptr, AdoptPixelFormat},
    {nullptr,
     [] {
         DDSCAPS caps{DDSCAPS_BACKBUFFER};
         return display.primary->GetAttachedSurface(&caps, &display.back);
     }},
};

IDirectDrawClipper* clipper; // ours only until the primary surface has it

constexpr Step kWindowSteps[]{
    {"-> DirectDrawCreate", CreateDirectDraw},
    {"-> SetCooperativeLevel",
     [] { return display.draw->SetCooperativeLevel(main_window, DDSCL_NORMAL); }},
    {"-> CreateSurface",
     [] {
         DDSURFACEDESC desktop = Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
         return display.draw->CreateSurface(&desktop, &display.primary, nullptr);
     }},
    {"-> CreateClipper", [] { return display.draw->CreateClipper(0, &clipper, nullptr); }},
    {"-> SetHwnd", [] { return clipper->SetHWnd(0, main_window); }},
    {"-> SetClipper", [] { return display.primary->SetClipper(clipper); }},
    {nullptr, AdoptPixelFormat},
    {"-> Generating BackBuffer",
     [] {
         DDSURFACEDESC plain =
             Description(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN);
         plain.dwWidth = scr_width;
         plain.dwHeight = scr_height;
         return display.draw->CreateSurface(&plain, &display.back, nullptr);
     }},
};

// A failure is traced back from its own step to the first.
bool RunSteps(std::span<const Step> steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const HRESULT result = steps[i].run();
        if (result == DD_OK) continue;
        if (result == kUnusableFormat) return false;
        for (size_t back = i + 1; back-- > 0;)
            if (steps[back].label) ErrorBox(steps[back].label);
        ErrorBox(Format("Direct Draw Init Failed (%08lx)\n", result).c_str());
        return false;
    }
    return true;
}

void Release(auto*& object) {
    if (object) std::exchange(object, nullptr)->Release();
}

bool DisplayLock(DDSURFACEDESC* surface) {
    *surface = Description();
    const bool locked = display.back->Lock(nullptr, surface, DDLOCK_WAIT, nullptr) == DD_OK;
    display.locked = locked ? surface->lpSurface : nullptr;
    return locked;
}

bool DisplayUnlock() {
    if (display.back->Unlock(display.locked) != DD_OK) return false;
    display.locked = nullptr;
    return true;
}

// No surface of DirectDraw's is banked.
void ConvertToScreen(void* dst, const pixel_t* frame, int count) {
    ConvertToLinear(dst, frame, count);
}

void FillSurface(const DDSURFACEDESC& surface, const pixel_t* frame, int count) {
    auto* const rows = static_cast<uint8_t*>(surface.lpSurface);
    if (surface.lPitch == scr_width * (scr_bpp == 32 ? 4 : 2))
        return ConvertToScreen(rows, frame, count);
    for (int y = 0; y < scr_height; ++y)
        ConvertToScreen(rows + y * surface.lPitch, frame + y * scr_width, scr_width);
}

// After a change of display mode, or while the screen is locked. A flip chain comes back with its
// primary surface; a window's two surfaces come back each by itself.
void RestoreSurfaces() {
    bool restored = display.primary->Restore() == DD_OK;
    if (restored && display.in_a_window) restored = display.back->Restore() == DD_OK;
    // Restored surfaces are blank, and a page that stands still has no next frame to fill them.
    if (restored) InvalidateRect(main_window, nullptr, FALSE);
}

// A lost back surface cannot be locked, so a blit from it is where the loss shows.
void BlitToWindow() {
    if (IsRectEmpty(&client_rect)) return;
    RECT source{0, 0, scr_width, scr_height};
    if (display.primary->Blt(&client_rect, display.back, &source, DDBLT_WAIT, nullptr) ==
        DDERR_SURFACELOST)
        RestoreSurfaces();
}

void Flip() {
    HRESULT result = DDERR_WASSTILLDRAWING;
    while (result == DDERR_WASSTILLDRAWING)
        result = display.primary->Flip(nullptr, 0);
    if (result == DDERR_SURFACELOST) RestoreSurfaces();
}

} // namespace

bool DisplayInit(HINSTANCE instance, HICON icon, int show, int width, int height, int depth,
                 bool in_a_window, const char* name) {
    display.in_a_window = in_a_window;
    SetScreenFormat(width, height, depth);
    if (!CreateMainWindow(instance, icon, {width, height}, in_a_window, name)) return false;

    bool ready = false;
    if (!in_a_window) {
        ShowWindow(main_window, show);
        UpdateWindow(main_window);
        ready = RunSteps(kFullScreenSteps);
    } else {
        ready = RunSteps(kWindowSteps);
        Release(clipper);
        if (ready) ShowWindow(main_window, show);
    }
    // A start that failed gives the screen back at once, before sound and memory are closed.
    if (!ready) {
        DisplayRelease();
        DestroyMainWindow();
    }
    return ready;
}

void DisplayRelease() {
    display.back = nullptr;
    Release(display.primary);
    Release(display.draw);
}

void PresentFrame(const pixel_t* frame, int count) {
    if (!display.back || !app_active) return;
    if (DDSURFACEDESC surface; DisplayLock(&surface)) {
        FillSurface(surface, frame, count);
        DisplayUnlock();
    }
    last_frame = frame;
    display.in_a_window ? BlitToWindow() : Flip();
}

bool ShowsFramesAgain() { return true; } // whenever the window is painted

void FatalError(const char* text) {
    // A damaged article can hold thousands of mistakes, and the first few say enough.
    static int boxes_left = 3;

    fatal_stop = force_exit = true;
    DisplayRelease();
    if (main_window && !display.in_a_window) ShowWindow(main_window, SW_HIDE); // it is topmost
    HideSplash(); // a box that comes up over it may never be drawn
    if (text && boxes_left > 0) {
        --boxes_left;
        MessageBoxA(nullptr, text, "Error", MB_OK);
    }
    DestroyMainWindow();
}
