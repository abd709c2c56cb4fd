// The sound kit's host in the fuzz targets: the silent device only, with a clock wound by hand. The
// programs' music calls find no module; the music target loads its own.
#include "fuzz/sound.h"

#include <cstdio>
#include <cstdlib>

#include "app/shell.h"
#include "app/sound/glue.h"
#include "app/sound/host.h"
#include "app/sound/kit.h"
#include "app/sound/mixer.h"

std::span<sounddevice_t* const> SoundDevices() {
    static sounddevice_t* const devices[] = {&silent_device};
    return devices;
}

void LockSound() {}
void UnlockSound() {}
uint32_t SoundClock() { return sound_clock; }

void ExitWithError(const char* text, int exit_code) {
    std::fputs(text, stderr);
    std::exit(exit_code);
}

module_t* PlayModule(const char* /*name*/) { return nullptr; }
bool FreeModule(module_t* /*module*/) { return true; }
void OpenSfxChannel() { OpenChannels(1); }

// The music code tells the console when the music cannot start; a fuzz target has none.
void ReportProgress(const char* /*line*/) {}
