/*
 * Sets up and takes down what the drawing code shares: the texture cache, the viewport, the
 * engine's own textures and sprites, and the z-buffer. InitEngine resets the texture count first
 * and fills slot 0 before anything else asks for a slot. If a step fails it returns at once, with
 * what the earlier steps made still held. ShutdownEngine gives up the engine's own textures before
 * it looks for forgotten ones.
 */
#include "qzlib/3d/3dengine.h"
#include "qzlib/3d/environment.h"
#include "qzlib/3d/flares.h"
#include "qzlib/3d/textures.h"
#include "qzlib/3d/zshadows.h"
#include "qzlib/base/bmp.h"
#include "qzlib/poly/fpu.h"
#include "qzlib/poly/params.h"

namespace {

// "standard.bmp", or else blue across and green down.
bool LoadStandardTexture() {
    int width = 0;
    int height = 0;
    pixel_t* pixels = LoadBMP("standard.bmp", &width, &height);
    if (!pixels) {
        width = height = 128;
        pixels = Block<pixel_t>(width * height).Release();
        if (!pixels) return false;
        // Row and column run to 127, so the doubled values end at 254 and fit a colour byte.
        for (int i = 0; i < width * height; ++i)
            pixels[i] = Rgb(0, 2 * (i / width), 2 * (i % width));
    }
    SetStandardTexture(pixels, width, height, kPermanent);
    // Slot 0 is taken from here on, which lets a slot number of 0 mean failure elsewhere.
    n_textures = 1;
    return true;
}

void FreeForgottenTextures() {
    const std::span slots = std::span(textures).first(n_textures);
    if (std::ranges::none_of(slots, [](const texture_t& texture) { return texture.texels; }))
        return;
    std::printf("- still textures in cache: {");
    for (int slot = 0; slot < n_textures; ++slot) {
        if (!textures[slot].texels) continue;
        std::printf("%s[%i] ", textures[slot].name.c_str(), textures[slot].references);
        FreeTextureSlot(slot);
    }
    std::printf("}\n");
}

} // namespace

bool InitEngine(int width, int height) {
    n_textures = 0;
    if (!LoadStandardTexture()) return false;
    SetViewport(width, height);
    if (!CreateEnvTexture() || !CreateShadowTexture() || !InitLensFlares() || !InitZShadow())
        return false;
    if (!SetupFpu()) {
        std::printf("- no coprocessor found!\n");
        return false;
    }
    zbuffer = Block<int16_t>(raster_width * raster_height).Release();
    // A null pointer passes this test, and is caught by the return below.
    if (reinterpret_cast<uintptr_t>(zbuffer) % 2 != 0) {
        std::printf("- zbuffer bad aligned!\n");
        return false;
    }
    return zbuffer != nullptr;
}

void ShutdownEngine() {
    FreeLensFlares();
    FreeEnvTable();
    FreeZShadow();
    // These must go before FreeForgottenTextures, or it would list the engine's own textures as
    // left over.
    for (const int slot : {shadow_slot, env_slot, 0})
        FreeTextureSlot(slot);
    StackheapFree(std::exchange(zbuffer, nullptr));
    FreeForgottenTextures();
}
