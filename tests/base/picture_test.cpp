/*
 * Loads BMP and JPEG files through every loader and compares the pixels with pictures made here or
 * with those another converter read from the same fixtures. Files go into a scratch folder or an
 * archive, a loader returns a raw buffer, and a helper copies it into a picture and frees it.
 * Broken files must give null and leave their reason to be read from PictureRefusal. The same path
 * is tried with single allocations refused, and with JPEGs of too many scans.
 */
#include <functional>
#include <numeric>
#include <sstream>

#include "qzlib/base/bmp.h"
#include "qzlib/base/jpeg.h"
#include "qzlib/base/scoped.h"
#include "tests/support/short_memory/short_memory.h"
#include "tests/support/support.h"

using testing::ElementsAre;

namespace {

using Pictures = InScratchFolder;

std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(VORN_PICTURE_FIXTURES) / name;
}

// Owns the loader's buffer, so it is freed once copied, and widens 8-bit and 16-bit pixels so that
// all loaders compare alike. A null gives an empty vector, which the test of refused memory relies
// on.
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
    // Whatever the loader put in width and height is dropped with a null, so tests can take a
    // width of 0 for a refusal.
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
    // Rows are padded to four bytes. Widths 1 to 6 need 1, 2, 3, 0, 1 and 2 bytes at 24 bits, and
    // 3, 2, 1, 0, 3 and 2 at 8 bits, so each padding occurs.
    for (int width = 1; width <= 6; ++width) {
        const Picture picture = Masked(Noise(width, 3, width), kChannelMask);
        UseArchive(EncodeArchive({{"24", EncodeBmp24(picture), true}, {"8", EncodeBmp8(picture)}}));
        EXPECT_EQ(Load(LoadBMP, "24"), picture);
        EXPECT_EQ(Load(Load8BitRaw, "8"), Masked(picture, 0xFF));
        // The factor puts the same five bits in all three channels, in the upper five of green's
        // six. A grey of 200 gives 25, and 25 x 2113 = 0xCE59.
        EXPECT_EQ(Load(Load8BitBMPAs16, "8").at(0, 2),
                  Blue(picture.at(0, 2)) / 8 * (2048U + 64 + 1));
    }
}

TEST_F(Pictures, OnlyTheCheckingLoaderTakesTheOtherDepth) {
    WriteBlob("24", EncodeBmp24(Picture(40, 40, 0x030201)));
    WriteBlob("8", EncodeBmp8(Picture(4, 4, 9)));
    int w, h, pixel_bytes;
    // The four values are the bytes of the first pixel, lowest first. Callers have to look at
    // pixel_bytes to know which kind of buffer they hold.
    EXPECT_THAT(Take(Load8BitBMP("24", &w, &h, &pixel_bytes), 4), ElementsAre(1, 2, 3, 0));
    EXPECT_EQ(pixel_bytes, 4);
    EXPECT_THAT(Take(Load8BitBMP("8", &w, &h, &pixel_bytes), 2), ElementsAre(9, 9));
    EXPECT_EQ(pixel_bytes, 1);
    EXPECT_EQ(Load8BitBMPScaled("24", 2, 2), nullptr);
    EXPECT_STREQ(PictureRefusal(), "BMP has no palette");
    EXPECT_EQ(Load(LoadBMP32, "8"), Picture(4, 4, Grey(9)));
}

TEST_F(Pictures, ScaledLoadsTakeTheNearestPixel) {
    Picture picture(4, 2);
    std::iota(picture.pixels.begin(), picture.pixels.end(), 0);
    WriteBlob("24", EncodeBmp24(picture));
    WriteBlob("8", EncodeBmp8(picture));
    // The source column is x * 4 / 2 and the row y * 2 / 3, both rounded down. Rows 0, 0 and 1 are
    // taken, hence 0 2, 0 2, 4 6.
    EXPECT_THAT(Take(LoadBMP32Scaled("24", 2, 3), 6), ElementsAre(0, 2, 0, 2, 4, 6));
    EXPECT_THAT(Take(Load8BitBMPScaled("8", 8, 1), 8), ElementsAre(0, 0, 1, 1, 2, 2, 3, 3));
    // The product of the two sizes is a harmless-looking 4, so each has to be checked by itself.
    EXPECT_EQ(LoadBMP32Scaled("24", -2, -2), nullptr);
}

