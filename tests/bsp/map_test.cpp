/*
 * Loads level files through LoadBSP and checks what lands in the global state: bsp, block_cache,
 * pmem and brightmap. The input is the encoded test map, either as it is or changed by the
 * helpers, which address records by lump and index. Load writes the file, calls LoadBSP and hands
 * back its result and its standard output, while the engine's reports are collected apart with
 * TakeReports. Accepted maps are compared with their source, refused ones must leave those globals
 * empty, and the fixture frees the map after each test. The last test checks FloatMod alone.
 */
#include "qzlib/bsp/map.h"

#include <bit>
#include <cmath>
#include <functional>

#include "qzlib/bsp/brightmap.h"
#include "qzlib/poly/polygon.h"
#include "tests/bsp/counted_memory.h"
#include "tests/bsp/test_map.h"
#include "tests/support/support.h"

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Bytes per record of each lump, in the order of the file's directory. Where it is 1, an index
// into the lump is a byte offset.
constexpr std::array<int, kBspLumps> kRecord{1, 20, 1, 12, 1, 24, 40, 20, 1, 8, 28, 2, 4, 4, 64};

// Little-endian and signed: bytes FE FF FF FF give -2.
int32_t I32(const Blob& file, size_t at) {
    return static_cast<int32_t>(file.at(at) | file.at(at + 1) << 8 | file.at(at + 2) << 16 |
                                file.at(at + 3) << 24);
}
// The directory follows the 4-byte version and holds an offset and a length of 4 bytes each per
// lump, so lump 3 has its offset at 28 and its length at 32.
size_t Start(const Blob& file, int lump) { return I32(file, 4 + 8 * lump); }
// Node 1 lies 24 bytes after the start of its lump. The index is not checked against the lump's
// length.
size_t At(const Blob& file, int lump, int index) {
    return Start(file, lump) + size_t(index) * kRecord[lump];
}
// Keeps the low 16 bits, so negative numbers go in as two's complement: -3 becomes FD FF.
void Set16(Blob& file, size_t at, int value) {
    file.at(at) = static_cast<uint8_t>(value);
    file.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

// Works on its own copy, so a caller's file stays whole for the next case.
Blob Damaged(Blob file, const std::function<void(Blob&)>& damage) {
    damage(file);
    return file;
}

// The test map's wall, without light and with its texture axes `scale` times as fine, added
// `copies` times after the faces of `map`.
Blob FineWalls(BspMap map, float scale, int copies) {
    BspFace wall = map.faces[GetTestMap().wall_face];
    wall.light.reset();
    BspTexinfo info = map.texinfos[wall.texinfo];
    for (auto& vec : info.vecs)
        for (float& component : vec)
            component *= scale;
    // The new texinfo's index is the size before it is added. The original texinfo stays as it was
    // for the faces that use it.
    wall.texinfo = static_cast<int>(map.texinfos.size());
    map.texinfos.push_back(info);
    // The copies go to the end, so the indices of the map's own faces still hold.
    map.faces.insert(map.faces.end(), copies, wall);
    return EncodeBsp(map);
}

// The palette is written before each test because LoadBSP gives up without one, and FreeBSP at the
// end keeps one test's map out of the next.
class MapLoad : public InScratchFolder {
protected:
    MapLoad() { WriteBlob("palette.lmp", GetTestMap().palette); }
    ~MapLoad() override { FreeBSP(); }

    // Loads `file` and gives the result and what went to standard output.
    std::pair<int, std::string> Load(const Blob& file) {
        WriteBlob("map.bsp", file);
        testing::internal::CaptureStdout();
        const int result = LoadBSP("map.bsp");
        // Reading the capture also ends it. That must happen after each LoadBSP, or the next
        // capture could not start.
        return {result, testing::internal::GetCapturedStdout()};
    }

    // The texts that the engine reported, each without the words around it.
    static std::vector<std::string> TakeEngineReports() {
        // Keeps the text between the first opening and the first closing square bracket, so a
        // report must hold both.
        std::vector<std::string> reports = TakeReports();
        for (std::string& report : reports)
            report = report.substr(report.find('[') + 1, report.find(']') - report.find('[') - 1);
        return reports;
    }

    // What the loaded map's faces report when the file has no lighting.
    static std::vector<std::string> ReportsWithoutLighting() {
        // One report for the map, then one for each face: three faces give four entries. It reads
        // bsp.face, so the map must be loaded first.
        std::vector<std::string> reports{"No lightmap!"};
        reports.resize(1 + bsp.face.size(), "erm?");
        return reports;
    }

    // Meant for use after a refused load: a heap or arena still set here would be memory that the
    // failed load did not give back.
    void ExpectNothingKept() {
        EXPECT_FALSE(bsp.loaded);
        EXPECT_EQ(bsp.face.size(), 0u);
        EXPECT_EQ(block_cache.heap, nullptr);
        EXPECT_EQ(pmem.base, nullptr);
        EXPECT_FALSE(brightmap);
    }
};

TEST_F(MapLoad, TheTestMapLoadsIntoEngineOrder) {
    const TestMap& test = GetTestMap();
    ASSERT_EQ(Load(test.file), std::make_pair(1, std::string()));
    ASSERT_TRUE(bsp.loaded);
    EXPECT_EQ(Count(bsp.face), static_cast<int>(test.map.faces.size()));
    EXPECT_EQ(Count(bsp.leaf), static_cast<int>(test.map.leaves.size()));
    EXPECT_EQ(Count(bsp.node), static_cast<int>(test.map.nodes.size()));
    EXPECT_EQ(bsp.framecount, 0);
    // The marks start at -1, unlike the frame count of 0, so none of them matches the count a
    // fresh map begins with.
    EXPECT_THAT(bsp.vtx_is_rotated, Each(-1));
    EXPECT_THAT(bsp.fdraw, Each(-1));
    EXPECT_THAT(bsp.face_lightflag, Each(-1));

    // (x, y, z) of the file is (x, z, y) here.
    for (size_t i = 0; i < test.map.vertices.size(); ++i) {
        const BspPoint& v = test.map.vertices[i];
        ASSERT_EQ(bsp.vtx[i], (vec3_t{v[0], v[2], v[1]})) << i;
    }
    for (size_t i = 0; i < test.map.planes.size(); ++i) {
        const BspPlane& plane = test.map.planes[i];
        ASSERT_EQ(bsp.plane[i].normal, (vec3_t{plane.normal[0], plane.normal[2], plane.normal[1]}));
        // The type keeps the file's number although the axes are swapped: type 2, a plane across
        // the file's z axis, has its normal along y here.
        ASSERT_EQ(bsp.plane[i].type, static_cast<int>(plane.type));
    }

    // Light is kept inverted, in both copies; the spare bytes are the darkest.
    const size_t lighting = Start(test.file, kBspLighting);
    const size_t length = I32(test.file, 8 + 8 * kBspLighting);
    ASSERT_EQ(bsp.lightmap.size(), length + kLightSpare);
    // A file byte of 200 is kept as 55, and a file byte of 0 as 255.
    for (size_t i = 0; i < length; ++i)
        ASSERT_EQ(bsp.lightmap[i], 255 - test.file[lighting + i]) << i;
    for (size_t i = length; i < bsp.lightmap.size(); ++i)
        ASSERT_EQ(bsp.lightmap[i], 255);
    EXPECT_TRUE(std::equal(bsp.lightmap.begin(), bsp.lightmap.end(), bsp.oldlightmap.begin()));
    // A face without light has null pointers into both copies, not addresses made from its offset.
    EXPECT_EQ(bsp.face_lightmap[test.unlit_face], nullptr);
    EXPECT_EQ(bsp.face_oldlightmap[test.unlit_face], nullptr);
    const int lit = test.ramp_face;
    // Each pointer leads into its own copy, at the same offset.
    EXPECT_EQ(bsp.face_lightmap[lit] - bsp.lightmap.data(), bsp.face[lit].light_offset);
    EXPECT_EQ(bsp.face_oldlightmap[lit] - bsp.oldlightmap.data(), bsp.face[lit].light_offset);

    // Textures keep their four levels; the '+' one has none.
    for (size_t i = 0; i < test.map.textures.size(); ++i) {
        const BspTexture& texture = test.map.textures[i];
        const texpos_t& loaded = bsp.tex_pos[i];
        if (texture.name.starts_with('+')) {
            EXPECT_EQ(loaded.width, 0);
            EXPECT_THAT(loaded.pixels, Each(nullptr));
            continue;
        }
        EXPECT_EQ(loaded.width, texture.width);
        EXPECT_EQ(loaded.height, texture.height);
        EXPECT_TRUE(std::equal(texture.pixels.begin(), texture.pixels.end(), loaded.pixels[0]));
        // The levels lie one after another, each a quarter of the one before: for 64 by 32, level
        // 1 begins 2048 pixels in and level 2 another 512 after it.
        for (int mip = 1; mip < kMipLevels; ++mip)
            EXPECT_EQ(loaded.pixels[mip] - loaded.pixels[mip - 1],
                      (texture.width >> (mip - 1)) * (texture.height >> (mip - 1)));
    }
    // The slot after the last texture stays empty.
    EXPECT_EQ(bsp.tex_pos[test.map.textures.size()].pixels[0], nullptr);
}

// Each face's extents are whole cells around its texture coordinates, its steps lead from the
// origin along s and t on its plane, and each vertex's pair is its own (t - tmin, s - smin).
TEST_F(MapLoad, FacesGetTheirExtentsStepsAndPairs) {
    const TestMap& test = GetTestMap();
    ASSERT_EQ(Load(test.file).first, 1);
    for (int f = 0; f < Count(bsp.face); ++f) {
        const bsp_face_t& face = bsp.face[f];
        const bsp_texinfo_t& info = bsp.texinfo[face.texinfo];
        const bsp_plane_t& plane = bsp.plane[face.plane];
        for (int mip = 0; mip < kMipLevels; ++mip) {
            // Entries are grouped by face, four levels to each: face 2 at level 3 is entry 11.
            const texalign_t& align = bsp.tex_align[f * 4 + mip];
            // A cell spans 16 texels of the full-size texture whatever the level: it is 16 wide at
            // scale 1 and 2 wide at scale 8.
            const float scale = float(1 << mip), cell = float(16 >> mip);
            const auto s = [&](vec3_t p) {
                return (Dot(info.vecs[0], p) + info.offsets[0]) / scale;
            };
            const auto t = [&](vec3_t p) {
                return (Dot(info.vecs[1], p) + info.offsets[1]) / scale;
            };
            float s_low = 1e9, s_high = -1e9, t_low = 1e9, t_high = -1e9;
            for (int i = 0; i < face.edge_count; ++i) {
                vec3_t v;
                GetVtx(&v, bsp.surfedge[face.first_surfedge + i]);
                s_low = std::min(s_low, s(v)), s_high = std::max(s_high, s(v));
                t_low = std::min(t_low, t(v)), t_high = std::max(t_high, t(v));
                // Pairs run from the last surfedge to the first.
                const uv_vtx pair = bsp.face_uv[bsp.uvindex[f * 4 + mip] + face.edge_count - 1 - i];
                // With four edges, surfedge 0 is compared with pair 3 and surfedge 3 with pair 0.
                ASSERT_NEAR(pair.u, t(v) - align.tmin, 1e-3);
                ASSERT_NEAR(pair.v, s(v) - align.smin, 1e-3);
            }
            // For s from -5 to 37, level 0 gives -16 and 48. Level 1 halves that to -2.5 and 18.5,
            // which its cells of 8 widen to -8 and 24. Multiples of a cell are exact in float, so
            // these are compared without a tolerance.
            ASSERT_EQ(align.smin, std::floor(s_low / cell) * cell) << f;
            ASSERT_EQ(align.smax, std::ceil(s_high / cell) * cell) << f;
            ASSERT_EQ(align.tmin, std::floor(t_low / cell) * cell) << f;
            ASSERT_EQ(align.tmax, std::ceil(t_high / cell) * cell) << f;

            // The step counts differ, 3 and 5, so that exchanged s and t steps would show in the
            // checks below.
            const vec3_t corner = align.origin + align.sstep * 3 + align.tstep * 5;
            ASSERT_NEAR(Dot(plane.normal, align.origin), plane.dist, 1e-2) << f;
            ASSERT_NEAR(Dot(plane.normal, corner), plane.dist, 1e-2) << f;
            ASSERT_NEAR(s(corner), align.smin + 3, 1e-3) << f;
            ASSERT_NEAR(t(corner), align.tmin + 5, 1e-3) << f;
        }
    }
}

// LoadBSP gives 1 for a loaded map, 2 for a file that is not there, 4 for another version, and 0
// for a missing palette or a damaged file.
TEST_F(MapLoad, MissingFilesAndOtherVersionsHaveTheirOwnResults) {
    const TestMap& test = GetTestMap();
    // Load always opens map.bsp, so a name that does not exist needs its own capture.
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadBSP("none.bsp"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File not found!\n\a");

    Blob version30 = test.file;
    version30.SetU32(0, 30);
    EXPECT_EQ(Load(version30),
              std::make_pair(4, std::string("Wrong file-version! Only 0x1D supported!\n")));
    ExpectNothingKept();

    // The palette is looked for before the file is read.
    std::filesystem::remove("palette.lmp");
    // The same file gave 4 above, so a 0 here shows that the palette is the first thing to fail.
    EXPECT_EQ(Load(version30), std::make_pair(0, std::string("Error generating brightmap!")));
    EXPECT_THAT(TakeReports(),
                ElementsAre(HasSubstr("Error creating brightmap! Pal-file not found.")));
    ExpectNothingKept();
}

// A damaged file is refused whole, with a report, and takes nothing with it; a good one loads
// after.
TEST_F(MapLoad, DamagedFilesAreRefused) {
    const TestMap& test = GetTestMap();
    const Blob& good = test.file;
    const int nodes = static_cast<int>(test.map.nodes.size());
    const int faces = static_cast<int>(test.map.faces.size());
    // The last face's run is later moved to begin at surfedges - 2. Its third edge is then the
    // first one beyond the table, hence the +2 in the expected report.
    const int surfedges = I32(good, 8 + 8 * kBspSurfedges) / 4;
    // Each damage writes at fixed offsets within a record. Where a count is at hand, the first bad
    // value is used, such as a child equal to the number of nodes. A negative child stands for
    // leaf -1 - child, so -200 asks for leaf 199.
    const struct {
        const char* what;
        std::function<void(Blob&)> damage;
        std::string report;
    } cases[] = {
        {"a lump beyond the file", [](Blob& f) { f.SetU32(4 + 8 * kBspFaces, f.size() - 10); },
         "Error in BSP-File! (lumps)"},
        {"a negative length", [](Blob& f) { f.SetU32(8 + 8 * kBspEdges, -8); },
         "Error in BSP-File! (lumps)"},
        {"a cut header", [](Blob& f) { f.resize(60); }, "Error in BSP-File! (lumps)"},
        {"a node's plane", [&](Blob& f) { f.SetU32(At(f, kBspNodes, 1), 5000); },
         "Error in BSP-File! (nodes)"},
        {"a node's child", [&](Blob& f) { Set16(f, At(f, kBspNodes, 0) + 4, nodes); },
         "Error in BSP-File! (nodes)"},
        {"a child beyond the leaves", [&](Blob& f) { Set16(f, At(f, kBspNodes, 0) + 6, -200); },
         "Error in BSP-File! (nodes)"},
        {"a cycle", [&](Blob& f) { Set16(f, At(f, kBspNodes, nodes - 1) + 4, 0); },
         "Error in BSP-File! (nodes)"},
        {"a node of two parents",
         [&](Blob& f) {
             // The two children are 16-bit numbers at 4 and 6. Reading 32 bits at 4 takes both,
             // and the mask keeps the first, which then stands in both places.
             Set16(f, At(f, kBspNodes, 0) + 6, I32(f, At(f, kBspNodes, 0) + 4) & 0xFFFF);
         },
         "Error in BSP-File! (nodes)"},
        {"a vertex that is no number",
         [&](Blob& f) { f.SetU32(At(f, kBspVertexes, 5) + 4, std::bit_cast<uint32_t>(NAN)); },
         "Error in BSP-File! (vertexes)"},
        {"a node's faces", [&](Blob& f) { Set16(f, At(f, kBspNodes, 0) + 22, faces + 1); },
         "Error in BSP-File! (nodes)"},
        {"a model's head", [&](Blob& f) { f.SetU32(At(f, kBspModels, 0) + 36, nodes); },
         "Error in BSP-File! (models)"},
        {"a leaf's visibility", [&](Blob& f) { f.SetU32(At(f, kBspLeafs, 1) + 4, 1 << 20); },
         "Error in BSP-File! (leafs)"},
        {"a leaf's marksurfaces", [&](Blob& f) { Set16(f, At(f, kBspLeafs, 1) + 22, 30000); },
         "Error in BSP-File! (leafs)"},
        {"a marksurface", [&](Blob& f) { Set16(f, At(f, kBspMarksurfaces, 0), -3); },
         "Error in BSP-File! (marksurfaces)"},
        {"a face's plane", [&](Blob& f) { Set16(f, At(f, kBspFaces, 3), 30000); },
         "Error in BSP-File! (faces)"},
        {"a face of two edges", [&](Blob& f) { Set16(f, At(f, kBspFaces, 3) + 8, 2); },
         "Error in BSP-File! (faces)"},
        {"a face's light", [&](Blob& f) { f.SetU32(At(f, kBspFaces, 3) + 16, 1 << 24); },
         "Error in BSP-File! (faces)"},
        {"a texture number", [&](Blob& f) { f.SetU32(At(f, kBspTexinfo, 0) + 32, 1000); },
         "Error in BSP-File! (texinfo)"},
        {"a surfedge", [&](Blob& f) { f.SetU32(At(f, kBspSurfedges, 2), 1 << 20); },
         "Error in BSP-File! (surfedges)"},
        {"an edge", [&](Blob& f) { Set16(f, At(f, kBspEdges, 2) + 2, 30000); },
         "Error in BSP-File! (edges)"},
        {"a plane type", [&](Blob& f) { f.SetU32(At(f, kBspPlanes, 0) + 16, 6); },
         "Error in BSP-File! (planes)"},
        {"a face's surfedges",
         [&](Blob& f) { f.SetU32(At(f, kBspFaces, faces - 1) + 4, surfedges - 2); },
         "surfedge out of range in CalcTexAlign! (=" + std::to_string(surfedges - 2) +
             "+2). face " + std::to_string(faces - 1) + "/" + std::to_string(faces)},
        {"texture axes in one line",
         [&](Blob& f) {
             // Copies the 16 bytes of the s axis and its offset over those of t. With both axes
             // alike, s and t no longer fix a single point on a face's plane.
             for (int i = 0; i < 4; ++i)
                 f.SetU32(At(f, kBspTexinfo, 0) + 16 + 4 * i,
                          I32(f, At(f, kBspTexinfo, 0) + 4 * i));
         },
         "Error in BSP-File! (texinfo)"},
        {"an endless texture offset",
         [&](Blob& f) { f.SetU32(At(f, kBspTexinfo, 0) + 12, std::bit_cast<uint32_t>(1e30f)); },
         "Error in BSP-File! (faces)"},
        {"texture data beyond its lump",
         [&](Blob& f) {
             // The lump begins with a count and then a table of header offsets, which are relative
             // to the lump's start.
             const size_t header = Start(f, kBspTextures) + I32(f, Start(f, kBspTextures) + 4);
             // The four level offsets begin at 24 in the header and count from the header itself.
             // One as large as the whole lump therefore always ends up beyond it.
             f.SetU32(header + 24 + 4, I32(f, 8 + 8 * kBspTextures));
         },
         "Error in BSP-File! (textures)"},
        {"a texture header beyond its lump",
         [&](Blob& f) { f.SetU32(Start(f, kBspTextures) + 4, -40); },
         "Error in BSP-File! (textures)"},
        {"a texture count", [&](Blob& f) { f.SetU32(Start(f, kBspTextures), -5); },
         "Error in BSP-File! (textures)"},
        {"huge textures",
         [&](Blob& f) {
             const size_t header = Start(f, kBspTextures) + I32(f, Start(f, kBspTextures) + 4);
             // This is the width, 2 to the power of 30. Times a height that is a multiple of 4 it
             // wraps to 0 in 32 bits, so a size worked out that way would look small.
             f.SetU32(header + 16, 0x40000000);
         },
         "Error in BSP-File! (textures)"},
    };
    for (const auto& c : cases) {
        Blob damaged = good;
        c.damage(damaged);
        EXPECT_EQ(Load(damaged).first, 0) << c.what;
        // Exactly one report is expected: loading stops at the first error and adds no others.
        EXPECT_THAT(TakeReports(), ElementsAre(HasSubstr(c.report))) << c.what;
        ExpectNothingKept();
    }
    EXPECT_EQ(Load(good).first, 1);
}

// What a frame walks and builds is bounded by the file: runs that records claim in another table
// add up to no more than that table, a face has no more edges than the pipeline draws, its
// surface fits the surface cache, and the lit faces' light cells add up to no more than the file
// has bytes. Each of these small files once cost far more than its size; now each is refused before
// the per-face work, asking the memory layer for little more than the fixed blocks.
TEST_F(MapLoad, FilesThatClaimFarMoreThanTheyHoldAreRefusedCheaply) {
    const TestMap& test = GetTestMap();
    const int faces = static_cast<int>(test.map.faces.size());
    const int marksurfaces = I32(test.file, 8 + 8 * kBspMarksurfaces) / 2;
    // Every face on one run of `run` surfedges, which the table ends with.
    const auto one_run = [&](int run) {
        return Damaged(test.file, [&](Blob& f) {
            // The offset is taken before the entries are appended, so the new table starts where
            // the old file ended. The other lumps keep their places.
            f.SetU32(4 + 8 * kBspSurfedges, f.size());
            f.SetU32(8 + 8 * kBspSurfedges, 4 * run);
            for (int i = 0; i < run; ++i)
                f.U32(1);
            for (int face = 0; face < faces; ++face) {
                f.SetU32(At(f, kBspFaces, face) + 4, 0);
                Set16(f, At(f, kBspFaces, face) + 8, run);
            }
        });
    };
    // Every record of a leaf's or a node's lump on one run of `run` entries from the first, the
    // 16-bit first entry and count at 20 and 22.
    const auto one_short_run = [&](int lump, size_t records, int run) {
        // Each run fits the table when taken alone, and only the sum is too large: 10 leaves on
        // the same 50 entries claim 500.
        return Damaged(test.file, [&](Blob& f) {
            for (size_t r = 0; r < records; ++r) {
                Set16(f, At(f, lump, static_cast<int>(r)) + 20, 0);
                Set16(f, At(f, lump, static_cast<int>(r)) + 22, run);
            }
        });
    };
    // FineWalls, each lit by the first cells of the lighting, which they all share.
    const auto lit_walls = [&](float scale, int copies) {
        // FineWalls leaves its walls without light. An offset of 0 at byte 16 of the face makes
        // them lit, and they are found from index faces on because the copies come last.
        return Damaged(FineWalls(test.map, scale, copies), [&](Blob& f) {
            for (int i = 0; i < copies; ++i)
                f.SetU32(At(f, kBspFaces, faces + i) + 16, 0);
        });
    };
    // The cases part the limits from each other. A run of 32767 is the largest a signed 16-bit
    // count holds, while kMaxVertices edges are allowed for one face, which leaves the sum over
    // all faces to refuse the file. Likewise scale 16 is too large for a single surface, but at
    // scale 6 one fits and only a hundred lit ones are too many.
    const struct {
        const char* what;
        Blob file;
        std::string report;
    } cases[] = {
        {"faces on one run of the most surfedges a record claims", one_run(32767),
         "Error in BSP-File! (faces)"},
        {"faces on one run of as many as the pipeline takes", one_run(kMaxVertices),
         "Error in BSP-File! (faces)"},
        {"leaves on one run of marksurfaces",
         one_short_run(kBspLeafs, test.map.leaves.size(), marksurfaces),
         "Error in BSP-File! (leafs)"},
        {"nodes on one run of faces", one_short_run(kBspNodes, test.map.nodes.size(), faces),
         "Error in BSP-File! (nodes)"},
        {"a surface beyond the cache", FineWalls(test.map, 16, 1), "Error in BSP-File! (faces)"},
        {"many lit surfaces that the cache holds", lit_walls(6, 100), "Error in BSP-File! (faces)"},
    };
    for (const auto& c : cases) {
        // The counter only grows, so a load's share is the difference.
        const int64_t before = bytes_requested;
        EXPECT_EQ(Load(c.file).first, 0) << c.what;
        EXPECT_THAT(TakeReports(), ElementsAre(HasSubstr(c.report))) << c.what;
        // The surface cache, the permanent arena and 2 MiB on top are allowed whatever the file.
        // Beyond that, a load may ask for 100 bytes per byte of file.
        const int64_t fixed = kBlockCacheBytes + kPmemBytes + (2 << 20);
        EXPECT_LT(bytes_requested - before, fixed + 100 * std::ssize(c.file)) << c.what;
        ExpectNothingKept();
    }
    // One surface as large as the cache holds loads, lit or not.
    EXPECT_EQ(Load(FineWalls(test.map, 6, 1)), std::make_pair(1, std::string()));
    // The same wall as in the case of a hundred, so it is the number of copies that was refused
    // there, not the light or the size.
    EXPECT_EQ(Load(lit_walls(6, 1)), std::make_pair(1, std::string()));
}

// Faces without light (sky, liquids, every face of a map without lighting) claim no light cells,
// however many and however large their surfaces.
TEST_F(MapLoad, FacesWithoutLightLoadHoweverLargeTheirSurfaces) {
    BspMap dark = GetTestMap().map;
    for (BspFace& face : dark.faces)
        face.light.reset();
    // A hundred walls of this size are refused when lit. The reports expected next count these
    // copies too, as they are taken from bsp.face.
    ASSERT_EQ(Load(FineWalls(dark, 6, 100)).first, 1);
    EXPECT_EQ(TakeEngineReports(), ReportsWithoutLighting());

    // Here the map still has its lighting, so the walls without light cause no message on standard
    // output.
    EXPECT_EQ(Load(FineWalls(GetTestMap().map, 6, 100)), std::make_pair(1, std::string()));
}

TEST_F(MapLoad, AMapWithoutLightOrVisibilityLoads) {
    TestMap test = GetTestMap();
    for (BspFace& face : test.map.faces)
        face.light.reset();
    for (BspLeaf& leaf : test.map.leaves)
        leaf.visible.reset();
    ASSERT_EQ(Load(EncodeBsp(test.map)).first, 1);
    // Taken before FreeBSP, so that the check after it sees only what freeing reports.
    EXPECT_EQ(TakeEngineReports(), ReportsWithoutLighting());
    EXPECT_THAT(bsp.face_lightmap, Each(nullptr));
    // Without visibility data everything starts out marked as visible.
    EXPECT_THAT(bsp.visible, Each(1));

    // Freeing a map that has no lighting reports it but still succeeds. A second call succeeds as
    // well, and a load after both must work as usual.
    EXPECT_EQ(FreeBSP(), 1);
    EXPECT_THAT(TakeReports(), ElementsAre(HasSubstr("why is lightmap == NULL??")));
    EXPECT_EQ(FreeBSP(), 1);
    EXPECT_EQ(Load(GetTestMap().file).first, 1);
}

TEST_F(MapLoad, AThousandTexturesLoadButNotOneMore) {
    TestMap test = GetTestMap();
    // Fills up with copies of the first texture to exactly the limit, so the last slot can be
    // checked against it.
    test.map.textures.resize(kMaxTextures, test.map.textures[0]);
    ASSERT_EQ(Load(EncodeBsp(test.map)).first, 1);
    EXPECT_EQ(bsp.tex_pos[kMaxTextures - 1].width, test.map.textures[0].width);

    test.map.textures.push_back(test.map.textures[0]);
    // One above the limit. The text of this refusal goes to standard output, and what was loaded
    // up to then must be given back.
    EXPECT_EQ(Load(EncodeBsp(test.map)),
              std::make_pair(0, std::string("Too many textures!\nTexture-load error!\n")));
    ExpectNothingKept();
}

// For the divisors 16 and 64 the rest is counted up from the multiple at or below the number, so
// it is never negative: -5 lies 11 above -16, and -10000003 lies 13 above -10000016. An exact
// multiple such as -32 gives 0, not 16. At the size of 1e30 every float is a multiple of 16, so
// its rest is 0 too.
TEST(FloatMod, GivesARestInTheRange) {
    const struct {
        float a, b, rest;
    } cases[] = {{5, 16, 5}, {-5, 16, 11},           {40, 16, 8},     {-32, 16, 0},
                 {5, 15, 0}, {-10000003.0f, 16, 13}, {-1e30f, 16, 0}, {100.5f, 64, 36.5f}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatMod(c.a, c.b), c.rest) << c.a << " " << c.b;
}

} // namespace
