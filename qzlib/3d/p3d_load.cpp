/*
 * Reads a binary scene front to back: the header, then object after object, each appended to the
 * scene before its record is filled. A mesh binds its textures as soon as its faces are read, so a
 * later bump map can use them. Links between objects are checked for range while reading and for
 * kind once all are there, and the hierarchy is ordered last. Each step prints its own failure and
 * returns false, which travels up to LoadScene, where the scene is freed and the number of texture
 * slots restored.
 */
#include "qzlib/3d/animate.h"
#include "qzlib/3d/bump.h"
#include "qzlib/3d/p3d.h"
#include "qzlib/3d/particles.h"
#include "qzlib/3d/textures.h"
#include "qzlib/base/console.h"
#include "qzlib/base/packfile.h"

namespace {

constexpr uint32_t kMeshesOnlyVersion = 256;
constexpr int kMaxParticles = 1'000'000; // in a scene; they cost the file nothing

constexpr const char* kOutOfMemory = "- out of mem!\n";
constexpr const char* kTruncated = "- p3d-file truncated!\n";
constexpr const char* kBadCount = "- bad count in p3d-file!\n";
constexpr const char* kBadIndex = "- bad index in p3d-file!\n";

constexpr const char* NoRecordLine(Kind kind) {
    if (kind == Kind::kModel) return "- data null!\n";
    if (kind == Kind::kSun) return "- problems with lens (mem)!\n";
    return kind == Kind::kParticle ? "- problems with part (mem)!\n" : kOutOfMemory;
}

// Finds or loads one of a face's two textures and takes a reference. Neighbouring faces mostly
// share theirs, and a missing one is costly to look for, so the last answer is kept.
class TextureBinder {
public:
    explicit TextureBinder(int (*load)(const char*)) : load_(load) {}

    // Every call takes a reference, also when the answer is the kept one, so each face holds its
    // own. The kept name starts out empty with slot 0, so leading empty names need no search.
    int Bind(const Text<16>& name) {
        if (name.view() != name_.view()) {
            name_ = name;
            slot_ = FindTexture(name);
            if (load_ == LoadTexture && !textures[slot_].pixels()) slot_ = 0; // someone's byte map
            // Slot 0 stands for not found here. An empty name stays there without a try at
            // loading.
            if (slot_ == 0 && !name.empty())
                slot_ = load_(Format<32>("%s.bmp", name.c_str()).c_str());
        }
        AddTextureRef(slot_);
        return slot_;
    }

private:
    int (*load_)(const char*);
    Text<16> name_;
    int slot_ = 0;
};

// In version 256 a mesh has one texture, named by its first face, and a first byte for its flags.
void SpreadFirstName(mesh_t& mesh) {
    if (mesh.face_count == 0) return;
    std::string_view name = mesh.faces[0].name;
    const uint32_t flags = name.starts_with('\x81')   ? face::kHidden
                           : name.starts_with('\x94') ? face::kEnvMapped
                                                      : face::kPlain;
    if (flags != face::kPlain) name.remove_prefix(1);
    // A copy, because the loop overwrites the first face's name, into which the view points.
    const Text<16> shared(name);
    for (face_t& face : mesh.faces) {
        if (flags != face::kPlain) face.name = shared;
        face.flags = flags;
    }
}

// Whatever is read hangs in the scene at once, so that FreeScene can undo a failure.
class Loader {
public:
    Loader(Bytes file, re3v_t* scene) : in_(file), scene_(*scene) {}

    bool Load() {
        scene_.magic = in_.Chars(4);
        if (scene_.magic.view() != kSceneMagic) return PrintFailure("- no P3D-File!\n");
        scene_.version = in_.U32();
        if (scene_.version != kSceneVersion && !MeshesOnly())
            return PrintFailure("- p3d-version not supported!\n");
        count_ = in_.I32();
        scene_.marker = in_.U32();
        std::ranges::copy(in_.Take(std::ssize(scene_.reserved)), scene_.reserved.begin());
        // The marker and the reserved bytes are read in any case, to get past them, and then
        // replaced by defaults if they mean nothing.
        if (MeshesOnly() || scene_.marker != kSceneMarker) InitSceneHeader(&scene_);
        // The reader remembers running past the end, so one test covers all the reads above.
        if (!in_.ok()) return PrintFailure(kTruncated);
        // Tested before the loop, as the count also bounds every index that IsObject accepts.
        if (count_ < 0 || count_ > kMaxObjects) return PrintFailure(kBadCount);

        while (scene_.object_count < count_) {
            // The kind is a placeholder until ReadRecord sets it along with the record.
            if (!AppendObject(&scene_, nullptr, Kind::kModel)) return PrintFailure(kOutOfMemory);
            object_t& object = scene_.All().back();
            if (!(MeshesOnly() ? ReadRecord<mesh_t>(object) : ReadObject(object))) return false;
        }
        // Waits for the last object, because a link may name a shadow that comes after it.
        if (!std::ranges::all_of(scene_.All(), [this](const object_t& o) { return CheckLinks(o); }))
            return false;
        const Hierarchy hierarchy = OrderHierarchy(&scene_);
        if (hierarchy == Hierarchy::kNoMemory) return PrintFailure(kOutOfMemory);
        return hierarchy == Hierarchy::kOrdered || PrintFailure("- parents form a cycle!\n");
    }

private:
    bool MeshesOnly() const { return scene_.version == kMeshesOnlyVersion; }
    // Measured against the announced count, not the objects read so far, so references forward are
    // allowed.
    bool IsObject(int index) const { return index >= 0 && index < count_; }
    bool Complete() const { return in_.ok() || PrintFailure(kTruncated); }
    // The braces fix the order of the three reads; as function arguments they could come in any
    // order.
    vec3_t Vector() { return {in_.F32(), in_.F32(), in_.F32()}; }

