/*
 * Counts how a polygon's vertices lie about the clip box, and interpolates the attributes of a new
 * vertex on an edge.
 */
#include "qzlib/poly/clip_edge.h"

#include <span>

outcodes_t::outcodes_t(const xy_vtx* xy, int count) {
    for (const auto [x, y] : std::span(xy, count)) {
        if (LeftEdge::Inside(x) && RightEdge::Inside(x) && TopEdge::Inside(y) &&
            BottomEdge::Inside(y)) {
            ++inside;
            continue;
        }
        // A NaN is beyond both edges of its axis.
        left += !LeftEdge::Inside(x);
        right += !RightEdge::Inside(x);
        top += !TopEdge::Inside(y);
        bottom += !BottomEdge::Inside(y);
    }
}

void LerpPairs(float p, float q, float b, const vertex_pair_t* record, vertex_pair_t* output) {
    // t is the negated fraction of the way, which from - to makes good: p = 2, q = 10, b = 4 give
    // t = -0.25, and 100 to 200 gives 125. p and q must differ.
    const float t = (p - b) / (q - p);
    const auto lerp = [t](float from, float to) { return from + t * (from - to); };
    const auto& [xy, uv, uv2, w] = *record;
    output->xy[0] = {lerp(xy[0].x, xy[1].x), lerp(xy[0].y, xy[1].y)};
    output->uv[0] = {lerp(uv[0].u, uv[1].u), lerp(uv[0].v, uv[1].v)};
    output->uv2[0] = {lerp(uv2[0].u, uv2[1].u), lerp(uv2[0].v, uv2[1].v)};
    output->w[0] = lerp(w[0], w[1]);
}
