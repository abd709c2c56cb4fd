// The loaded level map: the tables of its file, checked, and everything that the renderer keeps
// per vertex, face and leaf. One map at a time.
//
// Points are in engine order (x, up, depth): the file's x, its third component and its second.
// Every vertex, normal and texture vector is turned into that order as it is read, so a signed
// distance is Dot(normal, p) - dist everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "qzlib/base/block.h"
#include "qzlib/base/reader.h"
#include "qzlib/bsp/cache.h"
#include "qzlib/poly/vector.h"

constexpr int kMipLevels = 4;
constexpr int kMaxTextures = 1000;
constexpr int kBlockCacheBytes = 5'000'000;
constexpr int kPmemBytes = 100'000;
constexpr int kLightSpare = 32;     // bytes after the lighting lump, into which a face may run
constexpr int kMaxTreeDepth = 1024; // nodes on one path from a head node down

// The lumps of a map file, in the order of its header's entries.
enum MapLump {
    kEntitiesLump,
    kPlanesLump,
    kTexturesLump,
    kVertexesLump,
    kVisibilityLump,
    kNodesLump,
    kTexinfoLump,
    kFacesLump,
    kLightingLump,
    kClipnodesLump,
    kLeafsLump,
    kMarksurfacesLump,
    kEdgesLump,
    kSurfedgesLump,
    kModelsLump,
    kMapLumps
};

// Texels on the side of one light sample at a mip level.
constexpr int CellOf(int mip) { return 16 >> mip; }

// Types 0, 1 and 2 lie exactly across the file's x, y and z: engine x, depth and up.
struct bsp_plane_t {
    vec3_t normal;
    float dist;
    int type;
};

// A child >= 0 is a node, a child < 0 is leaf -1 - child. Child 0 lies in front of the plane.
struct bsp_node_t {
    int plane;
    std::array<int, 2> children;
    int first_face, face_count;
};

// s = Dot(vecs[0], p) + offsets[0], t likewise, in texels of mip 0.
struct bsp_texinfo_t {
    std::array<vec3_t, 2> vecs;
    std::array<float, 2> offsets;
    int texture; // 0 .. kMaxTextures - 1
};

struct bsp_face_t {
    int plane;
    int side; // 1: the face looks against its plane's normal
    int first_surfedge, edge_count;
    int texinfo;
    std::array<uint8_t, 4> styles; // styles[1] is the light of a face without samples
    int light_offset;              // -1: none
};

struct bsp_leaf_t {
    int visibility; // offset of its row; -1: none
    int first_marksurface, marksurface_count;
};

struct bsp_edge_t {
    std::array<int, 2> v;
};

// A texture's mip levels, or none: a '+' texture, or one the file does not have.
struct texpos_t {
    int width = 0, height = 0; // of mip 0
    std::array<int, kMipLevels> offset{-1, -1, -1, -1};
    std::array<const uint8_t*, kMipLevels> pixels{};
};

// One face at one mip level. A point origin + a x sstep + b x tstep lies on the face's plane and
// has texture coordinates (smin + a, tmin + b). The extents are whole cells of that level.
struct texalign_t {
    vec3_t sstep, tstep, origin;
    int smax, tmax, smin, tmin;

    int Width(int mip) const { return CellOf(mip) + smax - smin; }
    int Height(int mip) const { return CellOf(mip) + tmax - tmin; }
};

struct bsp_t {
    // The file's tables, every index in them checked at load.
    Block<vec3_t> vtx;
    Block<bsp_plane_t> plane;
    Block<bsp_node_t> node;
    Block<bsp_texinfo_t> texinfo;
    Block<bsp_face_t> face;
    Block<bsp_leaf_t> leaf;
    Block<int> marksurface; // face numbers
    Block<bsp_edge_t> edge;
    Block<int> surfedge; // e > 0: edge e from v[0]; e <= 0: edge -e from v[1]
    Block<int> model;    // head nodes of the models' trees
    Block<uint8_t> vislist;

    // Per vertex: its camera-space position in the frame that vtx_is_rotated names.
    Block<vec3_t> rotated_vtx;
    Block<int> vtx_is_rotated;

    // The lighting lump with kLightSpare bytes more, each byte b as 255 - b: 0 is the brightest.
    // lightmap is what the dynamic light writes into, oldlightmap stays as loaded.
    Block<uint8_t> lightmap, oldlightmap;

    // Per face: its samples in both, the samples its next surface is built from, the frames in
    // which the light reached it and in which it was drawn.
    Block<uint8_t*> face_lightmap, face_oldlightmap;
    Block<const uint8_t*> face_light;
    Block<int> face_lightflag, fdraw;

    Block<texpos_t> tex_pos;
    Block<uint8_t> texture_memory; // every level of every texture

    // Per face and mip level, at face x 4 + mip.
    Block<texalign_t> tex_align;
    Block<int> uvindex; // the face's first pair in face_uv
    Block<texcache_t> tex_cache;
    Block<uv_vtx> face_uv; // per vertex, (t - tmin, s - smin), in the order the face is drawn

    Block<uint8_t> visible; // per leaf, 1 in the present visible set

    int framecount = 0;
    bool loaded = false;
};

inline bsp_t bsp;

template <class T>
int Count(const Block<T>& table) {
    return static_cast<int>(table.size());
}

// The number of the vertex a surfedge starts from (see bsp_t::surfedge). The edge is not checked.
inline int SurfedgeVertex(int surfedge) {
    return bsp.edge[surfedge > 0 ? surfedge : -surfedge].v[surfedge > 0 ? 0 : 1];
}

// The light samples of a face, one per cell of mip 0, row by row: what its lightmap holds.
inline int64_t LightSamples(int face) {
    const texalign_t& align = bsp.tex_align[face * kMipLevels];
    return int64_t{align.Width(0) / CellOf(0)} * (align.Height(0) / CellOf(0));
}

// 1 on success, 2 when the file cannot be opened, 4 when it is not version 29, 0 on any other
// failure, after which nothing of the map is kept. Prints the reason of a failure on standard
// output, or reports a damaged file through BspException. Replaces a map that was loaded.
int LoadBSP(const char* name);

// Frees the map and the engine's memory; 1. Harmless when nothing is loaded.
int FreeBSP();

// The bytes of lump `lump` of a map file, and in `count` its records; none after a report, when the
// lump does not lie inside the file. The lighting lump counts kLightSpare bytes more than it holds.
std::optional<Bytes> LoadLump(Bytes file, int lump, int* count);

// Fills tex_pos and the texture memory from the file's textures lump. False after a report or a
// printed line.
bool LoadTextures(const char* name);

// Fills the face's tex_align entry of one mip level. False when the face's texture axes or
// surfedges do not make a surface.
bool CalcTexAlign(int face, int mip);

// Fills uvindex and face_uv. False when there is no memory.
bool CalcUV();

// The first vertex of a surfedge, in engine order, as the map holds it.
void GetVtx(vec3_t* out, int surfedge);

// a reduced into [0, b) by adding or taking away b; 0 for b below 16.
float FloatMod(float a, float b);
