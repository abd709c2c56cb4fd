/*
 * Turns the objects' tracks into placements and chains these through the parents into one world
 * matrix per object. SetupTracks prepares the tracks; after that, PlaceInWorld walks
 * hierarchy.order for a given time and leaves its products in hierarchy.world, where AnimateObject
 * and AttachInverse read them. Everything passes through the one current matrix, which
 * PlaceInWorld overwrites, so a caller has to load its own matrix again before AnimateObject and
 * TransformObject.
 */
#include "qzlib/3d/animate.h"

#include "qzlib/bsp/light.h"

namespace {

// Time is ticks / 5, and ticks are an int.
constexpr float kLatestTime = 0x1p28f;

// A range of 1000 gives a kRay sun a shadow light of 4000 and a kSphere sun a dynamic light of 40.
// Other lenses light nothing.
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
        // *end is only ever raised, so the caller sets its start value. Below 2^28 the ticks stay
        // under 1,342,177,280, which fits an int; at 2^29 they would not. A key time that is not a
        // number fails the comparison and is passed over.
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

// The walk ends only if the parents form no cycle, so OrderHierarchy should have accepted the
// scene first.
int ObjectRoot(const re3v_t* scene, int index) {
    while (scene->objects[index].HasParent())
        index = scene->objects[index].Parent();
    return index;
}

Hierarchy OrderHierarchy(re3v_t* scene) {
    const int count = scene->object_count;
    const std::span objects = scene->All();
    hierarchy_t& hierarchy = scene->hierarchy;
    // Emptied before anything can fail, so that an early return leaves no stale order behind.
    hierarchy = {};
    Block<int> order(count);
    Block<bool> ordered(count);
    Block<matrix_t> world(count);
    if (count > 0 && !(order && ordered && world)) return Hierarchy::kNoMemory;

    // Each object's ancestors that are not in the order yet go in behind the rest, from the top
    // down. Once more of them are met than are left, the walk goes round.
    for (int start = 0, filled = 0; start < count; ++start) {
        int left = 0;
        // Counts the new links without writing. With two objects that are each other's parent, the
        // third step exceeds the two places left, and the walk stops.
        for (int i = start; !ordered[i]; i = objects[i].Parent()) {
            if (++left > count - filled) return Hierarchy::kCycle;
            if (!objects[i].HasParent()) break;
        }
        filled += left;
        // Fills the counted places from the back, since the walk goes from child to parent. If 0
        // hangs on 2 and 2 on the root 1, start 0 writes 0, 2 and 1 into places 2, 1 and 0, so the
        // order reads 1, 2, 0.
        for (int i = start, k = filled - 1; left-- > 0; i = objects[i].Parent(), --k) {
            order[k] = i;
            ordered[i] = true;
        }
    }
    // NAN equals no time, so a comparison with world_time cannot take the new matrices for
    // finished ones.
    hierarchy = {std::move(order), std::move(world), NAN};
    return Hierarchy::kOrdered;
}

bool HierarchyReady(re3v_t* scene) {
    // Only the count is compared. After a change of parents at the same count, OrderHierarchy must
    // be called directly.
    return std::ssize(scene->hierarchy.order) == scene->object_count ||
           OrderHierarchy(scene) == Hierarchy::kOrdered;
}

// An object without keys would only attach the identity.
void PlaceInWorld(re3v_t* scene, float t) {
    Block<matrix_t>& world = scene->hierarchy.world;
    SetCamera({});
    const matrix_t origin = Current_Matrix();
    for (const int i : scene->hierarchy.order) {
        const object_t& object = scene->objects[i];
        // Parents come first in the order, so the parent's matrix already belongs to time t.
        Load_Matrix(object.HasParent() ? world[object.Parent()] : origin);
        if (object.key_count > 0) Attach(EvalObjectChannels(&object, t));
        world[i] = Current_Matrix();
    }
    scene->hierarchy.world_time = t;
}

void AnimateObject(const re3v_t* scene, int index) {
    Prepend_Matrix(scene->hierarchy.world[index]);
}

void AttachInverse(const re3v_t* scene, int index) {
    Prepend_Matrix(InverseOfPlacement(scene->hierarchy.world[index]));
}

void TransformObject(re3v_t* scene, int index) {
    const object_t& object = scene->objects[index];
    // The result goes to a separate array, so the object-space vertices stay intact for the next
    // frame.
    if (auto* mesh = object.As<mesh_t>())
        std::ranges::transform(mesh->vertices, mesh->camera_vertices.begin(), Transformed);
    if (auto* shadow = object.As<shadow_t>()) shadow->camera_origin = Transformed(shadow->origin);
    // This reads world_position and not the current matrix, so the sun must have been put into the
    // world beforehand.
    if (const auto* sun = object.As<sun_t>()) HandToMap(*sun);
}
