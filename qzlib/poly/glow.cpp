/*
 * Draws additive lines into span_params.target, which GlowLine and GlowPoint use as they find it;
 * RenderPolyWire and GlowSegment3D set it first. Camera-space ends pass through GlowEdge to
 * GlowLine, which clips in centred pixels, and GlowPoint then lights each point and its
 * neighbours.
 */
#include "qzlib/poly/glow.h"

#include "qzlib/base/line.h"
#include "qzlib/poly/clip_near.h"
#include "qzlib/poly/fpu.h"
#include "qzlib/poly/matrix.h"
#include "qzlib/poly/project.h"

namespace {

constexpr int kIntensity = 128;
constexpr int kInset = 4;
constexpr int kFarthest = 1 << 29; // the products below then fit 64 bits

// Cuts a line to low <= a <= high along one axis, moving b on the other. False when none is left.
bool ClipAxis(int& a0, int& b0, int& a1, int& b1, int low, int high) {
    if (a1 < a0) {
        SwapInts(&a0, &a1);
        SwapInts(&b0, &b1);
    }
    // Past this test a line with a0 == a1 lies within the bounds, so neither move runs and nothing
    // divides by zero.
    if (low > high || a1 < low || a0 > high) return false;
    const auto move = [&](int& a, int& b, int bound) {
        // From (0, 0) to (10, 20) with low 4, b0 gains 4 * 20 / 10 = 8.
        b += static_cast<int>(int64_t{bound - a} * (b1 - b0) / (a1 - a0));
        a = bound;
    };
    if (a0 < low) move(a0, b0, low);
    if (a1 > high) move(a1, b1, high);
    return true;
}

} // namespace

void GlowEdge(vec3_t from, vec3_t to) {
    const xy_vtx a = Project(from);
    const xy_vtx b = Project(to);
    GlowLine(Truncate(a.x), Truncate(a.y), Truncate(b.x), Truncate(b.y));
}

void RenderPolyWire(pixel_t* frame, int count, const vec3_t* xyz) {
    span_params.target = frame;
    if (!FacesViewer(xyz, count) || CountInFront(xyz, count) < count) return;
    for (int i = 0; i < count; ++i)
        GlowEdge(xyz[i], xyz[(i + 1) % count]);
}

void GlowSegment3D(pixel_t* frame, const vec3_t* a, const vec3_t* b) {
    span_params.target = frame;
    vec3_t ends[2];
    TransformPoint(&ends[0], a);
    TransformPoint(&ends[1], b);
    const int in_front = CountInFront(ends, 2);
    if (in_front == 0) return;
    // InFront serves as an index: if end 0 is in front, end 1 is replaced, else end 0.
    if (in_front == 1) NearPointXyz({&ends[InFront(ends[0].z)], &ends[0], &ends[1]});
    GlowEdge(ends[0], ends[1]);
}

void GlowLine(int x0, int y0, int x1, int y1, float /*unused0*/, float /*unused1*/) {
    // Also drops ends that Truncate could not convert, since those arrive as INT32_MIN.
    if (std::min({x0, y0, x1, y1}) < -kFarthest || std::max({x0, y0, x1, y1}) > kFarthest) return;
    if (!ClipAxis(x0, y0, x1, y1, clip_xmin + kInset, clip_xmax - kInset)) return;
    if (!ClipAxis(y0, x0, y1, x1, clip_ymin + kInset, clip_ymax - kInset)) return;
    ForEachLinePoint(x0, y0, x1, y1, [](int x, int y) {
        GlowPoint(x + raster_width / 2, y + raster_height / 2, kIntensity);
    });
}

void GlowPoint(int x, int y, int intensity) {
    const int width = raster_width;
    // Keeps the four neighbours inside the raster.
    if (y <= 1 || y >= raster_height - 1 || x < 1 || x >= width - 1) return;
    const auto add = [=](int offset, int amount) {
        const int i = y * width + x + offset;
        // Tested per pixel, so a neighbour can be shut while the centre glows.
        if (!glow_stencil || glow_stencil[i] != kShut)
            AddSaturate(static_cast<pixel_t*>(span_params.target) + i, amount);
    };
    add(0, intensity);
    for (const int offset : {-1, 1, -width, width})
        add(offset, intensity / 4);
}
