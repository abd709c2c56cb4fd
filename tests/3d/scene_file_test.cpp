/*
 * Writes scene files byte by byte, loads them and checks the records, the printed message and the
 * texture table. Valid files must come back unchanged when saved, or in the newer regular form.
 * Refused files must leave an empty scene and the textures as they were. The scene and the texture
 * table are globals shared by the steps of a test, so the helpers free the scene before they load
 * the next or take stock of the table.
 */
#include <map>

#include "qzlib/3d/textures.h"
#include "tests/3d/console.h"
#include "tests/3d/stage.h"

namespace {

using testing::ElementsAre;
using testing::FieldsAre;

// A parent link has 0x4242 in its upper half and the parent's index in the lower, so 0x42420001
// names object 1. This value stands for no parent.
constexpr uint32_t kNone = 0x42424242;

// A scene file, written out field by field.
struct P3d : Blob {
    // The header is 256 bytes: the count is at 8, a mark at 12, zeros from 16 to 27, and text that
    // must survive a round trip.
    explicit P3d(int objects, int version = 512) {
        Chars("RE3V", 4).U32(version).U32(objects).U32(0x11223344).Zeros(12).Chars("kept", 228);
    }

    P3d& Ints(std::initializer_list<int> values) {
        for (const int value : values)
            U32(value);
        return *this;
    }
    // first, first + 1, ...
    P3d& Floats(float first, int count) {
        for (int i = 0; i < count; ++i)
            F32(first + i);
        return *this;
    }
    // An object's header takes 36 bytes, and its keys follow at 7 floats each, before the record
    // itself.
    P3d& Object(int kind, uint32_t link = kNone, int keys = 0) {
        U32(kind).U32(keys).U32(link).Zeros(24);
        return *this;
    }
    P3d& OldFace(const char* name) {
        // The six floats are the three u values and then the three v values, so corner 1 gets (11,
        // 14).
        Ints({0, 1, 2}).Floats(10, 6).Chars(name, 10);
        return *this;
    }
    P3d& Face(const char* name, const char* second, int c = 2) {
        Ints({0, 1, c}).Floats(10, 6).Chars(name, 15).Chars(second, 15).U32(0x1200);
        return *this;
    }
    P3d& Triangle(const char* name = "wall", const char* second = "hills", int c = 2) {
        return Object(0).Ints({3, 1}).Floats(1, 9).Face(name, second, c);
    }
    P3d& Sun(uint32_t link = kNone, int keys = 0) {
        // A negative key count still goes into the header, but Floats then writes nothing.
        Object(2, link, keys).Floats(100, 7 * keys).Floats(20, 3).U16(2).U16(40000);
        return *this;
    }
    P3d& Particles(int count, int kind = 3) { return Object(3).Ints({kind, count}).Floats(30, 6); }
    P3d& Shadow(int target, int mode = 1) {
        Object(4).Floats(40, 6).U32(mode).F32(0.5f).Chars("sixteen bytes...", 16).U32(target);
        return *this;
    }
    P3d& Link(int target, int shadow) { return Object(5).Ints({target, shadow}); }
    P3d& Bump(int target) { return Object(6).Ints({target}); }
    P3d& ZShadow() { return Object(7).Floats(50, 7); }
};

// With its indices as they are when `first` objects come before it.
P3d EveryKind(P3d file, int first = 0) {
    // The objects refer to each other by index: the sun's parent is the mesh, the shadow and the
    // bump target the mesh, and the link joins the sun to the shadow. All of them shift with
    // first.
    file.Triangle().Sun(0x42420000 + first, 2).Particles(5).Shadow(first);
    return file.Link(first + 1, first + 3).Bump(first).ZShadow();
}

class SceneFile : public Stage {
protected:
    SceneFile() {
        WriteBlob("wall.bmp", EncodeBmp24(Picture(8, 8)));
        WriteBlob("hills.bmp", EncodeBmp24(Picture(8, 4)));
        WriteBlob("tiny.bmp", EncodeBmp24(Picture(2, 2)));
    }

    bool Read(const Blob& file) {
        FreeScene(&scene);
        WriteBlob("test.p3d", file);
        bool loaded = false;
        printed = Printed([&] { loaded = LoadScene(&scene, "test.p3d"); });
        return loaded;
    }

    Blob Saved() {
        EXPECT_TRUE(SaveScene("saved.p3d", &scene));
        return ReadBlob("saved.p3d");
    }

