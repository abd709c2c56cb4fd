// The one dynamic light of the map's next frame. The last setter called decides.
#pragma once

#include "qzlib/poly/vector.h"

enum class LightMode { kNone, kShadowCasting, kUnshadowed };

struct dynlight_t {
    LightMode mode = LightMode::kNone; // a frame clears it
    vec3_t position{};
    float strength = 0; // of an unshadowed light
    float radius = 0;   // of one that casts shadows
};
inline dynlight_t dynlight;

void SetDynLight(float strength, float x, float y, float z);
void SetShadowLight(float radius, float x, float y, float z);
