// Level maps: a plain description of one, and the writer of its file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sample/authoring/blob.h"
#include "sample/authoring/encode.h"

constexpr int kBspVersion = 29;
constexpr int kBspMipLevels = 4;
constexpr int kBspLightStep = 16; // texels between two lightmap samples
constexpr int kBspSolid = -1;     // leaf contents
constexpr int kBspEmpty = -2;

// The lumps of a file, in the order of its header's entries.
enum BspLump {
    kBspEntities,
    kBspPlanes,
    kBspTextures,
    kBspVertexes,
    kBspVisibility,
    kBspNodes,
    kBspTexinfo,
    kBspFaces,
    kBspLighting,
    kBspClipnodes,
    kBspLeafs,
    kBspMarksurfaces,
    kBspEdges,
    kBspSurfedges,
    kBspModels,
    kBspLumps
};

// x, y, z, with z up.
using BspPoint = std::array<float, 3>;

enum class BspPlaneType : int32_t { kX, kY, kZ, kNearX, kNearY, kNearZ };

// The points p with normal . p = dist.
struct BspPlane {
    BspPoint normal{};
    float dist = 0;
    BspPlaneType type = BspPlaneType::kX;
};

// The type of the plane through `normal`, which has length 1.
BspPlaneType PlaneTypeOf(const BspPoint& normal);

struct BspTexture {
    std::string name; // one that begins with '+' is animated
    int width = 0;    // both multiples of 16
    int height = 0;
    std::vector<uint8_t> pixels; // palette indices, row-major; the smaller levels are averaged
};

// s = vecs[0] . (p, 1), t = vecs[1] . (p, 1).
struct BspTexinfo {
    std::array<std::array<float, 4>, 2> vecs{};
    int texture = 0;
    int flags = 0;
};

struct BspFace {
    int plane = 0;
    bool back = false; // it looks against the plane's normal
    int texinfo = 0;
    std::vector<int> loop; // vertices, clockwise seen from the side that the face looks to
    std::array<uint8_t, 4> styles{0, 255, 255, 255};
    std::optional<std::vector<uint8_t>> light; // samples, row-major over t then s
};

using BspBox = std::array<std::array<int16_t, 3>, 2>; // mins, maxs

// A child >= 0 is a node; a child < 0 is leaf -1 - child. Child 0 is on the front of the plane.
struct BspNode {
    int plane = 0;
    std::array<int, 2> children{};
    BspBox box{};
    int first_face = 0;
    int face_count = 0;
};

// A child < 0 is a contents value.
struct BspClipnode {
    int plane = 0;
    std::array<int, 2> children{};
};

struct BspLeaf {
    int contents = kBspSolid;
    BspBox box{};
    std::vector<int> faces; // that bound the leaf
    // Bit k is leaf 1 + k, for the leaves after leaf 0; none is no row at all.
    std::optional<std::vector<bool>> visible;
    std::array<uint8_t, 4> ambient{};
};

struct BspModel {
    BspPoint mins{}, maxs{}, origin{};
    std::array<int, 4> head_nodes{};
    int visleafs = 0;
    int first_face = 0;
    int face_count = 0;
};

struct BspMap {
    std::string entities;
    std::vector<BspPlane> planes;
    std::vector<BspPoint> vertices;
    std::vector<BspTexture> textures;
    std::vector<BspTexinfo> texinfos;
    std::vector<BspFace> faces;
    std::vector<BspNode> nodes; // node 0 is the root
    std::vector<BspClipnode> clipnodes;
    std::vector<BspLeaf> leaves; // leaf 0 is the solid outside
    std::vector<BspModel> models;
};

// A face's lightmap: its first s and t, in steps, and its samples across and down.
struct BspLightExtent {
    int s0 = 0, t0 = 0;
    int columns = 0, rows = 0;
};
BspLightExtent LightExtentOf(const BspMap& map, const BspFace& face);

// Edges come from the faces' loops: an edge that a face walks the other way round is shared.
// Equal visibility rows share their bytes. Throws when a lightmap has the wrong size.
Blob EncodeBsp(const BspMap& map);

// 256 times red, green, blue.
Blob EncodePalette(const Palette& palette);
