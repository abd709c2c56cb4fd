/*
 * Records the dynamic light; each setter replaces the whole record, so the other mode's strength
 * or radius returns to 0.
 */
#include "qzlib/bsp/light.h"

void SetDynLight(float strength, float x, float y, float z) {
    dynlight = {.mode = LightMode::kUnshadowed, .position = {x, y, z}, .strength = strength};
}

void SetShadowLight(float radius, float x, float y, float z) {
    dynlight = {.mode = LightMode::kShadowCasting, .position = {x, y, z}, .radius = radius};
}
