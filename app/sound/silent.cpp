/*
 * Replaces hardware with a count of frames that writes raise and passing time lowers, so that
 * ticks keep their pace without a card.
 */
#include <algorithm>
#include <array>

#include "app/sound/device.h"
#include "app/sound/host.h"

namespace {

// Of a longer stall, only this much is made up.
constexpr int kMaxDelayMilliseconds = 1000;

constexpr std::array kCardNames{"No sound card"};

int rate;
int queued_milliframes; // a millisecond drains `rate` of them, with nothing to round
uint32_t drained_until;

SoundError Detect(bool* present) {
    *present = true;
    return SoundError::kNone;
}

SoundError Init(int* mix_rate) {
    rate = *mix_rate;
    queued_milliframes = 0;
    drained_until = SoundClock();
    return SoundError::kNone;
}

int Queued() {
    const uint32_t now = SoundClock();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFFB to 5 is 10.
    const int elapsed = std::min<uint32_t>(now - drained_until, kMaxDelayMilliseconds);
    drained_until = now;
    // May fall below zero, which makes the poll catch up on missed ticks: at 22050 Hz, 441 frames
    // less 30 ms is 441000 - 661500 = -220500, or -220 frames.
    queued_milliframes =
        std::max(queued_milliframes - elapsed * rate, -kMaxDelayMilliseconds * rate);
    return queued_milliframes / 1000;
}

SoundError Write(std::span<const StereoFrame> frames) {
    queued_milliframes += static_cast<int>(frames.size()) * 1000;
    return SoundError::kNone;
}

} // namespace

constinit sounddevice_t silent_device{
    .name = "No Sound",
    .card_names = kCardNames,
    .detect = Detect,
    .init = Init,
    .queued = Queued,
    .write = Write,
    .close = [] {},
};
