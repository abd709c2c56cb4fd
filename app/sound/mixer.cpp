/*
 * Adds 8-bit samples to the frames that the player has made. The control calls each take the lock
 * and change `mixer`; MixOver reads it while its caller holds the same lock. To be heard, a sample
 * needs a handle from AddSample and an open channel, then SetChannelSample, then PlayChannel.
 * While the mixer is closed its rate is 0 and no channel is open, so the control calls fail.
 */
#include "app/sound/mixer.h"

#include <algorithm>

#include "app/sound/internal.h"
#include "qzlib/base/block.h"

namespace {

constexpr int kFractionBits = 16;
constexpr uint8_t kSilence = 0x80;

// One more byte, of silence, follows the `length` of them: the last has something to lead to.
struct Sample {
    uint8_t* data = nullptr;
    int length = 0;
};

struct Channel {
    const Sample* sample = nullptr;
    int volume = kFullVolume;
    int panning = kPanCentre;
    bool playing = false;
    int64_t position = 0; // in the sample, 48.16
    int64_t step = 0;     // for each frame, 48.16
};

struct Mixer {
    int rate = 0; // 0 while closed
    int master_volume = kFullVolume;
    int channel_count = 0;
    int sample_count = 0;
    std::array<Channel, kMaxChannels> channels;
    std::array<Sample, kMaxSamples> samples;
} mixer;

// The signed 16-bit level on the line between the two bytes around a position.
int LevelAt(const Sample& sample, int64_t position) {
    // The position must lie before the sample's end; the second byte is then at most the added
    // silence. Between 0x80 and 0xC0 at fraction 0x8000 the level is 0 + (64 * 32768 >> 8) = 8192,
    // half of the second byte's 16384.
    const uint8_t* pair = sample.data + (position >> kFractionBits);
    const int fraction = static_cast<uint16_t>(position);
    return (pair[0] - kSilence) * 256 + ((pair[1] - pair[0]) * fraction >> 8);
}

void AddClipped(int16_t& level, int amount) {
    level = static_cast<int16_t>(std::clamp<int>(level + amount, INT16_MIN, INT16_MAX));
}

// Each side: level x volume / 64 x (64 -+ panning) / 128.
void MixChannel(Channel& channel, std::span<StereoFrame> frames) {
    // Volume 64 times panning 128 is 2 to the 13th. Full volume in the centre gives each side a
    // gain of 64 * 64 = 4096, which halves the level.
    constexpr int kGainBits = 13;
    const int left_gain = channel.volume * (kPanRight - channel.panning);
    const int right_gain = channel.volume * (channel.panning - kPanLeft);
    const int64_t end = int64_t{channel.sample->length} << kFractionBits;
    for (StereoFrame& frame : frames) {
        if (channel.position >= end) break;
        const int level = LevelAt(*channel.sample, channel.position);
        AddClipped(frame.left, level * left_gain >> kGainBits);
        AddClipped(frame.right, level * right_gain >> kGainBits);
        channel.position += channel.step;
    }
    channel.playing = channel.position < end;
}

// Applies `change` to an open channel, under the lock.
SoundError WithChannel(int number, auto change) {
    // `change` runs with the lock held, so it must not call anything that takes it. A closed mixer
    // answers kInvalidChannel, as its count is 0.
    const SoundLock lock;
    if (number < 0 || number >= mixer.channel_count) return SoundError::kInvalidChannel;
    return change(mixer.channels[number]);
}

SoundError SetField(int number, auto Channel::*field, auto value) {
    return WithChannel(number, [&](Channel& channel) {
        channel.*field = value;
        return SoundError::kNone;
    });
}

} // namespace

void StartMixer(int mix_rate) {
    // Overwrites the sample pointers without freeing them, so an earlier run must have gone
    // through CloseMixer.
    mixer = {};
    mixer.rate = mix_rate;
}

void CloseMixer() {
    for (const Sample& sample : mixer.samples)
        StackheapFree(sample.data);
    mixer = {};
}

void MixOver(std::span<StereoFrame> frames) {
    for (Channel& channel : mixer.channels)
        if (channel.playing) MixChannel(channel, frames);
    if (mixer.master_volume == kFullVolume) return;
    for (StereoFrame& frame : frames) {
        frame.left = static_cast<int16_t>(frame.left * mixer.master_volume / kFullVolume);
        frame.right = static_cast<int16_t>(frame.right * mixer.master_volume / kFullVolume);
    }
}

SoundError AddSample(const sampledesc_t& sample, int* handle) {
    if (!sample.data || sample.length < 0) return SoundError::kInvalidSample;
    // Allocated and filled before the lock is taken, so that polls need not wait for it. The
    // 64-bit sum keeps the extra byte from overflowing the largest length.
    Block<uint8_t> copy(int64_t{sample.length} + 1);
    if (!copy) return SoundError::kOutOfMemory;
    *std::copy_n(sample.data, sample.length, copy.data()) = kSilence;

    const SoundLock lock;
    if (mixer.rate == 0) return SoundError::kNotStarted;
    if (mixer.sample_count == kMaxSamples) return SoundError::kNoFreeSlot;
    // The table owns the bytes from here until CloseMixer. The slot is the count before its
    // increase and the handle the count after it, so slot 0 has handle 1.
    mixer.samples[mixer.sample_count] = {copy.Release(), sample.length};
    *handle = ++mixer.sample_count;
    return SoundError::kNone;
}

SoundError OpenChannels(int count) {
    const SoundLock lock;
    if (mixer.rate == 0) return SoundError::kNotStarted;
    if (count < 0) return SoundError::kInvalidArgument;
    if (count > kMaxChannels) return SoundError::kTooManyChannels;
    // The reset also silences them: MixOver walks through all channels, open or not, and looks
    // just at `playing`.
    std::fill(mixer.channels.begin() + count, mixer.channels.end(), Channel{});
    mixer.channel_count = count;
    return SoundError::kNone;
}

SoundError SetMasterVolume(int volume) {
    const SoundLock lock;
    if (mixer.rate == 0) return SoundError::kNotStarted;
    mixer.master_volume = std::clamp(volume, 0, kFullVolume);
    return SoundError::kNone;
}

SoundError SetChannelSample(int channel, int handle) {
    return WithChannel(channel, [handle](Channel& open) {
        if (handle < 1 || handle > mixer.sample_count) return SoundError::kInvalidSample;
        open.sample = &mixer.samples[handle - 1];
        // `position` still belongs to the old sample, and playing on would enter the new one
        // midway.
        open.playing = false;
        return SoundError::kNone;
    });
}

SoundError SetChannelVolume(int channel, int volume) {
    return SetField(channel, &Channel::volume, std::clamp(volume, 0, kFullVolume));
}

SoundError SetChannelPanning(int channel, int panning) {
    return SetField(channel, &Channel::panning, std::clamp(panning, kPanLeft, kPanRight));
}

SoundError PlayChannel(int channel, int rate) {
    return WithChannel(channel, [rate](Channel& open) {
        // MixChannel follows the sample pointer unchecked, so a channel without one must not start
        // to play.
        if (!open.sample) return SoundError::kInvalidSample;
        if (rate <= 0) return SoundError::kInvalidArgument;
        open.position = 0;
        // Sample bytes for each frame: 11025 Hz on a 44100 Hz device gives 16384, a quarter, so
        // each byte lasts four frames. In 32 bits the shift would overflow from 32768 Hz on.
        open.step = (int64_t{rate} << kFractionBits) / mixer.rate;
        open.playing = true;
        return SoundError::kNone;
    });
}

SoundError StopChannel(int channel) { return SetField(channel, &Channel::playing, false); }