    // Each slot in use, with its references.
    static std::map<int, int> Cache() {
        std::map<int, int> cache;
        for (int slot = 0; slot < kMaxTextures; ++slot)
            if (textures[slot].texels) cache[slot] = textures[slot].references;
        return cache;
    }

    // What else might stay allocated is the leak checker's to find.
    void ExpectRefused(const Blob& file, const testing::Matcher<std::string>& line) {
        // The scene of the step before is freed first, or its textures would be counted in the
        // state to return to.
        FreeScene(&scene);
        const auto before = std::pair(n_textures, Cache());
        EXPECT_FALSE(Read(file));
        EXPECT_THAT(printed, line);
        EXPECT_EQ(std::pair(n_textures, Cache()), before);
        EXPECT_TRUE(scene.magic.empty() && scene.object_count == 0 && !scene.objects);
    }

    template <class Record>
    Record& At(int index) {
        return *scene.objects[index].As<Record>();
    }

    std::string printed;
};

TEST_F(SceneFile, EveryKindIsReadAndWrittenBackByteForByte) {
    const Blob file = EveryKind(P3d(7));
    ASSERT_TRUE(Read(file));
    EXPECT_EQ(printed, "");

    EXPECT_THAT(At<mesh_t>(0).vertices[1], FieldsAre(4, 5, 6));
    const face_t& face = At<mesh_t>(0).faces[0];
    EXPECT_THAT(face.uv, ElementsAre(FieldsAre(10, 13), FieldsAre(11, 14), FieldsAre(12, 15)));
    EXPECT_EQ(textures[face.texture].name.view(), "wall");
    EXPECT_EQ(textures[face.second_texture].name.view(), "hills");
    EXPECT_EQ(scene.objects[1].Parent(), 0);
    // Keys are stored channel by channel: value 1 of channel 3 is float 3 * 2 + 1 = 7, hence 107.
    // The durations come after six channels, so the second is float 13.
    EXPECT_EQ(scene.objects[1].keys->values[3][1], 107);
    EXPECT_EQ(scene.objects[1].keys->durations[1], 113);
    EXPECT_EQ(At<sun_t>(1).lens, Lens::kSphere);
    EXPECT_EQ(At<sun_t>(1).range, 40000);
    EXPECT_EQ(At<particles_t>(2).particles.size(), 5u);
    EXPECT_THAT(At<particles_t>(2).vector, FieldsAre(33, 34, 35));
    EXPECT_THAT(At<shadow_t>(3).origin, FieldsAre(40, 41, 42));
    EXPECT_EQ(At<shadowlink_t>(4).shadow, 3);
    // This is the size of hills, the face's second picture, and not of wall, which is 8 by 8.
    EXPECT_EQ(std::pair(At<bump_t>(5).width, At<bump_t>(5).height), std::pair(8, 4));
    EXPECT_THAT(At<zshadow_t>(6).light.angles, FieldsAre(53, 54, 55));

    EXPECT_EQ(Saved(), file);
}

TEST_F(SceneFile, AnOldMeshTakesItsTextureAndFlagsFromItsFirstName) {
    // A first byte of 0x81 or 0x94 selects flags 2 or 4 and is cut from the name; a plain name
    // gives 1. The second face asks for tiny but is bound to wall like the first, so wall has two
    // references.
    for (const auto& [name, flags] : {std::pair{"wall", 1u}, {"\x81wall", 2u}, {"\x94wall", 4u}}) {
        P3d file(2, 256);
        // The old layout has no object headers. Its meshes begin directly with their two counts,
        // and the first one here is empty.
        file.Ints({0, 0}).Ints({3, 2}).Floats(1, 9).OldFace(name).OldFace("tiny");
        ASSERT_TRUE(Read(file));
        const face_t& face = At<mesh_t>(1).faces[1];
        EXPECT_EQ(face.flags, flags);
        EXPECT_EQ(face.name.view(), flags == 1 ? "tiny" : "wall");
        EXPECT_THAT(face.uv[2], FieldsAre(12, 15));
        EXPECT_EQ(textures[face.texture].name.view(), "wall");
        EXPECT_EQ(textures[face.texture].references, 2);
        EXPECT_EQ(face.second_texture, 0);
        // Saving writes the newer layout, which is why the version is 512 after reading it back.
        EXPECT_TRUE(Read(Saved()));
        EXPECT_EQ(scene.version, 512u);
    }
}

TEST_F(SceneFile, UnmarkedHeadersAndLinksAreMadeRegular) {
    P3d file(1);
    // Without the mark at 12, the 99 at 24 is dropped. Without 0x4242 in the link, the parent and
    // the key count of 3 are ignored, so no key data is expected before the record.
    file.Object(7, 0x12340000, 3).Floats(50, 7).SetU32(12, 0).SetU32(24, 99);
    ASSERT_TRUE(Read(file));
    EXPECT_EQ(Saved(), P3d(1).ZShadow());
}

TEST_F(SceneFile, EveryTruncationIsRefused) {
    const Blob old = P3d(1, 256).Ints({3, 1}).Floats(1, 9).OldFace("wall");
    for (Blob file : {Blob(EveryKind(P3d(7))), old}) {
        // Each pass cuts one byte, down to the empty file. It stops at the first failure, which
        // would otherwise repeat for thousands of sizes.
        while (!file.empty() && !HasFailure()) {
            file.pop_back();
            SCOPED_TRACE(file.size());
            ExpectRefused(file, testing::MatchesRegex("- [^\n]+!\n"));
        }
    }
}

TEST_F(SceneFile, FaultyFilesAreRefused) {
    // Each has textures bound by the time its fault is met.
    const auto after_mesh = [](int more = 1) { return P3d(1 + more).Triangle(); };
    // The message tells which check refused the file. A count of INT32_MAX keys is written through
    // Object because Sun would overflow in 7 * keys. In the last cycle, object 1 leads into a ring
    // of 2, 3 and 4 without being part of it, so a walk from 1 never comes back to 1 and must
    // still end. A bump's target has to come before it and have faces; the bump itself, a sun or
    // an empty mesh will not do.
    const std::pair<const char*, std::vector<Blob>> cases[] = {
        {"- no P3D-File!\n", {Blob("re3v").U32(512).Zeros(248)}},
        {"- p3d-version not supported!\n", {P3d(0, 0), P3d(0, 257), P3d(0, 768)}},
        {"- unknown object!\n",
         {after_mesh().Object(1), after_mesh().Object(8),
          after_mesh().Object(-1, kNone, 1).Floats(0, 7)}},
        {"- too many vertexes! (over 30000)\n",
         {after_mesh().Object(0).Ints({30001, 0}), P3d(1, 256).Ints({30001, 0})}},
        {"- p3d-file truncated!\n", {after_mesh().Object(0).Ints({0, INT32_MAX})}},
        {"- bad count in p3d-file!\n",
         {P3d(-1), P3d(INT32_MAX), after_mesh().Object(0).Ints({-1, 0}),
          after_mesh().Object(0).Ints({0, -1}), after_mesh().Sun(kNone, -1),
          after_mesh().Object(2, kNone, INT32_MAX), after_mesh().Particles(-1),
          after_mesh().Particles(INT32_MAX)}},
        {"- bad index in p3d-file!\n",
         {after_mesh().Triangle("", "", 3), after_mesh().Triangle("", "", -1),
          P3d(1, 256).Ints({2, 1}).Floats(1, 6).OldFace(""), after_mesh().Sun(0x42420002),
          after_mesh().Shadow(2), after_mesh().Shadow(-1), after_mesh(2).Shadow(0).Link(3, 1),
          after_mesh().Link(0, -1)}},
        {"- link to no shadow!\n", {after_mesh().Link(0, 0), after_mesh().Link(0, 1)}},
        {"- parents form a cycle!\n",
         {P3d(1).Sun(0x42420000), after_mesh().Sun(0x42420001),
          after_mesh(2).Sun(0x42420002).Sun(0x42420001),
          after_mesh(4).Sun(0x42420002).Sun(0x42420003).Sun(0x42420004).Sun(0x42420002)}},
        {"- bump target is no earlier mesh!\n",
         {after_mesh().Bump(-1), after_mesh().Bump(1), after_mesh(2).Bump(2).Triangle(),
          after_mesh(2).Sun().Bump(1), after_mesh(2).Object(0).Ints({0, 0}).Bump(1)}},
        {"- bump texture too small!\n", {P3d(2).Triangle("tiny").Bump(0)}},
    };
    for (const auto& [line, files] : cases) {
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(line + std::to_string(i));
            ExpectRefused(files[i], line);
        }
    }
    EXPECT_EQ(Printed([&] { EXPECT_FALSE(LoadScene(&scene, "no.p3d")); }), "- file not found!\n");
}

