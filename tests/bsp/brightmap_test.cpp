/*
 * Checks the table of lightened and darkened colours that CreateBrightmap makes from a palette
 * file. Each test writes palette.lmp to the scratch folder, calls CreateBrightmap, then looks up
 * colours with Brightened or reads the reports. The table is a global, so the fixture clears it
 * after each test.
 */
#include "qzlib/bsp/brightmap.h"

#include <cfenv>

#include "qzlib/base/packfile.h"
#include "tests/bsp/test_map.h"
#include "tests/support/support.h"

using testing::ElementsAre;

namespace {

class Brightmap : public InScratchFolder {
protected:
    ~Brightmap() override { brightmap = {}; }
};

TEST_F(Brightmap, LevelsBrightenThePaletteBy193HundredthsEach) {
    const Blob& palette = GetTestMap().palette;
    WriteBlob("palette.lmp", palette);
    ASSERT_TRUE(CreateBrightmap("palette.lmp"));
    for (int colour = 0; colour < kPaletteColours; ++colour) {
        const pixel_t own =
            Rgb(palette[3 * colour], palette[3 * colour + 1], palette[3 * colour + 2]);
        ASSERT_EQ(Brightened(195, colour), own) << colour;
        // Level 0 adds 195 * 1.93 = 376.35, which lifts even black past 255.
        ASSERT_EQ(Brightened(0, colour), Rgb(255, 255, 255)) << colour;
    }

    // Level 255 takes 115.8 away; level 95 adds exactly 193.
    Palette greys;
    for (int i = 0; i < 256; ++i)
        greys[i] = Grey(i);
    WriteBlob("palette.lmp", EncodePalette(greys));
    // Fractions are dropped and channels held to 0..255: level 196 turns 3 - 1.93 = 1.07 into 1,
    // and 1 - 1.93 into 0.
    const struct {
        int level, colour, channel;
    } cases[] = {{255, 116, 0}, {255, 117, 1}, {255, 255, 139}, {95, 0, 193}, {95, 62, 255},
                 {194, 0, 1},   {196, 1, 0},   {196, 2, 0},     {196, 3, 1}};
    // The programs draw in a mode that rounds down.
    for (const int mode : {FE_TONEAREST, FE_DOWNWARD}) {
        std::fesetround(mode);
        ASSERT_TRUE(CreateBrightmap("palette.lmp"));
        std::fesetround(FE_TONEAREST);
        for (const auto& [level, colour, channel] : cases)
            EXPECT_EQ(Brightened(level, colour), Grey(channel)) << level << " " << colour;
    }
}

TEST_F(Brightmap, AMissingOrShortPaletteIsReported) {
    // A palette is 256 colours of 3 bytes, 768 in all, so 767 is one short.
    for (const Blob& file : {Blob(), Blob(std::string(767, 'p'))}) {
        WriteBlob("palette.lmp", file);
        if (file.empty()) std::filesystem::remove("palette.lmp");
        EXPECT_FALSE(CreateBrightmap("palette.lmp"));
        EXPECT_THAT(TakeReports(), ElementsAre("EXCEPTION:\n  [Error creating brightmap! "
                                               "Pal-file not found.]  sorry..."));
    }
}

} // namespace
