/*
 * Draws the fly-through from the shared scene and camera path, for a time t that the caller
 * advances.
 */
#include "app/flight.h"

#include "app/screens.h"
#include "qzlib/3d/3dengine.h"
#include "qzlib/3d/textures.h"
#include "qzlib/base/resample.h"
#include "qzlib/poly/params.h"

void GrabScreenTexture(pixel_t* dst, const pixel_t* src) {
    Resample(dst, kScreenTextureWidth, kScreenTextureHeight, src, _W, _H);
    SetStandardTexture(dst, kScreenTextureWidth, kScreenTextureHeight, kPinned);
}

void DrawFlight(pixel_t* frame, float t) {
    // Picture and depths both start afresh, so nothing of the previous frame shows through or
    // hides the new one.
    std::fill_n(frame, _W * _H, 0);
    ClearZBuffer();
    Splinedqz3d(frame, &flight_scene, t, CameraAt(&flight_path, t));
}

void AdvanceParticles(float t) {
    ForEachRecord<particles_t>(
        &flight_scene, [=](particles_t&, int i) { UpdateParticleObject(&flight_scene, i, t); });
}
