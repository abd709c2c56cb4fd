/*
 * Writes a scene to disk as a header followed by its objects, each with a fixed head, its keys
 * where it has them and the record that its kind calls for. SaveScene opens the file and drives
 * WriteObject, which ends in one of the Write overloads. Everything goes through a single Writer,
 * so the order of the calls is the file's layout, and a reader has to take the fields in the same
 * order.
 */
#include "qzlib/3d/p3d.h"
#include "qzlib/base/writer.h"

namespace {

Writer& operator<<(Writer& out, vec3_t v) { return out.F32(v.x).F32(v.y).F32(v.z); }

void Write(Writer& out, const mesh_t& mesh) {
    out.U32(mesh.vertices.size()).U32(mesh.faces.size());
    for (const vec3_t vertex : mesh.vertices)
        out << vertex;
    for (const face_t& face : mesh.faces) {
        for (const int vertex : face.vertices)
            out.U32(vertex);
        // A face stores its u values together and then its v values, not pair by pair.
        for (const uv_vtx pair : face.uv)
            out.F32(pair.u);
        for (const uv_vtx pair : face.uv)
            out.F32(pair.v);
        out.Chars(face.name, kP3dNameBytes).Chars(face.second_name, kP3dNameBytes).U32(face.flags);
    }
}

void Write(Writer& out, const sun_t& sun) {
    out << sun.position;
    out.U16(static_cast<uint32_t>(sun.lens)).U16(sun.range);
}

void Write(Writer& out, const particles_t& emitter) {
    out.U32(static_cast<uint32_t>(emitter.kind)).U32(emitter.particles.size());
    out << emitter.position << emitter.vector;
}

void Write(Writer& out, const shadow_t& shadow) {
    out << shadow.origin << shadow.second_vector;
    out.U32(static_cast<uint32_t>(shadow.mode)).F32(shadow.scale);
    for (const uint8_t byte : shadow.parameters)
        out.U8(byte);
    out.U32(shadow.target);
}

void Write(Writer& out, const shadowlink_t& link) { out.U32(link.target).U32(link.shadow); }

void Write(Writer& out, const bump_t& bump) { out.U32(bump.target); }

void Write(Writer& out, const zshadow_t& zshadow) {
    out << zshadow.light.position << zshadow.light.angles;
    out.F32(zshadow.focal_factor);
}

bool WriteObject(Writer& out, const object_t& object) {
    out.U32(static_cast<uint32_t>(object.kind)).U32(object.key_count).U32(object.parent_link);
    out.Zeros(kP3dObjectPadding);
    if (object.keys) {
        for (const Block<float>& values : object.keys->values)
            out.Floats(values);
        out.Floats(object.keys->durations);
    }
    // The kind selects the record type, and overload resolution then picks the matching Write. The
    // cast relies on object.record really holding the type that belongs to object.kind.
    return WithRecordType(object.kind, [&]<class Record>(std::type_identity<Record>) {
        Write(out, *static_cast<const Record*>(object.record));
    });
}

} // namespace

bool SaveScene(const char* name, re3v_t* scene) {
    File file(name, "w+b");
    if (!file) return false;
    // This changes the caller's scene too: after a save it carries the version that was written.
    scene->version = kSceneVersion;

    Writer out(file);
    out.Chars(kSceneMagic, 4).U32(scene->version).U32(scene->object_count).U32(scene->marker);
    for (const uint8_t byte : scene->reserved)
        out.U8(byte);
    for (const object_t& object : scene->All())
        if (!WriteObject(out, object)) return false;
    // Close counts towards the result because buffered data may fail to reach the disk only then.
    return out.ok() && file.Close();
}
