#include "qzlib/poly/matrix.h"

#include <initializer_list>

#include "qzlib/poly/fpu.h"

namespace {

constexpr matrix_t kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

matrix_t mat_translate, mat_rotx, mat_roty, mat_rotz;
matrix_t mat_current, mat_saved, mat_scratch;

// Turns axis `from` towards axis `to`.
matrix_t Rotation(int from, int to, float angle) {
    matrix_t m = kIdentity;
    m[4 * from + from] = m[4 * to + to] = Cosine(angle);
    m[4 * from + to] = Sine(angle);
    m[4 * to + from] = -m[4 * from + to];
    return m;
}

void BuildFactors(float x, float y, float z, float ax, float ay, float az) {
    mat_translate = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    mat_rotx = Rotation(1, 2, ax);
    mat_roty = Rotation(2, 0, ay);
    mat_rotz = Rotation(0, 1, az);
}

// Puts each factor in turn in front of M. The scratch matrix keeps M as it was before the last.
void Prepend(std::initializer_list<const matrix_t*> factors) {
    for (const matrix_t* factor : factors) {
        mat_scratch = mat_current;
        MatMul(&mat_current, mat_scratch, *factor);
    }
}

// `w` 1 for a point, 0 for a direction.
vec3_t Transform(vec3_t p, const matrix_t& m, float w = 1) {
    const auto column = [&](int c) {
        return p.x * m[c] + p.y * m[4 + c] + p.z * m[8 + c] + w * m[12 + c];
    };
    return {column(0), column(1), column(2)};
}

} // namespace

void MatMul(matrix_t* destination, const matrix_t& right, const matrix_t& left) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += left[4 * r + k] * right[4 * k + c];
            (*destination)[4 * r + c] = sum;
        }
    }
}

void Set_Camera_Matrix(float x, float y, float z, float ax, float ay, float az) {
    BuildFactors(x, y, z, ax, ay, az);
    mat_current = mat_rotz;
    Prepend({&mat_rotx, &mat_roty, &mat_translate});
}

void Set_Camera_Object_Matrix(float x, float y, float z, float ax, float ay, float az, float bx,
                              float by, float bz) {
    Set_Camera_Matrix(x, y, z, ax, ay, az);
    BuildFactors(x, y, z, bx, by, bz);
    Prepend({&mat_rotx, &mat_rotz, &mat_roty});
    mat_scratch = mat_current;
}

void Attach_Matrix(float x, float y, float z, float ax, float ay, float az) {
    BuildFactors(x, y, z, ax, ay, az);
    Prepend({&mat_translate, &mat_rotx, &mat_rotz, &mat_roty});
}

void Attach_Matrix_Inv(float x, float y, float z, float ax, float ay, float az) {
    BuildFactors(x, y, z, ax, ay, az);
    Prepend({&mat_roty, &mat_rotz, &mat_rotx, &mat_translate});
}

void Prepend_Matrix(const matrix_t& m) { Prepend({&m}); }

void Save_Matrix() { mat_saved = mat_current; }

void Restore_Matrix() { mat_current = mat_saved; }

const matrix_t& Current_Matrix() { return mat_current; }

void Load_Matrix(const matrix_t& m) { mat_current = m; }

void TransformPoint(vec3_t* out, const vec3_t* in) { *out = Transform(*in, mat_current); }

void TransformPointScratch(vec3_t* out, const vec3_t* in) { *out = Transform(*in, mat_scratch); }

vec3_t TurnedBy(const matrix_t& m, vec3_t d) { return Transform(d, m, 0); }

// p' = p R + t. The turn R is orthonormal, so its transpose undoes it: p = p' R^T - t R^T, where
// component c of t R^T is t's dot product with row c of R.
matrix_t InverseOfPlacement(const matrix_t& m) {
    matrix_t inverse = kIdentity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            inverse[4 * r + c] = m[4 * c + r];
    for (int c = 0; c < 3; ++c)
        inverse[12 + c] = -(m[12] * m[4 * c] + m[13] * m[4 * c + 1] + m[14] * m[4 * c + 2]);
    return inverse;
}
