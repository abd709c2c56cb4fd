/*
 * Draws by walking the pixels of a shape's box and asking its distance function how far each
 * centre lies from the outline. That distance becomes a share of coverage or a strength of light,
 * and a shader supplies the colour. Shapes and gradients capture their inputs by value, so a
 * combined shape outlives the parts it was built from. Painting changes the canvas at once, so
 * later calls lie over earlier ones, and channels are clipped only when ToPixel makes pixels of
 * them.
 */
#include "sample/paint.h"

#include <limits>

namespace paint {
namespace {

Box Enclose(Box a, Box b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

float SegmentDistance(Point p, Point a, Point b) {
    const Point along = b - a;
    // The floor on the divisor lets a and b coincide: t is then 0 and the distance is that to a.
    // Clamping t to the segment is what rounds the ends of a stroke.
    const float t = Saturate(Dot(p - a, along) / std::max(Dot(along, along), 1e-12f));
    return Length(p - Mix(a, b, t));
}

// Calls visit(colour, centre) for every pixel of the canvas that the box touches.
void ForEachPixel(Canvas& canvas, Box box, auto visit) {
    const int left = std::max(int(box.min.x), 0);
    const int top = std::max(int(box.min.y), 0);
    const int right = std::min(int(box.max.x) + 1, canvas.width);
    const int bottom = std::min(int(box.max.y) + 1, canvas.height);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            visit(canvas.at(x, y), Point{x + 0.5f, y + 0.5f});
}

} // namespace

pixel_t ToPixel(Colour colour) {
    // Clamped first, so piled-up light stops at 255. Adding 0.5 makes the cast round: 0.5 gives
    // 127.5, then 128.
    const auto level = [](float channel) { return int(Saturate(channel) * 255 + 0.5f); };
    return Rgb(level(colour.r), level(colour.g), level(colour.b));
}

float Hash(int x, int y) {
    // Unsigned, so negative cells simply wrap. Without the 1, cell (0, 0) would start at 0 and
    // stay 0 through both rounds.
    uint32_t bits = uint32_t(x) * 0x9E3779B1 + uint32_t(y) * 0x85EBCA77 + 1;
    bits = (bits ^ bits >> 15) * 0x2C1B3C6D;
    bits = (bits ^ bits >> 13) * 0x297A2D39;
    // A float holds 24 bits exactly, so the result stays below 1.
    return float(bits >> 8) / (1 << 24);
}

float Noise(Point p) {
    // A cast would round towards zero; floor puts -0.3 in cell -1, with 0.7 as its fraction.
    const int x = int(std::floor(p.x));
    const int y = int(std::floor(p.y));
    // Easing flattens the slope at the cell borders, where plain interpolation would leave
    // creases.
    const float u = SmoothStep(0, 1, p.x - x);
    const float v = SmoothStep(0, 1, p.y - y);
    return Mix(Mix(Hash(x, y), Hash(x + 1, y), u), Mix(Hash(x, y + 1), Hash(x + 1, y + 1), u), v);
}

float FractalNoise(Point p, int octaves) {
    float sum = 0, total = 0, weight = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * Noise(p);
        total += weight;
        weight /= 2;
        p = Turn(p, {0.8f, 0.6f}) * 2; // turned, so that the lattices do not line up
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; dividing by that keeps the range of Noise. At
    // least one octave is needed, or this is 0 / 0.
    return sum / total;
}

Shape Disc(Point centre, float radius) {
    return {Box{centre, centre}.Grown(radius),
            [=](Point p) { return Length(p - centre) - radius; }};
}

Shape Rectangle(Box box, float corner_radius) {
    // Measuring from a core shrunk by the radius, then subtracting the radius, rounds the corners.
    // With a box from 0 to 10 and radius 2, the core runs from 2 to 8: (10, 5) gives 2 - 2 = 0, on
    // the edge, while the corner (10, 10) gives 2.83 - 2, outside.
    const Box core = box.Grown(-corner_radius);
    return {box, [=](Point p) {
                const float dx = std::max(core.min.x - p.x, p.x - core.max.x);
                const float dy = std::max(core.min.y - p.y, p.y - core.max.y);
                return (dx > 0 && dy > 0 ? Length({dx, dy}) : std::max(dx, dy)) - corner_radius;
            }};
}

Shape Stroke(const Path& path, float width) {
    // Starts from a real point, since a default box would pull the origin into the bounds. The
    // path must not be empty.
    Box bounds{path.front(), path.front()};
    for (const Point p : path)
        bounds = Enclose(bounds, {p, p});
    return {bounds.Grown(width / 2), [=](Point p) {
                float nearest = std::numeric_limits<float>::max();
                for (size_t i = 1; i < path.size(); ++i)
                    nearest = std::min(nearest, SegmentDistance(p, path[i - 1], path[i]));
                return nearest - width / 2;
            }};
}

Shape Outline(const Shape& shape, float width) {
    // With width 4, distances 0 and -4 both give 0 and -2 gives -2, so the band lies between the
    // old edge and 4 pixels inside, and the old bounds still hold.
    return {shape.bounds,
            [=](Point p) { return std::abs(shape.distance(p) + width / 2) - width / 2; }};
}

Shape Union(const Shape& a, const Shape& b) {
    return {Enclose(a.bounds, b.bounds),
            [=](Point p) { return std::min(a.distance(p), b.distance(p)); }};
}

Path Arc(Point centre, Point radii, float from, float to, float tilt) {
    constexpr int kSegments = 20;
    Path path;
    for (int i = 0; i <= kSegments; ++i) {
        // The unit circle is scaled before it is tilted, so the radii follow the tilted axes. As y
        // points down, angles from 0 to pi run along the lower half.
        const Point unit = Direction(Mix(from, to, float(i) / kSegments));
        path.push_back(centre + Turn({unit.x * radii.x, unit.y * radii.y}, Direction(tilt)));
    }
    return path;
}

Shader Gradient(float top, Colour upper, float bottom, Colour lower) {
    return [=](Point p) { return Mix(upper, lower, Saturate((p.y - top) / (bottom - top))); };
}

Canvas Render(int width, int height, const Shader& shader, int samples) {
    Canvas canvas(width, height);
    // One sample falls on the centre; two fall at -0.25 and 0.25.
    const auto offset = [=](int i) { return (i + 0.5f) / samples - 0.5f; };
    ForEachPixel(canvas, canvas.Bounds(), [&](Colour& colour, Point centre) {
        for (int j = 0; j < samples; ++j)
            for (int i = 0; i < samples; ++i)
                colour += shader(centre + Point{offset(i), offset(j)}) * (1 / Square(samples));
    });
    return canvas;
}

Canvas Rows(const Canvas& canvas, int top, int count) {
    Canvas rows(canvas.width, count);
    // The length comes from the new canvas, so rows top to top + count must lie within the old
    // one.
    std::copy_n(&canvas.colours[top * canvas.width], rows.colours.size(), rows.colours.begin());
    return rows;
}

Picture ToPicture(const Canvas& canvas) {
    Picture picture(canvas.width, canvas.height);
    std::ranges::transform(canvas.colours, picture.data(), ToPixel);
    return picture;
}

void Fill(Canvas& canvas, const Shape& shape, const Shader& shader, float opacity) {
    // Coverage reaches half a pixel beyond the outline, so the bare bounds would cut off the soft
    // edge.
    ForEachPixel(canvas, shape.bounds.Grown(1), [&](Colour& colour, Point p) {
        const float cover = Coverage(shape.distance(p));
        if (cover > 0) colour = Mix(colour, shader(p), cover * opacity);
    });
}

void Fill(Canvas& canvas, const Shape& shape, Colour colour, float opacity) {
    Fill(
        canvas, shape, [=](Point) { return colour; }, opacity);
}

void Glow(Canvas& canvas, const Shape& shape, Colour light, float reach) {
    ForEachPixel(canvas, shape.bounds.Grown(reach), [&](Colour& colour, Point p) {
        // Distances inside are negative and clamp to 1. Halfway out the nearness is 0.5, and its
        // cube leaves an eighth of the light.
        const float nearness = Saturate(1 - shape.distance(p) / reach);
        colour += light * (nearness * nearness * nearness);
    });
}

// Painted from back to front: the globe must cover the far half of the ring, and the near half
// must cover the globe.
void PaintEmblem(Canvas& canvas, Point centre, float radius) {
    constexpr float kTilt = -0.5f;
    const Point ring = Point{1.72f, 0.46f} * radius;
    // Below a radius of about 5.3 the floor of 0.8 pixels takes over, so that a small ring does
    // not fade away.
    const float width = std::max(0.15f * radius, 0.8f);
    const Shape globe = Disc(centre, radius);
    const Path near_half = Arc(centre, ring, 0, kPi, kTilt);
    // Wider than the ring, so that a dark rim still shows once the near half is painted over it.
    const Shape shadow = Stroke(near_half, 2.2f * width);

    Glow(canvas, globe, kEmber * 0.35f, 1.4f * radius);
    Fill(canvas, Stroke(Arc(centre, ring, kPi, 2 * kPi, kTilt), width), kCyan * 0.75f);
    Fill(canvas, globe, [&](Point p) {
        // Zero at 0.4 radii left of the centre and 0.5 above it, where the globe is lightest.
        const float from_highlight = Length((p - centre) / radius + Point{0.4f, 0.5f});
        const Colour lit = Mix(kAmber * 1.15f, kEmber * 0.9f, SmoothStep(0, 1.6f, from_highlight));
        return Mix(lit, kInk, 0.8f * Coverage(shadow.distance(p)));
    });
    Fill(canvas, Stroke(near_half, width), kCyan);
}

// Letter space: the strokes' centre lines run from y = 0 at the top to 1 at the baseline.
constexpr float kWeight = 0.17f;

// Must use the same scale and half-stroke shift as PaintLetters, or the globe leaves its gap. A
// height of 117 gives a scale of 100, a centre at (150.5, 74.5) from the origin and a radius of
// 39.
Box PlaceOfEmblem(Point origin, float height) {
    const float scale = height / (1 + kWeight);
    const Point centre = origin + (Point{1.42f, 0.66f} + Point{kWeight, kWeight} / 2) * scale;
    return Box{centre, centre}.Grown(0.39f * scale);
}

void PaintLetters(Canvas& canvas, Point origin, float height) {
    const float scale = height / (1 + kWeight);
    const auto place = [&](Point p) { return origin + (p + Point{kWeight, kWeight} / 2) * scale; };
    const auto pen = [&](Path path) {
        std::ranges::transform(path, path.begin(), place);
        return Stroke(path, kWeight * scale);
    };

    const Shape v = pen({{0, 0}, {0.46f, 1}, {0.92f, 0}});
    // One unbroken path: up the stem, along the top, round the bowl, back to x = 2.62 and down the
    // leg.
    Path bowl = Arc({2.77f, 0.28f}, {0.28f, 0.28f}, -kPi / 2, kPi / 2);
    bowl.insert(bowl.begin(), {{2.3f, 1}, {2.3f, 0}});
    bowl.insert(bowl.end(), {{2.62f, 0.56f}, {3.07f, 1}});
    const Shape n = pen({{3.55f, 1}, {3.55f, 0}, {4.39f, 1}, {4.39f, 0}});
    // Joined before the glow, so that light in the narrow gap between the last two letters is
    // added once, not twice.
    const Shape letters = Union(Union(v, pen(bowl)), n);

    Glow(canvas, letters, kCyan * 0.2f, 0.4f * height);
    // The gradient ends below the letters, so their foot is only about 77% of the way to cyan.
    Fill(canvas, letters, Gradient(origin.y + height / 3, kWhite, origin.y + 1.2f * height, kCyan));
}

void PaintWordmark(Canvas& canvas, Point origin, float height) {
    const Box o = PlaceOfEmblem(origin, height);
    PaintLetters(canvas, origin, height);
    PaintEmblem(canvas, o.Centre(), (o.max.x - o.min.x) / 2);
}

} // namespace paint
