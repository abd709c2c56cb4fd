/*
 * Feeds the importer text scenes and checks what it stores, what it prints and which message it
 * ends with. The input is either the sample roof, cut short or altered in one place, or meshes
 * generated to a given size. Run handles imports that return and keeps their output in `printed`;
 * ExpectExit handles those that end the program, in a death test's child process.
 */
#include "qzlib/3d/import.h"

#include "qzlib/3d/textures.h"
#include "qzlib/base/scoped.h"
#include "tests/3d/console.h"
#include "tests/3d/roof.h"
#include "tests/3d/stage.h"
#include "tests/support/short_memory/short_memory.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::FieldsAre;

std::string Repeated(int count, auto line) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line(std::to_string(i));
    return text;
}

// A mesh without mapping whose faces each have a material of their own.
std::string Mesh(int vertices, int faces = 0) {
    // All vertices share one position and all faces use vertex 0, as only the counts matter here.
    // `faces` is also the number of different materials.
    return Format("Named object: \"M\" Vertices: %i Faces: %i Vertex list:\n", vertices, faces)
               .c_str() +
           Repeated(vertices, [](auto k) { return "Vertex " + k + ": X:1 Y:2 Z:3\n"; }) +
           "Face list:\n" + Repeated(faces, [](auto k) {
               return "Face " + k + ": A:0 B:0 C:0 Material:\"M" + k + "\"\n";
           });
}

// Replaces the first occurrence only. `from` must occur in the roof, or replace throws
// std::out_of_range.
std::string Roof(const std::string& from, const std::string& to) {
    return std::string(kRoof).replace(kRoof.find(from), from.size(), to);
}

std::string RoofUpTo(const char* cut) { return kRoof.substr(0, kRoof.find(cut)); }

class Import : public Stage {
protected:
    // The answers must be on standard input before the import starts, as it asks for texture sizes
    // while it reads. Freeing the scene first lets a test call this repeatedly.
    bool Run(std::string_view text, std::string_view answers = "") {
        WriteBlob("scene.asc", text);
        Type(answers);
        FreeScene(&scene);
        bool done = false;
        printed = Printed([&] { done = ImportAsciiScene(&scene, "scene.asc", 10); });
        return done;
    }

    void ExpectExit(std::string_view text, const std::string& line) {
        WriteBlob("scene.asc", text);
        Type("");
        EXPECT_EXIT((PrintToErrorStream(), ImportAsciiScene(&scene, "scene.asc", 1)),
                    testing::ExitedWithCode(1), EndsWith(line));
    }

    const mesh_t& mesh(int i = 0) const { return *scene.objects[i].As<mesh_t>(); }

    std::string printed;
};

TEST_F(Import, ReadsMeshesAndAsksOnceForEachMaterial) {
    ASSERT_TRUE(Run("Named object: \"Camera01\"\n" + kRoof + "Named object: \"Light 2\"\n" + kRoof,
                    "64\n0x20\n"));
    EXPECT_EQ(printed, "  'Camera01'\no Camera\n  'Roof'\n"
                       "Texture 'REDTILES':\n  enter width:   enter height:  ->>  REDTILES\n"
                       "+ Object 0 loaded.\n  'Light 2'\no Light\n  'Roof'\n+ Object 1 loaded.\n");
    ASSERT_EQ(scene.object_count, 2);
    EXPECT_THAT(mesh().vertices[0], FieldsAre(10, 30, 20));
    const face_t& face = mesh(1).faces[1];
    EXPECT_THAT(face.vertices, ElementsAre(2, 1, 0));
    EXPECT_THAT(face.uv, ElementsAre(FieldsAre(-32, 0), FieldsAre(0, 64), FieldsAre(-8, 32)));
    EXPECT_EQ(face.flags, 1u);
    EXPECT_EQ(face.texture, 0);
}

// At a scale of 10, X:1 and Z:3 become 10 and 30, and the mapping is (30, 10). The long name and
// number must not overrun anything.
TEST_F(Import, WithoutMappingOrMaterialThePositionServes) {
    ASSERT_TRUE(Run("Named object: \"" + std::string(5000, 'n') + "\" Vertices: 1 Faces: 1 " +
                    "Vertex list: Vertex 0 X:1." + std::string(5000, '0') +
                    " Y:2 Z:3 Face list: Face 0 A:0 B:0 C:0"));
    EXPECT_THAT(mesh().faces[0].uv[0], FieldsAre(30, 10));
    EXPECT_TRUE(mesh().faces[0].name.empty());
}

