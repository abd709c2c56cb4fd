// A small painting kit: float colours, noise, and shapes drawn from their distance fields.
//
// Lengths are in pixels, y points down, and the top left pixel's centre is at (0.5, 0.5).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "sample/authoring/encode.h"

namespace paint {

constexpr float kPi = std::numbers::pi_v<float>;

constexpr float Square(float x) { return x * x; }
constexpr float Saturate(float x) { return std::clamp(x, 0.0f, 1.0f); }

template <typename T>
constexpr T Mix(T a, T b, float t) {
    return a + (b - a) * t;
}

// Eases from 0 at `from` to 1 at `to`, whichever is the greater.
constexpr float SmoothStep(float from, float to, float x) {
    const float t = Saturate((x - from) / (to - from));
    return t * t * (3 - 2 * t);
}

// 1 at 0, and 1/e at `width` to either side.
inline float Bell(float x, float width) { return std::exp(-Square(x / width)); }

struct Point {
    float x = 0, y = 0;

    constexpr Point operator+(Point p) const { return {x + p.x, y + p.y}; }
    constexpr Point operator-(Point p) const { return {x - p.x, y - p.y}; }
    constexpr Point operator*(float k) const { return {x * k, y * k}; }
    constexpr Point operator/(float k) const { return {x / k, y / k}; }
};

constexpr float Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
inline float Length(Point p) { return std::sqrt(Dot(p, p)); }

// Angles are radians, clockwise from the x axis.
inline Point Direction(float angle) { return {std::cos(angle), std::sin(angle)}; }

// Turns `p` as far as the x axis must turn to become the unit vector `direction`.
constexpr Point Turn(Point p, Point direction) {
    return direction * p.x + Point{-direction.y, direction.x} * p.y;
}

// Channels run from 0 to 1 as the screen shows them; light may pile up beyond that.
struct Colour {
    float r = 0, g = 0, b = 0;

    constexpr Colour operator+(Colour c) const { return {r + c.r, g + c.g, b + c.b}; }
    constexpr Colour operator-(Colour c) const { return {r - c.r, g - c.g, b - c.b}; }
    constexpr Colour operator*(Colour c) const { return {r * c.r, g * c.g, b * c.b}; }
    constexpr Colour operator*(float k) const { return {r * k, g * k, b * k}; }
    constexpr Colour& operator+=(Colour c) { return *this = *this + c; }
};

constexpr Colour FromPixel(pixel_t pixel) {
    return {Red(pixel) / 255.0f, Green(pixel) / 255.0f, Blue(pixel) / 255.0f};
}
pixel_t ToPixel(Colour colour);

// The house colours.
constexpr Colour kInk = FromPixel(0x060B1C);
constexpr Colour kNight = FromPixel(0x101D42);
constexpr Colour kSteel = FromPixel(0x2C4678);
constexpr Colour kMist = FromPixel(0x9DB2D4);
constexpr Colour kWhite = FromPixel(0xF2F8FF);
constexpr Colour kCyan = FromPixel(0x55D4FF);
constexpr Colour kAmber = FromPixel(0xFFC266);
constexpr Colour kEmber = FromPixel(0xE8742C);

// Each gives 0 to 1, and the same on every machine.
float Hash(int x, int y);                 // unrelated from one cell to the next
float Noise(Point p);                     // smooth, with features one unit wide
float FractalNoise(Point p, int octaves); // each octave twice as fine and half as strong

struct Box {
    Point min, max;

    constexpr Point Centre() const { return (min + max) / 2; }
    constexpr Box Grown(float by) const { return {min - Point{by, by}, max + Point{by, by}}; }
    constexpr Box Moved(Point by) const { return {min + by, max + by}; }
};

struct Shape {
    Box bounds;
    std::function<float(Point)> distance; // to the outline; negative inside
};

using Path = std::vector<Point>;

Shape Disc(Point centre, float radius);
Shape Rectangle(Box box, float corner_radius = 0);
Shape Stroke(const Path& path, float width);    // of two points or more; round ends and joints
Shape Outline(const Shape& shape, float width); // lies just inside the shape's edge
Shape Union(const Shape& a, const Shape& b);

// Part of an ellipse, whose x axis points along `tilt`.
Path Arc(Point centre, Point radii, float from, float to, float tilt = 0);

// The share of a pixel that lies inside an edge at this distance from its centre.
constexpr float Coverage(float distance) { return Saturate(0.5f - distance); }

using Shader = std::function<Colour(Point)>;

// From `upper` at the row `top` to `lower` at the row `bottom`.
Shader Gradient(float top, Colour upper, float bottom, Colour lower);

// Everything that draws on a canvas is clipped to it.
struct Canvas {
    int width;
    int height;
    std::vector<Colour> colours;

    Canvas(int w, int h, Colour fill = {}) : width(w), height(h), colours(w * h, fill) {}

    Colour& at(int x, int y) { return colours[y * width + x]; }
    Colour at(int x, int y) const { return colours[y * width + x]; }
    Box Bounds() const { return {{0, 0}, {float(width), float(height)}}; }
};

// Each pixel is the mean of `samples` x `samples` calls of the shader.
Canvas Render(int width, int height, const Shader& shader, int samples = 1);
Canvas Rows(const Canvas& canvas, int top, int count);
Picture ToPicture(const Canvas& canvas);

void Fill(Canvas& canvas, const Shape& shape, const Shader& shader, float opacity = 1);
void Fill(Canvas& canvas, const Shape& shape, Colour colour, float opacity = 1);

// Adds light: all of it inside the shape, fading to nothing `reach` pixels outside.
void Glow(Canvas& canvas, const Shape& shape, Colour light, float reach);

// The name VoRN, with a ringed planet for its o. `origin` is its top left corner.
constexpr float kWordmarkAspect = 3.9f; // width / height
void PaintWordmark(Canvas& canvas, Point origin, float height);

// Its three letters alone, and the box of the globe that belongs between them.
void PaintLetters(Canvas& canvas, Point origin, float height);
Box PlaceOfEmblem(Point origin, float height);

// The wordmark's o alone. Its ring reaches 1.7 radii to either side.
void PaintEmblem(Canvas& canvas, Point centre, float radius);

} // namespace paint
