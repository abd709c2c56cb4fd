// What a sound operation answers, and the way out for an error that nobody can handle.
#pragma once

enum class SoundError {
    kNone,
    kOutOfMemory,
    kCannotOpenFile,
    kInvalidModule,
    kTooManyChannels,
    kNoDevice,
    kDeviceBusy,
    kDeviceFailure,
    kNotStarted,
    kInvalidChannel,
    kInvalidSample,
    kInvalidArgument,
    kNoFreeSlot,
};

constexpr bool Failed(SoundError error) { return error != SoundError::kNone; }

const char* SoundErrorText(SoundError error);

// Close the kit and end the program with "Sound Error: " and the text, and with exit code 255.
// Not for an interrupt handler.
[[noreturn]] void SoundErrorExit(SoundError error);
[[noreturn]] void SoundErrorExit(const char* text);
