// The real vornwin.exe under Wine, worked with keys and clicks.
#include <ranges>

#include "tests/e2e/reading.h"
#include "tests/e2e/recording.h"
#include "tests/e2e/wine.h"

namespace {

namespace fs = std::filesystem;
using testing::AssertionResult;
using testing::UnorderedElementsAre;

// Store writes the program's settings under this key, and the setup test asks the registry for it
// to see what the program itself has saved.
constexpr const char* kKey = "HKEY_LOCAL_MACHINE\\Software\\VoRN\\VoRN";
constexpr const char* kSetup = "VoRN Config";
// Opens compares a control's text as a whole, so the line breaks have to match as well.
constexpr const char* kInUse =
    "Sounddevice in use.\nClick OK to retry or CANCEL to start\nwithout sound.";

// The defaults give a silent 32-bit window, so a test names just the fields in which it differs,
// as in Store({.sound = true}).
struct Settings {
    int bpp = 32;
    bool windowed = true;
    bool sound = false;
};

// The texts of the controls for which this holds.
std::vector<std::string> Those(const TopWindow& window, auto holds) {
    std::vector<std::string> texts;
    // std::invoke lets the caller pass a plain member, such as &Control::checked, or a callable,
    // such as its negation by std::not_fn.
    for (const Control& control : window.controls)
        if (std::invoke(holds, control)) texts.push_back(control.text);
    return texts;
}

// The fixture works on one window at a time. Opens leaves what it found in `window`, and Click,
// IsDrawn and Says act on that copy, so each of them needs a successful Opens before it. Settings,
// faults and files have to be in place before Start.
class VornWin : public Reading {
protected:
    explicit VornWin(int desktop_depth = 24) : Reading(desktop_depth) {
        fs::copy(VORN_WIN_DIR "/win/vornwin.exe", ".");
    }

    // As if they had been chosen, and the dialog switched off.
    void Store(Settings settings) {
        // The numbers go out in hexadecimal, as a .reg file wants its dwords: a bpp of 32 becomes
        // dword:20 and one of 16 becomes dword:10. The flags become 0 or 1. A later Store
        // overwrites all four values.
        wine.Import(Format<256>("[%s]\n\"Show setup\"=dword:0\n\"bpp\"=dword:%x\n"
                                "\"windowed\"=dword:%x\n\"sound\"=dword:%x",
                                kKey, settings.bpp, settings.windowed, settings.sound)
                        .c_str());
    }

    // The DLL lies beside the program, and Wine's override "ddraw=n,b" prefers it to the built-in
    // one. It reads the fault from its environment, which is handed over by Start, so this has to
    // come first. Assigning the whole environment leaves one fault at a time.
    void UseFaultyDirectDraw(const std::string& fault) {
        WriteBlob("ddraw.dll", ReadBlob(VORN_WIN_DIR "/tests/e2e/windows/faulty_ddraw.dll"));
        environment = {"DDRAW_FAULT=" + fault};
    }

    // The tail is joined on as it is, so an argument has to bring its own leading blank.
    void Start(const std::string& tail = "") { wine.Start("vornwin.exe" + tail, environment); }

    // Waits for a window with this caption and, if one is given, a control with this text.
    AssertionResult Opens(const std::string& caption, const std::string& text = "") {
        const auto says_it = [&](const Control& control) { return control.text == text; };
        std::string seen;
        bool found = false;
        // Each round takes a fresh list of windows. The wait also ends once the program has gone,
        // since no window can come then, and `found` is still false in that case.
        Eventually([&] {
            // Only the windows of the last look belong in the failure message.
            seen.clear();
            for (const TopWindow& open : wine.Windows()) {
                window = open;
                // A box that was just answered may still be listed. Without the check of its
                // handle, a second box with the same words would seem to be there already.
                found = open.text == caption && open.handle != answered &&
                        (text.empty() || std::ranges::any_of(open.controls, says_it));
                if (found) return true;
                seen += "\n" + open.text + testing::PrintToString(Those(open, &Control::enabled));
            }
            return !wine.Running();
        });
        return AssertionResult(found) << "the windows are:" << seen;
    }

    // Clicks a control of the window that was waited for last. A frame may have the text of a
    // control inside it, and comes before it.
    void Click(const std::string& text) {
        const auto controls = window.controls | std::views::reverse;
        const auto control = std::ranges::find(controls, text, &Control::text);
        // On failure this returns from Click before the end iterator is used.
        ASSERT_NE(control, controls.end()) << text;
        desktop.Click(control->centre());
    }

