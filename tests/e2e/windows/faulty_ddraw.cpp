// A DDRAW.DLL that passes everything on to the system's, but for the fault named by DDRAW_FAULT:
//
//     a method's name   that method fails; "BackBuffer" is CreateSurface of an off-screen surface
//     24bit             the screen has a depth that is of no use
//     555               16-bit surfaces are 5-5-5, and their rows lie further apart than they need
//     lost              every flip loses the surfaces, and it takes two restorings to get them
//                       back; in a window every blit loses both its surfaces, till each is restored

#define CINTERFACE
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <ddraw.h>

namespace {

constexpr HRESULT kFailure = static_cast<HRESULT>(0x8876ABCD);
constexpr int kWidth = 640, kHeight = 480, kWidePitch = 704; // in pixels

IDirectDrawVtbl real_draw;
IDirectDrawSurfaceVtbl real_surface;
uint16_t wide_pixels[kHeight][kWidePitch];
int lost;                    // how many more restorings it takes
IDirectDrawSurface* gone[2]; // in a window, until each is restored

bool Gone(IDirectDrawSurface* surface) { return surface && std::ranges::count(gone, surface) > 0; }

bool Fault(std::string_view name) {
    const char* fault = std::getenv("DDRAW_FAULT");
    return fault && fault == name;
}

// The system knows its objects by their tables, so those are changed where they are.
template <typename Method>
void Replace(Method& slot, Method method) {
    DWORD before = 0;
    VirtualProtect(&slot, sizeof slot, PAGE_EXECUTE_READWRITE, &before);
    slot = method;
}

template <typename... Args>
void FailIf(const char* fault, HRESULT (*&slot)(Args...)) {
    if (Fault(fault))
        Replace(
            slot, +[](Args...) { return kFailure; });
}

HRESULT GetOddFormat(IDirectDrawSurface* surface, DDPIXELFORMAT* format) {
    const HRESULT result = real_surface.GetPixelFormat(surface, format);
    if (Fault("24bit")) format->dwRGBBitCount = 24;
    if (Fault("555")) format->dwRBitMask = 0x7C00, format->dwGBitMask = 0x03E0;
    return result;
}

HRESULT LockWide(IDirectDrawSurface*, RECT*, DDSURFACEDESC* description, DWORD, HANDLE) {
    description->lpSurface = wide_pixels;
    description->lPitch = sizeof wide_pixels[0];
    return DD_OK;
}

// From 5-5-5 to the real surface's 5-6-5.
HRESULT UnlockWide(IDirectDrawSurface* surface, void*) {
    DDSURFACEDESC real{};
    real.dwSize = sizeof real;
    const HRESULT result = real_surface.Lock(surface, nullptr, &real, DDLOCK_WAIT, nullptr);
    if (FAILED(result)) return result;
    for (int y = 0; y < kHeight; ++y) {
        auto* row = static_cast<uint16_t*>(real.lpSurface) + y * real.lPitch / 2;
        for (int x = 0; x < kWidth; ++x)
            row[x] = (wide_pixels[y][x] & 0x7FE0) << 1 | (wide_pixels[y][x] & 0x1F);
    }
    return real_surface.Unlock(surface, real.lpSurface);
}

HRESULT LockLost(IDirectDrawSurface* surface, RECT* area, DDSURFACEDESC* description, DWORD flags,
                 HANDLE event) {
    if (lost || Gone(surface)) return DDERR_SURFACELOST;
    return real_surface.Lock(surface, area, description, flags, event);
}

HRESULT BltLost(IDirectDrawSurface* surface, RECT* area, IDirectDrawSurface* source, RECT* from,
                DWORD flags, DDBLTFX* effects) {
    if (Gone(surface) || Gone(source)) return DDERR_SURFACELOST;
    const HRESULT result = real_surface.Blt(surface, area, source, from, flags, effects);
    gone[0] = surface, gone[1] = source;
    return result;
}

HRESULT FlipLost(IDirectDrawSurface* surface, IDirectDrawSurface* target, DWORD flags) {
    if (lost) return DDERR_SURFACELOST;
    lost = 2;
    return real_surface.Flip(surface, target, flags);
}

HRESULT RestoreLost(IDirectDrawSurface* surface) {
    lost = std::max(lost - 1, 0);
    std::ranges::replace(gone, surface, nullptr);
    return DD_OK;
}

void Spoil(IDirectDrawSurfaceVtbl& table) {
    real_surface = table;
    FailIf("SetClipper", table.SetClipper);
    FailIf("GetAttachedSurface", table.GetAttachedSurface);
    Replace(table.GetPixelFormat, GetOddFormat);
    if (Fault("555")) {
        Replace(table.Lock, LockWide);
        Replace(table.Unlock, UnlockWide);
    }
    if (Fault("lost")) {
        Replace(table.Lock, LockLost);
        Replace(table.Flip, FlipLost);
        Replace(table.Blt, BltLost);
        Replace(table.Restore, RestoreLost);
    }
}

HRESULT CreateSurface(IDirectDraw* draw, DDSURFACEDESC* description, IDirectDrawSurface** surface,
                      IUnknown* outer) {
    const bool primary = description->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE;
    if (Fault(primary ? "CreateSurface" : "BackBuffer")) return kFailure;
    const HRESULT result = real_draw.CreateSurface(draw, description, surface, outer);
    if (SUCCEEDED(result) && primary) Spoil(*(*surface)->lpVtbl);
    return result;
}

void Spoil(IDirectDrawVtbl& table) {
    real_draw = table;
    FailIf("SetDisplayMode", table.SetDisplayMode);
    FailIf("CreateClipper", table.CreateClipper);
    Replace(table.CreateSurface, CreateSurface);
}

} // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI
    DirectDrawCreate(GUID* driver, IDirectDraw** draw, IUnknown* outer) {
    char folder[MAX_PATH]{};
    GetSystemDirectoryA(folder, MAX_PATH);
    const HMODULE system = LoadLibraryA((folder + std::string("\\ddraw.dll")).c_str());
    const auto entry = reinterpret_cast<void (*)()>(GetProcAddress(system, "DirectDrawCreate"));
    const HRESULT result =
        reinterpret_cast<decltype(&DirectDrawCreate)>(entry)(driver, draw, outer);
    if (SUCCEEDED(result)) Spoil(*(*draw)->lpVtbl);
    return result;
}