TEST_F(SceneFile, ABumpNeedsTwoFreeSlots) {
    const Blob file = P3d(2).Triangle().Bump(0);
    for (const int left : {0, 1}) {
        // The mesh takes two slots for wall and hills, which leaves the bump none or one of the
        // two it needs. With four free, everything fits.
        n_textures = kMaxTextures - 2 - left;
        ExpectRefused(file, "- no room for bump maps!\n");
    }
    n_textures = kMaxTextures - 4;
    EXPECT_TRUE(Read(file));
}

TEST_F(SceneFile, OddButValidFilesLoadAndDraw) {
    // Shadows, links and parents may refer to later objects, and a shadow may even target itself,
    // unlike a parent. Missing pictures, unknown modes and kinds, names that fill all 15 bytes and
    // exactly 30000 vertices are accepted too.
    const Blob files[] = {
        P3d(0),
        P3d(3).Shadow(1).Shadow(2).Triangle(),
        P3d(4).Link(1, 2).Sun().Shadow(1).Shadow(3),
        P3d(2).Sun(0x42420001).Sun(),
        P3d(2).Triangle("missing", "fifteen letters").Bump(0),
        P3d(2).Object(0).Ints({30000, 0}).Floats(0, 90000).Shadow(0),
        P3d(4).Particles(0).Particles(3, 99).Triangle().Shadow(2, 99),
    };
    for (const Blob& file : files) {
        SCOPED_TRACE(&file - files);
        ASSERT_TRUE(Read(file)) << printed;
        EXPECT_EQ(Saved(), file);
        // There is nothing to compare here; the frame only has to be drawn to the end.
        Render();
    }
}

