/*
 * Gives the sound kit its devices, lock and clock, all under the test's control. Listen moves the
 * clock and polls the kit, the kit writes to the recording device under the lock, and the frames
 * gather in `recorded` until Listen hands them over and empties it. The silent device does the
 * timekeeping behind the recorder.
 */
#include "tests/sound_host/sound_host.h"

#include <cmath>
#include <numbers>

#include "app/music.h"
#include "app/sound/glue.h"
#include "app/sound/host.h"
#include "app/sound/mixer.h"

namespace {

// Winding 501 ms takes it to zero, so elapsed times have to survive unsigned wraparound. It is not
// reset between tests.
uint32_t now = UINT32_MAX - 500; // about to wrap around
bool locked;
Frames recorded;

// The silent device keeps the time for it.
sounddevice_t recording_device{
    .name = "Recorder",
    .card_names = {},
    .detect =
        [](bool* present) {
            *present = recorder.present;
            return recorder.detect_error;
        },
    .init =
        [](int* mix_rate) {
            // Changed before the silent device sees it, so that both the caller and the
            // timekeeping use the recorder's rate.
            if (recorder.own_rate) *mix_rate = recorder.own_rate;
            silent_device.init(mix_rate);
            return recorder.init_error;
        },
    .queued = [] { return silent_device.queued(); },
    .write =
        [](std::span<const StereoFrame> frames) {
            EXPECT_TRUE(locked);
            recorded.insert(recorded.end(), frames.begin(), frames.end());
            silent_device.write(frames);
            EXPECT_LE(silent_device.queued(), kMaxQueuedFrames);
            return recorder.write_error;
        },
    .close = [] { recorded.clear(); },
};

} // namespace

// The places here are the device numbers, so the order must agree with kRecorderNumber and
// kSilentNumber.
std::span<sounddevice_t* const> SoundDevices() {
    static const std::array<sounddevice_t*, 3> devices{nullptr, &recording_device, &silent_device};
    return devices;
}

void LockSound() { EXPECT_FALSE(std::exchange(locked, true)); }
void UnlockSound() { EXPECT_TRUE(std::exchange(locked, false)); }

uint32_t SoundClock() { return now; }

// Leaving with the lock held turns any exit code into EXIT_FAILURE; _Exit runs no exit handlers or
// static destructors.
void ExitWithError(const char* text, int exit_code) {
    std::fputs(text, stderr);
    std::_Exit(locked ? EXIT_FAILURE : exit_code);
}

module_t* PlayModule(const char* name) {
    module_t* module = nullptr;
    return Failed(LoadXm(name, &module)) ? nullptr : StartModule(module);
}

bool FreeModule(module_t* module) {
    UnloadModule(module);
    return true;
}

void OpenSfxChannel() { OpenChannels(1); }

// A test that wants another recorder or other settings changes them after this and starts the
// device again.
RunningSound::RunningSound(int mix_rate) {
    recorder = {};
    sound_settings = {.mix_rate = mix_rate};
    EXPECT_TRUE(StartSoundDevice());
}

RunningSound::~RunningSound() {
    UnloadModule(std::exchange(music_module, nullptr));
    module_playing = false;
    CloseSoundKit();
}

Frames Listen(int milliseconds) {
    constexpr int kPollPeriod = 10;
    for (; milliseconds > 0; milliseconds -= kPollPeriod) {
        Stall(std::min(milliseconds, kPollPeriod));
        PollSound();
    }
    return std::exchange(recorded, {});
}

void Stall(int milliseconds) { now += milliseconds; }

Wave Sine(int count, int period, float level) {
    Wave wave(count);
    for (int i = 0; i < count; ++i)
        wave[i] = level * std::sin(2 * std::numbers::pi_v<float> * (i % period) / period);
    return wave;
}

// The looped wave of 64 samples holds four whole periods of 16, so the tone runs over the loop's
// seam without a jump.
xm::Module ToneModule(int channels) {
    xm::Pattern pattern(64);
    pattern[0] = {{.key = xm::kMiddleC, .instrument = 1}};
    return {.channels = channels,
            .patterns = {pattern},
            .instruments = {{.wave = Sine(64, 16), .loop_start = 0}}};
}

int Peak(const Frames& frames) {
    int peak = 0;
    for (const StereoFrame& frame : frames)
        peak = std::max(peak, std::abs(frame.left));
    return peak;
}

// From the first upward crossing of zero to the last.
double Pitch(const Frames& frames, int mix_rate) {
    std::vector<double> crossings;
    for (size_t i = 1; i < frames.size(); ++i)
        if (frames[i - 1].left <= 0 && frames[i].left > 0) crossings.push_back(i);
    if (crossings.size() < 2) return 0;
    // N crossings enclose N - 1 periods: crossings at 1, 101 and 201 at 44100 Hz give 44100 x 2 /
    // 200 = 441 Hz.
    return mix_rate * (crossings.size() - 1) / (crossings.back() - crossings.front());
}
