/*
 * Checks the texture cache and the tables built from pictures: which slot a load returns, how
 * names are matched, when references free a slot, and how the shade table and environment map are
 * filled. Stage has started the engine before each test, so three slots are taken and the first
 * load gets slot 3. Slot 0 doubles as the answer for a failed load or search. Tests that leave
 * textures loaded finish with Shutdown, which captures the engine's report of them.
 */
#include "qzlib/3d/textures.h"

#include <cfenv>
#include <numeric>

#include "qzlib/3d/environment.h"
#include "qzlib/3d/texel_shadows.h"
#include "tests/3d/stage.h"

namespace {

class Textures : public Stage {
protected:
    Textures() { WriteBlob("red.bmp", EncodeBmp24(Picture(8, 4, 0xFF0000))); }

    // Gives what the engine prints as it ends.
    static std::string Shutdown() {
        testing::internal::CaptureStdout();
        ShutdownEngine();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Textures, TheEngineStartsWithThreeAndNeedsItsLens) {
    EXPECT_EQ(n_textures, 3);
    EXPECT_EQ(FindTexture("$env$"), env_slot);
    EXPECT_EQ(textures[FindTexture("$shadow$")].width, 512);
    EXPECT_EQ(textures[0].pixels()[127 * 128 + 1], 0x00FE02U);
    EXPECT_EQ(Shutdown(), "");

    // Without a standard.bmp, texture 0 was filled by the engine itself; now the red picture must
    // take its place.
    std::filesystem::rename("red.bmp", "standard.bmp");
    ASSERT_TRUE(InitEngine(kWidth, kHeight));
    EXPECT_EQ(textures[0].pixels()[0], 0xFF0000U);
    Shutdown();

    std::filesystem::remove("lens.bmp");
    EXPECT_FALSE(InitEngine(kWidth, kHeight));
}

TEST_F(Textures, APictureIsFoundUnderEitherExtension) {
    UseArchive(EncodeArchive(
        {{"photo.jpg", EncodeJpeg(Picture(16, 8, 0x808080))}, {"red.bmp", ReadBlob("red.bmp")}}));
    // Neither a bare name nor an unknown extension is accepted, and these failures use no slot, as
    // the next load still gets 3.
    for (const char* name : {"red", "red.png", "missing.bmp"})
        EXPECT_EQ(LoadTexture(name), 0) << name;
    EXPECT_EQ(LoadTexture("photo.bmp"), 3);
    EXPECT_EQ(LoadTexture("red.jpg"), 4);
    EXPECT_EQ(textures[FindTexture("photo")].width, 16);
    EXPECT_EQ(textures[FindTexture("red")].height, 4);
    EXPECT_EQ(FindTexture("Red"), 0);

    // The report gives each leftover's reference count in brackets. The engine's own three
    // textures are not listed.
    AddTextureRefs(4, 2);
    EXPECT_EQ(Shutdown(), "- still textures in cache: {photo[0] red[2] }\n");
}

TEST_F(Textures, ASecondMapKnowsItsDepth) {
    WriteBlob("bytes.bmp", EncodeBmp8(Picture(4, 4, 9)));
    for (const int slot : {LoadSecondTexture("bytes.bmp"), LoadIndexTexture("bytes.bmp")}) {
        // A map of single bytes has no pixels(), so its texels are read as bytes; 15 is the last
        // of 4 * 4.
        EXPECT_EQ(textures[slot].pixels(), nullptr);
        EXPECT_EQ(static_cast<uint8_t*>(textures[slot].texels)[15], 9);
    }
    EXPECT_EQ(textures[LoadSecondTexture("red.bmp")].pixels()[31], 0xFF0000U);
    Shutdown();
}

TEST_F(Textures, TheLastReleaseFreesASlotAndItsBackupForGood) {
    const int slot = LoadTexture("red.bmp");
    textures[slot].backup = CreateTexture("red@", 8, 4, kPinned);
    AddTextureRef(slot);
    AddTextureRef(slot);
    // The first of two releases must leave the texture in place; the second frees it together with
    // its backup.
    ReleaseTexture(slot);
    EXPECT_EQ(FindTexture("red"), slot);
    ReleaseTexture(slot);
    for (const char* name : {"red", "red@", "$"})
        EXPECT_EQ(FindTexture(name), 0) << name;
    ReleaseTextureRefs(0, kPermanent);
    EXPECT_NE(textures[0].pixels(), nullptr);

    // Freed slots are not handed out again: the texture and its backup held slot and slot + 1, so
    // loads continue at slot + 2 until the cache is full. Loading the same picture again takes a
    // new slot each time.
    for (int next = slot + 2; next < kMaxTextures; ++next)
        EXPECT_EQ(LoadTexture("red.bmp"), next);
    pixel_t pixel = 0;
    EXPECT_EQ(LoadTexture("red.bmp"), 0);
    EXPECT_EQ(RegisterTexture(&pixel, 1, 1), 0);
    EXPECT_EQ(n_textures, kMaxTextures);
    Shutdown();
}

// A scene whose face is named after another texture's pristine copy binds the copy, and freeing
// that scene must leave the copy to its original.
TEST_F(Textures, APristineCopyOutlivesTheScenesThatNameIt) {
    const int slot = LoadTexture("red.bmp");
    // The first request makes the copy and enters it in the cache as "red@".
    const pixel_t* const copy = GetTextureBackup(slot);
    ASSERT_NE(copy, nullptr);
    const int bound = FindTexture("red@");
    ASSERT_EQ(textures[bound].pixels(), copy);
    AddTextureRef(bound);
    ReleaseTexture(bound);
    EXPECT_EQ(GetTextureBackup(slot), copy);
    EXPECT_EQ(copy[0], 0xFF0000U);
    ReleaseTexture(slot);
    EXPECT_EQ(FindTexture("red@"), 0);
    Shutdown();
}

TEST_F(Textures, AShadeTableRunsFromDarkToBright) {
    WriteBlob("greys.bmp", EncodeBmp8(Picture(4, 4)));
    Picture table(256, 256);
    ASSERT_TRUE(BuildShadeTable(table.data(), "greys.bmp"));
    // Columns are colour indices and rows are shades. Index 200 rises from 95 to 99 over four
    // rows, while 100 in row 0 stops at 0 and 60 in row 255 stops at 255.
    for (const auto [index, row, level] :
         {std::array{100, 0, 0}, {200, 0, 95}, {200, 4, 99}, {10, 255, 211}, {60, 255, 255}})
        EXPECT_EQ(table.at(index, row), Grey(level)) << index << " in row " << row;
    EXPECT_FALSE(BuildShadeTable(table.data(), "missing.bmp"));
}

TEST_F(Textures, TheEnvironmentIsTheFrameBentAndTransposed) {
    // A program starts the engine in the default rounding mode.
    Shutdown();
    std::fesetround(FE_TONEAREST);
    ASSERT_TRUE(InitEngine(kWidth, kHeight));

    Picture frame(kWidth, kHeight), map(256, 256);
    // Each pixel holds its own position, so a map value names the pixel it came from: (320, 240)
    // is 240 * 640 + 320 = 153920. Pixel 0 is made white because the cases without x and y expect
    // 0, meaning black and not a copy of the corner.
    std::iota(frame.pixels.begin(), frame.pixels.end(), 0);
    frame.at(0, 0) = 0xFFFFFF;
    UpdateEnvTexture(map.data(), frame.data());
    const int cases[][4] = {{128, 128, 320, 240},
                            {192, 64, 356, 203},
                            {3, 128, 29, 240},
                            {2, 128},
                            {254, 128},
                            {128, 4},
                            {128, 252},
                            {0, 128},
                            {128, 0}};
    // The map's row selects x and its column selects y, hence the swapped arguments.
    for (const auto& [row, column, x, y] : cases)
        EXPECT_EQ(map.at(column, row), pixel_t(y * kWidth + x)) << row << ", " << column;
}

TEST_F(Textures, AnEnvironmentSphereShowsTheSceneAroundIt) {
    SceneBuilder builder;
    builder.Add(Sphere({0, 0, 100}, 40, 32, {"", face::kEnvPass | face::kEnvMapped}));
    builder.Add(Sheet({-200, 150, 200}, {400, 0, 0}, {0, -300, 0}, {"", 0, "", 512, 384}));
    builder.Add(Box({18, 12, 180}, {6, 6, 5}, {"red"}));
    ASSERT_TRUE(Load(builder));

    const Picture frame = Render();
    SavePng("3d_environment", frame);
    // The sphere hides the box, but reflects it.
    int red = 0;
    // With a focal of 320 the sphere's outline is about 140 pixels from the centre, so this square
    // lies inside it and any red there is a reflection.
    for (int y = -80; y < 80; ++y)
        for (int x = -80; x < 80; ++x)
            red += (frame.at(320 + x, 240 + y) & kChannelMask) == 0xFF0000;
    EXPECT_GT(red, 20);
}

} // namespace
