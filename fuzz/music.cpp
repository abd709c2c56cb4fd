// Music: a module loaded, then played for some seconds on the silent device as the programs play
// it, each tick as long as the song's tempo of the moment and mixed.
#include "app/sound/kit.h"
#include "app/sound/player.h"
#include "fuzz/fuzz.h"
#include "fuzz/sound.h"

namespace {

// Long enough for a song's first patterns, its jumps and its envelopes; short enough that an input
// costs a tenth of a second under the sanitizers. The lowest rate mixes the fewest frames for the
// same ticks.
constexpr int kPlayMilliseconds = 4000;
constexpr int kPollMilliseconds = 10;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Provide("fuzz.xm", data, size);
    sound_settings = {.mix_rate = kMinMixRate};
    if (!StartSoundDevice()) return 0;
    module_t* module = nullptr;
    if (!Failed(LoadXm("fuzz.xm", &module))) module = StartModule(module);
    for (int played = 0; module && played < kPlayMilliseconds; played += kPollMilliseconds) {
        sound_clock += kPollMilliseconds;
        PollSound();
    }
    UnloadModule(module);
    CloseSoundKit();
    return 0;
}
