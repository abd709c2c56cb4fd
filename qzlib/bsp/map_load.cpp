#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "qzlib/base/console.h"
#include "qzlib/base/packfile.h"
#include "qzlib/base/text.h"
#include "qzlib/bsp/brightmap.h"
#include "qzlib/bsp/map.h"
#include "qzlib/bsp/report.h"
#include "qzlib/bsp/surface.h"
#include "qzlib/poly/polygon.h"

namespace {

constexpr int kVersion = 29;
// Bytes of one record; 1 for the lumps that are read as bytes.
constexpr std::array<int, kMapLumps> kRecordBytes{1, 20, 1,  12, 1, 24, 40, 20,
                                                  1, 8,  28, 2,  4, 4,  64};

// The file's (x, y, z) as (x, z, y).
vec3_t EngineOrder(Reader& in) {
    const float x = in.F32(), y = in.F32(), z = in.F32();
    return {x, z, y};
}

bsp_plane_t ReadPlane(Reader& in) {
    const vec3_t normal = EngineOrder(in);
    const float dist = in.F32();
    return {normal, dist, in.I32()};
}

bsp_node_t ReadNode(Reader& in) {
    bsp_node_t node{};
    node.plane = in.I32();
    node.children = {in.I16(), in.I16()};
    in.Skip(12); // the bounding box
    node.first_face = in.I16();
    node.face_count = in.I16();
    return node;
}

bsp_texinfo_t ReadTexinfo(Reader& in) {
    bsp_texinfo_t info{};
    for (int i = 0; i < 2; ++i) {
        info.vecs[i] = EngineOrder(in);
        info.offsets[i] = in.F32();
    }
    info.texture = in.I32();
    in.Skip(4); // flags
    return info;
}

bsp_face_t ReadFace(Reader& in) {
    bsp_face_t face{};
    face.plane = in.I16();
    face.side = in.I16();
    face.first_surfedge = in.I32();
    face.edge_count = in.I16();
    face.texinfo = in.I16();
    for (uint8_t& style : face.styles)
        style = in.U8();
    face.light_offset = in.I32();
    return face;
}

bsp_leaf_t ReadLeaf(Reader& in) {
    bsp_leaf_t leaf{};
    in.Skip(4); // contents
    leaf.visibility = in.I32();
    in.Skip(12); // the bounding box
    leaf.first_marksurface = in.I16();
    leaf.marksurface_count = in.I16();
    in.Skip(4); // ambient sounds
    return leaf;
}

bsp_edge_t ReadEdge(Reader& in) {
    const int first = in.I16();
    return {{first, in.I16()}};
}

int ReadIndex16(Reader& in) { return in.I16(); }
int ReadIndex32(Reader& in) { return in.I32(); }

int ReadModel(Reader& in) {
    in.Skip(36); // box, origin
    const int head = in.I32();
    in.Skip(12); // the other head nodes
    in.Skip(12); // visible leaves, faces
    return head;
}

// Reads a table of records, or prints `line` and gives false.
template <class T>
bool LoadTable(Bytes file, int lump, Block<T>* table, T (*read)(Reader&), const char* line) {
    int count = 0;
    const std::optional<Bytes> bytes = LoadLump(file, lump, &count);
    Block<T> records(count);
    if (bytes && !records && count > 0) BspException("Error loading BSP! Out of mem.");
    if (!bytes || (!records && count > 0)) return PrintFailure(line);
    Reader in(*bytes);
    for (T& record : records)
        record = read(in);
    *table = std::move(records);
    return true;
}

bool Damaged(const char* what) {
    BspException(Format<64>("Error in BSP-File! (%s)", what).c_str());
    return false;
}

bool Within(int first, int count, int size) {
    return first >= 0 && count >= 0 && int64_t{first} + count <= size;
}

bool Index(int index, int size) { return index >= 0 && index < size; }

// A node's child: a node other than the root, or a leaf as -1 - leaf.
bool ChildInRange(int child) {
    return child > 0 ? child < Count(bsp.node) : Index(-1 - child, Count(bsp.leaf));
}

// Whether the nodes form trees: each node the child of one node at most, so that a walk meets it
// once, and every path down ending in a leaf within kMaxTreeDepth nodes. The paths are followed
// depth first, on a stack of their own.
bool TreeIsSound() {
    enum : uint8_t { kNew, kOnPath, kDone };
    Block<uint8_t> state(Count(bsp.node)), parents(Count(bsp.node));
    Block<int> path(kMaxTreeDepth), next_child(kMaxTreeDepth);
    if (!state || !parents || !path || !next_child) return false;
    for (const bsp_node_t& node : bsp.node)
        for (const int child : node.children)
            if (child > 0 && parents[child]++ > 0) return false;
    for (int root = 0; root < Count(bsp.node); ++root) {
        if (state[root] == kDone) continue;
        int depth = 0;
        path[0] = root, next_child[0] = 0, state[root] = kOnPath;
        while (depth >= 0) {
            const int at = path[depth];
            if (next_child[depth] == 2) {
                state[at] = kDone;
                --depth;
                continue;
            }
            const int child = bsp.node[at].children[next_child[depth]++];
            if (child < 0 || state[child] == kDone) continue;
            if (state[child] == kOnPath || depth + 1 == kMaxTreeDepth) return false;
            ++depth;
            path[depth] = child, next_child[depth] = 0, state[child] = kOnPath;
        }
    }
    return true;
}

// Whether the runs that `records` claim in a table of `size` entries are together no longer than
// that table, as when each record has a run of its own. Overlapping runs may not make up more:
// what the renderer walks through them then grows with the file.
template <class T>
bool RunsFit(const Block<T>& records, int T::*count, int size) {
    int64_t total = 0;
    for (const T& record : records)
        total += record.*count;
    return total <= size;
}

// Every index that one table holds into another, so that the renderer can trust them; and no more
// work in them than the file holds.
bool CheckTables() {
    const int lighting = Count(bsp.lightmap) - kLightSpare;
    for (const vec3_t& v : bsp.vtx)
        if (!Finite(v)) return Damaged("vertexes");
    for (const bsp_plane_t& plane : bsp.plane)
        if (plane.type < 0 || plane.type > 5 || !Finite(plane.normal) || !std::isfinite(plane.dist))
            return Damaged("planes");
    for (const bsp_node_t& node : bsp.node)
        if (!Index(node.plane, Count(bsp.plane)) || !ChildInRange(node.children[0]) ||
            !ChildInRange(node.children[1]) ||
            !Within(node.first_face, node.face_count, Count(bsp.face)))
            return Damaged("nodes");
    if (!TreeIsSound() || !RunsFit(bsp.node, &bsp_node_t::face_count, Count(bsp.face)))
        return Damaged("nodes");
    if (bsp.model.size() == 0) return Damaged("models");
    for (const int head : bsp.model)
        if (!Index(head, Count(bsp.node))) return Damaged("models");
    for (const bsp_leaf_t& leaf : bsp.leaf)
        if (!Within(leaf.first_marksurface, leaf.marksurface_count, Count(bsp.marksurface)) ||
            (bsp.vislist.size() > 0 && leaf.visibility != -1 &&
             !Index(leaf.visibility, Count(bsp.vislist))))
            return Damaged("leafs");
    if (!RunsFit(bsp.leaf, &bsp_leaf_t::marksurface_count, Count(bsp.marksurface)))
        return Damaged("leafs");
    for (const int face : bsp.marksurface)
        if (!Index(face, Count(bsp.face))) return Damaged("marksurfaces");
    for (const bsp_face_t& face : bsp.face)
        if (!Index(face.plane, Count(bsp.plane)) || face.edge_count < 3 ||
            face.edge_count > kMaxVertices ||
            (lighting > 0 && face.light_offset != -1 && !Index(face.light_offset, lighting)))
            return Damaged("faces");
    if (!RunsFit(bsp.face, &bsp_face_t::edge_count, Count(bsp.surfedge))) return Damaged("faces");
    if (bsp.face.size() > 0 && bsp.texinfo.size() == 0) return Damaged("texinfo");
    for (const bsp_texinfo_t& info : bsp.texinfo)
        if (!Index(info.texture, kMaxTextures) || !Finite(info.vecs[0]) || !Finite(info.vecs[1]) ||
            !std::isfinite(info.offsets[0]) || !std::isfinite(info.offsets[1]))
            return Damaged("texinfo");
    for (const int surfedge : bsp.surfedge)
        if (surfedge <= -Count(bsp.edge) || surfedge >= Count(bsp.edge))
            return Damaged("surfedges");
    for (const bsp_edge_t& edge : bsp.edge)
        if (!Index(edge.v[0], Count(bsp.vtx)) || !Index(edge.v[1], Count(bsp.vtx)))
            return Damaged("edges");
    return true;
}

// The samples of a lit face lie inside the lighting buffer.
bool LightFits(int face) {
    const uint8_t* const samples = bsp.face_oldlightmap[face];
    return !samples ||
           samples - bsp.oldlightmap.data() + LightSamples(face) <= Count(bsp.oldlightmap);
}

// The face's largest surface, at mip 0, is one that the surface cache can hold.
bool SurfaceFits(int face) {
    const texalign_t& align = bsp.tex_align[face * kMipLevels];
    const int w = align.Width(0), h = align.Height(0);
    return w <= kMaxSurfaceSide && h <= kMaxSurfaceSide && SurfaceBytes(w, h) < kBlockCacheBytes;
}

template <class T>
bool Allocate(Block<T>* table, int64_t count, const T& value, const char* line) {
    *table = Block<T>(count, value);
    return *table || count == 0 || PrintFailure(line);
}

// A buffer for the bytes of a lump.
bool AllocateLump(Block<uint8_t>* buffer, int count, const char* line) {
    *buffer = Block<uint8_t>(count);
    if (*buffer || count == 0) return true;
    BspException("Error loading BSP! Out of mem.");
    return PrintFailure(line);
}

// The lighting lump, inverted, with its spare bytes.
bool LoadLighting(Bytes file) {
    int count = 0;
    const std::optional<Bytes> bytes = LoadLump(file, kLightingLump, &count);
    if (!bytes) return false;
    if (bytes->empty()) {
        BspException("No lightmap!");
        return true;
    }
    if (!AllocateLump(&bsp.lightmap, count, "lightmap\n") ||
        !Allocate(&bsp.oldlightmap, count, uint8_t{0}, "oldlightmap\n"))
        return false;
    std::copy(bytes->begin(), bytes->end(), bsp.lightmap.begin());
    for (uint8_t& sample : bsp.lightmap)
        sample = static_cast<uint8_t>(255 - sample);
    std::copy(bsp.lightmap.begin(), bsp.lightmap.end(), bsp.oldlightmap.begin());
    return true;
}

void PointFacesAtTheirLight() {
    for (int f = 0; f < Count(bsp.face); ++f) {
        const int offset = bsp.face[f].light_offset;
        if (bsp.lightmap.size() == 0) {
            BspException("erm?");
        } else if (offset != -1) {
            bsp.face_oldlightmap[f] = bsp.oldlightmap.data() + offset;
            bsp.face_lightmap[f] = bsp.lightmap.data() + offset;
        }
    }
}

// Per face, the entries of the four mip levels.
template <class T>
bool AllocatePerMip(Block<T>* table, const char* line) {
    const int64_t count = int64_t{kMipLevels} * Count(bsp.face);
    *table = Block<T>(count);
    if (*table || count == 0) return true;
    PrintFailure(line);
    std::printf("tex_nr = %i\n", static_cast<int>(count));
    return false;
}

void ReleaseMap() {
    bsp = {};
    FreeCache(&block_cache);
    FreePmem();
    brightmap = {};
}

// The file's tables, as they stand.
bool ReadTables(Bytes bytes) {
    int clipnodes = 0, visibility = 0;
    if (!LoadTable(bytes, kVertexesLump, &bsp.vtx, EngineOrder, "vtx\n") ||
        !LoadTable(bytes, kNodesLump, &bsp.node, ReadNode, "node\n") ||
        !LoadTable(bytes, kPlanesLump, &bsp.plane, ReadPlane, "plane\n") ||
        !LoadTable(bytes, kLeafsLump, &bsp.leaf, ReadLeaf, "leaf\n") ||
        !LoadTable(bytes, kMarksurfacesLump, &bsp.marksurface, ReadIndex16, "marksurface\n") ||
        !LoadTable(bytes, kFacesLump, &bsp.face, ReadFace, "face\n") || !LoadLighting(bytes) ||
        !LoadTable(bytes, kSurfedgesLump, &bsp.surfedge, ReadIndex32, "surfedge\n") ||
        !LoadTable(bytes, kEdgesLump, &bsp.edge, ReadEdge, "edge\n") ||
        !LoadTable(bytes, kTexinfoLump, &bsp.texinfo, ReadTexinfo, "texinfo\n") ||
        !LoadTable(bytes, kModelsLump, &bsp.model, ReadModel, "model\n"))
        return false;
    if (!LoadLump(bytes, kClipnodesLump, &clipnodes)) return PrintFailure("clipnode\n");
    const std::optional<Bytes> vislist = LoadLump(bytes, kVisibilityLump, &visibility);
    if (!vislist || !AllocateLump(&bsp.vislist, visibility, "vislist\n")) return false;
    std::copy(vislist->begin(), vislist->end(), bsp.vislist.begin());
    return true;
}

// What the renderer keeps per vertex, face and leaf, each stamp at -1; and the texture table.
bool AllocateRunTimeState() {
    const int vertices = Count(bsp.vtx), faces = Count(bsp.face);
    if (!Allocate(&bsp.rotated_vtx, vertices, vec3_t{}, "rotated_vtx\n") ||
        !Allocate(&bsp.vtx_is_rotated, vertices, -1, "vtx_is_rotated\n") ||
        !Allocate(&bsp.face_oldlightmap, faces, static_cast<uint8_t*>(nullptr),
                  "face_oldlightmap\n") ||
        !Allocate(&bsp.face_lightmap, faces, static_cast<uint8_t*>(nullptr), "face_lightmap\n") ||
        !Allocate(&bsp.face_light, faces, static_cast<const uint8_t*>(nullptr), "face_light\n") ||
        !Allocate(&bsp.face_lightflag, faces, -1, "face_lightflag\n") ||
        !AllocatePerMip(&bsp.tex_cache, "tex_cache\n") ||
        !AllocatePerMip(&bsp.tex_align, "tex_align\n") ||
        !AllocatePerMip(&bsp.uvindex, "uvindex\n"))
        return false;
    if (!Allocate(&bsp.fdraw, faces, -1, "fdraw\n")) {
        std::printf("face_nr = %i\n", faces);
        return false;
    }
    // Without visibility rows every leaf can be seen.
    return Allocate(&bsp.visible, Count(bsp.leaf), uint8_t{bsp.vislist.size() == 0}, "visible\n") &&
           Allocate(&bsp.tex_pos, kMaxTextures, texpos_t{}, "\ntex_pos");
}

// Each face's extents, steps and pairs at every mip level. A lit face's samples cover its surface,
// a sample a cell, and its lightmap holds one byte for each: lit faces of more samples than a file
// of `file_bytes` has bytes share their lightmaps, and would make a frame build far more than the
// file holds. Faces without light (sky, liquids, a map without lighting) claim no samples.
bool PrepareFaces(int64_t file_bytes) {
    for (int f = 0; f < Count(bsp.face); ++f)
        for (int mip = 0; mip < kMipLevels; ++mip)
            if (!CalcTexAlign(f, mip)) return false;
    int64_t samples = 0;
    for (int f = 0; f < Count(bsp.face); ++f) {
        if (!LightFits(f)) return Damaged("lighting");
        if (!SurfaceFits(f)) return Damaged("faces");
        if (bsp.face_oldlightmap[f]) samples += LightSamples(f);
    }
    if (samples > file_bytes) return Damaged("faces");
    return CalcUV() || PrintFailure("\ncalc uv");
}

int Load(const char* name) {
    if (!InitCache(&block_cache, kBlockCacheBytes)) return PrintFailure("heap mem error!\n");
    if (!InitPmem(kPmemBytes)) return PrintFailure("perm mem error!\n");
    File file(name);
    if (!file) {
        PrintFailure("File not found!\n\a");
        return 2;
    }
    if (!CreateBrightmap("palette.lmp")) return PrintFailure("Error generating brightmap!");

    const Bytes bytes = file.Contents();
    if (Reader(bytes).I32() != kVersion) {
        PrintFailure("Wrong file-version! Only 0x1D supported!\n");
        return 4;
    }
    if (!ReadTables(bytes) || !CheckTables() || !AllocateRunTimeState()) return 0;
    PointFacesAtTheirLight();
    if (!LoadTextures(name)) return PrintFailure("Texture-load error!\n");
    file.Close();
    if (!PrepareFaces(std::ssize(bytes))) return 0;
    bsp.framecount = 0;
    return 1;
}

} // namespace

std::optional<Bytes> LoadLump(Bytes file, int lump, int* count) {
    *count = 0;
    if (lump < 0 || lump >= kMapLumps) {
        BspException("Error loading BSP! Unknown type.");
        return {};
    }
    Reader header(file);
    header.Seek(4 + 8 * lump);
    const int offset = header.I32(), length = header.I32();
    Reader in(file);
    const Bytes bytes = length == 0 ? Bytes() : in.Seek(offset).Take(length);
    if (!header.ok() || !in.ok()) {
        BspException("Error in BSP-File! (lumps)");
        return {};
    }
    *count = length / kRecordBytes[lump] + (lump == kLightingLump && length > 0 ? kLightSpare : 0);
    return bytes;
}

int LoadBSP(const char* name) {
    ReleaseMap();
    const int result = Load(name);
    if (result == 1)
        bsp.loaded = true;
    else
        ReleaseMap();
    return result;
}

int FreeBSP() {
    if (bsp.loaded && bsp.lightmap.size() == 0) BspException("why is lightmap == NULL??");
    ReleaseMap();
    return 1;
}