// The pixels that ImageMagick reads from a fixture: its PPM beside it.
Picture ConverterPixels(const std::string& name) {
    const Blob ppm = ReadBlob(Fixture(name + ".ppm"));
    std::istringstream header(std::string(ppm.begin(), ppm.end()));
    std::string magic;
    Picture picture;
    int maximum = 0;
    header >> magic >> picture.width >> picture.height >> maximum;
    picture.pixels.resize(picture.width * picture.height);
    // Just one blank parts the header from the pixels. The stream stops at it after the maximum,
    // so the first red byte is one further on.
    const uint8_t* rgb = &ppm[static_cast<size_t>(header.tellg()) + 1];
    for (pixel_t& pixel : picture.pixels) {
        pixel = Rgb(rgb[0], rgb[1], rgb[2]);
        rgb += 3;
    }
    return picture;
}

TEST_F(Pictures, BmpsOfEveryKindLoadAsAnImageEditorShowsThem) {
    // `palette` says whether the checking loader should give one byte a pixel, and so whether the
    // 16-bit loader is tried on the file as well.
    const struct {
        const char* name;
        bool palette;
    } cases[] = {{"bmp3_24", false}, {"os2_24", false}, {"v5_profile", false}, {"v4", false},
                 {"topdown", false}, {"rgb565", false}, {"rgb555", false},     {"argb32", false},
                 {"pal4", true},     {"os2pal4", true}, {"bilevel1", true},    {"pal8", true},
                 {"pal8_17", true},  {"rle8", true},    {"grey8", true},       {"rle4", true}};
    for (const auto& [name, palette] : cases) {
        WriteBlob("p", ReadBlob(Fixture(std::string(name) + ".bmp")));
        const Picture expected = ConverterPixels(name);
        EXPECT_EQ(Load(LoadBMP32, "p"), expected) << name;

        int w, h, pixel_bytes;
        uint8_t* pixels = Load8BitBMP("p", &w, &h, &pixel_bytes);
        StackheapFree(pixels);
        EXPECT_EQ(pixel_bytes, palette ? 1 : 4) << name;
        if (!palette) continue;
        Picture as16 = expected;
        for (pixel_t& pixel : as16.pixels)
            pixel = To16(pixel);
        EXPECT_EQ(Load(Load8BitBMPAs16, "p"), as16) << name;
    }
}