    // The window that was waited for last has been drawn: most of it is the light face of a box.
    AssertionResult IsDrawn() {
        // A pixel is light if its darkest channel is at least 0xC0, so a strong pure colour does
        // not count.
        const auto light = [](pixel_t p) { return std::min({Red(p), Green(p), Blue(p)}) >= 0xC0; };
        long lit = 0;
        const bool drawn = Eventually([&] {
            lit = std::ranges::count_if(
                desktop.Screenshot(window.corner, window.width, window.height).pixels, light);
            // This is more than half without a division: a box of 300 by 100 has 30000 pixels and
            // needs 15001 light ones.
            return 2 * lit > window.width * window.height;
        });
        return AssertionResult(drawn) << "the box '" << window.text << "' is drawn in " << lit
                                      << " of its " << window.width * window.height << " pixels";
    }

    // Waits for a message box, sees it, and answers it.
    AssertionResult Says(const std::string& caption, const std::string& text,
                         const std::string& answer = "OK") {
        AssertionResult opened = Opens(caption, text);
        if (opened) opened = IsDrawn();
        if (!opened) return opened;
        Click(answer);
        // Noted only after the click, so that the next Opens passes over this box while it closes.
        answered = window.handle;
        return opened;
    }

    AssertionResult ShowsMenuInWindow() {
        if (const AssertionResult opened = Opens("VoRN"); !opened) return opened;
        // This is the corner of the client area, without frame and caption, so a position on a
        // page can be added to it to get one on the desktop.
        corner = window.corner;
        return Shows(MenuScreen(0));
    }

    // Wine::ExitCode gives nothing if the program does not end in time, and nothing equals no
    // number, so a program that hangs fails here too.
    void ExpectEnd(int exit_code) { ASSERT_EQ(wine.ExitCode(), exit_code); }

    // These boxes in turn and no more, for another would keep the program from ending.
    void ExpectFailure(const std::string& caption, const std::vector<std::string>& boxes) {
        // A failed assertion leaves only this helper. A test that has more cases to run therefore
        // wraps the call in ASSERT_NO_FATAL_FAILURE.
        for (const std::string& box : boxes)
            ASSERT_TRUE(Says(caption, box));
        ExpectEnd(1);
    }

    void Close() {
        desktop.Press("F4", "Alt_L");
        ExpectEnd(0);
    }

