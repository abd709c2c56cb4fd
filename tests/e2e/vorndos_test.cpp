// The real vorndos.exe in DOSBox, worked with keys.
#include <sstream>

#include "app/screens.h"
#include "tests/e2e/dosbox.h"
#include "tests/e2e/reading.h"
#include "tests/e2e/recording.h"

namespace {

namespace fs = std::filesystem;
using testing::AssertionResult;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

constexpr const char* kNoVbe2 = "- VESA 2.0 not supported\a\n";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class VornDos : public Reading {
protected:
    VornDos() { fs::copy(VORN_DOS_DIR "/dos/vorndos.exe", "VORNDOS.EXE"); }

    void Run(const std::vector<std::string>& lines, Machine machine = {}) {
        box.emplace(desktop, std::move(machine));
        box->Run(lines);
    }

    // The sound setup screen, white on blue, is up.
    AssertionResult ShowsSetup() {
        const auto blue = [](pixel_t p) { return (p & 0xFFFFFF) == 0x0000AA; };
        bool shown = Eventually([&] {
            const Picture screen = desktop.Screenshot({}, _W, 400);
            return std::ranges::count_if(screen.pixels, blue) > _W * 400 / 2;
        });
        return AssertionResult(shown) << "no setup screen";
    }

    // Leaves by the flight, which one key fades and a second ends.
    void FlyOut(int run) {
        ASSERT_TRUE(Flies());
        desktop.Press("space");
        desktop.Press("space");
        ASSERT_EQ(box->ExitCode(run), 0);
    }

    std::optional<DosBox> box;
};

TEST_F(VornDos, FromTheConsoleToTheFarewell) {
    Run({"VORNDOS"});
    ASSERT_NO_FATAL_FAILURE(Browse());
    desktop.Press("Escape");
    ASSERT_NO_FATAL_FAILURE(FlyOut(1));
    EXPECT_THAT(Lines(box->Printed(1)),
                ElementsAre("+ sounddevice: Sound Blaster",
                            "+ Sound Blaster 16, port=220 IRQ=7 DMA=5", "+ welcome to VoRN!",
                            StartsWith("+ stack free: "), "+ vesa-version: 2.0",
                            "+ VESA-engine initialized", "+ screen pages allocated",
                            "+ clock loaded", "+ Re3V initialized", "+ background bitmaps loaded",
                            "! no MMX", "+ config loaded", "+ sfx loaded", "+ loading 3d",
                            "+ switching to video-mode", "- trying vesa-mode 640x480 32BPP",
                            "+ stackheap closed. (emulated)", "+ thanks for reading VoRN!"));
}

// Sixteen bits in stereo on an SB16, and eight bits on the cards before it.
TEST_F(VornDos, MusicAndEffectsAreHeard) {
    UseTones();
    for (const char* card : {"sb16", "sbpro2", "sb2"}) {
        SCOPED_TRACE(card);
        Run({"VORNDOS"}, {.card = card});
        Recording sound(DosBox::kSoundFile, DosBox::kSoundRate);
        ASSERT_TRUE(Shows(MenuScreen(0)));
        ASSERT_NO_FATAL_FAILURE(Listen(sound));
        desktop.Press("Escape");
        ASSERT_NO_FATAL_FAILURE(FlyOut(1));
        fs::remove(DosBox::kSoundFile);
    }
}

// Also in raw memory, without XMS or EMS, where the program's own DPMI host hands it out.
TEST_F(VornDos, ABankedScreenShowsTheSamePictures) {
    Run({"VORNDOS"}, {.video = "vesa_nolfb", .memory_managers = false});
    ASSERT_TRUE(Shows(MenuScreen(0)));
    ASSERT_TRUE(Leads("Return", PageScreen(0, 0, 0)));
    ASSERT_TRUE(Leads("Right", PageScreen(0, 0, 1)));
    desktop.Press("x");
    ASSERT_NO_FATAL_FAILURE(FlyOut(1));
    EXPECT_THAT(box->Printed(1), HasSubstr("- trying vesa-mode 640x480 32BPP\n+ stackheap"));
}

TEST_F(VornDos, WithoutVbe2ItSaysSoAndEnds) {
    const std::pair<const char*, std::string> cases[] = {
        {"vesa_oldvbe", "+ vesa-version: 1.2\n" + std::string(kNoVbe2)}, {"vgaonly", kNoVbe2}};
    for (const auto& [video, ending] : cases) {
        SCOPED_TRACE(video);
        Run({"VORNDOS"}, {.video = video});
        ASSERT_EQ(box->ExitCode(1), 1);
        const std::string printed = box->Printed(1);
        EXPECT_EQ(printed.substr(printed.find('\n', printed.find("+ stack free: ")) + 1), ending);
        EXPECT_TRUE(box->Closes());
    }
}

TEST_F(VornDos, WithTooLittleMemoryItSaysSoAndEnds) {
    Run({"VORNDOS"}, {.megabytes = 8});
    ASSERT_EQ(box->ExitCode(1), 1);
    EXPECT_EQ(box->Printed(1), "- not enough memory: VoRN needs 10 MB\n");
}

// The sound kit's own way out gives the machine back in order too.
TEST_F(VornDos, AMissingModuleIsASoundError) {
    UseTones();
    fs::rename("vorn.xm", "VORN.BAK");
    Run({"VORNDOS", "copy VORN.BAK VORN.XM", "VORNDOS"});
    ASSERT_EQ(box->ExitCode(1), 255);
    Recording sound(DosBox::kSoundFile, DosBox::kSoundRate);
    ASSERT_TRUE(Shows(MenuScreen(0)));
    ASSERT_TRUE(sound.Plays({kMusicTone}));
    desktop.Press("Escape");
    ASSERT_NO_FATAL_FAILURE(FlyOut(3));
}

// Cancelled, the setup screen ends the program; accepted, it starts the device chosen.
TEST_F(VornDos, WithoutACardTheSetupScreenAsks) {
    Run({"VORNDOS", "VORNDOS"}, {.card = "none"});
    ASSERT_TRUE(ShowsSetup());
    desktop.Press("Escape");
    ASSERT_EQ(box->ExitCode(1), 0);
    EXPECT_EQ(box->Printed(1), "- Error on Initsound!\a\n");
    ASSERT_TRUE(ShowsSetup());
    desktop.Press("Return");
    ASSERT_TRUE(Shows(MenuScreen(0)));
    desktop.Press("Escape");
    ASSERT_NO_FATAL_FAILURE(FlyOut(2));
    EXPECT_THAT(box->Printed(2), StartsWith("+ sounddevice: No Sound\n"));
}

// DOS would read the keyboard for a picture named so, and a serial port for an effect. A name
// from the root is not taken either, though it leads into the magazine's own folder. DOS drops the
// blanks inside a name, so "C ON.WAV" is CON too, and its drivers have names of their own: what
// the name opens is asked, and a device is no file.
TEST_F(VornDos, ADeviceOrAPathNamedByTheMagazineIsNotFound) {
    const auto not_found = [](const std::string& picture) {
        return "*** EKU Exception: 'Image: file '" + picture + "' not found!'\n\a\n";
    };
    const std::string no_sfx =
        "VoRN EXCEPTION: '- error loading sfx! (samples have to be 8-bit mono wav)'\n\a\n";
    WriteBlob("BADGE.BMP", ReadFromMagazine("badge.bmp"));
    const struct {
        std::string article; // or else what vorn.cfg holds in place of a word
        std::pair<std::string, std::string> config;
        int exit_code;
        std::string ending;
    } cases[] = {
        {"<image con.jpg>", {}, 1, not_found("con.jpg")},
        {"<image \\BADGE.BMP>", {}, 1, not_found("\\BADGE.BMP")},
        {"<image MSCD001.BMP>", {}, 1, not_found("MSCD001.BMP")},
        {"<font EMMXXXX0>A", {}, 1, "TTF ERROR: Could not load font.\n\a\n"},
        {"", {"article.wav", "com1.wav"}, 1, no_sfx},
        {"", {"article.wav", "C ON.WAV"}, 1, no_sfx},
        // The sound kit's own line goes to the screen.
        {"", {"vorn.xm", "N UL.XM"}, 255, "- trying vesa-mode 640x480 32BPP\n"},
    };
    std::vector<std::string> lines;
    for (int n = 1; n <= std::ssize(cases); ++n) {
        const std::string name = "CASE" + std::to_string(n);
        if (!cases[n - 1].article.empty()) {
            WriteBlob(name, Blob(cases[n - 1].article));
            lines.push_back("copy " + name + " WELCOME.EKU");
        } else {
            ReplaceInConfig(cases[n - 1].config.first, cases[n - 1].config.second);
            fs::rename("vorn.cfg", name);
            lines.push_back("copy " + name + " VORN.CFG");
        }
        lines.push_back("VORNDOS");
    }
    Run(lines);
    for (int n = 1; n <= std::ssize(cases); ++n) {
        const auto& [article, config, exit_code, ending] = cases[n - 1];
        SCOPED_TRACE(article + config.second);
        if (!article.empty()) {
            ASSERT_TRUE(Shows(MenuScreen(0)));
            desktop.Press("Return");
        }
        ASSERT_EQ(box->ExitCode(2 * n), exit_code);
        EXPECT_THAT(box->Printed(2 * n), EndsWith(ending));
    }
}

// Each fatal error and Ctrl-C give DOS back in order: the next run has its screen and its sound.
TEST_F(VornDos, AfterAFatalErrorTheNextRunWorks) {
    UseTones();
    fs::copy("vorn.dat", "VORN.BAK");
    RemoveFromMagazine("_help2.jpg");
    WriteBlob("welcome.eku", Blob("<bogus>"));
    Run({"VORNDOS", "copy VORN.BAK VORN.DAT", "VORNDOS", "del WELCOME.EKU", "VORNDOS", "VORNDOS"});
    ASSERT_EQ(box->ExitCode(1), 1);
    EXPECT_THAT(box->Printed(1), EndsWith("VoRN EXCEPTION: '- bitmaps not loaded!'\n\a\n"));
    ASSERT_TRUE(Shows(MenuScreen(0)));
    desktop.Press("Return");
    ASSERT_EQ(box->ExitCode(3), 1);
    EXPECT_THAT(box->Printed(3), EndsWith("*** EKU Exception: 'unknown tag 'bogus'!'\n\a\n"));
    ASSERT_TRUE(Shows(MenuScreen(0)));
    desktop.Press("c", "Control_L");
    ASSERT_EQ(box->ExitCode(5), 1);
    EXPECT_THAT(box->Printed(5), EndsWith("^C\n"));
    Recording sound(DosBox::kSoundFile, DosBox::kSoundRate);
    ASSERT_TRUE(Shows(MenuScreen(0)));
    ASSERT_TRUE(sound.Plays({kMusicTone}));
    ASSERT_TRUE(Leads("Return", PageScreen(0, 0, 0)));
    desktop.Press("x");
    ASSERT_NO_FATAL_FAILURE(FlyOut(6));
}

// Line 5, the card's usual one, shares its vector with the general-protection fault.
TEST_F(VornDos, AProcessorFaultEndsWithItsNameAndGivesTheMachineBack) {
    UseTones();
    fs::copy(VORN_DOS_DIR "/tests/e2e/dos/faults.exe", "FAULTS.EXE");
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0 (divide error)"},          {"3", "3 (breakpoint)"},
        {"16", "16 (x87 floating point)"},  {"19", "19 (SIMD floating point)"},
        {"IRQ", "13 (general protection)"}, // inside the card's interrupt
        {"END", "6 (invalid opcode)"},      // inside the clean-up
    };
    std::vector<std::string> lines;
    for (const auto& [argument, name] : cases)
        lines.push_back(std::string("FAULTS ") + argument);
    lines.push_back("VORNDOS");
    Run(lines, {.card_irq = 5});
    for (int n = 1; n <= std::ssize(cases); ++n) {
        SCOPED_TRACE(lines[n - 1]);
        ASSERT_EQ(box->ExitCode(n), 1);
        const std::vector<std::string> printed = Lines(box->Printed(n));
        ASSERT_FALSE(printed.empty());
        EXPECT_THAT(printed.back(),
                    StartsWith(Format("- processor fault %s at ", cases[n - 1].second).c_str()));
        EXPECT_THAT(printed.back(), EndsWith("\a"));
        EXPECT_EQ(std::ranges::count_if(printed,
                                        [](const std::string& line) {
                                            return line.find("processor fault") !=
                                                   std::string::npos;
                                        }),
                  1);
    }
    Recording sound(DosBox::kSoundFile, DosBox::kSoundRate);
    ASSERT_TRUE(Shows(MenuScreen(0)));
    ASSERT_TRUE(sound.Plays({kMusicTone}));
    ASSERT_TRUE(Leads("Return", PageScreen(0, 0, 0)));
    desktop.Press("x");
    ASSERT_NO_FATAL_FAILURE(FlyOut(std::ssize(lines)));
}

} // namespace
