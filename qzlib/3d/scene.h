// A scene: objects that may be animated and hang from one another, each with its kind's record.
//
// The scene owns its objects' keys and records. The engine trusts the indices in it, which
// LoadScene has checked.
#pragma once

#include <span>

#include "qzlib/3d/records.h"
#include "qzlib/3d/spline.h"
#include "qzlib/poly/matrix.h"

// Channels: x, y, z and the angles about them. Every block has one entry a key.
struct keys_t {
    std::array<Block<float>, 6> values;
    Block<float> durations;

    // Worked out by SetupTracks.
    Block<float> times;
    std::array<Block<splinerow_t>, 6> tables;
};

constexpr uint32_t kNoParent = 0x42424242;
constexpr uint32_t ParentLink(int parent) { return 0x42420000 | parent; }

// Plain data, so that the array of them can be resized.
struct object_t {
    Kind kind;
    int key_count;
    uint32_t parent_link;
    keys_t* keys; // null without keys
    void* record;

    bool HasParent() const { return parent_link != kNoParent; }
    int Parent() const { return static_cast<int>(parent_link & 0xFFFF); }

    // The record, or null when the object is of another kind.
    template <class Record>
    Record* As() const {
        return kind == Record::kKind ? static_cast<Record*>(record) : nullptr;
    }
};

// The objects in an order that puts every parent before its children, and a matrix for each, so
// that a frame places each object once, on its parent's matrix.
struct hierarchy_t {
    Block<int> order;
    Block<matrix_t> world;  // object space to world space, at world_time
    float world_time = NAN; // none yet
};

constexpr std::string_view kSceneMagic = "RE3V";
constexpr uint32_t kSceneVersion = 512;
constexpr uint32_t kSceneMarker = 0x11223344;
constexpr int kMaxObjects = 4096;

struct re3v_t {
    Text<5> magic;
    uint32_t version = 0;
    int object_count = 0;
    uint32_t marker = 0;
    std::array<uint8_t, 240> reserved{}; // the rest of the file's header, kept as read
    object_t* objects = nullptr;
    hierarchy_t hierarchy; // OrderHierarchy's, for this object count

    std::span<object_t> All() const { return {objects, static_cast<size_t>(object_count)}; }
};

// visit(record, object index) for each object of one kind, in order.
template <class Record>
void ForEachRecord(const re3v_t* scene, auto visit) {
    for (int i = 0; i < scene->object_count; ++i)
        if (auto* record = scene->objects[i].As<Record>()) visit(*record, i);
}

// The same for the meshes whose first face has a flag.
void ForEachMesh(const re3v_t* scene, uint32_t flag, auto visit) {
    ForEachRecord<mesh_t>(scene, [&](mesh_t& mesh, int i) {
        if (mesh.FirstFlags() & flag) visit(mesh, i);
    });
}

// visit(std::type_identity of the kind's record). False for a kind that has none.
bool WithRecordType(Kind kind, auto visit) {
    const auto any = [&]<class... Records>() {
        return ((kind == Records::kKind && (visit(std::type_identity<Records>()), true)) || ...);
    };
    return any.template
    operator()<mesh_t, sun_t, particles_t, shadow_t, shadowlink_t, bump_t, zshadow_t>();
}

// An empty record for an object to own, or null.
template <class Record>
Record* NewRecord() {
    return Block<Record>(1).Release();
}

// Sets the marker and clears the three words after it.
void InitSceneHeader(re3v_t* scene);

// A model without keys, parent or record.
void InitObject(object_t* object);

// Zeroed arrays for the mesh's two counts, or for an object's keys. False when memory is short.
bool AllocMesh(mesh_t* mesh);
bool AllocKeys(object_t* object, int key_count);

// Adds an object without keys or parent, which takes the record over. On failure nothing changes.
bool AppendObject(re3v_t* scene, void* record, Kind kind);

// Moves the source's objects behind the destination's, and their indices with them. The source is
// left empty. On failure nothing changes.
bool MergeScene(re3v_t* destination, re3v_t* source);

// Leaves an empty scene, and releases its textures. An object of no known kind stops it: it then
// prints a line, waits for a key and gives false.
bool FreeScene(re3v_t* scene);
