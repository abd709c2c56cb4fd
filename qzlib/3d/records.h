// What each kind of object holds. Fields marked "this frame" are rewritten by Splinedqz3d, which
// leaves the stored ones alone.
#pragma once

#include "qzlib/3d/placement.h"
#include "qzlib/base/block.h"
#include "qzlib/base/common.h"
#include "qzlib/base/text.h"
#include "qzlib/poly/flags.h"

// Lights and blobs have names but no records: no scene holds one.
enum class Kind : int32_t {
    kModel,
    kLight,
    kSun,
    kParticle,
    kShadow,
    kShadowLink,
    kBump,
    kZShadow,
    kBlob
};
enum class Lens : int32_t { kNormal, kRay, kSphere };
enum class ParticleKind : int32_t {
    kTest,
    kRain,
    kVulcan,
    kFire,
    kColor,
    kRed,
    kGreen,
    kBlue,
    kExpl
};

inline constexpr std::array objnames{"MODEL",       "LIGHT", "SUN",     "PARTICLE", "SHADOW",
                                     "SHADOW LINK", "BUMP",  "ZSHADOW", "BLOB"};
inline constexpr std::array lensnames{"Normal", "Ray", "Sphere"};
inline constexpr std::array partnames{"Test", "Rain",  "Vulcan", "Fire", "Color",
                                      "Red",  "Green", "Blue",   "Expl"};

constexpr int kMaxMeshVertices = 30000;

template <class T>
using Corners = std::array<T, 3>;

struct face_t {
    Corners<int> vertices;
    Corners<uv_vtx> uv;         // texels of the first texture
    Text<16> name, second_name; // of its textures, without extension
    uint32_t flags;
    int texture, second_texture; // slots, on each of which the face holds a reference
};

struct mesh_t {
    static constexpr Kind kKind = Kind::kModel;

    int vertex_count = 0, face_count = 0;
    Block<vec3_t> vertices;        // object space
    Block<vec3_t> camera_vertices; // this frame
    Block<vec3_t> normals;         // camera space; zero until an effect needs them
    Block<face_t> faces;

    // The flags that decide for the whole mesh.
    uint32_t FirstFlags() const { return faces.size() > 0 ? faces[0].flags : 0; }
};

// A light with a lens flare.
struct sun_t {
    static constexpr Kind kKind = Kind::kSun;

    vec3_t position{};
    Lens lens = Lens::kNormal;
    int range = 0;
    vec3_t world_position{}, camera_position{}; // this frame
};

struct particle_t {
    vec3_t position; // world space
    vec3_t velocity; // per frame
    int life;        // frames left, and the index into the ramp
};

struct particles_t {
    static constexpr Kind kKind = Kind::kParticle;

    ParticleKind kind = ParticleKind::kTest;
    vec3_t position{};
    vec3_t vector{}; // along which rain starts
    Block<particle_t> particles{};
    std::array<pixel_t, 256> ramp{};
};

enum class Projection : int32_t { kAlongY, kAlongZ, kAlongX, kDistance, kHighlight };

// Projects its target's second map onto it. Its target may also be another shadow, which then
// draws from both origins.
struct shadow_t {
    static constexpr Kind kKind = Kind::kShadow;

    vec3_t origin{};
    Projection mode = Projection::kAlongY;
    float scale = 1;
    int target = 0;
    vec3_t second_vector{};                  // only kept
    std::array<uint8_t, 16> parameters{};    // only kept
    vec3_t target_origin{}, camera_origin{}; // this frame: in the target's space and the camera's
};

// A second target for a shadow.
struct shadowlink_t {
    static constexpr Kind kKind = Kind::kShadowLink;

    int target = 0;
    int shadow = 0;
    vec3_t origin{}; // this frame: the shadow's, in this target's space
};

// Gives its target a relief. A pair is two signed 16-bit values, the first in the low half.
struct bump_t {
    static constexpr Kind kKind = Kind::kBump;

    int target = 0;
    int width = 0, height = 0;        // of the height map and of each buffer
    int shade_slot = 0, lit_slot = 0; // the two buffers that are textures: bump_shade and bump_lit
    Block<uint32_t> bump_offsets{};   // by normal: a pair
    Block<uint32_t> bump_normals{};   // by texel: the pair of its normal, this frame
    Block<uint32_t> bump_gradient{};  // by texel: the height map's slopes
};

// Where a vertex lies in a light's depth map.
struct lightvertex_t {
    uv_vtx texel;
    float depth; // 16.16
};

// A light that casts shadows through a depth map.
struct zshadow_t {
    static constexpr Kind kKind = Kind::kZShadow;

    placement_t light{}; // its position is not negated
    float focal_factor = 1;
    placement_t camera{};                // this frame
    Block<Block<lightvertex_t>> slots{}; // this frame, by object index
};