    Wine wine{desktop};
    Command environment;
    TopWindow window;
    std::string answered; // the handle of a box that may not have gone yet
};

// The desktop's depth is fixed when the fixture is built, so another depth needs a fixture of its
// own.
struct VornWinOn16Bits : VornWin {
    VornWinOn16Bits() : VornWin(16) {}
};

TEST_F(VornWin, FromTheFirstStartToTheEndOfTheFlight) {
    wine.PlugInSound();
    Start();
    ASSERT_TRUE(Opens(kSetup));
    Click("START");
    ASSERT_NO_FATAL_FAILURE(Browse());
    EXPECT_TRUE(Recording(Wine::kSoundFile, Wine::kSoundRate).IsAudible());
    ASSERT_TRUE(Leads("Return", PageScreen(0, 0, 0)));
    desktop.Press("x");
    // The test presses nothing after this, so the program has to end by itself when the flight is
    // over.
    EXPECT_TRUE(Flies());
    ExpectEnd(0);
}

TEST_F(VornWin, SetupRemembersWhatWasStartedAndNotWhatWasCancelled) {
    // Opens is called for its effect: it renews `window`, from which the checked controls are then
    // read. `greyed` reads the same copy, and so is used only after `holds`.
    const auto checked = [&] { return Opens(kSetup), Those(window, &Control::checked); };
    const auto greyed = [&] { return Those(window, std::not_fn(&Control::enabled)); };
    // Polled as a whole, because the dialog may be listed before its controls are in their final
    // state.
    const auto holds = [&](auto matcher) {
        return Eventually([&] { return testing::Value(checked(), matcher); });
    };
    const auto defaults =
        UnorderedElementsAre("Full screen", "32 bit", "Sound", "Show config at startup");

    Start();
    ASSERT_TRUE(holds(defaults));
    // This choice is thrown away by Cancel, so the next start has to show the defaults again.
    Click("In a window");
    Click("Cancel");
    ExpectEnd(0);

    Start();
    ASSERT_TRUE(holds(defaults));
    EXPECT_THAT(greyed(), testing::IsEmpty());
    // These clicks also switch off the sound and the dialog itself. START comes last, as it closes
    // the dialog.
    for (const char* choice : {"16 bit", "In a window", "Sound", "Show config at startup", "START"})
        Click(choice);
    ASSERT_TRUE(ShowsMenuInWindow()); // no sound is wanted, so none is missed
    Close();
    EXPECT_THAT(wine.Run({"reg", "query", kKey, "/v", "bpp"}),
                testing::HasSubstr("REG_DWORD    0x10"));

    Start();
    ASSERT_TRUE(ShowsMenuInWindow());
    Close();

    // The very long argument brings the dialog back although it was switched off. It shows the
    // stored choices, with the two depths greyed because a window is chosen.
    Start(" " + std::string(3000, 's'));
    ASSERT_TRUE(holds(UnorderedElementsAre("In a window", "16 bit", "Show config at startup")));
    EXPECT_THAT(greyed(), UnorderedElementsAre("16 bit", "32 bit"));
    Close();
}

TEST_F(VornWin, InAWindowALinkLightsUpAndOpensOncePerPress) {
    const std::string target = "https://www.dosbox.com/";
    const Picture page = PageScreen(1, 2, 0);
    const std::vector<rect_t> boxes = LinkBoxes(target),
                              others = LinkBoxes("https://freetype.org/");
    // With two boxes or more, the test can see that all of them light up while the pointer is over
    // just one.
    ASSERT_GE(boxes.size(), 2u);
    // `corner` is read when this is called, not here, so it may be used once ShowsMenuInWindow has
    // set it. A box from 100 to 140 across and 50 to 60 down gives the point (120, 55) within the
    // window.
    const auto middle = [&](const rect_t& box) {
        return corner + Point{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    };

    wine.InstallBrowser();
    Store({});
    Start();
    ASSERT_TRUE(ShowsMenuInWindow());
    ASSERT_NO_FATAL_FAILURE(Browse());
    ASSERT_TRUE(Leads("Down", MenuScreen(1)));
    ASSERT_TRUE(Leads("Return", PageScreen(1, 0, 0)));
    ASSERT_TRUE(Leads("Down", PageScreen(1, 1, 0)));
    ASSERT_TRUE(Leads("Down", page));

    desktop.MoveTo(middle(others.at(0)));
    ASSERT_TRUE(Shows(Lit(page, others)));
    desktop.MoveTo(corner + Desktop::kRest);
    ASSERT_TRUE(Shows(page));
    // Dragged over another link and back, the button opens only the link it was pressed on, once.
    desktop.Hold(middle(boxes.back()));
    ASSERT_TRUE(Shows(Lit(page, boxes)));
    // The button is still held, so the link has to open on the press and not on the release.
    EXPECT_TRUE(Eventually([] { return !TextOf("opened.txt").empty(); }));
    desktop.MoveTo(middle(others.at(0)));
    ASSERT_TRUE(Shows(Lit(page, others)));
    desktop.MoveTo(middle(boxes.back()));
    ASSERT_TRUE(Shows(Lit(page, boxes)));
    desktop.Release();
    Close();
    // The browser adds a line for each opening, so a second one would show as a second line.
    EXPECT_EQ(TextOf("opened.txt"), target + "\n");
}

TEST_F(VornWin, MusicAndEffectsReachTheSoundServer) {
    UseTones();
    wine.PlugInSound();
    Recording sound(Wine::kSoundFile, Wine::kSoundRate);
    Store({.sound = true});
    Start();
    ASSERT_TRUE(ShowsMenuInWindow());
    ASSERT_NO_FATAL_FAILURE(Listen(sound));
    Close();
}

TEST_F(VornWin, WithoutADeviceItAsksAgainAndThenKeepsTimeInSilence) {
    Store({.sound = true});
    Start();
    ASSERT_TRUE(Says("Error", kInUse));
    // The same words come again after the retry, and Says tells this box from the first by its
    // handle.
    ASSERT_TRUE(Says("Error", kInUse, "Cancel"));
    ASSERT_TRUE(ShowsMenuInWindow());
    desktop.Press("Escape");
    ASSERT_TRUE(Flies());
    desktop.Press("space");
    ExpectEnd(0);
}

TEST_F(VornWin, ARetryFindsTheDeviceThatHasCome) {
    UseTones();
    Store({.sound = true});
    Start();
    // Opens and not Says, because the box must stay unanswered until the device is there.
    ASSERT_TRUE(Opens("Error", kInUse));
    wine.PlugInSound();
    Click("OK");
    EXPECT_TRUE(Recording(Wine::kSoundFile, Wine::kSoundRate).Plays({kMusicTone}));
}

TEST_F(VornWinOn16Bits, AWindowTakesTheDepthOfTheDesktop) {
    Store({.bpp = 32});
    Start();
    ASSERT_TRUE(ShowsMenuInWindow());
    ASSERT_TRUE(Leads("Return", PageScreen(0, 0, 0)));
    Close();
}

TEST_F(VornWin, FullScreenAt16Bits) {
    depth = 16;
    Store({.bpp = 16, .windowed = false});
    Start();
    ASSERT_NO_FATAL_FAILURE(Browse());
    // Compared at 32 bits, the screen must differ from the picture somewhere. A perfect match
    // would mean that the mode had never been changed.
    EXPECT_GT(CountDifferences(Look(), MenuScreen(0), 32), 0) << "no bits were dropped";
    Close();
}

TEST_F(VornWin, FullScreenAt15BitsWithAWidePitch) {
    // The faulty DLL widens 5-5-5 to 5-6-5 and leaves the lowest green bit empty: white, 0x7FFF,
    // becomes 0xFFDF. Its rows are 704 pixels apart for a width of 640.
    depth = 15;
    UseFaultyDirectDraw("555");
    Store({.bpp = 16, .windowed = false});
    Start();
    ASSERT_TRUE(Shows(MenuScreen(0)));
    Close();
}

TEST_F(VornWin, LostSurfacesAreRestoredAndAStillPageIsShownAgain) {
    UseFaultyDirectDraw("lost");
    // Full screen loses its surfaces at a flip and a window at a blit, so both ways of showing a
    // page need their turn.
    for (const bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "in a window" : "full screen");
        Store({.windowed = windowed});
        Start();
        ASSERT_TRUE(windowed ? ShowsMenuInWindow() : Shows(MenuScreen(0)));
        ASSERT_TRUE(Leads("Return", PageScreen(0, 0, 0)));
        Close();
    }
}

TEST_F(VornWin, AMissingFileEndsTheStartAfterItsBox) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"vorn.dat", {"VoRN EXCEPTION: '- error loading clock-font!'\n"}},
        {"_help2.jpg", {"VoRN EXCEPTION: '- bitmaps not loaded!'\n"}},
        {"verdana.TTF",
         {"TTF ERROR: Could not load font.\n",
          "*** EKU Exception: 'can't load font 'verdana' (bold=0, italic=0, "
          "file='verdana.TTF')!'\n"}},
        {"vornspac.p3d", {"VoRN EXCEPTION: '- Error loading p3d!'\n"}},
        {"vornspac.pkf", {"VoRN EXCEPTION: '- Error loading pkf!'\n"}},
        {"vorn.xm", {"VoRN EXCEPTION: '- Error loading module!'\n"}}};
    Store({});
    for (const auto& [file, boxes] : cases) {
        SCOPED_TRACE(file);
        // Puts back the file of the previous case, so that only one is missing at a time.
        RestoreMagazine();
        RemoveFromMagazine(file);
        Start();
        ASSERT_NO_FATAL_FAILURE(ExpectFailure("Error", boxes));
    }
}

