// vorndos's life, from the sound card to the farewell line.

#include <cstdio>
#include <cstdlib>

#include "app/exception.h"
#include "app/loops.h"
#include "app/music.h"
#include "app/screens.h"
#include "app/shell.h"
#include "app/sound/host.h"
#include "app/startup.h"
#include "dos/runtime/start.h"
#include "dos/sound.h"
#include "dos/vga_ports.h"
#include "dos/video.h"
#include "qzlib/base/console.h"
#include "qzlib/base/fatal.h"
#include "qzlib/base/packfile.h"
#include "qzlib/base/screen.h"
#include "qzlib/base/truetype.h"

namespace {

// DOS has some 16 MB for everything: the sample magazine's glyphs take a tenth of a megabyte, and
// the pictures of its pages must still find their blocks after a font of large glyphs.
constexpr size_t kDosGlyphCacheBudget = 4 << 20;

bool InitAll() {
    std::printf("+ welcome to VoRN!\n+ stack free: %i\n", StackFree());
    if (!InitMemory()) return false;
    switch (VesaDetect()) {
    case VesaFound::kVersion2: break;
    case VesaFound::kOlderOrNone: std::printf("- VESA 2.0 not supported\a\n"); return false;
    case VesaFound::kNoDosMemory: VornException("- error allocating DOS memory!"); return false;
    }
    std::printf("+ VESA-engine initialized\n");
    if (!LoadMagazine()) return false;
    std::printf("+ switching to video-mode\n");
    return true;
}

} // namespace

void PresentFrame(const pixel_t* frame, int count) {
    WaitRetrace();
    ConvertToScreen(scr_ptr, frame, count);
}

bool ShowsFramesAgain() { return false; }

void ServeLinks(std::span<const link_t> /*links*/) {}

int main(int argc, char** /*argv*/) {
    std::atexit(RevealConsole);
    glyph_cache_budget = kDosGlyphCacheBudget;
    pfarchive("vorn.dat");
    if (const SoundStart start = InitSound(argc > 1); start != SoundStart::kRunning) {
        std::printf("- Error on Initsound!\a\n");
        return start == SoundStart::kCancelled ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    if (!InitAll() || !SetBestVideoMode(_W, _H)) return EXIT_FAILURE;
    if (!StartMusic()) return EXIT_FAILURE;

    MenuLoop();
    Outro();

    StopMusic();
    RevealConsole();
    FreeAll();
    StackheapClose();
    std::printf("+ thanks for reading VoRN!\n");
    return EXIT_SUCCESS;
}
