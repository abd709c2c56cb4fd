/*
 * Turns a map description into the bytes of a level file: each lump grows in a blob of its own,
 * and at the end all are joined behind a header of offsets and sizes. Some lumps are by-products
 * of others: the faces yield edges, surfedges and lighting, and the leaves yield marksurfaces. The
 * visibility rows are coded before the leaves, which store their offsets. Records refer to one
 * another by index, so the order of the description's vectors is kept in the file.
 */
#include "sample/authoring/bsp.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

// A name of 16 bytes, then width, height and one offset for each level: 16 + 4 * 6 = 40.
constexpr int kTextureHeaderBytes = 16 + 4 * (2 + kBspMipLevels);

// The unsigned negation wraps, so the remainder is what is missing up to a multiple of 4: a size
// of 6 gets 2 zeros, a size of 8 none.
void Align(Blob& blob) { blob.Zeros(-blob.size() % 4); }

Blob& Point(Blob& blob, const BspPoint& point) {
    for (const float value : point)
        blob.F32(value);
    return blob;
}

Blob& Box(Blob& blob, const BspBox& box) {
    for (const auto& corner : box)
        for (const int16_t value : corner)
            blob.U16(static_cast<uint16_t>(value));
    return blob;
}

// Each level halves the one before, each texel the rounded mean of four.
std::vector<std::vector<uint8_t>> MipLevels(const BspTexture& texture) {
    // Multiples of 16 stay whole through the three halvings, so each texel of a smaller level has
    // four full texels above it.
    if (texture.width % 16 != 0 || texture.height % 16 != 0 || texture.width <= 0 ||
        texture.height <= 0 || std::ssize(texture.pixels) != texture.width * texture.height)
        throw std::invalid_argument("bad texture " + texture.name);
    std::vector<std::vector<uint8_t>> levels{texture.pixels};
    for (int level = 1; level < kBspMipLevels; ++level) {
        const int width = texture.width >> level, height = texture.height >> level;
        const std::vector<uint8_t>& above = levels.back();
        std::vector<uint8_t> pixels(width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int row = 2 * y * 2 * width, next = row + 2 * width;
                const int sum = above[row + 2 * x] + above[row + 2 * x + 1] + above[next + 2 * x] +
                                above[next + 2 * x + 1];
                // Adding 2 before the division rounds halves up: a sum of 9 gives 2, a sum of 10
                // gives 3.
                pixels[y * width + x] = static_cast<uint8_t>((sum + 2) / 4);
            }
        // The vector may reallocate here, which leaves `above` dangling; it must not be used after
        // this.
        levels.push_back(std::move(pixels));
    }
    return levels;
}

Blob Textures(const std::vector<BspTexture>& textures) {
    Blob lump;
    // The table of offsets is reserved as zeros, since a texture's place is known only when those
    // before it are written.
    lump.U32(textures.size()).Zeros(4 * textures.size());
    for (size_t i = 0; i < textures.size(); ++i) {
        const BspTexture& texture = textures[i];
        // Offsets count from the start of the lump. With two textures, the first lies at 4 + 2 * 4
        // = 12.
        lump.SetU32(4 + 4 * i, lump.size());
        lump.Chars(texture.name, 16).U32(texture.width).U32(texture.height);
        const auto levels = MipLevels(texture);
        // Level offsets count from the texture's own header instead: for 16 by 16 texels they are
        // 40, 296, 360 and 376.
        uint32_t offset = kTextureHeaderBytes;
        for (const auto& level : levels) {
            lump.U32(offset);
            offset += level.size();
        }
        for (const auto& level : levels)
            lump.Append(level);
        Align(lump);
    }
    return lump;
}

// A nonzero byte stands for itself; a zero byte and a count stand for that many zero bytes.
Blob RunLengths(const std::vector<bool>& bits, size_t leaves) {
    // One bit a leaf, the lowest bit first: k = 10 is bit 2 of byte 1. Missing bits count as zeros
    // and surplus ones are dropped, so all rows of a map expand to the same length.
    std::vector<uint8_t> plain((leaves + 7) / 8);
    for (size_t k = 0; k < std::min(bits.size(), leaves); ++k)
        if (bits[k]) plain[k / 8] |= 1 << k % 8;
    Blob coded;
    for (size_t i = 0; i < plain.size();) {
        if (plain[i] != 0) {
            coded.U8(plain[i++]);
            continue;
        }
        size_t run = 0;
        // The count has to fit in one byte, so a longer run is split: 300 zero bytes become 0,
        // 255, 0, 45.
        while (i < plain.size() && plain[i] == 0 && run < 255) {
            ++i;
            ++run;
        }
        coded.U8(0).U8(run);
    }
    return coded;
}

