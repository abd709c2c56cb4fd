// For tests that draw through the polygon pipeline.
#pragma once

#include "qzlib/poly/fpu.h"
#include "qzlib/poly/params.h"
#include "tests/support/support.h"

// A black frame and a cleared z-buffer, which the pipeline draws into in its own rounding mode.
struct Canvas {
    Picture frame;
    std::vector<int16_t> depths;

    Canvas(int width, int height) : frame(width, height), depths(width * height) {
        EXPECT_TRUE(SetupFpu());
        SetViewport(width, height);
        zbuffer = depths.data();
    }

    // By the pipeline's coordinates, from the centre.
    pixel_t& Pixel(int x, int y) { return frame.at(frame.width / 2 + x, frame.height / 2 + y); }
    int16_t& Depth(int x, int y) { return depths[&Pixel(x, y) - frame.data()]; }
};
