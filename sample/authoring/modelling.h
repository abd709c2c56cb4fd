// Scenes made by program, to be saved as P3D files.
#pragma once

#include <functional>
#include <vector>

#include "qzlib/3d/qzpkf.h"
#include "qzlib/3d/scene.h"

struct Material {
    const char* texture = ""; // without extension; none is the standard texture
    uint32_t flags = 0;
    const char* second = "";
    float width = 0, height = 0; // the texels that a surface spans
};

struct Model {
    std::vector<vec3_t> vertices;
    std::vector<face_t> faces;

    Model& operator+=(const Model& other);
};

// A grid of cells over at(s, t). Seen from its front, s runs from 0 to 1 to the right and t
// downwards, as the texture does. Points that fall together become one vertex.
Model Surface(int columns, int rows, const Material& material,
              const std::function<vec3_t(float, float)>& at);

// A parallelogram from its top left corner.
Model Sheet(vec3_t corner, vec3_t right, vec3_t down, const Material& material, int cells = 1);
Model Box(vec3_t centre, vec3_t half_size, const Material& material);
Model Sphere(vec3_t centre, float radius, int segments, const Material& material);

// One key of an object's track or a camera's path.
struct Keyframe {
    float time;
    vec3_t position;
    vec3_t angles{}; // of a camera's target, only z counts: the roll
};

class SceneBuilder {
public:
    SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    ~SceneBuilder();

    // Each gives the new object's index.
    int Add(const Model& model);
    template <class Record, Kind = Record::kKind>
    int Add(Record record) {
        Record* owned = NewRecord<Record>();
        *owned = std::move(record);
        return Append(owned, Record::kKind);
    }

    // The first key is at time 0.
    void Animate(int object, const std::vector<Keyframe>& keys);
    void Hang(int object, int parent);

    // Throws when it fails.
    void Save(const char* name);

private:
    int Append(void* record, Kind kind);

    re3v_t scene_;
};

// Throws when it fails.
void SavePath(const char* name, const std::vector<Keyframe>& eye,
              const std::vector<Keyframe>& target);