    bool ReadObject(object_t& object) {
        const auto kind = static_cast<Kind>(in_.I32());
        const int key_count = in_.I32();
        const uint32_t link = in_.U32();
        in_.Skip(kP3dObjectPadding);
        // Nothing read so far is used before this test.
        if (!Complete()) return false;

        // Without the mark in its upper half, the link and the count mean nothing.
        if (link >> 16 == kNoParent >> 16) {
            object.parent_link = link;
            if (object.HasParent() && !IsObject(object.Parent())) return PrintFailure(kBadIndex);
            // Keys stand between the object's header and its record, so they have to be read
            // first.
            if (key_count != 0 && !ReadKeys(object, key_count)) return false;
        }
        bool read = false;
        // Picks the record type for the kind and runs the reader for it. False means that no type
        // matches, which is a different failure from a record that could not be read.
        const bool known = WithRecordType(kind, [&]<class Record>(std::type_identity<Record>) {
            read = ReadRecord<Record>(object);
        });
        return known ? read : PrintFailure("- unknown object!\n");
    }

    bool ReadKeys(object_t& object, int count) {
        // A key takes 28 bytes, so 10 keys need 280 left in the file. Tested before the
        // allocation, so that a count cannot claim memory beyond what the file could fill.
        if (!in_.Holds(count, 7 * sizeof(float))) return PrintFailure(kBadCount);
        if (!AllocKeys(&object, count)) return PrintFailure(kOutOfMemory);
        // The values lie array by array, not key by key, with the durations at the end.
        for (const Block<float>& values : object.keys->values)
            in_.Floats(values);
        in_.Floats(object.keys->durations);
        return true;
    }

    template <class Record>
    bool ReadRecord(object_t& object) {
        auto* record = NewRecord<Record>();
        object.kind = Record::kKind;
        // Attached before it is filled, so that a failure in Read leaves nothing unowned.
        object.record = record;
        if (!record)
            return PrintFailure(MeshesOnly() ? "- data is NULL!\n" : NoRecordLine(Record::kKind));
        // Most readers do not look for the end of the file themselves; this catches it for them.
        return Read(*record) && Complete();
    }

    bool Read(mesh_t& mesh) {
        mesh.vertex_count = in_.I32();
        mesh.face_count = in_.I32();
        if (mesh.vertex_count > kMaxMeshVertices)
            return PrintFailure(
                Format("- too many vertexes! (over %i)\n", kMaxMeshVertices).c_str());
        if (mesh.vertex_count < 0 || mesh.face_count < 0) return PrintFailure(kBadCount);
        // A vertex is 12 bytes. A face has 36 for indices and mapping, then a name of 10, or two
        // of 15 and 4 bytes of flags. Three vertices and one face make 82 bytes in version 256 and
        // 106 in 512. The face count has no limit of its own, hence the 64 bits.
        const int64_t bytes =
            12 * mesh.vertex_count + int64_t{MeshesOnly() ? 46 : 70} * mesh.face_count;
        if (!in_.Holds(bytes, 1)) return PrintFailure(kTruncated);
        if (!AllocMesh(&mesh)) return PrintFailure(MeshesOnly() ? kOutOfMemory : "- mem-probs!\n");

        for (vec3_t& vertex : mesh.vertices)
            vertex = Vector();
        for (face_t& face : mesh.faces)
            if (!ReadFace(face, mesh.vertex_count)) return PrintFailure(kBadIndex);
        // Comes before the binding, which needs the name without its flag byte.
        if (MeshesOnly()) SpreadFirstName(mesh);

        // One binder for each kind of texture, since each keeps its own last answer.
        TextureBinder first(LoadTexture);
        TextureBinder second(LoadSecondTexture);
        for (face_t& face : mesh.faces) {
            face.texture = first.Bind(MeshesOnly() ? mesh.faces[0].name : face.name);
            face.second_texture = second.Bind(face.second_name);
        }
        return true;
    }

