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
    const Block<matrix_t>& world = scene->hierarchy.world;
    const vec3_t in_world = TransformedBy(world[from], point);
    return to == kWorld ? in_world : UntransformedBy(world[to], in_world);
}

// A direction of one object's space in the world's: its lineage turns it but does not move it.
vec3_t CarryDirection(vec3_t direction, const re3v_t* scene, int from) {
    return TurnedBy(scene->hierarchy.world[from], direction);
}

// The light and a point one unit along its beam are both carried into the world.
placement_t LightCamera(const zshadow_t& zshadow, const re3v_t* scene, int index) {
    const auto [position, angles] = zshadow.light;
    const vec3_t beam{Sine(-angles.y) * Cosine(angles.x), Sine(angles.x),
                      Cosine(-angles.y) * Cosine(angles.x)};
    return LookAt(Carry(position, scene, index), Carry(position + beam, scene, index));
}

// Through the matrix that PlaceObjects has left for it from the camera.
void PlaceObject(re3v_t* scene, int index) {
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

    Load_Matrix(scene->hierarchy.placed[index]);
    TransformObject(scene, index);
}

} // namespace

void Splinedqz3d(pixel_t* frame, re3v_t* scene, float t, const placement_t& camera) {
    if (!HierarchyReady(scene)) return;
    PlaceInWorld(scene, t);
    ForEachRecord<zshadow_t>(scene, [=](zshadow_t& zshadow, int i) {
        zshadow.camera = LightCamera(zshadow, scene, i);
        BuildZShadowMap(scene, i, t);
    });
    SetCamera(camera);
    PlaceObjects(scene, t, scene->hierarchy.placed);
    for (int i = 0; i < scene->object_count; ++i)
        PlaceObject(scene, i);
    SetCamera(camera);
    RenderScene(frame, scene);
}

// The world matrices are those of the frame just drawn, unless it was drawn for another time.
void UpdateParticleObject(re3v_t* scene, int index, float t) {
    auto* emitter = scene->objects[index].As<particles_t>();
    if (!emitter || !HierarchyReady(scene)) return;
    if (scene->objects[ObjectRoot(scene, index)].key_count == 0) return UpdateParticles(emitter);

    if (scene->hierarchy.world_time != t) PlaceInWorld(scene, t);
    const Scoped position(emitter->position, Carry(emitter->position, scene, index));
    const Scoped vector(emitter->vector, CarryDirection(emitter->vector, scene, index));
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
