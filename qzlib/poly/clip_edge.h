// Clipping of projected polygons at the edges of the clip box. A vertex on a bound is inside.
#pragma once

#include <utility>

#include "qzlib/poly/clipper.h"

// The attribute sets, named by what they carry beside the position.
constexpr unsigned kSetW = has::kXy | has::kW;
constexpr unsigned kSetUv = kSetW | has::kUv;
constexpr unsigned kSetUv2 = kSetUv | has::kUv2;
constexpr unsigned kSetUv2Depth = kSetUv2 | has::kExtra;

// The work set: a clipper reads *clip_count vertices from clip_src, writes what is left of them to
// clip_dst, and stores the new count. Its caller swaps the two between edges.
inline arrays_t clip_src, clip_dst;
inline int* clip_count = nullptr;

template <class Edge, unsigned kSet>
void ClipEdge() {
    *clip_count = ClipPolygon<Edge, kSet>(clip_dst, clip_src, *clip_count);
}

template <class Edge>
void ClipEdgeXy(xy_vtx* dst, const xy_vtx* src, int* count) {
    *count = ClipPolygon<Edge, has::kXy>({.xy = dst}, {.xy = src}, *count);
}

inline constexpr auto ClipLeftW = ClipEdge<LeftEdge, kSetW>;
inline constexpr auto ClipRightW = ClipEdge<RightEdge, kSetW>;
inline constexpr auto ClipTopW = ClipEdge<TopEdge, kSetW>;
inline constexpr auto ClipBottomW = ClipEdge<BottomEdge, kSetW>;

inline constexpr auto ClipLeftUv = ClipEdge<LeftEdge, kSetUv>;
inline constexpr auto ClipRightUv = ClipEdge<RightEdge, kSetUv>;
inline constexpr auto ClipTopUv = ClipEdge<TopEdge, kSetUv>;
inline constexpr auto ClipBottomUv = ClipEdge<BottomEdge, kSetUv>;

inline constexpr auto ClipLeftUv2 = ClipEdge<LeftEdge, kSetUv2>;
inline constexpr auto ClipRightUv2 = ClipEdge<RightEdge, kSetUv2>;
inline constexpr auto ClipTopUv2 = ClipEdge<TopEdge, kSetUv2>;
inline constexpr auto ClipBottomUv2 = ClipEdge<BottomEdge, kSetUv2>;

inline constexpr auto ClipLeftUv2Depth = ClipEdge<LeftEdge, kSetUv2Depth>;
inline constexpr auto ClipRightUv2Depth = ClipEdge<RightEdge, kSetUv2Depth>;
inline constexpr auto ClipTopUv2Depth = ClipEdge<TopEdge, kSetUv2Depth>;
inline constexpr auto ClipBottomUv2Depth = ClipEdge<BottomEdge, kSetUv2Depth>;

inline constexpr auto ClipLeftXy = ClipEdgeXy<LeftEdge>;
inline constexpr auto ClipRightXy = ClipEdgeXy<RightEdge>;
inline constexpr auto ClipTopXy = ClipEdgeXy<TopEdge>;
inline constexpr auto ClipBottomXy = ClipEdgeXy<BottomEdge>;

// How many of a polygon's vertices lie inside the box, and how many beyond each edge.
struct outcodes_t {
    int inside = 0;
    int left = 0, right = 0, top = 0, bottom = 0;

    outcodes_t() = default;
    outcodes_t(const xy_vtx* xy, int count);

    bool AllBeyondOneEdge(int count) const {
        return left == count || right == count || top == count || bottom == count;
    }
};

// Clips a polygon at those edges that its outcodes name, between its own arrays and the spare
// ones. Gives the arrays that hold the result.
template <unsigned kSet>
arrays_t ClipToBox(const arrays_t& polygon, const arrays_t& spare, int* count,
                   const outcodes_t& codes) {
    clip_src = polygon;
    clip_dst = spare;
    clip_count = count;
    const auto pass = [](int beyond, void (*clip)()) {
        if (beyond == 0) return;
        clip();
        std::swap(clip_src, clip_dst);
    };
    pass(codes.left, ClipEdge<LeftEdge, kSet>);
    pass(codes.right, ClipEdge<RightEdge, kSet>);
    pass(codes.top, ClipEdge<TopEdge, kSet>);
    pass(codes.bottom, ClipEdge<BottomEdge, kSet>);
    clip_count = nullptr;
    clip_dst = {};
    return std::exchange(clip_src, {});
}

// Both ends of an edge, side by side.
struct vertex_pair_t {
    xy_vtx xy[2];
    uv_vtx uv[2];
    uv_vtx uv2[2];
    float w[2];
};

// The first end of `output` becomes the point at which a coordinate that runs from p to q is b.
void LerpPairs(float p, float q, float b, const vertex_pair_t* record, vertex_pair_t* output);
