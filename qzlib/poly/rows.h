// The one row loop, the one pixel loop, and the ways of stepping across a row.
//
// A Span is made from span_params once for a run of rows, which puts what it needs into registers,
// and is then called for each row's visible pixels. It moves a cursor and leaves the pixels to a
// Rule (see pixel_rules.h).
#pragma once

#include "qzlib/poly/edge_walk.h"

// Where a pixel lies in its maps and in depth, or the step to the next pixel: 16.16 that wraps.
// What a rule does not read is never computed.
struct cursor_t {
    uint32_t u = 0, v = 0, z = 0;
    uint32_t u2 = 0, v2 = 0, z2 = 0;

    void operator+=(const cursor_t& step) {
        u += step.u, v += step.v, z += step.z;
        u2 += step.u2, v2 += step.v2, z2 += step.z2;
    }
};

inline uint32_t Fixed(float f) { return FloatToInt(f); }

// The visible part of a row.
struct row_t {
    int index; // of its first pixel, in the target and the z-buffer
    int x;
    int count;

    // From the true left edge to the first pixel.
    float Prestep() const { return static_cast<float>(x + 1) - span_params.left_x; }
};

// What most spans want.
struct SpanDefaults {
    using Left = Tracks<>;
    using Right = Tracks<>;
    static constexpr Slopes kSlopes = Slopes::kForPositiveHeight;
    static constexpr DepthPrestep kDepthPrestep = DepthPrestep::kSumOfFloors;
    static constexpr RisingEdges kRisingEdges = RisingEdges::kSkip;
    static void EndRow() {}
};

// Draws row_count rows from row_y. Here, once a row, wild edges are held to the target. It stays
// out of line, so that the edge walk around it and its own row loop are each compiled on their own.
template <class Span>
[[gnu::flatten, gnu::noinline]] void DrawRows() {
    span_params_t& p = span_params;
    const int width = p.raster_width;
    const int height = p.raster_height;
    const int centre_x = width > 0 ? p.centre_ofs % width : 0;
    const int centre_y = width > 0 ? p.centre_ofs / width : 0;
    const auto step = [&](const auto& t) { p.*t.value += p.*t.per_row; };
    const Span span;

    for (; p.row_count > 0; --p.row_count, ++p.row_y) {
        const int y = p.row_y + centre_y;
        const int left = FloatToInt(p.left_x);
        const int first = std::max(left, -centre_x);
        const int last = std::min(FloatToInt(p.right_x), width - 1 - centre_x);
        if (first <= last && left != kOverflow && y >= 0 && y < height)
            span(row_t{y * width + centre_x + first, first, last - first + 1});

        Tracks<track::kLeftX, track::kRightX>::ForEach(step);
        Span::Left::ForEach(step);
        Span::Right::ForEach(step);
        Span::EndRow();
    }
}

template <class Rule>
void DrawRun(const Rule& rule, ptrdiff_t index, int count, cursor_t& at, const cursor_t& step) {
    for (const ptrdiff_t end = index + count; index != end; ++index, at += step)
        rule(index, at);
}

// Linear in screen space, with the polygon's gradients. Only u and v are pre-stepped along the row.
template <class Rule, class LeftTracks, DepthPrestep kPrestep = DepthPrestep::kSumOfFloors>
struct AffineSpan : SpanDefaults {
    using Left = LeftTracks;
    static constexpr DepthPrestep kDepthPrestep = kPrestep;

    const span_params_t& p = span_params;
    Rule rule;
    cursor_t step{Fixed(p.dudx), Fixed(p.dvdx), p.dzdx, Fixed(p.du2dx), Fixed(p.dv2dx), p.dz2dx};

    void operator()(row_t row) const {
        const float s = row.Prestep();
        cursor_t at{Fixed(p.left_u + p.dudx * s),
                    Fixed(p.left_v + p.dvdx * s),
                    p.left_z,
                    Fixed(p.left_u2),
                    Fixed(p.left_v2),
                    p.left_z2};
        DrawRun(rule, row.index, row.count, at, step);
    }
};

