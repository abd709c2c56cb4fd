// The real vorndos.exe in DOSBox, worked with keys.
#include <sstream>

#include "app/screens.h"
#include "sample/authoring/modelling.h"
#include "tests/e2e/dosbox.h"
#include "tests/e2e/reading.h"
#include "tests/e2e/recording.h"

namespace {

namespace fs = std::filesystem;
using testing::AssertionResult;
using testing::Contains;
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

// The n-th line: the probe, which writes what it finds of the machine to FOUNDn.TXT, and then waits
// for a key. With forty_columns it first sets the 40-column text mode.
std::string Probe(int n, bool forty_columns = false) {
    return "PROBE FOUND" + std::to_string(n) + ".TXT" + (forty_columns ? " 40" : "");
}

// The flight: the camera rests before a wall that fills the screen, in this texture.
void WriteWall(const char* texture) {
    constexpr float kEnd = 1e6; // of the scene's time, which a key ends
    SceneBuilder scene;
    const int wall =
        scene.Add(Sheet({-1000, 1000, 100}, {2000, 0, 0}, {0, -2000, 0}, {.texture = texture}));
    scene.Animate(wall, {{0, {}}, {kEnd, {}}});
    scene.Save("vornspac.p3d");
    SavePath("vornspac.pkf", {{0, {}}, {kEnd, {}}}, {{0, {0, 0, 100}}, {kEnd, {0, 0, 100}}});
}

class VornDos : public Reading {
protected:
    VornDos() {
        fs::copy(VORN_DOS_DIR "/dos/vorndos.exe", "VORNDOS.EXE");
        fs::copy(VORN_DOS_DIR "/tests/e2e/dos/probe.com", "PROBE.COM");
    }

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

    // What the probe of the n-th line found, once it has taken the key that it waits for: the
    // keyboard must still reach DOS.
    std::vector<std::string> Probed(int n) {
        const std::string file = "FOUND" + std::to_string(n) + ".TXT";
        std::string found;
        const bool waits = Eventually([&] {
            found = TextOf(file);
            return found.ends_with("waiting for a key\r\n");
        });
        EXPECT_TRUE(waits) << "no findings in " << file;
        desktop.Press("k");
        EXPECT_EQ(box->ExitCode(n), 0);
        EXPECT_EQ(box->Printed(n), "key 256B\n") << "scan code 25h, and the letter";
        std::erase(found, '\r');
        return Lines(found);
    }

