/*
 * Keeps the current page's boxes in a fixed table and answers both edge questions with one search
 * over those level with the cursor's line.
 */
#include "app/eku/boxes.h"

#include <span>

#include "app/eku/report.h"
#include "app/eku/write.h"

namespace {

using box_t = rect_t;

std::array<box_t, 10> boxes;
size_t n_boxes;

// The member pointer picks the edge to compare, left or right. With the edges 80 and 120 on this
// line, x = 90 gives 120.
int NearestEdge(int box_t::*edge, int x) {
    const textstate_t& t = textstate;
    int nearest = t.area.width();
    for (const box_t& box : std::span(boxes).first(n_boxes))
        if (box.*edge > x && SpansOverlap(t.y - t.size - 5, t.y, box.y0, box.y1))
            nearest = std::min(nearest, box.*edge);
    return nearest;
}

} // namespace

void ClearBoxes() { n_boxes = 0; }

void AddBox(int x0, int y0, int x1, int y1) {
    if (n_boxes == boxes.size()) return EkuException("too many boxes (images)!");
    boxes[n_boxes++] = {x0, y0, x1, y1};
}

int NextFreeX(int x) { return NearestEdge(&box_t::x1, x); }

int LineRightLimit(int x) { return NearestEdge(&box_t::x0, x); }

bool SpansOverlap(int a, int b, int c, int d) {
    // Strict comparison, so spans that only touch, such as 0..10 and 10..20, do not overlap.
    const auto inside = [](int low, int value, int high) { return low < value && value < high; };
    return inside(a, c, b) || inside(a, d, b) || inside(c, a, d) || inside(c, b, d);
}
