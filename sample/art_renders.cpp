// The two pictures with depth. In their space x points right, y up and z at the viewer.

#include <array>

#include "sample/art.h"

namespace art {
namespace {

struct Vector {
    float x, y, z;

    constexpr Vector operator+(Vector v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vector operator-(Vector v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector operator*(float k) const { return {x * k, y * k, z * k}; }
};

constexpr float Dot(Vector a, Vector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector Unit(Vector v) { return v * (1 / std::sqrt(Dot(v, v))); }

// What the Hit functions give for a miss; otherwise they give the distance along the ray.
constexpr float kFar = 1e4f;
constexpr float kNear = 1e-3f; // keeps a ray from meeting the surface that it leaves

struct Ray {
    Vector origin;
    Vector direction; // of length 1

    Vector At(float distance) const { return origin + direction * distance; }
};

// Finds the point of the ray closest to the centre, then steps back by half the chord. From z = 4
// straight at the unit sphere: closest is 4, the half chord 1, the distance 3. Only this nearer
// crossing counts, so a ray that starts inside or leaves the surface outwards misses. The
// direction must have length 1.
float HitSphere(Ray ray, Vector centre, float radius) {
    const Vector to_centre = centre - ray.origin;
    const float closest = Dot(to_centre, ray.direction);
    const float half_chord_squared = Square(radius) - Dot(to_centre, to_centre) + Square(closest);
    if (half_chord_squared < 0) return kFar;
    const float distance = closest - std::sqrt(half_chord_squared);
    return distance > kNear ? distance : kFar;
}

// The plane passes through the origin.
float HitPlane(Ray ray, Vector normal) {
    // Almost parallel rays count as misses, which also keeps the division away from zero. A plane
    // behind the origin gives a negative distance and is a miss too.
    const float approach = Dot(ray.direction, normal);
    if (std::abs(approach) < 1 / kFar) return kFar;
    const float distance = -Dot(ray.origin, normal) / approach;
    return distance > kNear ? std::min(distance, kFar) : kFar;
}

// The planet is the unit sphere, and its rings lie around its equator.
const Vector kPole = Unit({-0.42f, 0.86f, 0.33f});
const Vector kSunward = Unit({-0.72f, 0.34f, 0.6f});

float RingDensity(Vector p) {
    const float radius = std::sqrt(Dot(p, p));
    // The second SmoothStep has its edges reversed, so it falls from 1 to 0 at the outer rim.
    // Beyond either rim the density is zero.
    const float extent = SmoothStep(1.25f, 1.42f, radius) * SmoothStep(2.08f, 2.03f, radius);
    const float gap = Bell(radius - 1.78f, 0.035f);
    return extent * (1 - gap) * Mix(0.4f, 1.0f, Noise({radius * 19, 0}));
}

// On a unit sphere about the origin, p is also the surface normal, so its dot product with the
// sun's direction gives the daylight.
Colour Globe(Vector p) {
    const float swirl = FractalNoise({p.x * 4 + 9, p.y * 7}, 3);
    // The height along the pole selects the belt, and the swirl bends the belts' edges.
    const float belt = FractalNoise({Dot(p, kPole) * 6 + swirl * 0.7f, 4.5f}, 3);
    const Colour cloud =
        Mix(kEmber * 0.9f, Mix(kAmber, kWhite, 0.3f), SmoothStep(0.2f, 0.75f, belt));

    const Ray to_sun = {p, kSunward};
    // Needs no test for a miss: a point kFar away lies well outside the rings, where the density
    // is zero.
    const float shade = RingDensity(to_sun.At(HitPlane(to_sun, kPole)));
    const float daylight = SmoothStep(-0.2f, 0.95f, Dot(p, kSunward)) * (1 - 0.7f * shade);
    // p.z is 1 at the middle of the disc and 0 at its edge, so the cyan haze gathers at the rim.
    return Mix(kNight * 0.7f, cloud, daylight) + kCyan * (0.4f * std::pow(1 - p.z, 3.0f));
}

Colour TracePlanet(Ray ray, Colour space) {
    const float globe = HitSphere(ray, {}, 1);
    const Colour behind = globe < kFar ? Globe(ray.At(globe)) : space;
    const float rings = HitPlane(ray, kPole);
    // Covers rings hidden behind the globe and also a ray that misses both, since both distances
    // are then kFar.
    if (rings >= globe) return behind;

    const Vector p = ray.At(rings);
    const float density = RingDensity(p);
    // The globe shades the rings wherever it stands between p and the sun.
    const bool eclipsed = HitSphere({p, kSunward}, {}, 1) < kFar;
    return Mix(behind, eclipsed ? kNight : Mix(kCyan * 0.85f, kWhite, Square(density)), density);
}

struct Ball {
    Vector centre;
    float radius;
    Colour colour;
    float mirror; // the share of light that it reflects head-on
};

// Each centre is as high as its ball's radius, so the balls rest on the floor at y = 0.
constexpr std::array<Ball, 4> kBalls = {{
    {{0, 1, 0}, 1, kMist, 0.8f},
    {{-1.55f, 0.58f, 0.9f}, 0.58f, Mix(kAmber, kEmber, 0.45f), 0.1f},
    {{1.35f, 0.44f, 1.3f}, 0.44f, kCyan, 0.12f},
    {{2.6f, 0.6f, -2.2f}, 0.6f, kEmber, 0.15f},
}};

Colour Dusk(Vector direction) {
    // The sky is mirrored below the horizon, so a downward ray that ends here gets a colour as
    // well.
    const float height = std::abs(direction.y);
    const Colour horizon = Mix(kCyan * 0.55f, kEmber, SmoothStep(-0.5f, 0.4f, direction.x));
    const float lamp = SmoothStep(0.965f, 0.99f, Dot(direction, kSunward));
    return Mix(kSteel, kNight * 0.8f, SmoothStep(0, 0.5f, height)) +
           horizon * (0.85f * std::exp(-height * 14)) + kWhite * (1.5f * lamp);
}

// Starts with the floor's distance and lets only nearer balls replace it, so a null ball means the
// floor. The recursion ends in Dusk, on a miss or when the bounces run out.
Colour TraceBalls(Ray ray, int bounces) {
    constexpr Vector kUp = {0, 1, 0};
    float distance = HitPlane(ray, kUp);
    const Ball* ball = nullptr;
    for (const Ball& candidate : kBalls)
        if (const float d = HitSphere(ray, candidate.centre, candidate.radius); d < distance) {
            distance = d;
            ball = &candidate;
        }
    if (distance >= kFar || bounces == 0) return Dusk(ray.direction);

    const Vector p = ray.At(distance);
    const Vector normal = ball ? Unit(p - ball->centre) : kUp;
    const float facing = -Dot(ray.direction, normal);
    // Mirroring a direction of length 1 about a unit normal keeps its length, which HitSphere
    // depends on.
    const Colour reflection = TraceBalls({p, ray.direction + normal * (2 * facing)}, bounces - 1);
    const float fresnel = std::pow(1 - facing, 5.0f); // every surface mirrors at a glancing angle

    if (ball) {
        const Colour matte = ball->colour * Mix(0.28f, 1.2f, Saturate(Dot(normal, kSunward)));
        // At facing 0.5 fresnel is 0.03, so a mirror of 0.1 rises to about 0.13; at the very edge
        // it reaches 1.
        return Mix(matte, reflection, Mix(ball->mirror, 1.0f, fresnel)) + reflection * 0.15f;
    }
    // The lowest bit also alternates below zero, where a remainder could be -1. Pale tiles darken
    // with distance, so the pattern fades out towards the horizon.
    const bool pale = int(std::floor(p.x + 0.5f) + std::floor(p.z)) & 1;
    const Colour tile = Mix(kInk, kSteel * 1.7f, pale ? std::exp(-distance / 22) : 0);
    return Mix(tile, reflection, Mix(0.4f, 1.0f, fresnel));
}

} // namespace

Canvas RingedPlanet() {
    constexpr int kSize = 180;
    // The rings reach 2.08 radii, or 89.4 pixels, just inside the half width of 90.
    constexpr float kRadius = 43;
    constexpr Point kCentre = {kSize / 2, kSize / 2};

    Canvas space = Render(kSize, kSize, [](Point p) {
        return kInk + kSteel * (0.8f * Square(FractalNoise(p / 60 + Point{3, 5}, 4)));
    });
    PaintStars(space, space.Bounds(), 90, 1);
    Glow(space, Disc(kCentre, kRadius), kCyan * 0.16f, 22);

    const auto shader = [&](Point p) {
        const Point view = (p - kCentre) / kRadius;
        // The rays are parallel, starting in front of the rings, and y is flipped because rows
        // count downwards. The sky is read from `space`, so its stars and glow must be finished
        // before this render.
        return TracePlanet({{view.x, -view.y, 4}, {0, 0, -1}}, space.at(int(p.x), int(p.y)));
    };
    Canvas canvas = Render(kSize, kSize, shader, 2);
    PaintFrame(canvas);
    return canvas;
}

Canvas MirrorSpheres() {
    constexpr Vector kEye = {0, 1.35f, 6};
    constexpr Point kVanishingPoint = {102, 50};
    constexpr float kFocalLength = 215;
    constexpr int kBounces = 4;

    const auto shader = [&](Point p) {
        const Point view = (p - kVanishingPoint) / kFocalLength;
        // The vanishing point looks straight ahead, so the horizon lies on row 50. At the bottom
        // edge the ray drops 100 / 215 per unit and meets the floor about 2.9 ahead of the eye.
        return TraceBalls({kEye, Unit({view.x, -view.y, -1})}, kBounces);
    };
    Canvas canvas = Render(200, 150, shader, 3);
    PaintFrame(canvas);
    return canvas;
}

} // namespace art
