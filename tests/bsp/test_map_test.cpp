/*
 * Decodes the test map's file byte by byte and checks that its records are whole, refer to one
 * another within range, and carry the geometry, textures, light and visibility that the map's
 * description gives. Reader turns lump and record numbers into file offsets and follows the links
 * between records: face to surfedge to edge to vertex, and node to child to leaf. The tests share
 * the one map from GetTestMap and do not change it, so they need no order among themselves. Later
 * tests index by values whose ranges the first two check, so a broken file is best read from the
 * earliest failure.
 */
#include "tests/bsp/test_map.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "tests/support/support.h"

namespace {

// The file read afresh, field by field, without the writer's structures.
class Reader {
public:
    // Bytes per record, indexed by lump number. A 1 marks a lump without fixed records, so Count
    // gives its length in bytes.
    static constexpr std::array<int, kBspLumps> kRecord{1, 20, 1,  12, 1, 24, 40, 20,
                                                        1, 8,  28, 2,  4, 4,  64};

    // Keeps a reference, so the blob must outlive the Reader.
    explicit Reader(const Blob& file) : file_(file) {}

    // Little-endian: the low half comes first. The bytes FF FF FF FF give -1, which the file uses
    // for "none".
    int32_t I32(size_t at) const { return static_cast<int32_t>(U16(at) | U16(at + 2) << 16); }
    int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    // Returned as 32 unsigned bits so that I32 can shift the upper half into the sign bit without
    // signed overflow.
    uint32_t U16(size_t at) const { return file_.at(at) | file_.at(at + 1) << 8; }
    uint8_t U8(size_t at) const { return file_.at(at); }
    // The bits are copied with memcpy because reading an integer through a float pointer would be
    // undefined.
    float F32(size_t at) const {
        const auto bits = static_cast<uint32_t>(I32(at));
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }

    // After the 4-byte version the header holds an offset and a length for each lump. Lump 2 thus
    // has its offset at byte 20 and its length at byte 24.
    size_t Start(int lump) const { return I32(4 + 8 * lump); }
    size_t Length(int lump) const { return I32(8 + 8 * lump); }
    int Count(int lump) const { return static_cast<int>(Length(lump) / kRecord[lump]); }
    // Where record `index` of `lump` begins.
    size_t At(int lump, int index) const { return Start(lump) + size_t(index) * kRecord[lump]; }

    BspPoint Vertex(int index) const {
        const size_t at = At(kBspVertexes, index);
        return {F32(at), F32(at + 4), F32(at + 8)};
    }
    // A plane's record is the normal in three floats, the distance at 12 and the type at 16.
    BspPoint Normal(int plane) const {
        const size_t at = At(kBspPlanes, plane);
        return {F32(at), F32(at + 4), F32(at + 8)};
    }
    float Dist(int plane) const { return F32(At(kBspPlanes, plane) + 12); }

    // A face's vertices in the order that its surfedges walk them, each edge as (from, to).
    std::vector<std::pair<int, int>> Walk(int face) const {
        // A face holds its first surfedge at 4 and the number of them at 8.
        const size_t at = At(kBspFaces, face);
        std::vector<std::pair<int, int>> steps;
        for (int i = 0; i < I16(at + 8); ++i) {
            // The sign tells which way the edge is walked. If edge 5 joins vertices 2 and 7,
            // surfedge 5 gives (2, 7) and -5 gives (7, 2).
            const int edge = I32(At(kBspSurfedges, I32(at + 4) + i));
            const size_t record = At(kBspEdges, std::abs(edge));
            const int a = static_cast<int>(U16(record)), b = static_cast<int>(U16(record + 2));
            steps.emplace_back(edge > 0 ? a : b, edge > 0 ? b : a);
        }
        return steps;
    }