// Gives out edges while the loops are walked. An edge waits in `unshared` until it is walked the
// other way and is then taken out, so no more than two walks share it. Numbers start at 1, because
// 0 has no sign to tell the direction.
struct Edges {
    Blob edges = Blob().U16(0).U16(0); // edge 0 is never used
    Blob surfedges;
    std::map<std::pair<int, int>, int> unshared; // by the vertices that it was walked from, to

    // The result is negative for an edge walked backwards. If 5 to 7 makes edge 1, then 7 to 5
    // gives -1, and another 5 to 7 makes a new edge.
    int Walk(int from, int to) {
        if (const auto back = unshared.find({to, from}); back != unshared.end()) {
            const int edge = back->second;
            unshared.erase(back);
            return -edge;
        }
        const int edge = static_cast<int>(edges.size() / 4);
        edges.U16(from).U16(to);
        unshared[{from, to}] = edge;
        return edge;
    }
};

} // namespace

// An axial type needs a component of exactly 1 or -1; a normal that is slightly off gets a near
// type. (0, -1, 0) gives kY and (0.6, 0, 0.8) gives kNearZ. On a tie the first axis wins.
BspPlaneType PlaneTypeOf(const BspPoint& normal) {
    for (int axis = 0; axis < 3; ++axis)
        if (std::abs(normal[axis]) == 1) return static_cast<BspPlaneType>(axis);
    const auto* largest = std::max_element(
        normal.begin(), normal.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    return static_cast<BspPlaneType>(3 + (largest - normal.begin()));
}

BspLightExtent LightExtentOf(const BspMap& map, const BspFace& face) {
    const BspTexinfo& info = map.texinfos.at(face.texinfo);
    std::array<float, 2> low{INFINITY, INFINITY}, high{-INFINITY, -INFINITY};
    for (const int vertex : face.loop) {
        const BspPoint& p = map.vertices.at(vertex);
        for (int i = 0; i < 2; ++i) {
            const auto& v = info.vecs[i];
            const float value = v[0] * p[0] + v[1] * p[1] + v[2] * p[2] + v[3];
            low[i] = std::min(low[i], value);
            high[i] = std::max(high[i], value);
        }
    }
    BspLightExtent extent;
    // Floor and ceil widen the range to whole steps, and the 1 counts the sample at the far end.
    // An s from 20 to 70 gives s0 = 1 and 5 - 1 + 1 = 5 columns. A plain cast would round negative
    // values the wrong way.
    extent.s0 = static_cast<int>(std::floor(low[0] / kBspLightStep));
    extent.t0 = static_cast<int>(std::floor(low[1] / kBspLightStep));
    extent.columns = static_cast<int>(std::ceil(high[0] / kBspLightStep)) - extent.s0 + 1;
    extent.rows = static_cast<int>(std::ceil(high[1] / kBspLightStep)) - extent.t0 + 1;
    return extent;
}

namespace {

using Lumps = std::array<Blob, kBspLumps>;

// Writes each leaf's row of visible leaves, run-length coded, into the visibility lump, and gives
// each leaf's offset there (-1: the leaf sees everything). Equal rows share one place.
std::vector<int> EncodeVisibility(const BspMap& map, Blob& lump) {
    std::vector<int> rows;
    std::map<Blob, int> coded_rows;
    // Leaf 0 has no bit in the rows, hence one less; the test keeps an empty list from wrapping to
    // a huge size.
    const size_t visleafs = map.leaves.empty() ? 0 : map.leaves.size() - 1;
    for (const BspLeaf& leaf : map.leaves) {
        if (!leaf.visible) {
            rows.push_back(-1);
            continue;
        }
        const Blob coded = RunLengths(*leaf.visible, visleafs);
        // The lump's size before the append is the offset of a new row; a row seen before keeps
        // the offset of its first copy.
        const auto [place, added] = coded_rows.try_emplace(coded, static_cast<int>(lump.size()));
        if (added) lump.Append(coded);
        rows.push_back(place->second);
    }
    return rows;
}

// The faces, with the edges and surfedges of their loops and their lightmaps.
void EncodeFaces(const BspMap& map, Lumps& lumps) {
    Edges edges;
    for (const BspFace& face : map.faces) {
        // An index, not a byte offset: each surfedge takes four bytes.
        const size_t first = edges.surfedges.size() / 4;
        const size_t count = face.loop.size();
        // The remainder closes the loop: vertices 4, 6, 9 are walked as 4 to 6, 6 to 9 and 9 to 4.
        for (size_t i = 0; i < count; ++i)
            edges.surfedges.U32(edges.Walk(face.loop[i], face.loop[(i + 1) % count]));
        int light = -1;
        if (face.light) {
            const BspLightExtent extent = LightExtentOf(map, face);
            // The face's record stores only where its samples start, so their number has to agree
            // with what the vertices and the texinfo give.
            if (std::ssize(*face.light) != extent.columns * extent.rows)
                throw std::invalid_argument("a lightmap of the wrong size");
            light = static_cast<int>(lumps[kBspLighting].size());
            lumps[kBspLighting].Append(*face.light);
        }
        lumps[kBspFaces].U16(face.plane).U16(face.back ? 1 : 0).U32(first).U16(count);
        lumps[kBspFaces].U16(face.texinfo);
        for (const uint8_t style : face.styles)
            lumps[kBspFaces].U8(style);
        lumps[kBspFaces].U32(light);
    }
    // Moved only after the last face, since each loop adds to both blobs.
    lumps[kBspEdges] = std::move(edges.edges);
    lumps[kBspSurfedges] = std::move(edges.surfedges);
}

// The leaves, with their visibility rows and the marksurfaces of their faces.
void EncodeLeaves(const BspMap& map, const std::vector<int>& rows, Lumps& lumps) {
    for (size_t i = 0; i < map.leaves.size(); ++i) {
        const BspLeaf& leaf = map.leaves[i];
        // Negative values are stored in two's complement, so a row of -1 becomes four bytes of
        // 0xFF.
        lumps[kBspLeafs].U32(leaf.contents).U32(rows[i]);
        // The marksurface lump is measured before the loop below adds to it, which gives the index
        // of this leaf's first entry at two bytes each.
        Box(lumps[kBspLeafs], leaf.box)
            .U16(lumps[kBspMarksurfaces].size() / 2)
            .U16(leaf.faces.size());
        for (const uint8_t level : leaf.ambient)
            lumps[kBspLeafs].U8(level);
        for (const int face : leaf.faces)
            lumps[kBspMarksurfaces].U16(face);
    }
}

} // namespace

Blob EncodeBsp(const BspMap& map) {
    Lumps lumps;
    // The zero byte ends the text as a C string.
    lumps[kBspEntities] = Blob(map.entities).U8(0);
    for (const BspPlane& plane : map.planes)
        Point(lumps[kBspPlanes], plane.normal).F32(plane.dist).U32(static_cast<int>(plane.type));
    lumps[kBspTextures] = Textures(map.textures);
    for (const BspPoint& vertex : map.vertices)
        Point(lumps[kBspVertexes], vertex);
    const std::vector<int> rows = EncodeVisibility(map, lumps[kBspVisibility]);
    for (const BspNode& node : map.nodes) {
        // Leaf children keep their sign within 16 bits: leaf 2 is child -3, stored as 0xFFFD.
        lumps[kBspNodes].U32(node.plane).U16(node.children[0]).U16(node.children[1]);
        Box(lumps[kBspNodes], node.box).U16(node.first_face).U16(node.face_count);
    }
    for (const BspTexinfo& info : map.texinfos) {
        for (const auto& vec : info.vecs)
            for (const float value : vec)
                lumps[kBspTexinfo].F32(value);
        lumps[kBspTexinfo].U32(info.texture).U32(info.flags);
    }
    EncodeFaces(map, lumps);
    for (const BspClipnode& node : map.clipnodes)
        lumps[kBspClipnodes].U32(node.plane).U16(node.children[0]).U16(node.children[1]);
    EncodeLeaves(map, rows, lumps);
    for (const BspModel& model : map.models) {
        // Point returns the blob that it wrote to, so the innermost call comes first: mins, maxs,
        // origin.
        Point(Point(Point(lumps[kBspModels], model.mins), model.maxs), model.origin);
        for (const int head : model.head_nodes)
            lumps[kBspModels].U32(head);
        lumps[kBspModels].U32(model.visleafs).U32(model.first_face).U32(model.face_count);
    }

    Blob file;
    // The header takes 4 + 8 * 15 = 124 bytes; its entries stay zero until each lump's place is
    // known.
    file.U32(kBspVersion).Zeros(8 * kBspLumps);
    for (int i = 0; i < kBspLumps; ++i) {
        // The padding must come before the offset is taken. It is not counted in any lump's size,
        // and an empty lump still gets an offset.
        Align(file);
        file.SetU32(4 + 8 * i, file.size()).SetU32(8 + 8 * i, lumps[i].size());
        file.Append(lumps[i]);
    }
    Align(file);
    return file;
}

// There is no header or padding: colour i starts at byte 3 * i.
Blob EncodePalette(const Palette& palette) {
    Blob blob;
    for (const pixel_t colour : palette)
        blob.U8(Red(colour)).U8(Green(colour)).U8(Blue(colour));
    return blob;
}