TEST_F(Pictures, ABmpThatCannotBeShownIsRefusedWithItsReason) {
    const Blob good = EncodeBmp24(Picture(4, 4));
    const auto sized = [&](int w, int h) { return Blob(good).SetU32(18, w).SetU32(22, h); };
    // The order of the first two calls matters: the word at 28 also covers the low half of the
    // compression at 30, and written second it would turn the 3 back into 0.
    const Blob masks = Blob(good).SetU32(28, 16).SetU32(30, 3).SetU32(54, 0xF00).SetU32(58, 0xF0);
    // Four rows of four pixels, RLE8.
    const Blob palette = EncodeBmp8(Picture(4, 4));
    // Keeps the file header, the info header and the palette, 14 + 40 + 256 x 4 = 1078 bytes,
    // marks the pixels as RLE8 and puts `data` in their place.
    const auto rle = [&](std::initializer_list<uint8_t> data) {
        return Blob(palette.begin(), palette.begin() + 1078).SetU32(30, 1).Append(Blob(data));
    };
    // Several rows aim at the arithmetic: 65536 x 65536 is 2^32, which is 0 in 32 bits, and
    // INT_MIN has no positive counterpart in an int. Packed rows can be far shorter than the
    // picture, so the huge RLE file is refused for its size and not for its length.
    const struct {
        const char* what;
        Blob file;
        const char* reason;
    } cases[] = {
        {"no signature", Blob(good).SetU32(0, 0), "not a BMP file"},
        {"only the signature", Blob("BM"), "BMP file shorter than its pixels"},
        {"one byte short", Blob(good.begin(), good.end() - 1), "BMP file shorter than its pixels"},
        {"a row more than it holds", sized(4, 5), "BMP file shorter than its pixels"},
        {"the largest width and height", sized(INT_MAX, INT_MAX),
         "BMP file shorter than its pixels"},
        {"65536 x 65536", sized(65536, 65536), "BMP file shorter than its pixels"},
        {"a data offset past the end", Blob(good).SetU32(10, 1000),
         "BMP file shorter than its pixels"},
        {"no width", sized(0, 4), "BMP width or height out of range"},
        {"a height of INT_MIN", sized(4, INT_MIN), "BMP width or height out of range"},
        {"an unknown header size", Blob(good).SetU32(14, 64), "BMP header of an unknown size"},
        {"2 bits a pixel", Blob(good).SetU32(28, 2), "BMP bit count not supported"},
        {"JPEG inside", Blob(good).SetU32(30, 4), "BMP compression not supported"},
        {"bit fields of 24 bits", Blob(good).SetU32(30, 3), "BMP compression not supported"},
        {"RLE4 on 8 bits", Blob(palette).SetU32(30, 2), "BMP compression not supported"},
        {"4-4-4 masks", masks, "BMP colour masks other than 5-5-5, 5-6-5 or 8-8-8 not supported"},
        {"top-down RLE", rle({0, 1}).SetU32(22, -4), "top-down RLE BMP not valid"},
        {"RLE of 100000 x 100000", rle({0, 1}).SetU32(18, 100'000).SetU32(22, 100'000),
         "BMP width or height out of range"},
        {"RLE without an end", rle({4, 1, 0, 0}), "RLE data of BMP cut short"},
        {"an end inside a literal", rle({0, 4, 1, 2}), "RLE data of BMP cut short"},
        {"an end inside a move", rle({0, 2, 0, 9, 0}), "RLE data of BMP cut short"},
    };
    int w, h;
    for (const auto& [what, file, reason] : cases) {
        WriteBlob("bad", file);
        EXPECT_EQ(Load(LoadBMP32, "bad").width, 0) << what;
        EXPECT_STREQ(PictureRefusal(), reason) << what;
    }
    EXPECT_EQ(Load(LoadBMP32, "missing").width, 0);
    // A missing file has no reason of its own, and the one left by the last bad file must be gone.
    EXPECT_STREQ(PictureRefusal(), "");

    // Encoders let runs fill a row's padding too: what leaves the picture is dropped.
    WriteBlob("spills", rle({6, 1, 0, 0, 0, 5, 2, 3, 4, 5, 6, 0, 0, 0,
                             0, 2, 3, 0, 9, 7, 0, 2, 0, 9, 3, 8, 0, 1}));
    // The bottom row comes last. The run of six 1s keeps four and the literal 2 to 6 loses its 6.
    // The move by 3 leaves room for one of the nine 7s, and the move up by 9 leaves the picture,
    // so the 8s vanish.
    EXPECT_THAT(Take(Load8BitRaw("spills", &w, &h), 16),
                ElementsAre(0, 0, 0, 0, 0, 0, 0, 7, 2, 3, 4, 5, 1, 1, 1, 1));
}

