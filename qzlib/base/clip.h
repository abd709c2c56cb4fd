// What is left of a rectangle inside a frame.
#pragma once

#include <algorithm>

#include "qzlib/base/common.h"

// The visible part of the run [start, start + length) on an axis of `limit` pixels.
struct ClippedRun {
    int start = 0;   // in the frame
    int skipped = 0; // pixels of the run before that
    int length = 0;

    constexpr ClippedRun(int64_t run_start, int64_t run_length, int limit) {
        const int64_t first = std::max<int64_t>(run_start, 0);
        const int64_t end = std::min<int64_t>(run_start + run_length, limit);
        if (first >= end) return;
        start = static_cast<int>(first);
        skipped = static_cast<int>(first - run_start);
        length = static_cast<int>(end - first);
    }
};

// row(frame pixels, source pixels, count) for each visible row of a w x h picture at x, y.
template <class Source, class Row>
void ForVisibleRows(pixel_t* frame, int width, int height, int64_t x, int64_t y,
                    const Source* source, int w, int h, Row row) {
    const ClippedRun columns(x, w, width);
    const ClippedRun rows(y, h, height);
    if (columns.length == 0) return;
    for (int i = 0; i < rows.length; ++i)
        row(frame + (rows.start + i) * width + columns.start,
            source + (rows.skipped + i) * w + columns.skipped, columns.length);
}

// pixel = rule(pixel) for the visible part of a rectangle; x1 and y1 are exclusive.
template <class Rule>
void ForVisiblePixels(pixel_t* frame, int width, int height, int64_t x0, int64_t y0, int64_t x1,
                      int64_t y1, Rule rule) {
    const ClippedRun columns(x0, x1 - x0, width);
    const ClippedRun rows(y0, y1 - y0, height);
    for (int i = 0; i < rows.length; ++i) {
        pixel_t* row = frame + (rows.start + i) * width + columns.start;
        std::transform(row, row + columns.length, row, rule);
    }
}
