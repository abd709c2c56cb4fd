// A benchmark is a piece of our work and a yardstick for it, timed in the same run.
#pragma once

#include <functional>

#include "sample/authoring/encode.h"

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPixels = kWidth * kHeight;

using Work = std::function<void()>;

// Builds what the work needs, untimed, and gives the work.
using Setup = std::function<Work()>;

// Define one at file scope to add a line to the report.
struct Case {
    Case(const char* name, const Setup& ours, const Setup& peer);
};

// A screen of noise.
Picture NoisyFrame(unsigned seed);

// Opens the sample magazine, unless that is done.
void UseSample();

// Yardsticks: a frame's memcpy, and pixman's saturating add over the first rows of a frame.
Work FrameCopy();
Setup PixmanAdd(int rows);
