// The diagrams, drawn on squared paper.

#include <array>

#include "sample/art.h"

namespace art {
namespace {

// A sample lies on a line when the whole part of its x or y divides by 10, so each line is one
// pixel wide, whatever the fraction.
Canvas SquaredPaper(int width, int height) {
    Canvas canvas = Render(width, height, [=](Point p) {
        const bool on_line = int(p.x) % 10 == 0 || int(p.y) % 10 == 0;
        return Mix(kNight, kInk, 0.8f * p.y / height) + kSteel * (on_line ? 0.13f : 0);
    });
    PaintFrame(canvas);
    return canvas;
}

// The outer two only steer the path's ends.
constexpr std::array<Point, 7> kKeys = {
    {{10, 160}, {22, 104}, {58, 38}, {112, 90}, {166, 84}, {198, 30}, {200, -10}}};
// Each span takes four keys in a row, so seven keys give four spans, and the path runs from
// kKeys[1] to kKeys[5].
constexpr int kSpans = kKeys.size() - 3;

// The Catmull-Rom spline through the keys, for a time from 0 to kSpans.
Point OnSpline(float time) {
    // Time 4 would ask for a fifth span and read past the keys. Held to span 3 it gives t = 1,
    // which is the last key itself.
    const int span = std::min(int(time), kSpans - 1);
    const float t = time - span;
    const Point a = kKeys[span], b = kKeys[span + 1], c = kKeys[span + 2], d = kKeys[span + 3];
    // At t = 0 this is b and at t = 1 it is c, so neighbouring spans meet exactly at their shared
    // key.
    return b + ((c - a) + (a * 2 - b * 5 + c * 4 - d + ((b - c) * 3 + d - a) * t) * t) * (t / 2);
}

// The direction comes from a short step forward, scaled to length 1. At time kSpans that step runs
// just beyond the last key, where OnSpline still extends its last span.
Point Heading(float time) {
    const Point step = OnSpline(time + 0.01f) - OnSpline(time);
    return step / Length(step);
}

void PaintCamera(Canvas& canvas, Point at, Point heading) {
    // Offsets are in the camera's own frame, with x along the heading, so the whole figure turns
    // with the path.
    const auto place = [&](float x, float y) { return at + Turn({x, y}, heading); };
    const Shape view = Stroke({place(26, -12), at, place(26, 12), place(26, -12)}, 1);
    Fill(canvas, view, kWhite, 0.55f);
    Fill(canvas, Stroke({place(-5, 0), at}, 8), kWhite);
    Fill(canvas, Stroke({at, place(7, -3), place(7, 3), at}, 2), kWhite);
}

void PaintBlock(Canvas& canvas, Box box, Colour colour) {
    const Shape block = Rectangle(box, 2);
    Fill(canvas, block, Gradient(box.min.y, colour * 0.36f, box.max.y, colour * 0.2f));
    Fill(canvas, Outline(block, 1), colour, 0.9f);
}

// Leaves the file's edge at `from`, swings out by `bulge` and points back in at the row `to`.
void PaintPointer(Canvas& canvas, Point from, float to, float bulge, Colour colour) {
    const Point tip = {from.x, to};
    const Point radii = {bulge, (to - from.y) / 2};
    // The barbs lie on the side of the bulge, so the head points back at the file from either
    // edge.
    const float back = std::copysign(4.0f, bulge);
    Fill(canvas, Stroke(Arc((from + tip) / 2, radii, -kPi / 2, kPi / 2), 1.2f), colour);
    Fill(canvas, Stroke({tip + Point{back, -2.5f}, tip, tip + Point{back, 3.5f}}, 1.2f), colour);
    Fill(canvas, Disc(from, 2), colour);
}

} // namespace

Canvas SplineDiagram(const Fonts& fonts) {
    constexpr int kStepsPerSpan = 12;
    constexpr float kCameraTime = 2.3f;
    Canvas canvas = SquaredPaper(220, 140);

    Path path;
    // The bound is inclusive: 49 points, the last of them on the fifth key.
    for (int step = 0; step <= kSpans * kStepsPerSpan; ++step)
        path.push_back(OnSpline(float(step) / kStepsPerSpan));
    const Shape curve = Stroke(path, 1.8f);
    Glow(canvas, curve, kCyan * 0.3f, 10);
    Fill(canvas, curve, kCyan);

    for (int key = 0; key <= kSpans; ++key) {
        const Point at = OnSpline(key);
        const Point tangent = Heading(key);
        Fill(canvas, Stroke({at - tangent * 17, at + tangent * 17}, 1), kAmber, 0.7f);
        Glow(canvas, Disc(at, 3), kEmber * 0.5f, 9);
        Fill(canvas, Disc(at, 3.5f), kAmber);
        // The first two numbers stand on one side of the path and the rest on the other. The final
        // shift is added after the turn, so it stays vertical at every tangent.
        const Point label = at + Turn({0, key < 2 ? -12.0f : 12.0f}, tangent) + Point{0, 4};
        fonts.bold.Write(canvas, label, std::to_string(key + 1), kAmber, Align::kCentre);
    }
    PaintCamera(canvas, OnSpline(kCameraTime), Heading(kCameraTime));
    fonts.label.Write(canvas, {210, 130}, "five keys, one path", kMist, Align::kRight);
    return canvas;
}

Canvas ArchiveDiagram(const Fonts& fonts) {
    constexpr float kLeft = 38, kRight = 148;
    constexpr std::array kMembers = {"welcome.eku", "planet.jpg", "vorn.cfg"};
    Canvas canvas = SquaredPaper(200, 130);
    const auto block = [&](float top, float height, const char* name, Colour colour) {
        const Box box = {{kLeft, top}, {kRight, top + height}};
        PaintBlock(canvas, box, colour);
        fonts.label.Write(canvas, box.Centre() + Point{0, 4}, name, kWhite, Align::kCentre);
    };

    block(9, 17, "header", kMist);
    block(92, 30, "directory", kAmber);
    PaintPointer(canvas, {kLeft - 1, 17.5f}, 97, -24, kMist);
    for (size_t i = 0; i < kMembers.size(); ++i) {
        const float top = 30 + 20.0f * i;
        block(top, 18, kMembers[i], kCyan);
        // The lower a member lies, the higher its pointer starts and the less it bulges: 116 to 35
        // by 40, 107 to 55 by 28, 98 to 75 by 16. The curves therefore nest without crossing.
        PaintPointer(canvas, {kRight + 1, 116 - 9.0f * i}, top + 5, 40 - 12.0f * i, kAmber);
    }
    return canvas;
}

} // namespace art
