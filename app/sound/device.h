// A sound device: a queue that the kit fills with finished frames and the hardware drains.
#pragma once

#include <cstdint>
#include <span>

#include "app/sound/error.h"

struct StereoFrame {
    int16_t left, right;
};

// Frames a second.
constexpr int kMinMixRate = 11025;
constexpr int kMaxMixRate = 44100;

// The kit writes one more tick whenever less than this is queued.
constexpr int kLeadMilliseconds = 80;

// A tick lasts 2.5 / tempo seconds, and no tempo is below 20.
constexpr int kMaxTickFrames = kMaxMixRate / 8;

// A queue of this size never overflows.
constexpr int kMaxQueuedFrames = kMaxMixRate * kLeadMilliseconds / 1000 + kMaxTickFrames;

// The kit calls the operations with its lock held. `queued` and `write` may run in an interrupt.
struct sounddevice_t {
    bool tempo_poll = false; // polled at the player's own rate: one tick a poll at most
    int port = 0, irq = 0, dma = 0;
    int card_type = 1; // counts from 1 into `card_names`
    const char* name = "";
    std::span<const char* const> card_names;

    // Looks for the hardware, and notes its port, IRQ, DMA and card type in this record.
    SoundError (*detect)(bool* present);

    // Starts with an empty queue. Hardware that cannot play at *mix_rate puts its own rate there.
    SoundError (*init)(int* mix_rate);

    // How many of the written frames have not been heard yet. The finer this moves, the more
    // evenly `ticks` advance. Below zero, it asks for lost time to be made up.
    int (*queued)();

    // Copies frames to the end of the queue.
    SoundError (*write)(std::span<const StereoFrame> frames);

    // Called once for each `init` that succeeded.
    void (*close)();
};

// Always present. It drains its queue by SoundClock, so that time passes as with any other.
extern sounddevice_t silent_device;
