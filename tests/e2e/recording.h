// Judging what a program has played. The magazine's sounds give way to plain tones, which can be
// told apart in a mixture, at any mixing rate and however the recording stutters.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/sound/device.h"

// In Hz.
constexpr double kMusicTone = 520, kArticleTone = 900, kPageTone = 1400, kBackTone = 2000;

// Lays loose files over the module and the three effects of the magazine in the current folder.
void UseTones();

// A growing file of raw 16-bit stereo frames. Each call listens on from where the last one ended.
class Recording {
public:
    Recording(std::string file, int rate) : file_(std::move(file)), rate_(rate) {}

    // Waits for a stretch in which these tones sound, and the others do not. None: a silence.
    testing::AssertionResult Plays(const std::vector<double>& tones);

    // Waits for a stretch with any sound in it.
    bool IsAudible();

private:
    using Stretch = std::span<const StereoFrame>;
    bool ListenUntil(const std::function<bool(Stretch)>& condition);

    std::string file_;
    int rate_;
    size_t heard_ = 0; // bytes
};
