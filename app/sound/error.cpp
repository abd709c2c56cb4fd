/*
 * Turns sound error codes into text and ends the program with a message. The exit call that takes
 * a code looks up its text and leaves the rest to the one that takes a string.
 */
#include "app/sound/error.h"

#include "app/sound/host.h"
#include "app/sound/kit.h"
#include "qzlib/base/text.h"

const char* SoundErrorText(SoundError error) {
    // Having no default label lets a compiler warn when a new error code gets no text.
    switch (error) {
    case SoundError::kNone: return "No error";
    case SoundError::kOutOfMemory: return "Out of memory";
    case SoundError::kCannotOpenFile: return "Unable to open the file";
    case SoundError::kInvalidModule: return "Not a valid XM module";
    case SoundError::kTooManyChannels: return "Too many channels";
    case SoundError::kNoDevice: return "No such sound device";
    case SoundError::kDeviceBusy: return "The sound device is in use";
    case SoundError::kDeviceFailure: return "The sound device does not respond";
    case SoundError::kNotStarted: return "Sound has not been started";
    case SoundError::kInvalidChannel: return "The channel is not open";
    case SoundError::kInvalidSample: return "Invalid sample";
    case SoundError::kInvalidArgument: return "Invalid argument";
    case SoundError::kNoFreeSlot: return "No free slot";
    }
    // Reached only by a value that matches none of the cases.
    return "Unknown error";
}

void SoundErrorExit(SoundError error) { SoundErrorExit(SoundErrorText(error)); }

void SoundErrorExit(const char* text) {
    constexpr int kExitCode = 255;
    // Has to precede ExitWithError, as nothing after that call would close the kit.
    CloseSoundKit();
    ExitWithError(Format("Sound Error: %s\n", text).c_str(), kExitCode);
}