// A sound file whose pixels, or whose bytes, find no memory says so, with the size of the block
// that it asked for: a loose file's bytes, a stored member's with a zero behind them, a packed
// member's stream and its unpacked bytes with 128 spare, or an open file's record.
TEST_F(Pictures, APictureThatFindsNoMemoryIsRefusedWithItsSize) {
    const Blob pal8 = ReadBlob(Fixture("pal8.bmp"));
    const Blob base420 = ReadBlob(Fixture("base420.jpg"));
    WriteBlob("p.bmp", pal8);
    WriteBlob("p.jpg", base420);
    const Blob archive =
        EncodeArchive({{"s.bmp", pal8}, {"z.bmp", pal8, true}, {"s.jpg", base420}});
    UseArchive(archive);
    Reader directory(archive);
    // The word at 8 leads to the directory. Past one entry of 80 bytes stands z.bmp, whose packed
    // length is at 8 within its entry.
    const size_t packed = directory.Seek(directory.Seek(8).U32() + 80 + 8).U32();
    const Picture bmp = Load(LoadBMP32, "p.bmp");
    const Picture jpeg = Load(LoadJPG, "p.jpg");
    ASSERT_GT(bmp.width, 0);
    ASSERT_GT(jpeg.width, 0);
    const int bmp_pixels = bmp.width * bmp.height;
    const auto loads_bmp = [bmp](const char* name) {
        return [=] { return Load(LoadBMP32, name) == bmp; };
    };
    const auto loads_jpeg = [](const char* name) {
        return [=] { return Load(LoadJPG, name).width > 0; };
    };
    // The size alone picks the allocation that fails, so `bytes` has to be exactly what that step
    // asks for: 4 x 14 for the 7 x 2 picture, for example.
    const struct {
        const char* what;
        std::function<bool()> loads;
        size_t bytes;
    } cases[] = {
        {"BMP", loads_bmp("p.bmp"), 4U * bmp_pixels},
        {"BMP as indices", [] { return Load(Load8BitRaw, "p.bmp").width > 0; }, 1U * bmp_pixels},
        {"BMP resampled", [] { return !Take(LoadBMP32Scaled("p.bmp", 7, 2), 14).empty(); }, 4 * 14},
        {"JPEG", loads_jpeg("p.jpg"), 4U * jpeg.width * jpeg.height},
        {"loose BMP's bytes", loads_bmp("p.bmp"), pal8.size()},
        {"stored BMP member", loads_bmp("s.bmp"), pal8.size() + 1},
        {"packed BMP member's stream", loads_bmp("z.bmp"), packed},
        {"packed BMP member unpacked", loads_bmp("z.bmp"), pal8.size() + 128},
        {"stored JPEG member", loads_jpeg("s.jpg"), base420.size() + 1},
        {"loose JPEG's record", loads_jpeg("p.jpg"), sizeof(pFILE)},
    };
    for (const auto& [what, loads, bytes] : cases) {
        SCOPED_TRACE(what);
        {
            // Holds for this block only. The same load must then work outside it, which shows that
            // the failure left nothing behind, and the old reason must be cleared.
            const Scoped refuse(refused_block_size, bytes);
            EXPECT_FALSE(loads());
            EXPECT_STREQ(PictureRefusal(), Format("out of memory for %zu bytes", bytes).c_str());
        }
        EXPECT_TRUE(loads());
        EXPECT_STREQ(PictureRefusal(), "");
    }
}

TEST_F(Pictures, SavedFramesLoadAgain) {
    // With only the upper five bits of each channel in use, going to 16 bits and back loses
    // nothing, so the 16-bit file can be compared exactly.
    const Picture picture = Masked(Noise(8, 3, 1), 0xF8F8F8);
    std::vector<uint16_t> words;
    for (const pixel_t pixel : picture.pixels)
        words.push_back(To16(pixel));
    ASSERT_TRUE(SaveBMP32(NextScreenshotName("a"), picture.data(), 8, 3));
    ASSERT_TRUE(SaveBMP16(NextScreenshotName("far too long"), words.data(), 8, 3));
    EXPECT_EQ(Load(LoadBMP32, "a0000000.BMP"), picture);
    // The name is cut so that it fits eight characters with its number, and the number has gone on
    // from 0 to 1. The three words are the size of the pixels, 8 x 3 x 3 = 72 bytes, and 2835
    // pixels a metre each way.
    EXPECT_EQ(ReadBlob("far too1.BMP"),
              EncodeBmp24(picture).SetU32(34, 72).SetU32(38, 2835).SetU32(42, 2835));

    // Six pixels make a row of 18 bytes, which is not a multiple of four. The save is refused and
    // no pixels are left in a file.
    EXPECT_FALSE(SaveBMP32("odd", picture.data(), 6, 3));
    EXPECT_TRUE(ReadBlob("odd").empty());
    // /dev/full opens but fails the writes as a full disk does, so this checks that a failed write
    // reaches the return value.
    EXPECT_FALSE(SaveBMP32("/dev/full", picture.data(), 8, 3));
}

TEST_F(Pictures, JpegsLoadInColourOrGreyFromStoredMembersOnly) {
    // Red above and blue below. A width of 33 leaves the last column in a block that is mostly
    // outside the picture, and column 32 is read below to check it.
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
    // The same JPEG loads when stored but not when packed: the decoder gets no unpacked copy of a
    // packed member.
    EXPECT_EQ(Load(LoadJPG, "packed").width, 0);
}