// Linear between the two ends of each row.
template <class Rule>
struct EdgeToEdgeSpan : SpanDefaults {
    using Left = Tracks<track::kU, track::kV, track::kZ>;
    using Right = Tracks<track::kRightU, track::kRightV>;

    Rule rule;

    void operator()(row_t row) const {
        const span_params_t& p = span_params;
        const float width = p.right_x - p.left_x + 1;
        const float dudx = (p.right_u - p.left_u) / width;
        const float dvdx = (p.right_v - p.left_v) / width;
        const float s = row.Prestep();
        cursor_t at{Fixed(p.left_u + dudx * s), Fixed(p.left_v + dvdx * s), p.left_z};
        DrawRun(rule, row.index, row.count, at, {Fixed(dudx), Fixed(dvdx), p.dzdx});
    }
};

// u/z, v/z and 1/z, which unlike u and v are linear across the screen.
struct projected_t {
    float uw, vw, w;

    projected_t Plus(const projected_t& step, float times) const {
        return {uw + step.uw * times, vw + step.vw * times, w + step.w * times};
    }
    uv_vtx Texel() const { return {uw / w, vw / w}; }
};

// Whether the cursor is put back on the exact texel at each run's start.
enum class Runs { kCarryOn, kRestart };

// Perspective by subdivision: exact every 16 pixels and at the row's last, linear in between.
template <Runs kRuns, class Rule>
void DrawSubdivided(const Rule& rule, row_t row, projected_t here, const projected_t& per_pixel,
                    uint32_t z, uint32_t dzdx) {
    constexpr int kRunShift = 4;
    constexpr int kRun = 1 << kRunShift;
    uv_vtx from = here.Texel();
    cursor_t at{Fixed(from.u), Fixed(from.v), z};
    cursor_t step{0, 0, dzdx};

    for (; row.count >= kRun; row.count -= kRun, row.index += kRun) {
        here = here.Plus(per_pixel, kRun);
        const uv_vtx to = here.Texel();
        step.u = FloatToInt(to.u - from.u) >> kRunShift;
        step.v = FloatToInt(to.v - from.v) >> kRunShift;
        DrawRun(rule, row.index, kRun, at, step);
        from = to;
        if constexpr (kRuns == Runs::kRestart) at = {Fixed(from.u), Fixed(from.v), at.z};
    }
    if (row.count > 1) {
        const auto steps = static_cast<float>(row.count - 1);
        const uv_vtx to = here.Plus(per_pixel, steps).Texel();
        step.u = Fixed((to.u - from.u) / steps);
        step.v = Fixed((to.v - from.v) / steps);
    }
    DrawRun(rule, row.index, row.count, at, step);
}

// The texture in perspective; the depth needs no division.
template <class Rule>
struct PerspectiveSpan : SpanDefaults {
    using Left = Tracks<track::kU, track::kV, track::kW>;
    static constexpr Slopes kSlopes = Slopes::kForNonZeroHeight;

    const span_params_t& p = span_params;
    Rule rule;
    projected_t per_pixel{p.dudx, p.dvdx, p.dwdx};
    uint32_t dzdx = Fixed(p.dwdx * kDepthScale);

    void operator()(row_t row) const {
        const projected_t first =
            projected_t{p.left_u, p.left_v, p.left_w}.Plus(per_pixel, row.Prestep());
        DrawSubdivided<Runs::kCarryOn>(rule, row, first, per_pixel, Fixed(first.w * kDepthScale),
                                       dzdx);
    }
};

// The depth of the plane in span_params at a row's first pixel.
inline uint32_t FlatDepth(row_t row) {
    const span_params_t& p = span_params;
    return p.flat_z0 + p.flat_dzdx * row.x + p.flat_dzdy * p.row_y;
}
