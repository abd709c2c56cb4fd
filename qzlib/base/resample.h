// Nearest-neighbour resampling.
#pragma once

#include <algorithm>

// Fills a dst_w x dst_h picture from one of src_w x src_h. The source position is a sum of float
// steps, whose rounding may carry it just past the last pixel.
template <class T>
void Resample(T* dst, int dst_w, int dst_h, const T* src, int src_w, int src_h) {
    const float step_x = static_cast<float>(src_w) / static_cast<float>(dst_w);
    const float step_y = static_cast<float>(src_h) / static_cast<float>(dst_h);
    float y = 0;
    for (int row = 0; row < dst_h; ++row, y += step_y) {
        const T* from = src + std::min(static_cast<int>(y), src_h - 1) * src_w;
        float x = 0;
        for (int column = 0; column < dst_w; ++column, x += step_x)
            *dst++ = from[std::min(static_cast<int>(x), src_w - 1)];
    }
}