TEST_F(Pictures, JpegsOfEveryModeLoadAsTheConverterSeesThem) {
    for (const char* name : {"base420", "progressive444", "grey", "restart422"}) {
        WriteBlob("p.jpg", ReadBlob(Fixture(std::string(name) + ".jpg")));
        const Picture loaded = Load(LoadJPG, "p.jpg");
        const Picture expected = ConverterPixels(name);
        // These must stop the test, since the loop below indexes the loaded pixels by the expected
        // count.
        ASSERT_EQ(loaded.width, expected.width) << name;
        ASSERT_EQ(loaded.height, expected.height) << name;
        int most = 0; // the two decoders may round their transforms apart
        for (size_t i = 0; i < expected.pixels.size(); ++i)
            for (const auto channel : {Red, Green, Blue})
                most = std::max(most,
                                std::abs(channel(loaded.pixels[i]) - channel(expected.pixels[i])));
        EXPECT_LE(most, 2) << name;
    }
    WriteBlob("cmyk.jpg", ReadBlob(Fixture("cmyk.jpg")));
    EXPECT_EQ(Load(LoadJPG, "cmyk.jpg").width, 0);
    EXPECT_STREQ(PictureRefusal(), "Unsupported color conversion request");
}

// Looks at the byte behind its argument, so it must be given a reference into the data itself and
// not the last byte of it.
bool StartsScan(const uint8_t& byte) { return byte == 0xFF && (&byte)[1] == 0xDA; }

// The last scan of the progressive fixture: its header and its data.
Blob LastScan() {
    const Blob file = ReadBlob(Fixture("progressive444.jpg"));
    // Searches backwards, starting one byte before the last. base() points just past the byte that
    // was found, so one step back gives the 0xFF of the marker.
    const auto last = std::find_if(file.rbegin() + 1, file.rend(), StartsScan).base() - 1;
    return {last, file.end() - 2};
}

// The progressive fixture with its last scan repeated until it has `scans`, and then `tail`.
Blob RepeatLastScan(int scans, const Blob& tail) {
    const Blob file = ReadBlob(Fixture("progressive444.jpg"));
    Blob many(file.begin(), file.end() - 2); // without its end marker
    // Counting starts from the scans that the fixture already has, so `scans` is the total and not
    // the number added.
    for (auto i = std::count_if(file.begin(), file.end() - 1, StartsScan); i < scans; ++i)
        many.Append(LastScan());
    return many.Append(tail);
}

TEST_F(Pictures, AJpegOfEndlessScansIsRefusedBeforeItsDataAreDecoded) {
    const Blob end{0xFF, 0xD9};
    WriteBlob("100.jpg", RepeatLastScan(100, end));
    EXPECT_EQ(Load(LoadJPG, "100.jpg").width, 17);

    // The 101st scan's header is taken, and then nothing more: a bad marker follows it.
    const Blob scan = LastScan();
    // The length in bytes 2 and 3 counts itself but not the two marker bytes before it, hence the
    // 2 added.
    Blob header(scan.begin(), scan.begin() + 2 + (scan[2] << 8 | scan[3]));
    // A length of 0 cannot be right, as it counts its own two bytes. A decoder that read on past
    // the limit would name that fault instead of the number of scans.
    WriteBlob("101.jpg", RepeatLastScan(100, header.U8(0xFF).U8(0xDA).U16(0)));
    WriteBlob("5000.jpg", RepeatLastScan(5000, end));
    for (const char* name : {"101.jpg", "5000.jpg"}) {
        EXPECT_EQ(Load(LoadJPG, name).width, 0);
        EXPECT_STREQ(PictureRefusal(), "progressive JPEG of more than 100 scans") << name;
    }
}

TEST_F(Pictures, AnOpenMemberStillDecodesOnceAnotherArchiveIsNamed) {
    UseArchive(EncodeArchive({{"old", EncodeJpeg(Picture(8, 8, Rgb(0, 200, 0)))}}));
    File member("old");
    UseArchive(EncodeArchive({{"new", Blob("new")}}));
    int width, height;
    // The member was opened from the first archive and is decoded after the second took its place,
    // so an open file must not depend on the current archive.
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
    // Past the marker, its length and the precision, 2 + 2 + 1 bytes, stand the height and the
    // width. One word sets both to 0xF0F0, or 61680, far more than the data can fill.
    const size_t sizes = std::ranges::search(good, frame_marker).begin() - good.begin() + 5;
    // The end marker becomes a second start marker, so the fault lies behind the picture's data
    // and not in its header.
    const Blob ends_badly = Blob(good.begin(), good.end() - 2).U8(0xFF).U8(0xD8);
    for (const Blob& file :
         {Blob("text"), Blob(), Blob(good).SetU32(sizes, 0xF0F0F0F0), ends_badly}) {
        WriteBlob("bad", file);
        EXPECT_EQ(Load(LoadJPG, "bad").width, 0);
        EXPECT_STRNE(PictureRefusal(), "");
    }
}

} // namespace
