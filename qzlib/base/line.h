// Bresenham's line.
#pragma once

#include <cstdlib>
#include <utility>

// plot(x, y) from end to end, upwards along the longer axis. A tie takes the diagonal step.
template <class Plot>
void ForEachLinePoint(int x0, int y0, int x1, int y1, Plot plot) {
    const bool steep = std::abs(x1 - x0) < std::abs(y1 - y0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int dx = x1 - x0;
    const int dy = std::abs(y1 - y0);
    int decision = 2 * dy - dx;
    for (int x = x0, y = y0; x <= x1; ++x, decision += 2 * dy) {
        plot(steep ? y : x, steep ? x : y);
        if (decision < 0) continue;
        y += y1 > y0 ? 1 : -1;
        decision -= 2 * dx;
    }
}
