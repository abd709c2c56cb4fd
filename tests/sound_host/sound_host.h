// The tests' stand-in for a program under the sound kit: a device that records, a clock that is
// wound by hand, and a lock that fails the test when it is misused.
#pragma once

#include "app/sound/kit.h"
#include "sample/authoring/audio.h"
#include "tests/support/support.h"

using Frames = std::vector<StereoFrame>;

// Device 0 has no driver.
constexpr int kRecorderNumber = 1;
constexpr int kSilentNumber = 2;

// How the recording device behaves.
struct Recorder {
    bool present = true;
    SoundError detect_error{}, init_error{}, write_error{};
    int own_rate = 0; // 0: any rate will do
};
inline Recorder recorder;

// Keeps the kit running on the recording device, and afterwards closes it and stops the music.
class RunningSound {
public:
    explicit RunningSound(int mix_rate = kMaxMixRate);
    ~RunningSound();
};

// Winds the clock, with a poll every 10 ms. Gives what the recording device was sent meanwhile.
Frames Listen(int milliseconds);

// Winds the clock without a poll.
void Stall(int milliseconds);

// `count` samples of a sine that repeats every `period`.
Wave Sine(int count, int period, float level = 1);

// An endless tone of kToneHz on the first channel, in a pattern of 64 rows.
constexpr double kToneHz = 8363.0 / 16;
xm::Module ToneModule(int channels = 2);

// Of the left side.
int Peak(const Frames& frames);
double Pitch(const Frames& frames, int mix_rate = kMaxMixRate);
