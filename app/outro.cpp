#include <optional>

#include "app/exception.h"
#include "app/flight.h"
#include "app/loops.h"
#include "app/screens.h"
#include "app/shell.h"
#include "app/sound/kit.h"
#include "app/sound/mixer.h"
#include "app/startup.h"
#include "qzlib/3d/animate.h"
#include "qzlib/base/raster.h"

namespace {

constexpr float kTicksPerUnit = 5; // of the scene's time

// The fade starts by itself this long before the last track ends: twice the time it takes.
constexpr float kFadeLead = 256 / kTicksPerUnit;

// Dims the picture and the music. False once there is nothing left of them.
bool FadeOut(int ticks_into_fade) {
    const int level = 2 * ticks_into_fade;
    if (level > 255) return false;
    DarkenBuffer(page0.data(), _W * _H, level);
    SetMasterVolume((255 - level) / 4);
    return true;
}

void Fly(float end) {
    const int start = ticks;
    std::optional<int> fade_start;
    for (float t = 0; t < end && !force_exit;) {
        t = (ticks - start) / kTicksPerUnit;
        DrawFlight(page0.data(), t);
        if (fade_start && !FadeOut(ticks - *fade_start)) return;
        if (!fade_start && end - t < kFadeLead) fade_start = ticks;
        PresentFrame(page0.data(), _W * _H);

        if (AwaitKey()) {
            if (fade_start) {
                TakeKey(); // all of it, so that none is left for whoever reads the keyboard next
                return;
            }
            DropKeyCode();
            fade_start = ticks;
        }
        AdvanceParticles(t);
    }
}

} // namespace

void Outro() {
    Block<pixel_t> texture(kScreenTextureWidth * kScreenTextureHeight);
    if (!texture) return VornException("Out of mem!");
    float end = 0;
    SetupTracks(&flight_scene, &end);
    GrabScreenTexture(texture.Release(), page0.data());
    SetMasterVolume(kFullVolume);
    Fly(end);
}
