// What the flight's models and its textures must agree on. The planet stands at the origin.
#pragma once

#include "qzlib/poly/vector.h"
#include "sample/paint.h"

namespace flight {

constexpr vec3_t kSun{-560, 130, -640};
constexpr float kPlanetRadius = 120;
constexpr float kRingsFrom = 1.3f, kRingsTo = 1.85f; // in planet radii

// Where the wordmark lies in its texture.
constexpr paint::Point kLettersSize{512, 256};
constexpr paint::Point kLettersOrigin{45, 74};
constexpr float kLettersHeight = 108;

inline vec3_t Unit(vec3_t v) { return v / Length(v); }

// A point of a circle around the y axis, `turns` of the way round.
inline vec3_t Around(float turns, float radius, float y = 0) {
    const auto [cosine, sine] = paint::Direction(2 * paint::kPi * turns);
    return {-radius * sine, y, radius * cosine};
}

// From the planet's own space into the world, where it leans as the wordmark's does.
inline vec3_t Tilted(vec3_t p) {
    const auto [z, nodded] = paint::Turn({p.z, p.y}, paint::Direction(0.3f));
    const auto [x, y] = paint::Turn({p.x, nodded}, paint::Direction(0.45f));
    return {x, y, z};
}

// The unit sphere and the rings, by their place (s, t) in their textures.
inline vec3_t OnGlobe(float s, float t) {
    return Tilted(Around(s, std::sin(paint::kPi * t), std::cos(paint::kPi * t)));
}
inline vec3_t OnRings(float s, float t) {
    return Tilted(Around(s, paint::Mix(kRingsFrom, kRingsTo, t)));
}

std::vector<Member> Textures();

} // namespace flight
