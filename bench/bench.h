// A benchmark is a piece of our work and a yardstick for it, timed in the same run.
#pragma once

#include <functional>
#include <tuple>
#include <vector>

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

// A frame and its depths.
struct Target {
    Picture frame{kWidth, kHeight};
    std::vector<int16_t> depths = std::vector<int16_t>(kPixels);
};

// While it lives, the pipeline draws a kWidth x kHeight frame over `depths`: the raster's size,
// centre and clip box, the focal length and the z-buffer are set so, and then put back as they were
// found. A case that draws makes them its own for each frame, so that no case draws with another's.
class OwnRaster {
public:
    explicit OwnRaster(int16_t* depths);
    OwnRaster(const OwnRaster&) = delete;
    OwnRaster& operator=(const OwnRaster&) = delete;
    ~OwnRaster();

private:
    std::tuple<int, int, int, int, int, int, int, float, int16_t*> found_;
};

// A screen of noise.
Picture NoisyFrame(unsigned seed);

// Opens the sample magazine, unless that is done.
void UseSample();

// Yardsticks: a frame's memcpy, and pixman's saturating add over the first rows of a frame.
Work FrameCopy();
Setup PixmanAdd(int rows);
