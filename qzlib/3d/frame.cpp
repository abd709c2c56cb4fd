// One frame: everything is put where it stands at the frame's time, and the passes draw it.
#include "qzlib/3d/3dengine.h"
#include "qzlib/3d/animate.h"
#include "qzlib/3d/particles.h"
#include "qzlib/3d/passes.h"
#include "qzlib/3d/zshadows.h"
#include "qzlib/base/scoped.h"
#include "qzlib/poly/fpu.h"

namespace {

constexpr int kWorld = -1;

// A point of one object's space in another's, or in the world's, as the last PlaceInWorld put them.
vec3_t Carry(vec3_t point, const re3v_t* scene, int from, int to = kWorld) {
    SetCamera({});
    if (to != kWorld) AttachInverse(scene, to);
    AnimateObject(scene, from);
    return Transformed(point);
}

// The light and a point one unit along its beam are both carried into the world.
placement_t LightCamera(const zshadow_t& zshadow, const re3v_t* scene, int index) {
    const auto [position, angles] = zshadow.light;
    const vec3_t beam{Sine(-angles.y) * Cosine(angles.x), Sine(angles.x),
                      Cosine(-angles.y) * Cosine(angles.x)};
    return LookAt(Carry(position, scene, index), Carry(position + beam, scene, index));
}

// Puts a sun into the world, and a shadow's or a link's origin into the space of its target.
void PlaceInOtherSpaces(re3v_t* scene, int index) {
    const object_t& object = scene->objects[index];
    if (auto* sun = object.As<sun_t>()) sun->world_position = Carry(sun->position, scene, index);
    if (auto* shadow = object.As<shadow_t>()) {
        const bool on_mesh = scene->objects[shadow->target].kind == Kind::kModel;
        shadow->target_origin =
            Carry(shadow->origin, scene, index, on_mesh ? shadow->target : kWorld);
    }
    if (auto* link = object.As<shadowlink_t>())
        if (const auto* shadow = scene->objects[link->shadow].As<shadow_t>())
            link->origin = Carry(shadow->origin, scene, link->shadow, link->target);
}

} // namespace

void Splinedqz3d(pixel_t* frame, re3v_t* scene, float t, const placement_t& camera) {
    if (!HierarchyReady(scene)) return;
    PlaceInWorld(scene, t);
    ForEachRecord<zshadow_t>(scene, [=](zshadow_t& zshadow, int i) {
        zshadow.camera = LightCamera(zshadow, scene, i);
        BuildZShadowMap(scene, i);
    });
    SetCamera(camera);
    const matrix_t at_camera = Current_Matrix();
    for (int i = 0; i < scene->object_count; ++i) {
        PlaceInOtherSpaces(scene, i);
        Load_Matrix(at_camera);
        AnimateObject(scene, i);
        TransformObject(scene, i);
    }
    SetCamera(camera);
    RenderScene(frame, scene);
}

// The world matrices are those of the frame just drawn, unless it was drawn for another time.
void UpdateParticleObject(re3v_t* scene, int index, float t) {
    auto* emitter = scene->objects[index].As<particles_t>();
    if (!emitter || !HierarchyReady(scene)) return;
    if (scene->objects[ObjectRoot(scene, index)].key_count == 0) return UpdateParticles(emitter);

    if (scene->hierarchy.world_time != t) PlaceInWorld(scene, t);
    SetCamera({});
    AnimateObject(scene, index);
    // Its lineage turns the emitter's vector, a direction, but does not move it.
    const Scoped position(emitter->position, Transformed(emitter->position));
    const Scoped vector(emitter->vector, TurnedBy(Current_Matrix(), emitter->vector));
    UpdateParticles(emitter);
}

void PrepareScene(re3v_t* scene) {
    ForEachRecord<zshadow_t>(scene, [=](zshadow_t& zshadow, int i) {
        zshadow.camera = zshadow.light;
        BuildZShadowMapStatic(scene, i);
    });
    ForEachRecord<sun_t>(scene, [](sun_t& sun, int) { sun.world_position = sun.position; });
    ForEachRecord<shadow_t>(scene,
                            [](shadow_t& shadow, int) { shadow.target_origin = shadow.origin; });
    ForEachRecord<shadowlink_t>(scene, [=](shadowlink_t& link, int) {
        if (const auto* shadow = scene->objects[link.shadow].As<shadow_t>())
            link.origin = shadow->origin;
    });
    for (int i = 0; i < scene->object_count; ++i)
        TransformObject(scene, i);
}