    bool ReadFace(face_t& face, int vertex_count) {
        for (int& vertex : face.vertices)
            vertex = in_.I32();
        // The file holds all three u before the three v.
        for (uv_vtx& pair : face.uv)
            pair.u = in_.F32();
        for (uv_vtx& pair : face.uv)
            pair.v = in_.F32();
        face.name = in_.Chars(MeshesOnly() ? 10 : kP3dNameBytes);
        if (!MeshesOnly()) {
            face.second_name = in_.Chars(kP3dNameBytes);
            face.flags = in_.U32();
        }
        // Checked once here, so that later code can index the vertices directly.
        return std::ranges::all_of(face.vertices,
                                   [=](int v) { return v >= 0 && v < vertex_count; });
    }

    bool Read(sun_t& sun) {
        sun = {Vector(), static_cast<Lens>(in_.U16()), in_.U16()};
        return true;
    }

    bool Read(particles_t& emitter) {
        emitter.kind = static_cast<ParticleKind>(in_.I32());
        const int count = in_.I32();
        emitter.position = Vector();
        emitter.vector = Vector();
        // The particles are not in the file, so its length cannot bound them; what is left of the
        // scene's allowance does. After an emitter of 600,000, one of 500,000 is refused.
        if (count < 0 || count > particles_left_) return PrintFailure(kBadCount);
        particles_left_ -= count;
        emitter.particles = Block<particle_t>(count);
        if (!emitter.particles) return PrintFailure("- problems with part[dat] (mem)!\n");
        InitParticles(&emitter);
        return true;
    }

    bool Read(shadow_t& shadow) {
        shadow.origin = Vector();
        shadow.second_vector = Vector();
        shadow.mode = static_cast<Projection>(in_.I32());
        shadow.scale = in_.F32();
        for (uint8_t& byte : shadow.parameters)
            byte = in_.U8();
        shadow.target = in_.I32();
        return IsObject(shadow.target) || PrintFailure(kBadIndex);
    }

    bool Read(shadowlink_t& link) {
        link = {in_.I32(), in_.I32()};
        return (IsObject(link.target) && IsObject(link.shadow)) || PrintFailure(kBadIndex);
    }

    bool Read(bump_t& bump) {
        bump.target = in_.I32();
        // The target is used at once, so this cannot wait for the test in ReadRecord.
        if (!Complete()) return false;
        // The count already includes this bump map itself. A target that names it passes here but
        // is no mesh, so the next line gives null.
        const bool earlier = bump.target >= 0 && bump.target < scene_.object_count;
        const mesh_t* mesh = earlier ? scene_.objects[bump.target].As<mesh_t>() : nullptr;
        if (!mesh || mesh->face_count == 0)
            return PrintFailure("- bump target is no earlier mesh!\n");

        const face_t& face = mesh->faces[0];
        const texture_t& heights = textures[face.second_texture];
        // The bump map takes its size from the heights, so the face's first texture must have at
        // least as many pixels.
        if (textures[face.texture].size() < heights.size())
            return PrintFailure("- bump texture too small!\n");
        bump.width = heights.width;
        bump.height = heights.height;
        return InitBump(&bump, face.second_texture) || PrintFailure("- no room for bump maps!\n");
    }

    bool Read(zshadow_t& zshadow) {
        zshadow.light = {Vector(), Vector()};
        zshadow.focal_factor = in_.F32();
        return true;
    }

    // What can only be known once every object is there.
    bool CheckLinks(const object_t& object) const {
        // Objects of other kinds give null and pass. The index was found in range when the link
        // was read.
        const auto* link = object.As<shadowlink_t>();
        return !link || scene_.objects[link->shadow].As<shadow_t>() ||
               PrintFailure("- link to no shadow!\n");
    }

    Reader in_;
    re3v_t& scene_;
    int count_ = 0;
    // Shared by all emitters of the scene.
    int particles_left_ = kMaxParticles;
};

} // namespace

bool LoadScene(re3v_t* scene, const char* name) {
    File file(name);
    if (!file) return PrintFailure("- file not found!\n");
    *scene = {};
    const int slots_before = n_textures;
    if (Loader(file.Contents(), scene).Load()) return true;

    FreeScene(scene);
    // After FreeScene, which still has to deal with the textures that the failed load bound.
    n_textures = slots_before;
    return false;
}
