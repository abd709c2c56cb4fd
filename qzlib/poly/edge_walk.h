// The one edge walk: down a convex polygon's left and right chains, a run of rows at a time.
//
// The fill rule: rows ceil(top) to floor(bottom), and in each the columns floor(left) + 1 to
// floor(right). The vertices run counter-clockwise on the screen; the other way nothing is drawn.
//
// A Span (see rows.h) names the tracks that its two edges carry and the rules below.
#pragma once

#include <algorithm>

#include "qzlib/poly/fpu.h"
#include "qzlib/poly/tracks.h"

// When a chain's next edge gets slopes of its own; otherwise it keeps the last edge's.
enum class Slopes { kForPositiveHeight, kForNonZeroHeight };

// How a 16.16 depth gets from a vertex to the row below: floor(w) + floor(step), or the float sum
// cut towards zero.
enum class DepthPrestep { kSumOfFloors, kTruncatedSum };

// Whether an edge that ends above the rows already drawn is set up all the same.
enum class RisingEdges { kSkip, kSetUp };

// Draws row_count rows from row_y (rows.h).
template <class Span>
void DrawRows();

template <class Span>
class EdgeWalk {
public:
    EdgeWalk(const source_t& polygon, int count, int top)
        : in_(polygon), count_(count), top_(top) {}

    [[gnu::flatten]] void Draw() const {
        // The chains start at the two ends of a flat top, or both at a single top vertex.
        int l = 1;
        int m = count_ - 1;
        while (l < count_ && Y(l) == Y(0))
            ++l;
        if (l == count_) return;
        while (Y(m) == Y(0))
            --m;
        StartChains(l, m);

        while (true) {
            const int left_end = FloatToInt(Y(l));
            const int right_end = FloatToInt(Y(m));
            p.row_count = std::min(left_end, right_end) - p.row_y + 1;
            if (p.row_count > 0) DrawRows<Span>();
            if (l == m) return;

            if (left_end <= right_end) {
                Turn<Left>(l, l + 1, right_end);
                ++l;
            } else {
                Turn<Right>(m, m - 1, left_end);
                --m;
            }
        }
    }

private:
    static constexpr span_params_t& p = span_params;

    struct Left {
        static constexpr const track_t& kX = track::kLeftX;
        using Carried = typename Span::Left;
        static void StepX(float j) { p.left_x += p.left_dxdy * j + 1; }
    };
    struct Right {
        static constexpr const track_t& kX = track::kRightX;
        using Carried = typename Span::Right;
        static void StepX(float j) { p.right_x += p.right_dxdy * j; }
    };

    // Vertices are numbered from the top one, which is both 0 and count_.
    int Index(int k) const { return top_ + k < count_ ? top_ + k : top_ + k - count_; }
    float Y(int k) const { return in_.xy[Index(k)].y; }
    float At(const track_t& t, int k) const { return t.at(in_, Index(k)); }
    float Slope(const track_t& t, int from, int to) const {
        return (At(t, to) - At(t, from)) / (Y(to) - Y(from));
    }

    void StartChains(int l, int m) const {
        // From the top vertex to the first row; a vertex on a row draws that row.
        const int floor_y = FloatToInt(Y(0));
        const float below = ToRowBelow(0);
        const float j = below == 1 ? 0 : below;
        p.row_y = j == 0 ? floor_y : floor_y + 1;

        Aim<Left>(l - 1, l);
        Aim<Right>(m + 1, m);
        Span::Left::ForEach([&](const auto& t) { SetGradient(t, l - 1, m + 1); });
        Start<Left>(l - 1, j);
        Start<Right>(m + 1, j);
    }

    // A chain goes round a vertex onto its next edge.
    template <class Chain>
    void Turn(int from, int to, int other_end) const {
        // An edge that ends above the rows drawn is not set up: the chain takes the vertex's
        // values, and its next turn, which comes before any row is drawn, sets up the edge after
        // it.
        const bool rises = std::min(FloatToInt(Y(to)), other_end) < p.row_y - 1;
        if (rises && Span::kRisingEdges == RisingEdges::kSkip) return Start<Chain>(from, 0);

        const float height = Y(to) - Y(from);
        if (Span::kSlopes == Slopes::kForPositiveHeight ? height > 0 : height != 0)
            Aim<Chain>(from, to);
        Start<Chain>(from, ToRowBelow(from));
    }

    float ToRowBelow(int k) const { return static_cast<float>(FloatToInt(Y(k)) + 1) - Y(k); }

    // The steps per row along an edge.
    template <class Chain>
    void Aim(int from, int to) const {
        Aim(Chain::kX, from, to);
        Chain::Carried::ForEach([&](const auto& t) { Aim(t, from, to); });
    }
    void Aim(const track_t& t, int from, int to) const { p.*t.per_row = Slope(t, from, to); }
    void Aim(const depth_track_t& t, int from, int to) const {
        Aim(t.source, from, to);
        p.*t.per_row = FloatToInt(p.*t.source.per_row);
    }

    // The values j rows below vertex k.
    template <class Chain>
    void Start(int k, float j) const {
        p.*Chain::kX.value = At(Chain::kX, k);
        Chain::StepX(j);
        Chain::Carried::ForEach([&](const auto& t) { Start(t, k, j); });
    }
    void Start(const track_t& t, int k, float j) const { p.*t.value = At(t, k) + p.*t.per_row * j; }
    void Start(const depth_track_t& t, int k, float j) const {
        const float w = At(t.source, k);
        const float step = p.*t.source.per_row * j;
        p.*t.value = Span::kDepthPrestep == DepthPrestep::kTruncatedSum
                         ? Truncate(w + step)
                         : static_cast<uint32_t>(FloatToInt(w)) + FloatToInt(step);
    }

    // The step per pixel, which is the same all over the polygon: along a flat top from vertex a
    // to vertex b, or else from how the two upper edges part.
    void SetGradient(const track_t& t, int a, int b) const {
        const float width = At(track::kLeftX, b) - At(track::kLeftX, a);
        p.*t.per_pixel = width != 0
                             ? (At(t, b) - At(t, a)) / width
                             : (Slope(t, b, b - 1) - p.*t.per_row) / (p.right_dxdy - p.left_dxdy);
    }
    void SetGradient(const depth_track_t& t, int a, int b) const {
        SetGradient(t.source, a, b);
        p.*t.per_pixel = FloatToInt(p.*t.source.per_pixel);
    }

    source_t in_;
    int count_;
    int top_;
};

// The first of the highest vertices, or -1 when none lies above y = 10000.
inline int FindTop(const xy_vtx* xy, int count) {
    int top = -1;
    float best = 10000;
    for (int i = 0; i < count; ++i)
        if (xy[i].y < best) best = xy[top = i].y;
    return top;
}

// Whether the rows are few enough to walk. A clipped polygon's always are; a NaN's are not.
inline bool WithinReach(const xy_vtx* xy, int count) {
    return std::all_of(xy, xy + count, [](xy_vtx v) { return std::fabs(v.y) <= 16384; });
}
