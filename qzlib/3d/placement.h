// Where something stands and how it is turned.
#pragma once

#include "qzlib/poly/vector.h"

// As a camera, the position is the eye's, negated. Angles are radians about x, y and z.
struct placement_t {
    vec3_t position;
    vec3_t angles;
    bool operator==(const placement_t&) const = default;
};

// The angle of the vector (a, b), from -pi/2 to 3pi/2.
float HeadingAngle(float a, float b);

// The camera at `eye` that looks at `target`. One that stands on its target looks along z.
placement_t LookAt(vec3_t eye, vec3_t target, float roll = 0);

// The builders of matrix.h. The empty placement as a camera gives the identity.
void SetCamera(const placement_t& camera);
void Attach(const placement_t& placement);

// Through the current matrix.
vec3_t Transformed(vec3_t point);
void ApplyCurrentMatrix(vec3_t* point);

// Turns a point about y, back about z and back about x, and then moves it.
void RotatePoint(vec3_t* point, float x, float y, float z, float ax, float ay, float az);
