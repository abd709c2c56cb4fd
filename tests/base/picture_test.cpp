#include <numeric>

#include "qzlib/base/bmp.h"
#include "qzlib/base/jpeg.h"
#include "tests/support/support.h"

using testing::ElementsAre;

namespace {

using Pictures = InScratchFolder;

template <class T>
std::vector<pixel_t> Take(T* pixels, int count) {
    const auto owner = Block<T>::Adopt(pixels, count);
    return {owner.begin(), owner.end()};
}

// What a loader makes of a file; a picture of no size for null.
template <class T>
Picture Load(T* (*loader)(const char*, int*, int*), const char* name) {
    Picture picture;
    T* pixels = loader(name, &picture.width, &picture.height);
    if (!pixels) return {};
    picture.pixels = Take(pixels, picture.width * picture.height);
    return picture;
}

Picture Masked(Picture picture, pixel_t mask) {
    for (pixel_t& pixel : picture.pixels)
        pixel &= mask;
    return picture;
}

TEST_F(Pictures, BmpRowsOfEveryPaddingStandStraight) {
    for (int width = 1; width <= 6; ++width) {
        const Picture picture = Masked(Noise(width, 3, width), kChannelMask);
        UseArchive(EncodeArchive({{"24", EncodeBmp24(picture), true}, {"8", EncodeBmp8(picture)}}));
        EXPECT_EQ(Load(LoadBMP, "24"), picture);
        EXPECT_EQ(Load(Load8BitRaw, "8"), Masked(picture, 0xFF));
        EXPECT_EQ(Load(Load8BitBMPAs16, "8").at(0, 2),
                  Blue(picture.at(0, 2)) / 8 * (2048U + 64 + 1));
    }
}

TEST_F(Pictures, OnlyTheCheckingLoaderTakesTheOtherDepth) {
    WriteBlob("24", EncodeBmp24(Picture(40, 40, 0x030201)));
    WriteBlob("8", EncodeBmp8(Picture(4, 4, 9)));
    int w, h, pixel_bytes;
    EXPECT_THAT(Take(Load8BitBMP("24", &w, &h, &pixel_bytes), 4), ElementsAre(1, 2, 3, 0));
    EXPECT_EQ(pixel_bytes, 4);
    EXPECT_THAT(Take(Load8BitBMP("8", &w, &h, &pixel_bytes), 2), ElementsAre(9, 9));
    EXPECT_EQ(pixel_bytes, 1);
    EXPECT_EQ(Load8BitBMPScaled("24", 2, 2), nullptr);
    EXPECT_EQ(LoadBMP32("8", &w, &h), nullptr);
}

TEST_F(Pictures, ScaledLoadsTakeTheNearestPixel) {
    Picture picture(4, 2);
    std::iota(picture.pixels.begin(), picture.pixels.end(), 0);
    WriteBlob("24", EncodeBmp24(picture));
    WriteBlob("8", EncodeBmp8(picture));
    EXPECT_THAT(Take(LoadBMP32Scaled("24", 2, 3), 6), ElementsAre(0, 2, 0, 2, 4, 6));
    EXPECT_THAT(Take(Load8BitBMPScaled("8", 8, 1), 8), ElementsAre(0, 0, 1, 1, 2, 2, 3, 3));
    EXPECT_EQ(LoadBMP32Scaled("24", -2, -2), nullptr);
}

TEST_F(Pictures, ADamagedBmpGivesNull) {
    const Blob good = EncodeBmp24(Picture(4, 4));
    const auto sized = [&](int w, int h) { return Blob(good).SetU32(18, w).SetU32(22, h); };
    const Blob cases[] = {sized(0, 4),
                          sized(4, -4),
                          sized(4, 5),
                          sized(INT_MAX, INT_MAX),
                          sized(65536, 65536),
                          Blob(good).SetU32(28, 32),
                          Blob("BM"),
                          Blob(good.begin(), good.end() - 1),
                          Blob(good).SetU32(0, 0)};
    for (const Blob& file : cases) {
        WriteBlob("bad", file);
        EXPECT_EQ(Load(LoadBMP32, "bad").width, 0) << &file - cases;
    }
}

TEST_F(Pictures, SavedFramesLoadAgain) {
    const Picture picture = Masked(Noise(8, 3, 1), 0xF8F8F8);
    std::vector<uint16_t> words;
    for (const pixel_t pixel : picture.pixels)
        words.push_back(To16(pixel));
    ASSERT_TRUE(SaveBMP32(NextScreenshotName("a"), picture.data(), 8, 3));
    ASSERT_TRUE(SaveBMP16(NextScreenshotName("far too long"), words.data(), 8, 3));
    EXPECT_EQ(Load(LoadBMP32, "a0000000.BMP"), picture);
    EXPECT_EQ(ReadBlob("far too1.BMP"),
              EncodeBmp24(picture).SetU32(34, 72).SetU32(38, 2835).SetU32(42, 2835));

    EXPECT_FALSE(SaveBMP32("odd", picture.data(), 6, 3));
    EXPECT_TRUE(ReadBlob("odd").empty());
    EXPECT_FALSE(SaveBMP32("/dev/full", picture.data(), 8, 3));
}

TEST_F(Pictures, JpegsLoadInColourOrGreyFromStoredMembersOnly) {
    Picture picture(33, 32, Rgb(200, 40, 40));
    std::fill_n(&picture.at(0, 16), 33 * 16, Rgb(20, 60, 220));
    const Blob colour = EncodeJpeg(picture);
    UseArchive(EncodeArchive({{"packed", colour, true},
                              {"colour", colour},
                              {"grey", EncodeJpeg(picture, 92, JpegColours::kGrey)}}));
    WriteBlob("loose", colour);

    const Picture loaded = Load(LoadJPG, "colour");
    ASSERT_EQ(loaded.width, 33);
    EXPECT_NEAR(Red(loaded.at(32, 0)), 200, 3);
    EXPECT_NEAR(Blue(loaded.at(0, 31)), 220, 3);
    EXPECT_EQ(Load(LoadJPG, "loose"), loaded);
    EXPECT_EQ(Load(LoadJPG, "grey").at(32, 0), Grey(88)); // 0.299 x 200 + 0.701 x 40
    EXPECT_EQ(Load(LoadJPG, "packed").width, 0);
}

TEST_F(Pictures, AnOpenMemberStillDecodesOnceAnotherArchiveIsNamed) {
    UseArchive(EncodeArchive({{"old", EncodeJpeg(Picture(8, 8, Rgb(0, 200, 0)))}}));
    File member("old");
    UseArchive(EncodeArchive({{"new", Blob("new")}}));
    int width, height;
    const std::vector<pixel_t> pixels = Take(LoadJPGFromStream(member, &width, &height), 64);
    ASSERT_EQ(pixels.size(), 64U);
    EXPECT_NEAR(Green(pixels[63]), 200, 3);
    EXPECT_TRUE(member.Close());
    EXPECT_TRUE(File("new"));
    EXPECT_FALSE(File("old"));
}

TEST_F(Pictures, ADamagedJpegGivesNullAndLeaksNothing) {
    const Blob good = EncodeJpeg(Noise(32, 32, 1));
    const Blob frame_marker{0xFF, 0xC0};
    const size_t sizes = std::ranges::search(good, frame_marker).begin() - good.begin() + 5;
    const Blob ends_badly = Blob(good.begin(), good.end() - 2).U8(0xFF).U8(0xD8);
    for (const Blob& file :
         {Blob("text"), Blob(), Blob(good).SetU32(sizes, 0xF0F0F0F0), ends_badly}) {
        WriteBlob("bad", file);
        EXPECT_EQ(Load(LoadJPG, "bad").width, 0);
    }
}

} // namespace
