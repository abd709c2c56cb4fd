// The current transformation M, which takes a point into camera space.
//
// Points are row vectors, p' = p x M, so a factor put in front of M acts first. Angles are radians:
// Rx turns y towards z, Ry turns z towards x, Rz turns x towards y. M is zero until it is set.
#pragma once

#include <array>

#include "qzlib/poly/vector.h"

// Row-major; the translation is in the last row.
using matrix_t = std::array<float, 16>;

// destination = left x right. It must be neither of them.
void MatMul(matrix_t* destination, const matrix_t& right, const matrix_t& left);

// M = T x Ry x Rx x Rz. The position is the eye's, negated; six zeros give the identity.
void Set_Camera_Matrix(float x, float y, float z, float ax, float ay, float az);

// The same, after turning the point by bx, by, bz as Attach_Matrix does.
void Set_Camera_Object_Matrix(float x, float y, float z, float ax, float ay, float az, float bx,
                              float by, float bz);

// M = Ry x Rz x Rx x T x M: places a child in its parent.
void Attach_Matrix(float x, float y, float z, float ax, float ay, float az);

// M = T x Rx x Rz x Ry x M: undoes Attach_Matrix when given its values negated.
void Attach_Matrix_Inv(float x, float y, float z, float ax, float ay, float az);

// M = m x M: attaches a placement worked out before. m must not be M itself.
void Prepend_Matrix(const matrix_t& m);

// There is room for one copy of M.
void Save_Matrix();
void Restore_Matrix();

// M itself, to be kept elsewhere and put back.
const matrix_t& Current_Matrix();
void Load_Matrix(const matrix_t& m);

// Through M, or through the last builder's last intermediate product.
void TransformPoint(vec3_t* out, const vec3_t* in);
void TransformPointScratch(vec3_t* out, const vec3_t* in);

// The matrix that undoes m, when m only turns and moves.
matrix_t InverseOfPlacement(const matrix_t& m);

// A direction through m: turned, not moved.
vec3_t TurnedBy(const matrix_t& m, vec3_t d);