    std::optional<DosBox> box;
};

// The machine is left as it was found, in 40 columns too: the probe finds it so after the run.
TEST_F(VornDos, FromTheConsoleToTheFarewell) {
    Run({Probe(1, true), "VORNDOS", Probe(3)});
    const std::vector<std::string> before = Probed(1);
    EXPECT_THAT(before, Contains("mode 01, 40 columns"));
    EXPECT_THAT(before, Contains("timer 18.2 Hz"));
    EXPECT_THAT(before, Contains(StartsWith("card's vector 0F ")));
    EXPECT_THAT(before, Contains(EndsWith(" KB free")));
    ASSERT_NO_FATAL_FAILURE(Browse());
    desktop.Press("Escape");
    ASSERT_NO_FATAL_FAILURE(FlyOut(2));
    EXPECT_EQ(Probed(3), before);
    EXPECT_THAT(Lines(box->Printed(2)),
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

// Also in raw memory, without XMS or EMS, where the program's own DPMI host hands it out and
// turns A20 on, and off again at the end.
TEST_F(VornDos, ABankedScreenShowsTheSamePictures) {
    Run({Probe(1), "VORNDOS", Probe(3)}, {.video = "vesa_nolfb", .memory_managers = false});
    const std::vector<std::string> before = Probed(1);
    EXPECT_THAT(before, Contains("mode 03, 80 columns"));
    EXPECT_THAT(before, Contains("xms none"));
    EXPECT_THAT(before, Contains("a20 off, port 92h gate 0"));
    ASSERT_TRUE(Shows(MenuScreen(0)));
    ASSERT_TRUE(Leads("Return", PageScreen(0, 0, 0)));
    ASSERT_TRUE(Leads("Right", PageScreen(0, 0, 1)));
    desktop.Press("x");
    ASSERT_NO_FATAL_FAILURE(FlyOut(2));
    EXPECT_THAT(box->Printed(2), HasSubstr("- trying vesa-mode 640x480 32BPP\n+ stackheap"));
    EXPECT_EQ(Probed(3), before);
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

// What the libraries write on the console while the screen shows graphics is read on the text
// screen at the end, in order, and a report that asks for a key does not wait over graphics.
TEST_F(VornDos, LinesWrittenOverGraphicsAreReadOnTheTextScreen) {
    fs::copy(VORN_DOS_DIR "/tests/e2e/dos/console/console.exe", "CONSOLE.EXE");
    Run({"CONSOLE", "CONSOLE SCREEN"});
    ASSERT_EQ(box->ExitCode(1), 0);
    EXPECT_EQ(box->Printed(1), "") << "its standard output went to the screen";
    ASSERT_EQ(box->ExitCode(2), 0);
    std::vector<std::string> rows = {"TRI-Exception: [Wrong number of vertexes in QzDrawPoly!]",
                                     "FATAL! error freeing re3v!", "a message on standard error",
                                     "- the last line, in two parts"};
    rows.resize(25);
    EXPECT_EQ(Lines(box->Printed(2)), rows);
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
// the name opens is asked, and a device is no file. The sound kit's reason goes to standard error,
// which DOS shows on the screen. A scene names its textures by 16 bytes, blanks and all: "N UL"
// is NUL, no file, and the archive's N UL.bmp is drawn in the flight.
TEST_F(VornDos, ADeviceOrAPathNamedByTheMagazineIsNotFound) {
    fs::copy(VORN_DOS_DIR "/tests/e2e/dos/console/console.exe", "CONSOLE.EXE");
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
        std::string screen = {}; // the line left on the screen, if it is read
    } cases[] = {
        {"<image con.jpg>", {}, 1, not_found("con.jpg")},
        {"<image \\BADGE.BMP>", {}, 1, not_found("\\BADGE.BMP")},
        {"<image MSCD001.BMP>", {}, 1, not_found("MSCD001.BMP")},
        {"<font EMMXXXX0>A", {}, 1, "TTF ERROR: Could not load font.\n\a\n"},
        {"", {"article.wav", "com1.wav"}, 1, no_sfx},
        {"", {"article.wav", "C ON.WAV"}, 1, no_sfx},
        {"",
         {"vorn.xm", "N UL.XM"},
         255,
         "- trying vesa-mode 640x480 32BPP\n",
         "Sound Error: Unable to open the file"},
    };
    std::vector<std::string> lines;
    std::vector<int> runs; // the line of each case's VORNDOS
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
        runs.push_back(std::ssize(lines));
        if (!cases[n - 1].screen.empty()) lines.push_back("CONSOLE SCREEN");
    }
    constexpr pixel_t kWall = 0x28C878;
    AddToMagazine({"N UL.bmp", EncodeBmp24(Picture(8, 8, kWall))});
    WriteWall("N UL");
    lines.insert(lines.end(), {"del VORN.CFG", "VORNDOS"});
    Run(lines);
    for (int n = 0; n < std::ssize(cases); ++n) {
        const auto& [article, config, exit_code, ending, screen] = cases[n];
        SCOPED_TRACE(article + config.second);
        if (!article.empty()) {
            ASSERT_TRUE(Shows(MenuScreen(0)));
            desktop.Press("Return");
        }
        ASSERT_EQ(box->ExitCode(runs[n]), exit_code);
        EXPECT_THAT(box->Printed(runs[n]), EndsWith(ending));
        if (screen.empty()) continue;
        ASSERT_EQ(box->ExitCode(runs[n] + 1), 0);
        std::vector<std::string> rows = {screen};
        rows.resize(25);
        EXPECT_EQ(Lines(box->Printed(runs[n] + 1)), rows);
    }
    ASSERT_TRUE(Shows(MenuScreen(0)));
    desktop.Press("Escape");
    const bool drawn = Eventually([&] {
        const Picture now = Look();
        return std::ranges::count_if(
                   now.pixels, [](pixel_t p) { return (p & kChannelMask) == kWall; }) > _W * _H / 2;
    });
    EXPECT_TRUE(drawn) << "no wall in N UL.bmp's colour";
    desktop.Press("space");
    desktop.Press("space");
    EXPECT_EQ(box->ExitCode(std::ssize(lines)), 0);
}

// DOS has far less memory than a picture may ask for, and a 32-bit size_t would wrap a row of more
// than 4 GB. Each picture says what stops it.
TEST_F(VornDos, APictureThatCannotBeShownSaysWhy) {
    Blob jpeg = ReadFromMagazine("_help1.jpg");
    const uint8_t kStartOfFrame[] = {0xFF, 0xC0};
    const auto frame = std::ranges::search(jpeg, kStartOfFrame).begin();
    ASSERT_NE(frame, jpeg.end());
    // Length, precision, then the height and the width, high byte first: 4096 rows of 8192.
    std::ranges::copy(Blob{0x10, 0x00, 0x20, 0x00}, frame + 5);
    WriteBlob("BIG.JPG", jpeg);
    constexpr uint32_t kWidth = (1U << 30) + 1; // 4 GB and 4 bytes a row at 32 bits
    WriteBlob("WIDE.BMP", EncodeBmp24(Picture(1, 1)).SetU32(18, kWidth).SetU32(28, 32));
    // A BMP is read whole, and 20 MB do not fit into a machine of 16.
    WriteBlob("LARGE.BMP", EncodeBmp24(Picture(4096, 1700)));
    WriteBlob("welcome.eku", Blob("<image BIG.JPG>"));
    WriteBlob("WIDE.EKU", Blob("<image WIDE.BMP>"));
    WriteBlob("LARGE.EKU", Blob("<image LARGE.BMP>"));
    Run({"VORNDOS", "copy WIDE.EKU WELCOME.EKU", "VORNDOS", "copy LARGE.EKU WELCOME.EKU",
         "VORNDOS"});
    const std::pair<int, const char*> cases[] = {
        {1, "'BIG.JPG': out of memory for 134217728 bytes"},
        {3, "'WIDE.BMP': BMP file shorter than its pixels"},
        {5, "'LARGE.BMP': out of memory for 20889654 bytes"}, // 54 + 3 x 4096 x 1700
    };
    for (const auto& [run, reason] : cases) {
        ASSERT_TRUE(Shows(MenuScreen(0)));
        desktop.Press("Return");
        ASSERT_EQ(box->ExitCode(run), 1);
        EXPECT_THAT(box->Printed(run),
                    EndsWith(Format("*** EKU Exception: 'Image: file %s!'\n\a\n", reason).c_str()));
    }
}

// Each fatal error and Ctrl-C give DOS back in order: the probe finds the machine as it was, and
// the next run has its screen and its sound. In raw memory, with the card on the second controller.
TEST_F(VornDos, AfterAFatalErrorTheNextRunWorks) {
    UseTones();
    fs::copy("vorn.dat", "VORN.BAK");
    RemoveFromMagazine("_help2.jpg");
    WriteBlob("welcome.eku", Blob("<bogus>"));
    Run({Probe(1, true), "VORNDOS", Probe(3), "copy VORN.BAK VORN.DAT", "VORNDOS", Probe(6),
         "del WELCOME.EKU", "VORNDOS", Probe(9), "VORNDOS"},
        {.card_irq = 10, .memory_managers = false});
    const std::vector<std::string> before = Probed(1);
    EXPECT_THAT(before, Contains(StartsWith("card's vector 72 ")));
    EXPECT_THAT(before, Contains("a20 off, port 92h gate 0"));
    ASSERT_EQ(box->ExitCode(2), 1);
    EXPECT_THAT(box->Printed(2), EndsWith("VoRN EXCEPTION: '- bitmaps not loaded!'\n\a\n"));
    EXPECT_EQ(Probed(3), before);
    ASSERT_TRUE(Shows(MenuScreen(0)));
    desktop.Press("Return");
    ASSERT_EQ(box->ExitCode(5), 1);
    EXPECT_THAT(box->Printed(5), EndsWith("*** EKU Exception: 'unknown tag 'bogus'!'\n\a\n"));
    EXPECT_EQ(Probed(6), before);
    ASSERT_TRUE(Shows(MenuScreen(0)));
    desktop.Press("c", "Control_L");
    ASSERT_EQ(box->ExitCode(8), 1);
    EXPECT_THAT(box->Printed(8), EndsWith("^C\n"));
    EXPECT_EQ(Probed(9), before);
    Recording sound(DosBox::kSoundFile, DosBox::kSoundRate);
    ASSERT_TRUE(Shows(MenuScreen(0)));
    ASSERT_TRUE(sound.Plays({kMusicTone}));
    ASSERT_TRUE(Leads("Return", PageScreen(0, 0, 0)));
    desktop.Press("x");
    ASSERT_NO_FATAL_FAILURE(FlyOut(10));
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
    // The probe before them all, and after each.
    std::vector<std::string> lines{Probe(1, true)};
    for (const auto& [argument, name] : cases) {
        lines.push_back(std::string("FAULTS ") + argument);
        lines.push_back(Probe(std::ssize(lines) + 1));
    }
    lines.push_back("VORNDOS");
    Run(lines, {.card_irq = 5});
    const std::vector<std::string> before = Probed(1);
    EXPECT_THAT(before, Contains(StartsWith("card's vector 0D ")));
    for (int fault = 0; fault < std::ssize(cases); ++fault) {
        const int n = 2 + 2 * fault;
        SCOPED_TRACE(lines[n - 1]);
        ASSERT_EQ(box->ExitCode(n), 1);
        const std::vector<std::string> printed = Lines(box->Printed(n));
        ASSERT_FALSE(printed.empty());
        EXPECT_THAT(printed.back(),
                    StartsWith(Format("- processor fault %s at ", cases[fault].second).c_str()));
        EXPECT_THAT(printed.back(), EndsWith("\a"));
        EXPECT_EQ(std::ranges::count_if(printed,
                                        [](const std::string& line) {
                                            return line.find("processor fault") !=
                                                   std::string::npos;
                                        }),
                  1);
        EXPECT_EQ(Probed(n + 1), before);
    }
    Recording sound(DosBox::kSoundFile, DosBox::kSoundRate);
    ASSERT_TRUE(Shows(MenuScreen(0)));
    ASSERT_TRUE(sound.Plays({kMusicTone}));
    ASSERT_TRUE(Leads("Return", PageScreen(0, 0, 0)));
    desktop.Press("x");
    ASSERT_NO_FATAL_FAILURE(FlyOut(std::ssize(lines)));
}

} // namespace
