// The flight's textures. What never turns has its sunlight painted in, which costs a frame nothing.
#include "sample/flight_set.h"

namespace flight {
namespace {

using namespace paint;

// A unit vector, so that dot products with it are cosines and cross products give distances from
// the axis through the planet's centre. The light counts as parallel over the globe, the rings and
// the moons.
const vec3_t kSunward = Unit(kSun);

// Places run from 0 to 1 across the texture.
Picture Paint(int width, int height, const Shader& shader) {
    // Dividing by the size frees shaders from the resolution: on 128 x 64 pixels, (32, 32) becomes
    // (0.25, 0.5).
    const auto scaled = [&](Point p) { return shader({p.x / width, p.y / height}); };
    return ToPicture(Render(width, height, scaled, 2));
}

// From -1 to 1 instead.
Point Centred(Point p) { return p * 2 - Point{1, 1}; }

// 0 on the lines that cut the texture into cells x cells, and 0.5 midway between them.
float FromJoint(Point p, float cells) {
    // The distance to the nearest whole number: with 4 cells, x = 0.3 scales to 1.2 and lies 0.2
    // from a line.
    const auto along = [=](float x) { return std::abs(x * cells - std::round(x * cells)); };
    return std::min(along(p.x), along(p.y));
}

// From the inner edge at t = 0 to the outer at 1, with a gap around 0.62. Rings and Planet share
// it, so that the shadow on the globe matches the rings that cast it.
float RingDensity(float t) {
    const float extent = SmoothStep(0, 0.3f, t) * SmoothStep(1, 0.94f, t);
    return extent * (1 - Bell(t - 0.62f, 0.04f)) * Mix(0.5f, 1.0f, Noise({t * 14, 0}));
}

Colour Rings(Point p) {
    const vec3_t at = OnRings(p.x, p.y);
    // Behind the planet, a ring point is in shadow when it lies within about one radius of the
    // sun's axis. Points on the sunward side take kRingsTo, 1.85, which is past the 1.05 of full
    // daylight.
    const float off_axis = Dot(at, kSunward) < 0 ? Length(Cross(at, kSunward)) : kRingsTo;
    const float daylight = Mix(0.25f, 1.0f, SmoothStep(0.9f, 1.05f, off_axis));
    return Mix(kCyan, kWhite, 0.3f * Noise({p.y * 9, 3})) * (RingDensity(p.y) * daylight);
}

Colour Planet(Point p) {
    const vec3_t at = OnGlobe(p.x, p.y);
    // The noise takes the place on the globe instead of p.x, so the left and right edges of the
    // texture meet without a seam.
    const float swirl = FractalNoise({at.x * 3 + at.z * 2 + 9, p.y * 18 + at.z}, 3);
    const float belt = FractalNoise({p.y * 15 + swirl * 0.9f, 4.5f}, 3);
    const Colour cloud =
        Mix(kEmber * 0.95f, Mix(kAmber, kWhite, 0.25f), SmoothStep(0.25f, 0.7f, belt));

    const vec3_t pole = Tilted({0, 1, 0});
    // Follows the light from this point to the plane of the rings, through the centre and square
    // to the pole. A positive result lies towards the sun. The sun must stay out of that plane, or
    // the divisor is zero.
    const float to_rings = -Dot(at, pole) / Dot(kSunward, pole);
    // A crossing 1.575 radii out gives (1.575 - 1.3) / 0.55 = 0.5, midway across the rings.
    const float across = (Length(at + kSunward * to_rings) - kRingsFrom) / (kRingsTo - kRingsFrom);
    const float shade = to_rings > 0 && across < 1 ? RingDensity(across) : 0;
    return Mix(kNight, cloud, SmoothStep(-0.15f, 1, Dot(at, kSunward)) * (1 - 0.7f * shade));
}

// The moons' keyframes move them but never turn them, so the painted daylight keeps facing the
// same way.
Colour Moon(Point p) {
    const vec3_t at = OnGlobe(p.x, p.y);
    const float seas = FractalNoise({at.x * 3 + at.z + 7, at.y * 3 - at.z + 7}, 3);
    const Colour ground = Mix(kMist * 0.7f, kWhite, SmoothStep(0.3f, 0.7f, seas));
    return Mix(kNight * 0.8f, ground, SmoothStep(-0.2f, 0.9f, Dot(at, kSunward)));
}

// From full shade on the left to full sunlight on the right.
Colour Hull(Point p) {
    // Only p.x counts, as Faceted picks a column. A facet edge-on to the sun, at the height of its
    // centre, gets column 70 of 128, about 0.55, where this ramp ends.
    const Colour shaded = Mix(kNight, kSteel * 1.6f, Saturate(p.x / 0.55f));
    return Mix(shaded, Mix(kAmber, kWhite, 0.3f), SmoothStep(0.5f, 1, p.x));
}

// Steel with a strip of light along it.
Colour Rim(Point p) { return Mix(kSteel, kNight, p.y) + kCyan * Bell(p.y - 0.3f, 0.1f); }

Colour Dial(Point p) {
    const Point c = Centred(p);
    const float r = Length(c);
    // The sine is zero in twelve directions, 30 degrees apart. Multiplying by r keeps the lines
    // equally wide all the way out.
    const float hours = std::abs(std::sin(6 * std::atan2(c.y, c.x))) * r;
    const float inlay = Bell(r - 0.86f, 0.014f) + Bell(r - 0.42f, 0.014f) +
                        (r > 0.42f && r < 0.86f ? Bell(hours, 0.06f) : 0);
    const Colour stone = Mix(kMist, Mix(kAmber, kWhite, 0.4f), SmoothStep(1.1f, 0, p.y)) *
                         Mix(0.85f, 1.05f, FractalNoise(p * 14, 3));
    return Mix(r < 0.42f ? Mix(stone, kAmber, 0.6f) : stone, kSteel, Saturate(inlay));
}

// The texture repeats across the pool's basin, and its edges are joints themselves, so the repeats
// don't show.
Colour Tiles(Point p) {
    return Mix(kSteel * 1.6f, Mix(kCyan, kWhite, 0.5f), SmoothStep(0.02f, 0.08f, FromJoint(p, 4)));
}

// What chrome mirrors, by normal: a blue sky, a white horizon and an amber ground.
Colour Chrome(Point p) {
    const Point n = Centred(p);
    const float up = 0.12f * std::sin(4 * n.x) - n.y;
    const Colour sky = Mix(kCyan, kNight, SmoothStep(0, 0.8f, up)) + kWhite * Bell(up, 0.14f);
    const Colour ground = Mix(kInk, kAmber, SmoothStep(0, -0.9f, up));
    return Mix(ground, sky, SmoothStep(-0.06f, 0, up)) +
           kWhite * Bell(Length(n - Point{0.5f, -0.55f}), 0.2f);
}

// The gong's heights: ripples around a boss.
Colour Relief(Point p) {
    const float r = Length(Centred(p));
    // Heights stay between 0.15 and 0.85, so no ripple is clipped.
    return kWhite * (0.5f + 0.35f * std::cos(7 * kPi * r));
}

Colour Flare(Point p) {
    const Point c = Centred(p);
    const float r = Length(c);
    // Six rays, 60 degrees apart. The high power keeps them thin: 15 degrees off a ray, 0.707 to
    // the 24th is about 0.0002.
    const float rays = std::pow(std::abs(std::cos(3 * std::atan2(c.y, c.x))), 24.0f);
    return kWhite * (1.6f * Bell(r, 0.26f)) +
           Mix(kAmber, kEmber, r) * (Square(Saturate(1 - r)) * (1.3f + 1.2f * rays));
}

// The shader outlives this call, so it holds its own copy of the colour.
Shader Star(Colour colour) {
    return [=](Point p) { return colour * (1.3f * Bell(Length(Centred(p)), 0.55f)); };
}

// AddLetters passes the same origin and height to PlaceOfEmblem; change them only in flight_set.h,
// or the planet no longer fits the o.
Picture Letters() {
    Canvas canvas(kLettersSize.x, kLettersSize.y);
    PaintLetters(canvas, kLettersOrigin, kLettersHeight);
    return ToPicture(canvas);
}

Member Bmp(const char* name, const Picture& picture) { return {name, EncodeBmp24(picture), true}; }

} // namespace

// Apart from the lens, these names without their extension are the ones that flight.cpp's
// materials and stars ask for, so rename both together.
std::vector<Member> Textures() {
    return {
        Bmp("lens.bmp", Paint(128, 128, Flare)),
        Bmp("f_blue.bmp", Paint(32, 32, Star(Mix(kMist, kCyan, 0.3f)))),
        Bmp("f_amber.bmp", Paint(32, 32, Star(Mix(kAmber, kWhite, 0.4f)))),
        Bmp("f_planet.bmp", Paint(256, 256, Planet)),
        Bmp("f_rings.bmp", Paint(128, 64, Rings)),
        Bmp("f_moon.bmp", Paint(128, 64, Moon)),
        Bmp("f_hull.bmp", Paint(128, 4, Hull)),
        Bmp("f_rim.bmp", Paint(4, 32, Rim)),
        Bmp("f_dial.bmp", Paint(256, 256, Dial)),
        Bmp("f_tiles.bmp", Paint(64, 64, Tiles)),
        Bmp("f_chrome.bmp", Paint(128, 128, Chrome)),
        Bmp("f_gong.bmp", Picture(64, 64, ToPixel(kAmber))),
        {"f_relief.bmp", EncodeBmp8(Paint(64, 64, Relief)), true},
        Bmp("f_name.bmp", Letters()),
    };
}

} // namespace flight
