// Channels that play samples over the music, and the master volume over both.
#pragma once

#include <array>
#include <cstdint>

#include "app/sound/error.h"

constexpr int kMaxChannels = 33;
constexpr int kMaxSamples = 16;
constexpr int kFullVolume = 64;

// In the centre, each side gets half.
constexpr int kPanLeft = -64;
constexpr int kPanCentre = 0;
constexpr int kPanRight = 64;

enum class SampleStorage { kMemory = 1 };
enum class SampleType { kMono8 = 1 }; // unsigned
enum class LoopMode { kNone = 0 };

struct sampledesc_t {
    const uint8_t* data = nullptr;
    SampleStorage storage = SampleStorage::kMemory;
    SampleType type = SampleType::kMono8;
    int length = 0; // bytes
    LoopMode loop_mode = LoopMode::kNone;
    std::array<int, 6> loop{};
};

// Copies a sample into the kit, where it stays until the kit closes. No handle is 0.
SoundError AddSample(const sampledesc_t& sample, int* handle);

// From now on there are the channels 0..count-1. Those that were open already play on.
SoundError OpenChannels(int count);

// 0..kFullVolume; a value outside counts as the nearest end, here and for a channel.
SoundError SetMasterVolume(int volume);

// The calls below fail on a channel that is not open.
SoundError SetChannelSample(int channel, int handle); // also stops the channel
SoundError SetChannelVolume(int channel, int volume);
SoundError SetChannelPanning(int channel, int panning);
SoundError PlayChannel(int channel, int rate); // its sample once, from the start, at `rate` Hz
SoundError StopChannel(int channel);