TEST_F(VornWin, AMissingArticleGivesTheScreenBackAndEnds) {
    RemoveFromMagazine("welcome.eku");
    Store({.windowed = false});
    Start();
    // The article is not missed until it is opened, when the screen is already in use. The box
    // must still be seen and clicked.
    ASSERT_TRUE(Shows(MenuScreen(0)));
    desktop.Press("Return");
    ExpectFailure("Error", {"VoRN EXCEPTION: 'Can't load EKU!'\n"});
}

// Windows would open the console for a picture named so, and a serial port for an effect. A name
// from the root is not taken either, though it leads into the magazine's own folder. What a name
// opens may still be a device, as the links to one here are: it is no file. Windows keeps the
// blanks inside a name, so "C ON.WAV" is a file like any other, as DOS's device names are.
TEST_F(VornWin, ADeviceOrAPathNamedByTheMagazineIsNotFound) {
    // The picture exists under its absolute path, so the refusal below is due to the path and not
    // to a missing file.
    WriteBlob("badge.bmp", ReadFromMagazine("badge.bmp"));
    fs::create_symlink("/dev/zero", "MSCD001.BMP");
    fs::create_symlink("/dev/zero", "EMMXXXX0.TTF");
    const auto not_found = [](const std::string& picture) {
        return "*** EKU Exception: 'Image: file '" + picture + "' not found!'\n";
    };
    const std::string absolute = fs::absolute("badge.bmp").string();
    const std::pair<std::string, std::vector<std::string>> articles[] = {
        {"<image con.jpg>", {not_found("con.jpg")}},
        {"<image " + absolute + ">", {not_found(absolute)}},
        {"<image MSCD001.BMP>", {not_found("MSCD001.BMP")}},
        {"<font EMMXXXX0>A",
         {"TTF ERROR: Could not load font.\n",
          "*** EKU Exception: 'can't load font 'EMMXXXX0' (bold=0, italic=0, "
          "file='EMMXXXX0.TTF')!'\n"}},
    };
    Store({});
    for (const auto& [article, boxes] : articles) {
        SCOPED_TRACE(article);
        WriteBlob("welcome.eku", Blob(article));
        Start();
        ASSERT_TRUE(ShowsMenuInWindow());
        desktop.Press("Return");
        ASSERT_NO_FATAL_FAILURE(ExpectFailure("Error", boxes));
    }

    // With sound on but no device, the box about the device would come before any effect is
    // refused.
    wine.PlugInSound();
    Store({.sound = true});
    fs::create_symlink("/dev/null", "C ON.WAV");
    for (const char* effect : {"com1.wav", "C ON.WAV"}) {
        SCOPED_TRACE(effect);
        ReplaceInConfig("article.wav", effect);
        Start();
        ExpectFailure("Error", {"VoRN EXCEPTION: '- error loading sfx! (samples have to be "
                                "8-bit mono wav)'\n"});
        // Otherwise the next round would find this effect's name in the configuration in place of
        // "article.wav".
        fs::remove("vorn.cfg");
    }
    // The link has to go first, or the sound would be written through it into /dev/null.
    fs::remove("C ON.WAV");
    WriteBlob("C ON.WAV", ReadFromMagazine("article.wav"));
    WriteBlob("N UL.XM", ReadFromMagazine("vorn.xm"));
    ReplaceInConfig("article.wav", "C ON.WAV");
    ReplaceInConfig("vorn.xm", "N UL.XM");
    Start();
    ASSERT_TRUE(ShowsMenuInWindow());
    Close();
}

