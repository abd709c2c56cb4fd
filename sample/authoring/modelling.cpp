/*
 * Builds triangle meshes and gathers them with other records in a scene that can be animated,
 * linked and saved. The shapes all come from Surface, which samples a function over a grid: Sheet
 * gives it a flat one, Sphere a round one, and Box joins six sheets. SceneBuilder holds the scene
 * from its constructor to its destructor and refers to objects by index. Object tracks and camera
 * paths get their keys through the same routine.
 */
#include "sample/authoring/modelling.h"

#include <numbers>
#include <stdexcept>

#include "qzlib/3d/p3d.h"

namespace {

void Require(bool success, const char* what) {
    if (!success) throw std::runtime_error(std::string("cannot make ") + what);
}

// Gives the index of the first vertex within 0.01 of the point, or adds the point. The distance is
// absolute, so details smaller than that collapse whatever the model's size.
int Weld(std::vector<vec3_t>& vertices, vec3_t point) {
    const auto same =
        std::ranges::find_if(vertices, [=](vec3_t v) { return Length(v - point) < 0.01f; });
    // Taken before push_back, which invalidates the iterators; for a new point it is the old size,
    // and so its index.
    const int index = same - vertices.begin();
    if (same == vertices.end()) vertices.push_back(point);
    return index;
}

// Deals the keys out to a track's or a path's arrays; channel(key) lists a key's values.
void Deal(const std::vector<Keyframe>& keys, auto& track, auto channels) {
    // The arrays must have room already: Animate allocates them, and SavePath checks the number of
    // keys.
    for (size_t i = 0; i < keys.size(); ++i) {
        // Durations count from the key before: times 0, 2 and 5 give 0, 2 and 3.
        track.durations[i] = i == 0 ? 0 : keys[i].time - keys[i - 1].time;
        for (size_t c = 0; c < track.values.size(); ++c)
            track.values[c][i] = channels(keys[i])[c];
    }
}

} // namespace

Model& Model::operator+=(const Model& other) {
    // Corners are shifted by the number of vertices already here, so this comes before the insert:
    // after 4 vertices, corner 0 becomes 4. Vertices of the two models are not welded.
    for (face_t face : other.faces) {
        for (int& vertex : face.vertices)
            vertex += std::ssize(vertices);
        faces.push_back(face);
    }
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    return *this;
}

Model Surface(int columns, int rows, const Material& material,
              const std::function<vec3_t(float, float)>& at) {
    Model model;
    const auto triangle = [&](Corners<std::pair<int, int>> nodes) {
        face_t face{{}, {}, material.texture, material.second, material.flags, 0, 0};
        for (int i = 0; i < 3; ++i) {
            const float s = static_cast<float>(nodes[i].first) / columns;
            const float t = static_cast<float>(nodes[i].second) / rows;
            face.vertices[i] = Weld(model.vertices, at(s, t));
            // The first value follows t down the texture, the second s across it: at the far
            // corner of a material 64 wide and 32 high they are 32 and 64.
            face.uv[i] = {t * material.height, s * material.width};
        }
        const auto [a, b, c] = face.vertices;
        // Corners may have been welded together, as at the poles of a sphere; such a triangle has
        // no area and is left out.
        if (a != b && b != c && c != a) model.faces.push_back(face);
    };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            // Both triangles share the diagonal from top left to bottom right and run
            // counter-clockwise seen from the front; a changed order would turn one of them round.
            triangle({{{x, y}, {x, y + 1}, {x + 1, y + 1}}});
            triangle({{{x, y}, {x + 1, y + 1}, {x + 1, y}}});
        }
    }
    return model;
}

Model Sheet(vec3_t corner, vec3_t right, vec3_t down, const Material& material, int cells) {
    return Surface(cells, cells, material,
                   [=](float s, float t) { return corner + right * s + down * t; });
}

Model Box(vec3_t centre, vec3_t half_size, const Material& material) {
    const vec3_t x{half_size.x, 0, 0}, y{0, half_size.y, 0}, z{0, 0, half_size.z};
    // Each row holds the way out, right and down as seen from outside. In every row the cross
    // product of right and down points out, which makes the faces look outwards.
    const Corners<vec3_t> sides[] = {{-z, x, -y},  {x, z, -y}, {z, -x, -y},
                                     {-x, -z, -y}, {y, x, -z}, {-y, x, z}};
    Model box;
    // From the middle of a side, one step back along right and down reaches its top left corner;
    // the vectors are half sizes, hence the doubling.
    for (const auto& [out, right, down] : sides)
        box += Sheet(centre + out - right - down, right * 2, down * 2, material);
    return box;
}

Model Sphere(vec3_t centre, float radius, int segments, const Material& material) {
    // s goes once round and t from the top pole to the bottom one, half the angle, hence half as
    // many rows. The points at s = 0 and s = 1 meet and are welded.
    return Surface(segments, segments / 2, material, [=](float s, float t) {
        const float around = 2 * std::numbers::pi_v<float> * s;
        const float down = std::numbers::pi_v<float> * t;
        const float ring = std::sin(down);
        return centre +
               vec3_t{-ring * std::sin(around), std::cos(down), ring * std::cos(around)} * radius;
    });
}

SceneBuilder::SceneBuilder() { InitSceneHeader(&scene_); }

SceneBuilder::~SceneBuilder() { FreeScene(&scene_); }

int SceneBuilder::Add(const Model& model) {
    mesh_t mesh;
    // AllocMesh gets nothing but the mesh, so the counts have to be set before the call.
    mesh.vertex_count = std::ssize(model.vertices);
    mesh.face_count = std::ssize(model.faces);
    Require(AllocMesh(&mesh), "a mesh");
    std::ranges::copy(model.vertices, mesh.vertices.begin());
    std::ranges::copy(model.faces, mesh.faces.begin());
    return Add(std::move(mesh));
}

// The pointer carries no type, so `kind` must match the record. The new object comes last, which
// gives its index.
int SceneBuilder::Append(void* record, Kind kind) {
    Require(AppendObject(&scene_, record, kind), "an object");
    return scene_.object_count - 1;
}

void SceneBuilder::Animate(int object, const std::vector<Keyframe>& keys) {
    Require(AllocKeys(&scene_.objects[object], std::ssize(keys)), "a track");
    // Six channels, in the order of the track's values; the time goes into the durations instead.
    Deal(keys, *scene_.objects[object].keys, [](const Keyframe& key) {
        const auto& [time, p, a] = key;
        return std::array{p.x, p.y, p.z, a.x, a.y, a.z};
    });
}

void SceneBuilder::Hang(int object, int parent) {
    scene_.objects[object].parent_link = ParentLink(parent);
}

void SceneBuilder::Save(const char* name) { Require(SaveScene(name, &scene_), name); }

void SavePath(const char* name, const std::vector<Keyframe>& eye,
              const std::vector<Keyframe>& target) {
    // Nothing is allocated for a path, so the longer of the two lists is checked before Deal fills
    // the arrays.
    Require(std::max(eye.size(), target.size()) <= kMaxPathKeys, name);
    const auto channels = [](const Keyframe& key) {
        return std::array{key.position.x, key.position.y, key.position.z, key.angles.z};
    };
    pkf_t path{};
    path.eye.key_count = std::ssize(eye);
    path.target.key_count = std::ssize(target);
    Deal(eye, path.eye, channels);
    Deal(target, path.target, channels);
    Require(SavePkf(&path, name), name);
}
