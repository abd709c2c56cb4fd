/*
 * Hides one data file at a time, loads the program and checks how far the printed steps got, what
 * was reported and whether loading succeeded. The later tests look at single rules of loading, and
 * the last one runs the loops from a script and compares the heap before and after. The sound host
 * must be renewed after each unload, and be gone before the heap is counted.
 */
#include "tests/3d/console.h"
#include "tests/app/magazine.h"

using testing::HasSubstr;

// AddressSanitizer's own count.
extern "C" size_t __sanitizer_get_current_allocated_bytes();

namespace {

using Startup = Magazine;

// The engine's own lines come in between.
std::vector<std::string> Among(const std::string& output, const std::vector<std::string>& wanted) {
    // Matches keep the output's order and repeats, so a step printed twice or out of turn fails
    // the comparison too.
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (std::ranges::count(wanted, line)) found.push_back(line);
    return found;
}

TEST_F(Startup, EachStepTellsOfItselfUntilOneFails) {
    const std::vector<std::string> progress{"+ screen pages allocated",
                                            "+ clock loaded",
                                            "+ Re3V initialized",
                                            "+ background bitmaps loaded",
                                            "+ MMX detected",
                                            "+ config loaded",
                                            "+ sfx loaded",
                                            "+ loading 3d"};
    const char* bad_effect = "'- error loading sfx! (samples have to be 8-bit mono wav)'";
    // `lines` counts the progress lines printed before the failure: vorn.cfg has 5, since the MMX
    // line lies between the bitmaps and the config. A null report means that loading succeeds
    // without the file.
    const struct {
        const char* missing;
        int lines;
        const char* report; // the last
        size_t reports = 1;
    } cases[] = {
        {"_clkfont.bmp", 1, "'- error loading clock-font!'"},
        {"lens.bmp", 2, "'- can't init re3v!'"},
        {"_help2.jpg", 3, "'- bitmaps not loaded!'"},
        {"vorn.cfg", 5, "'- config not loaded!'"},
        {"a.wav", 6, bad_effect},
        {"p.wav", 6, bad_effect},
        {"b.wav", 6, bad_effect},
        {"verdana.TTF", 7, "can't load font 'verdana'", 2},
        {"vornspac.p3d", 8, "'- Error loading p3d!'"},
        {"vornspac.pkf", 8, "'- Error loading pkf!'"},
        {"a.eku", 8, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        std::filesystem::rename(c.missing, "hidden");
        const std::string output = Printed([&] { EXPECT_EQ(LoadMagazine(), !c.report); });
        EXPECT_EQ(Among(output, progress),
                  std::vector(progress.begin(), progress.begin() + c.lines));
        const std::vector<std::string> reports = TakeReports();
        EXPECT_EQ(reports.size(), c.reports);
        // EXPECT_EQ does not stop the test, and back() of an empty vector is undefined.
        if (c.report && !reports.empty()) {
            EXPECT_THAT(reports.back(), HasSubstr(c.report));
        }
        std::filesystem::rename("hidden", c.missing);
        Unload();
        sound.emplace();
    }
}

TEST_F(Startup, AnEffectThatIsRefusedIsNamedWithItsFault) {
    // The little-endian word covers two fields: 2 bytes a sample frame at offset 32, and 16 bits a
    // sample at 34.
    WriteBlob("p.wav", Blob(ReadBlob("p.wav")).SetU32(32, 0x00100002)); // 16 bits
    EXPECT_FALSE(LoadMagazine());
    EXPECT_THAT(TakeReports(),
                testing::ElementsAre("VoRN EXCEPTION: '- error loading sfx! (samples "
                                     "have to be 8-bit mono wav) p.wav: 16-bit PCM, "
                                     "1 channel'\n"));
}

TEST_F(Startup, EffectsThatAreOffNeedNoFiles) {
    std::filesystem::remove("p.wav");
    sfx_enabled = false;
    Load();
}

TEST_F(Startup, FreeAllLeavesOnlyTheClocksDigitsAndTheArchive) {
    UseArchive(EncodeArchive({{"a.eku", ReadBlob("a.eku"), true}}));
    std::filesystem::remove("a.eku");
    int hour = 0, minute = 0;
    GetTime(&hour, &minute); // the C library keeps the time zone
    // Counted once the archive is set, so that its bytes are not taken for something the loops
    // left.
    const size_t before = __sanitizer_get_current_allocated_bytes();

    Load();
    shell.script = {Press(Key::kEnter), Press(Key::kDown), Press(Key::kX), Press(Key::kOther),
                    Press(Key::kOther)};
    MenuLoop();
    Outro();
    EXPECT_TRUE(shell.EndedOnCue());
    StopMusic();
    // The sound host, and the script and records that the shell keeps, use the heap as well, so
    // they go before the second count.
    sound.reset();
    FreeAll();
    shell = {};
    EXPECT_EQ(__sanitizer_get_current_allocated_bytes() - before,
              10 * sizeof(pixel_t) * kDigitSide * kDigitSide);
}

} // namespace
