// What the kit's own files share. Whoever calls a function below holds the lock.
#pragma once

#include "app/sound/device.h"
#include "app/sound/host.h"

// A scope guard for LockSound.
struct SoundLock {
    SoundLock() { LockSound(); }
    SoundLock(const SoundLock&) = delete;
    SoundLock& operator=(const SoundLock&) = delete;
    ~SoundLock() { UnlockSound(); }
};

void StartPlayer(int mix_rate);
void ClosePlayer();

// Steps the song by one tick, or makes a tick of silence. The frames are never none, and are the
// caller's to change until the next step.
std::span<StereoFrame> PlayStep();

void StartMixer(int mix_rate);
void CloseMixer();

// Adds the channels' sounds to the frames, then applies the master volume.
void MixOver(std::span<StereoFrame> frames);
