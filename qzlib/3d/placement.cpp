/*
 * Turns placements into the current matrix and puts points through it, and works out the camera
 * that looks from one point at another. Transformed and ApplyCurrentMatrix depend on whichever
 * matrix was set last, so SetCamera or Attach has to come before them.
 */
#include "qzlib/3d/placement.h"

#include <numbers>

#include "qzlib/poly/fpu.h"
#include "qzlib/poly/matrix.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

template <auto build>
void Build(vec3_t p, vec3_t angles) {
    build(p.x, p.y, p.z, angles.x, angles.y, angles.z);
}

// Turns axis a towards axis b.
void Turn(float& a, float& b, float angle) {
    const float sine = Sine(angle);
    const float cosine = Cosine(angle);
    const float turned_a = a * cosine - b * sine;
    // Needs the old a, which is why the new one waits in turned_a.
    b = a * sine + b * cosine;
    a = turned_a;
}

} // namespace

float HeadingAngle(float a, float b) {
    // Avoids dividing by 0. The vector (0, 0) gives -pi/2, which LookAt's added pi/2 turns into a
    // heading of 0.
    if (a == 0) return b <= 0 ? -kPi / 2 : kPi / 2;
    return a < 0 ? ArcTangent(b / a) + kPi : ArcTangent(b / a);
}

placement_t LookAt(vec3_t eye, vec3_t target, float roll) {
    const vec3_t d = eye - target;
    // Testing d.y first keeps an eye that stands on its target from dividing 0 by 0.
    const float pitch = d.y == 0 ? 0 : -ArcTangent(d.y / std::sqrt(d.x * d.x + d.z * d.z));
    return {-eye, {pitch, HeadingAngle(d.x, d.z) + kPi / 2, roll}};
}

void SetCamera(const placement_t& camera) {
    Build<Set_Camera_Matrix>(camera.position, camera.angles);
}

void Attach(const placement_t& placement) {
    Build<Attach_Matrix>(placement.position, placement.angles);
}

vec3_t Transformed(vec3_t point) {
    vec3_t result;
    TransformPoint(&result, &point);
    return result;
}

void ApplyCurrentMatrix(vec3_t* point) { *point = Transformed(*point); }

void RotatePoint(vec3_t* point, float x, float y, float z, float ax, float ay, float az) {
    Turn(point->z, point->x, ay);
    Turn(point->x, point->y, -az);
    Turn(point->y, point->z, -ax);
    *point += {x, y, z};
}
