#include "qzlib/3d/environment.h"

#include <cmath>

#include "qzlib/3d/textures.h"
#include "qzlib/base/block.h"
#include "qzlib/poly/params.h"

namespace {

constexpr int kSide = 256;

Block<int> env_lookup; // by texel: the screen pixel that it copies

// The screen coordinate that a sphere shows at a texel coordinate, or -1 beyond the screen.
// It runs before the floating-point mode is set, where only a cast truncates.
int Bend(int texel, int screen_size) {
    if (texel == 0) return -1; // infinitely far out
    const float s = static_cast<float>(2 * texel - kSide) / kSide;
    const int centre = screen_size / 2;
    const int pixel = static_cast<int>(s * 64 / std::sqrt(1 - s * s) + static_cast<float>(centre));
    return pixel >= 0 && pixel < screen_size ? pixel : -1;
}

} // namespace

bool CreateEnvTexture() {
    env_slot = CreateTexture("$env$", kSide, kSide, kPermanent);
    env_lookup = Block<int>(kSide * kSide);
    if (!env_slot || !env_lookup) return false;

    std::array<int, kSide> ys{};
    for (int column = 0; column < kSide; ++column)
        ys[column] = Bend(column, raster_height);
    int* entry = env_lookup.data();
    for (int row = 0; row < kSide; ++row) {
        const int x = Bend(row, raster_width);
        for (const int y : ys)
            *entry++ = x < 0 || y < 0 ? 0 : y * raster_width + x;
    }
    return true;
}

bool CreateShadowTexture() {
    shadow_slot = CreateTexture("$shadow$", 512, 512, kPermanent);
    return shadow_slot != 0;
}

void FreeEnvTable() { env_lookup = {}; }

void UpdateEnvTexture(pixel_t* environment, pixel_t* frame) {
    frame[0] = 0;
    for (const int pixel : env_lookup)
        *environment++ = frame[pixel];
}