TEST_F(SceneFile, ATextureLivesWhileAnythingHoldsIt) {
    const auto before = Cache();
    P3d file(4);
    file.Triangle("wall", "hills").Triangle("hills", "wall").Triangle("lens", "$env$").Bump(0);
    ASSERT_TRUE(Read(file));
    const int wall = FindTexture("wall");
    // Both faces hold wall, one as first and one as second name. The other scene adds a reference
    // and must give back just that one.
    EXPECT_EQ(textures[wall].references, 2);

    re3v_t other;
    WriteBlob("other.p3d", P3d(1).Triangle("", "wall"));
    ASSERT_TRUE(LoadScene(&other, "other.p3d"));
    EXPECT_TRUE(FreeScene(&other));
    EXPECT_EQ(textures[wall].references, 2);
    EXPECT_TRUE(FreeScene(&scene));
    EXPECT_EQ(Cache(), before);
}

TEST_F(SceneFile, MergingMovesObjectsWithTheirIndices) {
    const auto before = Cache();
    ASSERT_TRUE(Read(P3d(1).Triangle()));
    auto* light = NewRecord<zshadow_t>();
    // The same numbers as ZShadow writes, 50 to 56, so that the merged scene can be compared byte
    // for byte.
    light->light = {{50, 51, 52}, {53, 54, 55}};
    light->focal_factor = 56;
    ASSERT_TRUE(AppendObject(&scene, light, Kind::kZShadow));

    re3v_t source;
    WriteBlob("source.p3d", EveryKind(P3d(7)));
    ASSERT_TRUE(LoadScene(&source, "source.p3d"));
    // A scene cannot be merged into itself. A real merge moves the objects and leaves the source
    // empty, so freeing the one scene must restore the texture table.
    EXPECT_FALSE(MergeScene(&scene, &scene));
    ASSERT_TRUE(MergeScene(&scene, &source));
    EXPECT_EQ(source.object_count, 0);
    // Two objects come first, so the indices grow by 2: the parent becomes 2, and the link joins 3
    // to 5.
    const Blob expected = EveryKind(P3d(9).Triangle().ZShadow(), 2);
    EXPECT_EQ(Saved(), expected);
    FreeScene(&scene);
    EXPECT_EQ(Cache(), before);
}

TEST_F(SceneFile, AKindWithoutARecordIsNeitherSavedNorFreed) {
    EXPECT_FALSE(SaveScene("no/such/folder.p3d", &scene));
    // No record exists for this kind, so both saving and freeing must report failure.
    ASSERT_TRUE(AppendObject(&scene, nullptr, Kind::kLight));
    EXPECT_FALSE(SaveScene("light.p3d", &scene));
    EXPECT_EQ(Printed([&] { EXPECT_FALSE(FreeScene(&scene)); }),
              "FATAL! error freeing re3v!\a\a\a\n");
    EXPECT_EQ(TakeConsoleKeyWaits(), 1);
    EXPECT_EQ(TakeConsoleReveals(), 0) << "the program goes on, with its sound and screen";
    // Freeing has just failed on the other kind, so the object gets one that FreeScene accepts
    // before the scene is used again.
    scene.objects[0].kind = Kind::kModel;
}

} // namespace
