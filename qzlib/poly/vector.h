// Points and the arithmetic on them.
#pragma once

#include <cmath>

// In camera space x runs to the right, y upwards and z away from the eye.
struct vec3_t {
    float x, y, z;
    bool operator==(const vec3_t&) const = default;
};

// Pixels from the target's centre; y grows downwards.
struct xy_vtx {
    float x, y;
    bool operator==(const xy_vtx&) const = default;
};

// Texels: u selects a texture's row and v its column.
struct uv_vtx {
    float u, v;
    bool operator==(const uv_vtx&) const = default;
};

constexpr vec3_t operator+(vec3_t a, vec3_t b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr vec3_t operator-(vec3_t a, vec3_t b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr vec3_t operator-(vec3_t a) { return {-a.x, -a.y, -a.z}; }
constexpr vec3_t operator*(vec3_t a, float k) { return {a.x * k, a.y * k, a.z * k}; }
constexpr vec3_t operator/(vec3_t a, float k) { return {a.x / k, a.y / k, a.z / k}; }
constexpr vec3_t& operator+=(vec3_t& a, vec3_t b) { return a = a + b; }

constexpr float Dot(vec3_t a, vec3_t b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr vec3_t Cross(vec3_t a, vec3_t b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(vec3_t a) { return std::sqrt(Dot(a, a)); }
inline bool Finite(vec3_t a) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}
