// vornwin's life, from the setup dialog to the end of the flight.

#include <windows.h>

#include <cstdlib>

#include "app/exception.h"
#include "app/loops.h"
#include "app/music.h"
#include "app/screens.h"
#include "app/shell.h"
#include "app/startup.h"
#include "qzlib/base/console.h"
#include "qzlib/base/fatal.h"
#include "qzlib/base/packfile.h"
#include "win/display.h"
#include "win/resource.h"
#include "win/setup.h"
#include "win/sound.h"
#include "win/window.h"

namespace {

constexpr const char* winname = "VoRN";

Text<1024> cmdtail;

// Keeps what follows the command line's last blank.
void CommandLineTail() {
    const std::string_view line = GetCommandLineA();
    const size_t blank = line.rfind(' ');
    if (blank != std::string_view::npos) cmdtail = line.substr(blank + 1);
}

bool InitAll() { return InitMemory() && LoadMagazine(); }

bool Start(HINSTANCE instance, int show) {
    if (!InitSound(sound ? kDetectSound : kNoSound)) {
        FatalError("- Error on Initsound!");
        return false;
    }
    ShowSplash(instance, show);
    PumpMessages();
    if (!InitAll()) return false;
    HideSplash();

    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_VORN));
    if (!DisplayInit(instance, icon, show, _W, _H, bpp, windowed, winname)) return false;
    if (StartMusic()) return true;
    VornException("- Error loading module!");
    return false;
}

// Right for a start that got no further than any of its steps, too.
void Shutdown() {
    StopMusic();
    CloseSound();
    last_frame = nullptr;
    FreeAll();
    StackheapClose();
    DestroyMainWindow();
}

} // namespace

// A window program has no console.
void ReportProgress(const char* /*line*/) {}
void RevealConsole() {}
void AwaitConsoleKey() {}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*tail*/, int show) {
    pfarchive("vorn.dat");
    CommandLineTail();
    const bool force_setup = !cmdtail.empty();
    if (!SetupDialog(instance, show, force_setup)) return EXIT_SUCCESS;

    std::atexit(CloseSound); // the 3D engine has ways out of its own
    const bool started = Start(instance, show);
    if (started) {
        MenuLoop();
        Outro();
    }
    Shutdown();
    return started && !fatal_stop ? EXIT_SUCCESS : EXIT_FAILURE;
}
