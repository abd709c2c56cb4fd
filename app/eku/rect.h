// A rectangle of pixels.
#pragma once

struct rect_t {
    int x0, y0; // left and top
    int x1, y1; // right and bottom

    constexpr int width() const { return x1 - x0; }
    constexpr int height() const { return y1 - y0; }
    constexpr rect_t Moved(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    bool operator==(const rect_t&) const = default;
};
