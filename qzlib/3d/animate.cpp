#include "qzlib/3d/animate.h"

#include "qzlib/bsp/light.h"

namespace {

// Time is ticks / 5, and ticks are an int.
constexpr float kLatestTime = 0x1p28f;

void HandToMap(const sun_t& sun) {
    const auto [x, y, z] = sun.world_position;
    const int strength = sun.range / 25;
    if (sun.lens == Lens::kRay) SetShadowLight(static_cast<float>(sun.range * 4), x, y, z);
    if (sun.lens == Lens::kSphere) SetDynLight(static_cast<float>(strength), x, y, z);
}

} // namespace

void SetupObjectTrack(object_t* object) {
    if (object->key_count == 0) return;
    SetupSplineTrack(object->key_count, *object->keys);
}

void SetupTracks(re3v_t* scene, float* end) {
    for (object_t& object : scene->All()) {
        SetupObjectTrack(&object);
        if (object.key_count == 0) continue;
        const float last = object.keys->times[object.key_count - 1];
        if (last > *end && last < kLatestTime) *end = last;
    }
}

placement_t EvalObjectChannels(const object_t* object, float t) {
    if (object->key_count == 0) return {};
    const auto channel = [&](int c) {
        return SplineTrackAt(object->key_count, *object->keys, c, t);
    };
    return {{channel(0), channel(1), channel(2)}, {channel(3), channel(4), channel(5)}};
}

placement_t EvalRootChannels(const re3v_t* scene, int index, float t) {
    return EvalObjectChannels(&scene->objects[ObjectRoot(scene, index)], t);
}

int ObjectRoot(const re3v_t* scene, int index) {
    while (scene->objects[index].HasParent())
        index = scene->objects[index].Parent();
    return index;
}

// An object without keys would only attach the identity.
void AnimateObject(float t, const re3v_t* scene, int index) {
    const object_t& object = scene->objects[index];
    if (object.HasParent()) AnimateObject(t, scene, object.Parent());
    if (object.key_count > 0) Attach(EvalObjectChannels(&object, t));
}

void AttachInverse(float t, const re3v_t* scene, int index) {
    const object_t& object = scene->objects[index];
    if (object.key_count > 0) AttachInverted(EvalObjectChannels(&object, t));
    if (object.HasParent()) AttachInverse(t, scene, object.Parent());
}

void TransformObject(re3v_t* scene, int index) {
    const object_t& object = scene->objects[index];
    if (auto* mesh = object.As<mesh_t>())
        std::ranges::transform(mesh->vertices, mesh->camera_vertices.begin(), Transformed);
    if (auto* shadow = object.As<shadow_t>()) shadow->camera_origin = Transformed(shadow->origin);
    if (const auto* sun = object.As<sun_t>()) HandToMap(*sun);
}