    // The leaf that a point falls in, from the root.
    int LeafAt(const BspPoint& p) const {
        // Offset 36 of the model is its root node.
        int child = I32(At(kBspModels, 0) + 36);
        while (child >= 0) {
            const size_t at = At(kBspNodes, child);
            const int plane = I32(at);
            const BspPoint n = Normal(plane);
            // A point exactly on the plane counts as in front and takes the child at offset 4.
            const float side = n[0] * p[0] + n[1] * p[1] + n[2] * p[2] - Dist(plane);
            child = I16(at + (side >= 0 ? 4 : 6));
        }
        // A negative child is a leaf: -1 is leaf 0 and -3 is leaf 2.
        return -1 - child;
    }

    // A leaf's row, stopping at the leaf count; and where in the lump its bytes end.
    std::vector<bool> Row(int leaf, size_t* end) const {
        // Leaf 0, the solid one, has no bit in a row.
        const int visleafs = Count(kBspLeafs) - 1;
        // Rounded up to whole bytes: 8 leaves take one byte, 9 take two.
        const std::vector<uint8_t>::size_type length = (visleafs + 7) / 8;
        std::vector<uint8_t> bytes;
        size_t at = I32(At(kBspLeafs, leaf) + 4);
        // A byte other than 0 stands for itself; a 0 is followed by the number of zero bytes it
        // replaces. With a length of 4, the bytes 05 00 03 decode to 05 00 00 00. Nothing marks
        // the end of a row, so the loop stops when the row is full.
        while (bytes.size() < length) {
            // EXPECT does not leave the function, so the same condition must also break the loop.
            // The row is then too short, and the at() below throws rather than reading beyond it.
            EXPECT_LT(at, Length(kBspVisibility)) << "leaf " << leaf;
            if (at >= Length(kBspVisibility)) break;
            const uint8_t byte = U8(Start(kBspVisibility) + at++);
            if (byte != 0) {
                bytes.push_back(byte);
                continue;
            }
            EXPECT_LT(at, Length(kBspVisibility)) << "leaf " << leaf;
            if (at >= Length(kBspVisibility)) break;
            const uint8_t run = U8(Start(kBspVisibility) + at++);
            EXPECT_GT(run, 0) << "leaf " << leaf;
            EXPECT_LE(bytes.size() + run, length) << "leaf " << leaf;
            // A run that is too long is cut to the row, and a run of 0 counts as one byte; both
            // have already failed the test above.
            bytes.resize(std::min<size_t>(bytes.size() + run, length) + (run == 0));
        }
        *end = at;
        // The lowest bit comes first: bit 10 of the row is bit 2 of byte 1.
        std::vector<bool> bits(visleafs);
        for (int k = 0; k < visleafs; ++k)
            bits[k] = (bytes.at(k / 8) >> k % 8 & 1) != 0;
        return bits;
    }

private:
    const Blob& file_;
};

float Dot(const BspPoint& a, const BspPoint& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST(TestMap, IsMadeOfWholeRecordsInsideTheFile) {
    const TestMap& test = GetTestMap();
    const Reader file(test.file);
    EXPECT_EQ(file.I32(0), kBspVersion);
    std::vector<std::pair<size_t, size_t>> spans;
    for (int lump = 0; lump < kBspLumps; ++lump) {
        SCOPED_TRACE(lump);
        EXPECT_EQ(file.Start(lump) % 4, 0);
        // The header takes 124 bytes: the version and 15 pairs of 4-byte numbers.
        EXPECT_GE(file.Start(lump), 124);
        EXPECT_LE(file.Start(lump) + file.Length(lump), test.file.size());
        EXPECT_EQ(file.Length(lump) % Reader::kRecord[lump], 0);
        EXPECT_GT(file.Length(lump), 0);
        spans.emplace_back(file.Start(lump), file.Start(lump) + file.Length(lump));
    }
    // Once sorted by start, comparing neighbours is enough to rule out an overlap between any two
    // lumps.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].second, spans[i].first) << "lumps overlap";
    // The entity text ends with a zero byte, which is counted in the lump's length.
    EXPECT_EQ(file.U8(file.Start(kBspEntities) + file.Length(kBspEntities) - 1), 0);
    // 256 colours of three bytes.
    EXPECT_EQ(test.palette.size(), 768);
    // The records are those of the description.
    EXPECT_EQ(file.Count(kBspFaces), std::ssize(test.map.faces));
    EXPECT_EQ(file.Count(kBspLeafs), std::ssize(test.map.leaves));
    EXPECT_EQ(file.Count(kBspNodes), std::ssize(test.map.nodes));
}

TEST(TestMap, RefersOnlyToRecordsThatExist) {
    const Reader file(GetTestMap().file);
    const int planes = file.Count(kBspPlanes), nodes = file.Count(kBspNodes),
              leaves = file.Count(kBspLeafs), faces = file.Count(kBspFaces),
              texinfos = file.Count(kBspTexinfo), edges = file.Count(kBspEdges),
              surfedges = file.Count(kBspSurfedges), marks = file.Count(kBspMarksurfaces),
              vertices = file.Count(kBspVertexes), clipnodes = file.Count(kBspClipnodes);
    // The texture lump begins with the number of its textures.
    const int textures = file.I32(file.Start(kBspTextures));
    for (int i = 0; i < planes; ++i) {
        const BspPoint n = file.Normal(i);
        EXPECT_NEAR(Dot(n, n), 1, 1e-5) << "plane " << i;
        const int type = file.I32(file.At(kBspPlanes, i) + 16);
        // Types 0 to 2 name the axis of a plane exactly square to it; 3 to 5 name the largest
        // component of a slanted one. The normal (0.6, 0, 0.8) has type 5, and a tie goes to the
        // earlier axis.
        int largest = 0;
        for (int axis = 1; axis < 3; ++axis)
            if (std::abs(n[axis]) > std::abs(n[largest])) largest = axis;
        EXPECT_EQ(type, std::abs(n[largest]) == 1 ? largest : 3 + largest) << "plane " << i;
    }
    for (int i = 0; i < nodes; ++i) {
        const size_t at = file.At(kBspNodes, i);
        EXPECT_LT(file.I32(at), planes);
        for (const size_t child : {at + 4, at + 6}) {
            const int value = file.I16(child);
            // A child node must come after its parent, which also proves that the descent in
            // LeafAt ends.
            if (value >= 0)
                EXPECT_TRUE(value > i && value < nodes) << "node " << i; // no loops
            else
                EXPECT_LT(-1 - value, leaves) << "node " << i;
        }
        EXPECT_LE(file.U16(at + 20) + file.U16(at + 22), faces) << "node " << i;
    }
    for (int i = 0; i < clipnodes; ++i) {
        const size_t at = file.At(kBspClipnodes, i);
        EXPECT_LT(file.I32(at), planes);
        // A negative child of a clipnode is a kind of contents and not a leaf, so there is just an
        // upper bound to check.
        for (const size_t child : {at + 4, at + 6})
            EXPECT_LT(file.I16(child), clipnodes);
    }
    for (int i = 0; i < texinfos; ++i)
        EXPECT_LT(file.I32(file.At(kBspTexinfo, i) + 32), textures) << "texinfo " << i;
    for (int i = 0; i < faces; ++i) {
        const size_t at = file.At(kBspFaces, i);
        EXPECT_LT(file.I16(at), planes);
        EXPECT_TRUE(file.I16(at + 2) == 0 || file.I16(at + 2) == 1);
        EXPECT_GE(file.I16(at + 8), 3);
        EXPECT_LE(file.I32(at + 4) + file.I16(at + 8), surfedges) << "face " << i;
        EXPECT_LT(file.I16(at + 10), texinfos);
    }
    for (int i = 0; i < surfedges; ++i) {
        const int edge = file.I32(file.At(kBspSurfedges, i));
        // Edge 0 cannot be used, because 0 has no sign to tell the direction. The loop over the
        // edges below starts at 1 for the same reason.
        EXPECT_TRUE(edge != 0 && std::abs(edge) < edges) << "surfedge " << i;
    }
    for (int i = 1; i < edges; ++i)
        for (const size_t end : {0, 2})
            EXPECT_LT(file.U16(file.At(kBspEdges, i) + end), vertices) << "edge " << i;
    for (int i = 0; i < marks; ++i)
        EXPECT_LT(file.I16(file.At(kBspMarksurfaces, i)), faces);
    for (int i = 0; i < leaves; ++i) {
        const size_t at = file.At(kBspLeafs, i);
        EXPECT_EQ(file.I32(at), i == 0 ? kBspSolid : kBspEmpty) << "leaf " << i;
        EXPECT_LE(file.U16(at + 20) + file.U16(at + 22), marks) << "leaf " << i;
    }
    // Offset 36 is the root node, 52 the number of leaves without leaf 0, and 56 and 60 the first
    // face and the count.
    const size_t model = file.At(kBspModels, 0);
    EXPECT_EQ(file.I32(model + 36), 0);
    EXPECT_EQ(file.I32(model + 52), leaves - 1);
    EXPECT_EQ(file.I32(model + 56) + file.I32(model + 60), faces);
}

// Each face is a closed loop on its plane, clockwise seen from where it looks; it belongs to one
// node, which holds its plane, and it lies in the box of each leaf that lists it, and some does.
TEST(TestMap, FacesAreClosedLoopsOnTheirPlanes) {
    const Reader file(GetTestMap().file);
    const int faces = file.Count(kBspFaces);
    // How many nodes hold each face, and how many times leaves list it.
    std::vector<int> owners(faces, 0), listed(faces, 0);
    for (int i = 0; i < file.Count(kBspNodes); ++i) {
        const size_t at = file.At(kBspNodes, i);
        for (int face = file.U16(at + 20); face < int(file.U16(at + 20) + file.U16(at + 22));
             ++face) {
            ++owners[face];
            EXPECT_EQ(file.I16(file.At(kBspFaces, face)), file.I32(at)) << "face " << face;
        }
    }
    for (int i = 0; i < file.Count(kBspLeafs); ++i) {
        const size_t at = file.At(kBspLeafs, i);
        for (int k = 0; k < int(file.U16(at + 22)); ++k) {
            const int face = file.I16(file.At(kBspMarksurfaces, file.U16(at + 20) + k));
            ++listed[face];
            // In a closed loop each vertex begins one step, so the first ends cover them all.
            for (const auto& step : file.Walk(face)) {
                const BspPoint p = file.Vertex(step.first);
                for (int axis = 0; axis < 3; ++axis) {
                    // The leaf's box is six 16-bit numbers: the minimums from 8, the maximums from
                    // 14.
                    EXPECT_GE(p[axis], file.I16(at + 8 + 2 * axis)) << "face " << face;
                    EXPECT_LE(p[axis], file.I16(at + 14 + 2 * axis)) << "face " << face;
                }
            }
        }
    }
    for (int face = 0; face < faces; ++face) {
        SCOPED_TRACE(face);
        EXPECT_EQ(owners[face], 1);
        EXPECT_GE(listed[face], 1);
        const size_t at = file.At(kBspFaces, face);
        const int plane = file.I16(at);
        const auto steps = file.Walk(face);
        // Newell's sum: a vector along the loop's normal, twice its area long, pointing to the
        // side from which the loop runs counterclockwise. The unit square (0,0), (0,1), (1,1),
        // (1,0) at z = 0 is clockwise from above and gives (0, 0, -2).
        BspPoint turn{};
        for (size_t k = 0; k < steps.size(); ++k) {
            EXPECT_EQ(steps[k].second, steps[(k + 1) % steps.size()].first) << "step " << k;
            const BspPoint a = file.Vertex(steps[k].first), b = file.Vertex(steps[k].second);
            EXPECT_NEAR(Dot(file.Normal(plane), a), file.Dist(plane), 1e-3);
            turn[0] += (a[1] - b[1]) * (a[2] + b[2]);
            turn[1] += (a[2] - b[2]) * (a[0] + b[0]);
            turn[2] += (a[0] - b[0]) * (a[1] + b[1]);
        }
        // A face of side 1 looks against its plane's normal, so the sign expected of the sum turns
        // over too.
        const float looks = file.I16(at + 2) == 1 ? -1 : 1;
        EXPECT_LT(looks * Dot(turn, file.Normal(plane)), 0) << "not clockwise from the front";
    }
    // An edge is shared by two faces at most, walked once each way; the rooms' corners share.
    std::map<int, int> walks;
    // Counted by signed number, so the two directions of an edge are separate entries and each may
    // occur once.
    for (int i = 0; i < file.Count(kBspSurfedges); ++i)
        walks[file.I32(file.At(kBspSurfedges, i))]++;
    int shared = 0;
    for (const auto& [edge, count] : walks) {
        EXPECT_EQ(count, 1) << "edge " << edge;
        // Counted from the negative entry alone, so that an edge walked both ways adds one and not
        // two.
        shared += edge < 0 && walks.contains(-edge);
    }
    EXPECT_GT(shared, faces);
}

TEST(TestMap, TexturesAndLightmapsLieInsideTheirLumps) {
    const TestMap& test = GetTestMap();
    const Reader file(test.file);
    const size_t lump = file.Start(kBspTextures), length = file.Length(kBspTextures);
    const int textures = file.I32(lump);
    // The table of offsets must fit before the loop reads it, hence ASSERT.
    ASSERT_LE(4 + 4 * size_t(textures), length);
    int animated = 0;
    for (int i = 0; i < textures; ++i) {
        const int offset = file.I32(lump + 4 + 4 * i);
        // An offset of -1 marks a texture that is absent.
        if (offset == -1) continue;
        // The 40-byte header has the name at 0, the width at 16, the height at 20 and four level
        // offsets from 24.
        ASSERT_LE(size_t(offset) + 40, length) << "texture " << i;
        const size_t header = lump + offset;
        animated += file.U8(header) == '+';
        const int width = file.I32(header + 16), height = file.I32(header + 20);
        EXPECT_TRUE(width > 0 && width % 16 == 0 && height > 0 && height % 16 == 0) << i;
        // At least one side must not be a power of two: 64 by 64 would fail, 64 by 48 passes.
        EXPECT_FALSE(std::has_single_bit(unsigned(width)) && std::has_single_bit(unsigned(height)));
        for (int level = 0; level < 4; ++level) {
            // Level offsets count from the texture's header, not from the lump. Each level halves
            // both sides, so 96 by 64 is 12 by 8 at level 3.
            const size_t mip = offset + size_t(file.I32(header + 24 + 4 * level));
            EXPECT_LE(mip + size_t(width >> level) * (height >> level), length)
                << "texture " << i << " level " << level;
        }
    }
    EXPECT_EQ(animated, 1);
    // Follows the description from the face through its texinfo to the texture, whose name must
    // begin with the '+' of an animated one.
    EXPECT_EQ(
        file.U8(
            lump +
            file.I32(lump + 4 +
                     4 * test.map.texinfos[test.map.faces[test.animated_face].texinfo].texture)),
        '+');

    int unlit = 0, graded = 0;
    for (int face = 0; face < file.Count(kBspFaces); ++face) {
        const size_t at = file.At(kBspFaces, face);
        const int light = file.I32(at + 16);
        // An offset of -1 means that the face has no lightmap.
        if (light == -1) {
            ++unlit;
            EXPECT_EQ(face, test.unlit_face);
            continue;
        }
        const size_t info = file.At(kBspTexinfo, file.I16(at + 10));
        std::array<float, 2> low{INFINITY, INFINITY}, high{-INFINITY, -INFINITY};
        for (const auto& step : file.Walk(face)) {
            const BspPoint p = file.Vertex(step.first);
            for (int i = 0; i < 2; ++i) {
                // Each of the two texture axes is four floats: a vector to multiply the position
                // by, and a shift.
                const size_t vec = info + 16 * i;
                const float value = file.F32(vec) * p[0] + file.F32(vec + 4) * p[1] +
                                    file.F32(vec + 8) * p[2] + file.F32(vec + 12);
                low[i] = std::min(low[i], value);
                high[i] = std::max(high[i], value);
            }
        }
        // Samples lie 16 texels apart, on multiples of 16 that enclose the face. From 8 to 104
        // that is floor 0 to ceiling 7, so 8 columns. The size is not in the file; a reader must
        // derive it in this way.
        const int columns = int(std::ceil(high[0] / 16) - std::floor(low[0] / 16)) + 1;
        const int rows = int(std::ceil(high[1] / 16) - std::floor(low[1] / 16)) + 1;
        const size_t samples = size_t(columns) * rows;
        ASSERT_LE(light + samples, file.Length(kBspLighting)) << "face " << face;
        const size_t first = file.Start(kBspLighting) + light;
        uint8_t dimmest = 255, brightest = 0;
        for (size_t k = 0; k < samples; ++k) {
            dimmest = std::min(dimmest, file.U8(first + k));
            brightest = std::max(brightest, file.U8(first + k));
        }
        // A face counts as graded if its samples differ by more than 16 levels; a flat lightmap
        // would not show whether samples are placed rightly.
        graded += brightest > dimmest + 16;
    }
    EXPECT_EQ(unlit, 1);
    EXPECT_GT(graded, file.Count(kBspFaces) / 2);
}

TEST(TestMap, VisibilityRowsDecodeToTheIntendedSets) {
    const TestMap& test = GetTestMap();
    const Reader file(test.file);
    const size_t length = file.Length(kBspVisibility);
    // The solid leaf has no row, so the loop starts at leaf 1.
    EXPECT_EQ(file.I32(file.At(kBspLeafs, 0) + 4), -1);
    bool zero_run = false, ends_the_lump = false;
    for (int leaf = 1; leaf < file.Count(kBspLeafs); ++leaf) {
        size_t end = 0;
        EXPECT_EQ(file.Row(leaf, &end), *test.map.leaves[leaf].visible) << "leaf " << leaf;
        ends_the_lump = ends_the_lump || end == length;
        // Row expects no run of length 0, so a zero among the raw bytes is the start of a run.
        for (size_t at = file.I32(file.At(kBspLeafs, leaf) + 4); at < end; ++at)
            zero_run = zero_run || file.U8(file.Start(kBspVisibility) + at) == 0;
    }
    EXPECT_TRUE(zero_run);
    EXPECT_TRUE(ends_the_lump) << "a decoder that reads on would leave the lump";
    // The hidden leaf must miss at least 8 others, or its row would not test culling.
    const auto& hidden = *test.map.leaves[test.hidden_leaf].visible;
    EXPECT_GE(std::count(hidden.begin(), hidden.end(), false), 8);
}

TEST(TestMap, TheTreeFindsTheLeafOfEachPlace) {
    const TestMap& test = GetTestMap();
    const Reader file(test.file);
    for (const TestMap::Spot& spot : test.spots)
        EXPECT_EQ(file.LeafAt(spot.point), spot.leaf) << spot.name;
    for (int leaf = 1; leaf < file.Count(kBspLeafs); ++leaf) {
        const size_t at = file.At(kBspLeafs, leaf);
        // A leaf's box can be larger than the leaf, so this holds for the shapes in this map and
        // not for any map. Dividing by 2.f keeps half units.
        BspPoint centre;
        for (int axis = 0; axis < 3; ++axis)
            centre[axis] = (file.I16(at + 8 + 2 * axis) + file.I16(at + 14 + 2 * axis)) / 2.f;
        EXPECT_EQ(file.LeafAt(centre), leaf);
    }
    std::set<int> rooms;
    for (const TestMap::Spot& spot : test.spots)
        rooms.insert(spot.leaf);
    // The places must fall in at least five different leaves, since a set drops duplicates.
    EXPECT_GE(rooms.size(), 5);
}

} // namespace
