/*
 * Owns a scene's object array and what hangs from it. Objects enter at the end, one at a time or
 * from another scene, and every entry path first enlarges the array through Grow. Freeing runs
 * from the last object back to the first, gives texture references back to the cache, then deletes
 * keys and record by the object's kind.
 */
#include "qzlib/3d/scene.h"

#include "qzlib/3d/textures.h"
#include "qzlib/base/console.h"

namespace {

// Makes room only: object_count stays as it was, and the caller raises it while filling the new
// entries. A null result leaves the old array in place.
bool Grow(re3v_t* scene, int more) {
    const int count = scene->object_count + more;
    if (count > kMaxObjects) return false;
    void* grown = DosRealloc(scene->objects, count * sizeof(object_t));
    if (grown) scene->objects = static_cast<object_t*>(grown);
    return grown != nullptr;
}

// With offset 5, parent 2 becomes link 0x42420007. Indices stay below kMaxObjects, so a link never
// spills out of its low half or equals kNoParent.
void Renumber(object_t& object, int offset) {
    if (object.HasParent()) object.parent_link = ParentLink(object.Parent() + offset);
    if (auto* shadow = object.As<shadow_t>()) shadow->target += offset;
    if (auto* bump = object.As<bump_t>()) bump->target += offset;
    if (auto* link = object.As<shadowlink_t>()) {
        link->target += offset;
        link->shadow += offset;
    }
}

void ReleaseTextures(const object_t& object) {
    if (const auto* mesh = object.As<mesh_t>()) {
        for (const face_t& face : mesh->faces) {
            ReleaseTexture(face.texture);
            ReleaseTexture(face.second_texture);
        }
    }
    if (const auto* bump = object.As<bump_t>()) {
        // Gives back the whole pin at once: a count of kPinned + 2 falls to 2, and the slot lives
        // until those two are released.
        ReleaseTextureRefs(bump->shade_slot, kPinned);
        ReleaseTextureRefs(bump->lit_slot, kPinned);
    }
}

template <class T>
void Delete(void* record) {
    Block<T>::Adopt(static_cast<T*>(record), 1);
}

// Textures go first, since their slots are read from the record deleted last. A kind without a
// record type releases nothing and gives false.
bool FreeObject(const object_t& object) {
    return WithRecordType(object.kind, [&]<class Record>(std::type_identity<Record>) {
        ReleaseTextures(object);
        Delete<keys_t>(object.keys);
        Delete<Record>(object.record);
    });
}

} // namespace

void InitSceneHeader(re3v_t* scene) {
    scene->marker = kSceneMarker;
    std::fill_n(scene->reserved.begin(), 3 * sizeof(int32_t), 0);
}

void InitObject(object_t* object) { *object = {Kind::kModel, 0, kNoParent, nullptr, nullptr}; }

bool AllocMesh(mesh_t* mesh) {
    mesh->vertices = Block<vec3_t>(mesh->vertex_count);
    mesh->camera_vertices = Block<vec3_t>(mesh->vertex_count);
    mesh->normals = Block<vec3_t>(mesh->vertex_count);
    mesh->faces = Block<face_t>(mesh->face_count);
    return mesh->vertices && mesh->camera_vertices && mesh->normals && mesh->faces;
}

bool AllocKeys(object_t* object, int key_count) {
    Block<keys_t> keys(1);
    const auto fill = [=]<class T>(Block<T>& block) {
        return static_cast<bool>(block = Block<T>(key_count));
    };
    if (!keys || !fill(keys[0].durations) || !fill(keys[0].times) ||
        !std::ranges::all_of(keys[0].values, fill) || !std::ranges::all_of(keys[0].tables, fill))
        return false;
    // The old keys go only now, so a failed allocation leaves the object as it was.
    Delete<keys_t>(std::exchange(object->keys, keys.Release()));
    object->key_count = key_count;
    return true;
}

bool AppendObject(re3v_t* scene, void* record, Kind kind) {
    if (!Grow(scene, 1)) return false;
    object_t& object = scene->objects[scene->object_count++];
    InitObject(&object);
    object.kind = kind;
    object.record = record;
    return true;
}

bool MergeScene(re3v_t* destination, re3v_t* source) {
    if (destination == source || !Grow(destination, source->object_count)) return false;
    const int offset = destination->object_count;
    for (object_t& object : source->All()) {
        Renumber(object, offset);
        destination->objects[destination->object_count++] = object;
    }
    // The keys and records now belong to the destination; with a count of 0, FreeScene releases
    // only the source's array.
    source->object_count = 0;
    return FreeScene(source);
}

bool FreeScene(re3v_t* scene) {
    // The count drops after each success, so on failure it still covers the objects not yet freed.
    for (; scene->object_count > 0; --scene->object_count) {
        if (FreeObject(scene->All().back())) continue;
        std::printf("FATAL! error freeing re3v!\a\a\a\n");
        std::fflush(stdout);
        AwaitConsoleKey();
        return false;
    }
    StackheapFree(std::exchange(*scene, {}).objects);
    return true;
}
