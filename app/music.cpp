#include "app/music.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/config.h"
#include "app/shell.h"
#include "app/sound/glue.h"
#include "app/sound/mixer.h"
#include "qzlib/base/packfile.h"

namespace {

struct Recording {
    int rate = 0; // Hz
    Bytes samples;
};

// The bodies of the first "fmt " and "data" chunks.
struct WavChunks {
    std::optional<Bytes> format, data;
};

constexpr int kRiffHeaderSize = 12; // "RIFF", the size of the rest, the form's name

// Walks the chunks wherever they stand. The sizes are trusted only as far as the file goes: a
// writer that streams cannot go back to set the data's size, and leaves it too large. The RIFF
// size and the form's name are not looked at. A chunk of odd length is followed by a pad byte.
WavChunks FindChunks(Bytes file) {
    Reader reader(file);
    reader.Seek(kRiffHeaderSize);
    WavChunks found;
    while (!found.format || !found.data) {
        const std::string_view id = reader.Chars(4);
        const uint32_t size = reader.U32();
        if (!reader.ok()) break;
        const Bytes body = reader.Take(std::min<int64_t>(size, reader.left()));
        if (id == "fmt " && !found.format) found.format = body;
        if (id == "data" && !found.data) found.data = body;
        reader.Skip(size % 2);
    }
    return found;
}

constexpr int kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7, kExtensible = 0xFFFE;
constexpr int kPlainFormatSize = 16, kExtensibleFormatSize = 40;
constexpr int kSubformatOffset = 24;

// What follows the 16-bit format code in a subformat GUID that stands for one.
constexpr std::array<uint8_t, 14> kSubformatTail{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The samples' format code, read from the subformat GUID; 0, unknown, for any other GUID.
int SubformatCode(Bytes format) {
    Reader reader(format);
    const int code = reader.Seek(kSubformatOffset).U16();
    return std::ranges::equal(reader.Take(kSubformatTail.size()), kSubformatTail) ? code : 0;
}

// " (float)" and the like for the formats that are met most, else "".
const char* FormatName(int code) {
    switch (code) {
    case kFloat: return " (float)";
    case kALaw: return " (a-law)";
    case kMuLaw: return " (mu-law)";
    default: return "";
    }
}

// Empty when the file holds 8-bit mono PCM, which `recording` then gets; an extensible format
// counts as the format of its subformat. A channel count of 0 counts as 1.
SfxProblem ParseWav(Bytes file, Recording* recording) {
    if (Reader(file).Chars(4) != "RIFF") return "not a RIFF file";
    const WavChunks chunks = FindChunks(file);
    if (!chunks.format) return "no fmt chunk";
    if (!chunks.data) return "no data chunk";
    Reader reader(*chunks.format);
    int code = reader.U16();
    const int channels = reader.U16();
    const int rate = reader.I32();
    const int bits = reader.Skip(6).U16(); // after the byte rate and the frame size
    const int size = static_cast<int>(chunks.format->size());
    if (size < (code == kExtensible ? kExtensibleFormatSize : kPlainFormatSize))
        return Format<kSfxProblemSize>("fmt chunk of %i bytes", size);
    if (code == kExtensible) code = SubformatCode(*chunks.format);
    if (code != kPcm)
        return Format<kSfxProblemSize>("format %i%s, not PCM", code, FormatName(code));
    if (bits != 8 || channels > 1)
        return Format<kSfxProblemSize>("%i-bit PCM, %i channel%s", bits, channels,
                                       channels == 1 ? "" : "s");
    if (rate <= 0) return Format<kSfxProblemSize>("sample rate of %i Hz", rate);
    *recording = {rate, *chunks.data};
    return {};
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

bool LoadSfx(sfx_t* sfx, const char* name, SfxProblem* problem) {
    FreeSfx(sfx);
    File file(name);
    if (!file) return false;
    Recording wav;
    if (const SfxProblem found = ParseWav(file.Contents(), &wav); !found.empty()) {
        if (problem) *problem = found;
        return false;
    }
    const int length = static_cast<int>(wav.samples.size());
    Block<uint8_t> data(length);
    if (!data) return false;
    std::ranges::copy(wav.samples, data.begin());
    *sfx = {.rate = wav.rate, .data = data.Release(), .length = length};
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