TEST_F(Import, SavedAndLoadedItWearsItsTextures) {
    WriteBlob("REDTILES.bmp", EncodeBmp24(Picture(4, 4)));
    ASSERT_TRUE(Run(kRoof, "4 4"));
    ASSERT_TRUE(SaveScene("roof.p3d", &scene));
    FreeScene(&scene);
    ASSERT_TRUE(LoadScene(&scene, "roof.p3d"));
    EXPECT_THAT(mesh().faces[0].uv[0], FieldsAre(-1, 2));
    EXPECT_EQ(textures[mesh().faces[1].texture].name.view(), "REDTILES");
}

// The vertex limit holds for one mesh: 30000 and 1 load together. After 100 objects even a light
// is refused, though lights are not stored. A failure also drops the objects already loaded.
TEST_F(Import, LimitsLeaveAnEmptyScene) {
    const std::string hundred = Repeated(100, [](auto) { return Mesh(1); });
    EXPECT_TRUE(Run(""));
    EXPECT_TRUE(Run(Mesh(30000) + Mesh(1, 128)));
    EXPECT_TRUE(Run(hundred));
    EXPECT_EQ(scene.object_count, 100);

    for (const auto& [text, line] :
         {std::pair{hundred + "Named object: \"Light\"", "- too many objects! (over 100)\n"},
          {Mesh(1) + Mesh(30001), "+ Object 1 loaded.\n- too many vertexes! (over 30000)\n"}}) {
        EXPECT_FALSE(Run(text));
        EXPECT_THAT(printed, EndsWith(line));
        EXPECT_EQ(scene.object_count, 0);
        EXPECT_EQ(scene.objects, nullptr);
    }
    EXPECT_EQ(Printed([&] { EXPECT_FALSE(ImportAsciiScene(&scene, "no.asc", 1)); }),
              "- file 'no.asc' not found!\n");
}

TEST_F(Import, AMeshThatFindsNoMemoryIsLeftOut) {
    // Only the middle mesh's vertex arrays are of that size.
    const Scoped refuse(refused_block_size, 777 * sizeof(vec3_t));
    // The import still succeeds, asks nothing about the lost mesh's material, and gives its index
    // to the next mesh.
    ASSERT_TRUE(Run(Mesh(1) + Mesh(777, 1) + Mesh(2)));
    EXPECT_EQ(printed, "  'M'\n+ Object 0 loaded.\n  'M'\n  'M'\n+ Object 1 loaded.\n");
    ASSERT_EQ(scene.object_count, 2);
    EXPECT_EQ(mesh(0).vertex_count, 1);
    EXPECT_EQ(mesh(1).vertex_count, 2);
}

TEST_F(Import, MalformedTextEndsTheProgram) {
    const std::string many_faces = Roof("Faces: 2", "Faces: 2000000000");
    // A count of -1 is not refused itself: reading goes on until vertex 3 is missing. Likewise,
    // two billion faces fail at the first absent one, face 2. An index of 2^32 is reported as 2^32
    // - 1, and 129 materials are one more than the limit.
    const std::pair<std::string, std::string> cases[] = {
        {RoofUpTo("of\""), "- Object name not found!"},
        {RoofUpTo("Vertices"), "- Vertices not found!"},
        {RoofUpTo("Faces"), "- Faces not found!"},
        {RoofUpTo("Vertex list"), "- Vertex list not found!"},
        {Roof("Vertices: 3", "Vertices: -1"), "- Vertex 3 not found!"},
        {Roof("Vertex 1", "Vertex 2"), "- Missing vertex 1!"},
        {RoofUpTo("X:"), "- X-coord  not found!"},
        {RoofUpTo("Y:"), "- Y-coord not found!"},
        {RoofUpTo("Z:"), "- Z-coord not found!"},
        {RoofUpTo("V:"), "- V-coord not found!"},
        {RoofUpTo("Face list"), "- Face list not found!"},
        {many_faces, "- Face 2 not found! fpos = " + std::to_string(many_faces.size())},
        {Roof("Face 1", "Face 7"), "- Missing face 1 (7 read)!"},
        {RoofUpTo("A:"), "- A not found!"},
        {RoofUpTo("B:"), "- B not found!"},
        {RoofUpTo("C:"), "- C not found!"},
        {Roof("C:2", "C:3"), "- Face 0 has no vertex 3!"},
        {Roof("A:2", "A:4294967296"), "- Face 1 has no vertex 4294967295!"},
        {Mesh(1, 129), "too many materials!"},
    };
    for (const auto& [text, line] : cases)
        ExpectExit(text, line + "\a\n");
}

TEST(ImportText, NearIsWithinFiftyCharactersThatAreNotBlank) {
    for (const int passed : {49, 50}) {
        // Each repeat holds one character that counts and three blanks. \xE4 is negative where
        // char is signed, and must still count as not blank.
        const std::string text = Repeated(passed, [](auto) { return "\xE4 \r\n"; }) + "U:";
        import_t in{text};
        EXPECT_EQ(FindTextNear(&in, "U:"), passed < 50);
    }
}

} // namespace
