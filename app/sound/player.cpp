/*
 * Turns an XM file into a libxmp context and plays it tick by tick into one shared buffer. LoadXm
 * prepares a module without touching the song that plays, StartModule puts it into `player.song`,
 * and PlayStep takes its ticks from there, or makes silence when there is no song or it yields
 * nothing. Files are read outside the lock, while `player` is used under it.
 */
#include "app/sound/player.h"

#include <cstring>

#include <xmp.h>

#include "app/sound/internal.h"
#include "app/sound/mixer.h"
#include "qzlib/base/packfile.h"

namespace {

static_assert(kMaxModuleChannels < kMaxChannels, "the effects need a channel too");

struct Player {
    int mix_rate = 0; // 0 while closed
    module_t* song = nullptr;
    int tempo = kDefaultTempo;
    RateSetter rate_setter = nullptr;
    int spare_frames = 0; // fiftieths of a frame that the silent ticks still owe
} player;

// Ticks are copied in here because MixOver writes into the frames it is given.
std::array<StereoFrame, kMaxTickFrames> tick_frames;

int MixRate() {
    const SoundLock lock;
    return player.mix_rate;
}

// libxmp would guess among dozens of formats; only its XM loader gets to see a file.
SoundError ReadHeader(Bytes file, int* channel_count) {
    constexpr std::string_view kSignature = "Extended Module: ";
    constexpr int kChannelCountOffset = 68;
    Reader reader(file);
    if (reader.Chars(kSignature.size()) != kSignature) return SoundError::kInvalidModule;
    *channel_count = reader.Seek(kChannelCountOffset).U16();
    if (*channel_count == 0) return SoundError::kInvalidModule;
    return *channel_count > kMaxModuleChannels ? SoundError::kTooManyChannels : SoundError::kNone;
}

// Leaves the context ready for its first tick.
SoundError Prepare(xmp_context context, Bytes file, int mix_rate) {
    int result = xmp_load_module_from_memory(context, file.data(), static_cast<long>(file.size()));
    // Format 0 is libxmp's default, signed 16-bit stereo, which is what a StereoFrame holds.
    if (result == 0) result = xmp_start_player(context, mix_rate, 0);
    if (result == -XMP_ERROR_SYSTEM) return SoundError::kOutOfMemory;
    return result == 0 ? SoundError::kNone : SoundError::kInvalidModule;
}

void FollowTempo(int tempo) {
    // The exchange stores the new tempo and gives back the old, so the setter hears of changes
    // alone. Tempo 125 becomes 5000, which is 50 ticks a second.
    if (std::exchange(player.tempo, tempo) != tempo && player.rate_setter)
        player.rate_setter(TickRate(tempo));
}

// No frames when the song has nothing to play.
std::span<StereoFrame> SongTick(xmp_context context) {
    if (xmp_play_frame(context) != 0) return {};
    static xmp_frame_info tick; // too large for an interrupt's stack
    xmp_get_frame_info(context, &tick);
    // `buffer_size` is in bytes. A tick longer than `tick_frames` is cut to fit.
    const size_t count = std::min(tick.buffer_size / sizeof(StereoFrame), tick_frames.size());
    std::memcpy(tick_frames.data(), tick.buffer, count * sizeof(StereoFrame));
    FollowTempo(tick.bpm);
    return std::span(tick_frames).first(count);
}

std::span<StereoFrame> SilentTick() {
    constexpr int kTicksPerSecond = TickRate(kDefaultTempo) / 100;
    // The remainder is carried over so that the ticks add up to the rate: at 11025 Hz, 11025 / 50
    // gives 220 frames and leaves 25, then 11050 / 50 gives 221 and leaves 0.
    const int owed = player.mix_rate + player.spare_frames;
    player.spare_frames = owed % kTicksPerSecond;
    const auto frames = std::span(tick_frames).first(owed / kTicksPerSecond);
    std::ranges::fill(frames, StereoFrame{});
    FollowTempo(kDefaultTempo);
    return frames;
}

} // namespace

void StartPlayer(int mix_rate) { player.mix_rate = mix_rate; }

// Lets go of the song without freeing it; the module still has to go through UnloadModule.
void ClosePlayer() { player = {}; }

std::span<StereoFrame> PlayStep() {
    const auto frames = player.song ? SongTick(player.song->context) : std::span<StereoFrame>();
    return frames.empty() ? SilentTick() : frames;
}

SoundError LoadXm(const char* name, module_t** module) {
    *module = nullptr;
    // Fetched under a lock that is released at once, since none may be held during the file access
    // below.
    const int mix_rate = MixRate();
    if (mix_rate == 0) return SoundError::kNotStarted;
    File file(name);
    if (!file) return SoundError::kCannotOpenFile;
    const Bytes contents = file.Contents();
    int channel_count = 0;
    if (const SoundError error = ReadHeader(contents, &channel_count); Failed(error)) return error;

    module_t* loaded = Block<module_t>(1).Release();
    if (!loaded) return SoundError::kOutOfMemory;
    *loaded = {channel_count, xmp_create_context()};
    const SoundError error =
        loaded->context ? Prepare(loaded->context, contents, mix_rate) : SoundError::kOutOfMemory;
    if (Failed(error))
        UnloadModule(loaded);
    else
        *module = loaded;
    return error;
}

module_t* StartModule(module_t* module) {
    // An 8-channel module opens channels 0 to 8, which leaves 8 for the effects. OpenChannels
    // locks for itself, so it has to come before the lock below.
    if (!module || Failed(OpenChannels(module->channel_count + 1))) {
        UnloadModule(module);
        return nullptr;
    }
    const SoundLock lock;
    return player.song = module;
}

void UnloadModule(module_t* module) {
    if (!module) return;
    // The song is detached before its context is freed, or the next poll would play freed memory.
    // The lock lasts for this one statement.
    if (const SoundLock lock; player.song == module) player.song = nullptr;
    if (module->context) xmp_free_context(module->context);
    StackheapFree(module);
}

void SetPlayerRateSetter(RateSetter setter) {
    const SoundLock lock;
    player.rate_setter = setter;
    if (setter) setter(TickRate(player.tempo));
}
