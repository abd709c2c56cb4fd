#include "app/music.h"

#include <optional>

#include "app/config.h"
#include "app/shell.h"
#include "app/sound/glue.h"
#include "app/sound/mixer.h"
#include "qzlib/base/packfile.h"

namespace {

struct Recording {
    int rate;
    Bytes samples;
};

// The fields are taken at their usual offsets; the chunks' names and sizes are not looked at.
std::optional<Recording> ParseWav(Bytes file) {
    constexpr int kChannelsOffset = 22, kRateOffset = 24, kBitsOffset = 34, kLengthOffset = 40;
    Reader reader(file);
    const bool is_riff = reader.Chars(4) == "RIFF";
    const int channels = reader.Seek(kChannelsOffset).U8();
    const int rate = reader.Seek(kRateOffset).I32();
    const int bits = reader.Seek(kBitsOffset).U8();
    const int length = reader.Seek(kLengthOffset).I32();
    const Bytes samples = reader.Take(length);
    if (!reader.ok() || !is_riff || channels > 1 || rate <= 0 || bits != 8) return std::nullopt;
    return Recording{rate, samples};
}

void KeepOnlySfxChannel() {
    OpenSfxChannel();
    sfx_channel = 0;
}

} // namespace

bool StartMusic() {
    if (std::exchange(module_playing, true)) return true;
    if (!music_enabled || music_file.empty()) {
        KeepOnlySfxChannel();
        return true;
    }
    music_module = PlayModule(music_file.c_str());
    if (!music_module) {
        ReportProgress("- Error loading module!\a\n");
        return false;
    }
    sfx_channel = music_module->channel_count;
    return true;
}

void StopMusic() {
    if (!std::exchange(module_playing, false)) return;
    if (music_module) FreeModule(std::exchange(music_module, nullptr));
    KeepOnlySfxChannel();
}

void ToggleMusic() {
    if (module_playing)
        StopMusic();
    else
        StartMusic();
}

bool LoadSfx(sfx_t* sfx, const char* name) {
    FreeSfx(sfx);
    File file(name);
    if (!file) return false;
    const std::optional<Recording> wav = ParseWav(file.Contents());
    if (!wav) return false;
    const int length = static_cast<int>(wav->samples.size());
    Block<uint8_t> data(length);
    if (!data) return false;
    std::ranges::copy(wav->samples, data.begin());
    *sfx = {.rate = wav->rate, .data = data.Release(), .length = length};
    return !Failed(AddSample({.data = sfx->data, .length = length}, &sfx->handle));
}

void FreeSfx(sfx_t* sfx) {
    StackheapFree(sfx->data);
    *sfx = {};
}

void PlaySfx(const sfx_t* sfx, int channel) {
    if (!sfx->data) return;
    if (Failed(StopChannel(channel)) || Failed(SetChannelSample(channel, sfx->handle))) return;
    SetChannelVolume(channel, kFullVolume);
    if (Failed(SetChannelPanning(channel, kPanCentre))) return;
    PlayChannel(channel, sfx->rate);
}

void DoSfx(const sfx_t* sfx) {
    if (sfx_enabled) PlaySfx(sfx, sfx_channel);
}
