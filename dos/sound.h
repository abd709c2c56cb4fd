// The sound kit under DOS: the timer interrupt runs the player and counts the ticks.
#pragma once

// The devices' numbers. Those below belong to cards that have no driver.
constexpr int kSoundBlasterNumber = 4;
constexpr int kSilentNumber = 5;

enum class SoundStart { kRunning, kCancelled, kFailed };

// Shows the setup screen when it finds no card, or when forced to.
SoundStart InitSound(bool force);

// The timer first, then the kit and its DMA. Harmless when neither runs.
void CloseSound();