TEST_F(VornWin, EveryFailureOfDirectDrawHasItsBoxes) {
    // The number is the result that the faulty DLL returns from a method made to fail.
    const std::string failed = "Direct Draw Init Failed (8876abcd)\n";
    const std::string unsupported =
        "Videomode not supported!\nPlease switch to a 16 or 32 BPP mode.";
    // In a window, the boxes name the step that failed and then the earlier ones, backwards to
    // DirectDrawCreate, before the summary. A failing CreateClipper thus gives four steps and the
    // summary, five boxes in all.
    const struct {
        const char* fault;
        bool windowed;
        std::vector<std::string> boxes;
    } cases[] = {{"SetDisplayMode", false, {failed}},
                 {"GetAttachedSurface", false, {failed}},
                 {"24bit", true, {unsupported}},
                 {"CreateClipper",
                  true,
                  {"-> CreateClipper", "-> CreateSurface", "-> SetCooperativeLevel",
                   "-> DirectDrawCreate", failed}},
                 {"BackBuffer",
                  true,
                  {"-> Generating BackBuffer", "-> SetClipper", "-> SetHwnd", "-> CreateClipper",
                   "-> CreateSurface", "-> SetCooperativeLevel", "-> DirectDrawCreate", failed}}};
    for (const auto& [fault, windowed, boxes] : cases) {
        SCOPED_TRACE(fault);
        UseFaultyDirectDraw(fault);
        Store({.windowed = windowed});
        Start();
        // Captions are compared exactly, and these boxes say "ERROR" where those for missing files
        // say "Error".
        ASSERT_NO_FATAL_FAILURE(ExpectFailure("ERROR", boxes));
    }
}

TEST_F(VornWin, AMissingDirectDrawHasItsBox) {
    Store({.windowed = false});
    WriteBlob("ddraw.dll", ReadBlob(VORN_WIN_DIR "/tests/e2e/windows/probe.exe")); // no exports
    // The first lets only the DLL in the folder be loaded, which lacks DirectDrawCreate. The
    // second forbids ddraw altogether. Either has to replace Wine's usual override, which would
    // fall back on the built-in one.
    for (const char* overrides : {"WINEDLLOVERRIDES=ddraw=n", "WINEDLLOVERRIDES=ddraw="}) {
        SCOPED_TRACE(overrides);
        environment = {overrides};
        Start();
        ASSERT_TRUE(Opens("ERROR"));
        // The code in brackets is left open, so the text is matched by its start, which Says could
        // not do.
        EXPECT_THAT(Those(window, &Control::enabled),
                    testing::Contains(testing::StartsWith("Direct Draw Init Failed (")));
        Click("OK");
        ASSERT_EQ(wine.ExitCode(), 1);
    }
}

} // namespace
