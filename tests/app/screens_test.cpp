/*
 * Draws single parts of the screens into pictures in memory and compares exact pixels, and also
 * checks the configuration, the loading of pictures and the crossfade. Many tests start with
 * Configure(), which packs a text as vorn.cfg, loads it into the global configs and sets up the
 * menu. The lookups and drawing calls then work from those globals, so Configure() has to come
 * before them. The crossfade tests set the global mmx themselves to choose the path.
 */
#include "app/screens.h"

#include <fstream>

#include "app/area.h"
#include "app/clock.h"
#include "app/menu.h"
#include "app/xfade.h"
#include "qzlib/base/packfile.h"
#include "qzlib/base/picture.h"
#include "qzlib/base/scoped.h"
#include "qzlib/base/simd.h"
#include "tests/support/fonts.h"
#include "tests/support/short_memory/short_memory.h"

using testing::ElementsAre;

namespace {

class Screens : public WithFonts {
protected:
    // A failed ASSERT_TRUE returns from here, not from the test, which then runs on without a
    // menu.
    static void Configure(const std::string& text) {
        UseArchive(EncodeArchive({{"vorn.cfg", Blob(text)}}));
        ASSERT_TRUE(LoadConfig());
        InitMenu(nullptr);
    }

    Picture frame{_W, _H};
};

TEST_F(Screens, ConfigurationReadsAlikeFromArchiveAndDisk) {
    EXPECT_FALSE(LoadConfig());
    // Five entries: a line break may stand between the fields of one, and the first of two `!music
    // main` lines wins. Spaces inside and after a text are kept, but the carriage return is not.
    // The overlong key must not spill into the name after it, and the text of 200 letters is cut
    // to 63.
    const std::string text = "Topic\tone \t First  topic  \r\n"
                             "!MUSIC\nmain a.xm\n"
                             "!music main b.xm\n\n" +
                             std::string(200, 'k') + " n " + std::string(200, 't') +
                             "\n!sound back b.wav";
    // The second round adds a loose vorn.cfg beside the archive's, with the same text, and must
    // give the same result.
    for (const bool loose : {false, true}) {
        if (loose) WriteBlob("vorn.cfg", Blob(text));
        Configure(text);
        EXPECT_EQ(n_configs, 5);
        EXPECT_EQ(configs[0].text.view(), "First  topic  ");
        EXPECT_EQ(configs[3].name.view(), "n");
        EXPECT_EQ(configs[3].text.view(), std::string(63, 't'));
        EXPECT_EQ(music_file.view(), "a.xm");
        EXPECT_EQ(sfxfile_back.view(), "b.wav");
        EXPECT_TRUE(sfxfile_page.empty());
    }
}

TEST_F(Screens, TopicsAndArticlesAreFoundByNumber) {
    // The entries are numbered 0 to 3 in the order of the text, and case is ignored. So the second
    // topic is entry 2, and the second article of `a` is entry 3, although the first stands before
    // its topic.
    Configure("a 1.eku x\ntopic a A\nTOPIC b B\nA 2.eku y\n");
    EXPECT_EQ(n_topics, 2);
    EXPECT_EQ(MenuIndex(1), 2);
    EXPECT_EQ(CountArticles("a"), 2);
    EXPECT_EQ(ArticleIndex(1, "a"), 3);
    // A failed lookup returns 0, which is also a valid entry, so the report is what tells the two
    // apart.
    EXPECT_EQ(MenuIndex(2), 0);
    EXPECT_EQ(ArticleIndex(0, "b"), 0);
    EXPECT_THAT(TakeReports(), ElementsAre("VoRN EXCEPTION: 'menu-index not found!'\n",
                                           "VoRN EXCEPTION: 'Topic index not found!'\n"));
}

TEST_F(Screens, TheMenuBoxFitsItsTopics) {
    Configure("topic a I\ntopic b I\ntopic c I\ntopic d The widest\ntopic e I");
    // The widest title is neither the first nor the chosen one, so the box must have measured them
    // all. Half its width is half that title plus a margin of 20, and its edges reach 2 pixels
    // further on both sides.
    const int half = TextWidth("The widest") / 2 + 20;
    frame = Picture(_W, _H, 0x646464);
    DrawMenu(frame.data(), 2);
    EXPECT_EQ(FindInk(frame, 0x646464), (Ink{320 - half - 2, 183, 320 + half + 2, 297}));

    const int x = 320 - half;
    // The backdrop is 100 in each channel, and the box tints it to 60, 70, 80. The bar behind the
    // chosen topic, rows 233 to 246, is twice that. Doubling the whole pixel is sound because no
    // channel reaches 128, so nothing carries into the next.
    const pixel_t glass = Rgb(60, 70, 80);
    EXPECT_THAT(
        (std::array{frame.at(x, 232), frame.at(x, 233), frame.at(x, 246), frame.at(x, 247)}),
        ElementsAre(glass, 2 * glass, 2 * glass, glass));
    // In order: top, left, right and bottom edge. The first two are lighter than the backdrop's
    // 100, the others darker, which makes the box look raised.
    EXPECT_THAT(
        (std::array{frame.at(x, 184), frame.at(x - 1, 200), frame.at(320 + half, 200),
                    frame.at(x, 295)}),
        ElementsAre(Rgb(120, 130, 130), Rgb(130, 140, 150), Rgb(80, 80, 70), Rgb(70, 70, 60)));
}

TEST_F(Screens, ContentOfAnySizeIsClipped) {
    std::string text;
    // 70 topics are more than the 64 the menu keeps, and 63 wide letters run past the screen's
    // edges. The last topic kept is the chosen one.
    for (int i = 0; i < 70; ++i)
        text += "topic t " + std::string(63, 'W') + "\n";
    Configure(text);
    EXPECT_EQ(n_topics, 64);
    DrawMenu(frame.data(), 63);

    // One picture is larger than the screen and one far narrower, and the others are not written,
    // so LoadBackgrounds() reports failure. What did load is still drawn: 0x50 = 80 in row 19 and
    // 0x80 = 128 from row 420, with the tinted text area between.
    WriteBlob("_full.jpg", EncodeBmp24(Picture(700, 500, 0x505050)));
    WriteBlob("_help2.jpg", EncodeJpeg(Picture(8, 200, 0x808080)));
    EXPECT_FALSE(LoadBackgrounds());
    DrawArticleBackground(frame.data());
    FreeBackgrounds();
    EXPECT_THAT(
        (std::array{frame.at(639, 19), frame.at(639, 20), frame.at(0, 419), frame.at(0, 420)}),
        ElementsAre(Grey(80), Grey(50), Grey(98), Grey(128)));

    // Each pixel is 200, 200, 40, and each call reaches one of them, its limits clipped to the
    // picture. Mixing averages: (200 + 21) / 2 = 110, 120 and 50. Brightening stops at 255: 200 +
    // 60 gives 255. Darkening stops at 0: 40 - 50 gives 0.
    Picture three(3, 1, 0xFFC8C828);
    MixArea(three.data(), 3, 1, INT_MIN, INT_MIN, 1, INT_MAX, 21, 40, 60);
    BrightArea(three.data(), 3, 1, 1, 0, 2, 1, 50, 60, 70);
    DarkArea(three.data(), 3, 1, 2, 0, INT_MAX, 1, 30, 30, 50);
    EXPECT_THAT(three.pixels, ElementsAre(Rgb(110, 120, 50), Rgb(250, 255, 110), Rgb(170, 170, 0)));
}

TEST_F(Screens, APictureOfEitherKindLoadsWhateverItsNameAndARefusedOneSaysWhy) {
    WriteBlob("bmp.jpg", EncodeBmp8(Picture(2, 1, 7)));
    WriteBlob("jpeg.bmp", EncodeJpeg(Picture(2, 1, Grey(200))));
    // Offset 30 of a BMP is its compression field, where 1 means 8-bit RLE. The plain pixels are
    // then read as runs and end too soon.
    WriteBlob("rle.jpg", Blob(EncodeBmp8(Picture(2, 1, 7))).SetU32(30, 1));
    WriteBlob("text.jpg", Blob("text"));
    // A refused picture comes back with null pixels, told here as width 0.
    const auto load = [](const char* name) {
        const bitmap_t bmp = LoadBitmap32(name);
        StackheapFree(bmp.pixels);
        return bmp.pixels ? bmp.width : 0;
    };
    EXPECT_EQ(load("bmp.jpg"), 2);
    EXPECT_EQ(load("jpeg.bmp"), 2);
    EXPECT_EQ(load("rle.jpg"), 0);
    EXPECT_STREQ(PictureRefusal(), "RLE data of BMP cut short");
    EXPECT_EQ(load("text.jpg"), 0);
    EXPECT_STREQ(PictureRefusal(), "Not a JPEG file: starts with 0x74 0x65");
    // A missing file has no reason to give, and the message left by text.jpg must be gone.
    EXPECT_EQ(load("missing.jpg"), 0);
    EXPECT_STREQ(PictureRefusal(), "");
}

// Only a BMP is read whole: a JPEG that finds no memory for all its bytes at once still loads, in
// pieces. A member is read whole for either kind, so without memory for it the size is the reason.
TEST_F(Screens, APictureThatFindsNoMemoryForItsBytesSaysSoUnlessItNeedsNone) {
    const Blob jpeg = EncodeJpeg(Picture(16, 8, Grey(200)));
    const Blob bmp = EncodeBmp24(Picture(4, 2));
    WriteBlob("p.jpg", jpeg);
    WriteBlob("p.bmp", bmp);
    UseArchive(EncodeArchive({{"m.jpg", jpeg}}));
    // A member is asked for with one byte more than its size, so jpeg.size() + 1 is the block to
    // refuse for m.jpg, while the loose files ask for their bare size.
    const struct {
        const char* name;
        size_t refused;
        int width;
        std::string refusal;
    } cases[] = {
        {"p.jpg", jpeg.size(), 16, ""},
        {"p.bmp", bmp.size(), 0, Format("out of memory for %zu bytes", bmp.size()).c_str()},
        {"m.jpg", jpeg.size() + 1, 0,
         Format("out of memory for %zu bytes", jpeg.size() + 1).c_str()},
    };
    for (const auto& [name, refused, width, refusal] : cases) {
        // Scoped puts the old value back at the end of each round, so a refusal does not reach the
        // next case.
        const Scoped refuse(refused_block_size, refused);
        const bitmap_t loaded = LoadBitmap32(name);
        StackheapFree(loaded.pixels);
        EXPECT_EQ(loaded.width, width) << name;
        EXPECT_EQ(PictureRefusal(), refusal) << name;
    }
}

TEST_F(Screens, TheArticleListShowsTheNeighbours) {
    // A title is split at its first tilde: the left part stands at the left, the rest, further
    // tildes included, ends at the right. Article 2 is chosen, so 1 and 3 are listed around it and
    // 0 and 4 are not.
    Configure("t 0 Zero\nt 1 One~1~st\nt 2 Two~2nd\nt 3 Three\nt 4 Four");
    Picture expected = frame;
    // The expected labels go through the same font calls into a copy of the frame, so the
    // comparison tests places and weights, not the shapes of letters.
    InitFont(expected.data(), _W, _H);
    const auto label = [](const char* text, bool bold, int x, int y) {
        // The font is set before TextWidth() measures, as bold text has its own width and a
        // right-hand label starts at its end less that width.
        SetFont("verdana", bold, false);
        Gotoxy(x > 0 ? x : -x - TextWidth(text), y); // a negative x is where the text ends
        Write(text);
    };
    label("One", false, 180, 440), label("1~st", false, -470, 440);
    label("Two", true, 180, 455), label("2nd", true, -470, 455);
    label("Three", false, 180, 470);
    label("Two", false, 60, 13), label("2nd", false, -370, 13), label("3/7", false, 580, 13);

    DrawPageCounter(frame.data(), 3, 7);
    DrawArticleList(frame.data(), 2, "T");
    EXPECT_TRUE(frame == expected);
}

TEST_F(Screens, TheClockShowsFourDigitsCutFromItsStrip) {
    EXPECT_FALSE(LoadClockFont());
    // A digit is 23 / 10 = 2 columns wide and 3 columns are left over. Each column holds the
    // character of its digit, so the row drawn below can be read as text.
    Picture strip(23, 1);
    for (int x = 0; x < 23; ++x)
        strip.at(x, 0) = '0' + x / 2;
    WriteBlob("_clkfont.bmp", EncodeBmp24(strip));
    ASSERT_TRUE(LoadClockFont());

    const auto now = [] {
        const time_t seconds = time(nullptr);
        char t[5];
        strftime(t, sizeof t, "%H%M", localtime(&seconds));
        // The digits start at 1, 4, 8 and 11, with a wider gap between hours and minutes. The
        // second column of the last would be at 12, past the row's end, and must be cut off.
        return std::string{' ', t[0], t[0], ' ', t[1], t[1], ' ', ' ', t[2], t[2], ' ', t[3]};
    };
    Picture row(12, 1, ' ');
    // The time is taken before and after the drawing, since the minute may change in between.
    const std::string before = now();
    DrawClock(row.data(), 12, 1, 1, 0);
    EXPECT_THAT(std::string(row.pixels.begin(), row.pixels.end()), testing::AnyOf(before, now()));
}

// Each channel, with o the old value, n the new one and L the level:
//     without `mmx`: max(0, o - L) + max(0, n - (256 - L)), the top bytes added;
//     with `mmx`: sat(sat(o - L) + sat(n - (255 - L))), the top byte as a fourth channel.
TEST_F(Screens, EachPathOfTheCrossfadeWorksEachChannelAlone) {
    const Picture old_page = Noise(64, 4, 7), new_page = Noise(64, 4, 8);
    const auto channel = [](pixel_t old, pixel_t now, int shift, int level) {
        const int o = old >> shift & 0xFF, n = now >> shift & 0xFF;
        // On the plain path the top byte ignores the level and wraps at 256, so it cannot share
        // the sum below.
        if (shift == 24 && !mmx) return static_cast<pixel_t>((o + n) & 0xFF) << shift;
        const int sum = std::max(0, o - level) + std::max(0, n - ((mmx ? 255 : 256) - level));
        return static_cast<pixel_t>(std::min(sum, 255)) << shift;
    };
    for (const bool path : {false, true}) {
        mmx = path;
        for (int level = 0; level < 256; ++level) {
            Picture blend = new_page;
            Crossfade(blend.data(), old_page.data(), level, 64 * 4);
            for (size_t i = 0; i < blend.pixels.size(); ++i) {
                pixel_t expected = 0;
                for (const int shift : {0, 8, 16, 24})
                    expected |= channel(old_page.pixels[i], new_page.pixels[i], shift, level);
                ASSERT_EQ(blend.pixels[i], expected) << path << " " << level << " " << i;
            }
        }
    }
}

// Whether the processor has this feature, as the system found when it started.
bool CpuHasFlag(const std::string& flag) {
    std::ifstream info("/proc/cpuinfo");
    // The spaces around the flag make it match as a whole word, so `mmx` is not found in `mmxext`;
    // the one added to the line lets the last flag match too. The first line of flags decides, and
    // without one the answer is false.
    for (std::string line; std::getline(info, line);)
        if (line.starts_with("flags")) return (line + " ").find(" " + flag + " ") != line.npos;
    return false;
}

TEST_F(Screens, TheCrossfadesTwoPathsDifferByOne) {
    // At level 60 the plain path gives red 255 - 60 = 0xC3, green 255 - 196 = 0x3B and blue (100 -
    // 60) + (200 - 196) = 0x2C. The other path takes off 195 instead of 196, hence 0x3C and 0x2D.
    // Levels outside 0 to 255 act as the nearest end.
    const struct {
        int level;
        pixel_t plain, simd;
    } cases[] = {{-9, 0xFF0064, 0xFF0064},  {0, 0xFF0064, 0xFF0064},   {60, 0xC33B2C, 0xC33C2D},
                 {128, 0x7F7F48, 0x7F8049}, {255, 0x00FEC7, 0x00FFC8}, {256, 0x00FEC7, 0x00FFC8}};
    for (const auto& [level, plain, simd] : cases) {
        for (const bool path : {false, true}) {
            mmx = path;
            // An MMX register holds two pixels of 32 bits, so two are enough to fill one.
            const pixel_t old_page[] = {0xFF0064, 0xFF0064};
            pixel_t new_page[] = {0x00FFC8, 0x00FFC8};
            Crossfade(new_page, old_page, level, 2);
            EXPECT_THAT(new_page, testing::Each(path ? simd : plain)) << level << " " << path;
        }
    }
    const bool has_mmx = CpuHasFlag("mmx");
    // DetectMMX() also stores its answer in mmx, replacing the path that the loop above left
    // there.
    EXPECT_EQ(DetectMMX(), has_mmx);
    EXPECT_EQ(mmx, has_mmx);
    EXPECT_EQ(InstructionPointer(), reinterpret_cast<const void*>(&InstructionPointer));
}

} // namespace
