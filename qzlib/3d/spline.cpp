#include "qzlib/3d/spline.h"

#include <algorithm>

namespace {

// Two keys at one time are a jump, which has no slope to pass on.
float Ratio(float a, float b) { return b == 0 ? 0 : a / b; }

} // namespace

void SumDurations(int n, float* times, const float* durations) {
    for (int i = 0; i < n; ++i)
        times[i] = i == 0 ? 0 : times[i - 1] + durations[i];
}

// The second derivatives solve a tridiagonal system, with for each inner key i:
//     h[i-1] m[i-1] + diag[i] m[i] + h[i] m[i+1] = rhs[i]
void SplineSetup(int n, splinerow_t* rows, const float* x, const float* y) {
    std::fill_n(rows, n, splinerow_t{});
    for (int i = 0; i < n - 1; ++i)
        rows[i].h = x[i + 1] - x[i];

    const auto slope = [=](int i) { return Ratio(y[i + 1] - y[i], rows[i].h); };
    for (int i = 1; i < n - 1; ++i) {
        rows[i].diag = 2 * (x[i + 1] - x[i - 1]);
        rows[i].rhs = 6 * (slope(i) - slope(i - 1));
    }
    for (int i = 1; i < n - 2; ++i) {
        rows[i + 1].rhs -= Ratio(rows[i].rhs * rows[i].h, rows[i].diag);
        rows[i + 1].diag -= Ratio(rows[i].h * rows[i].h, rows[i].diag);
    }
    for (int i = n - 2; i >= 1; --i)
        rows[i].m = Ratio(rows[i].rhs - rows[i].h * rows[i + 1].m, rows[i].diag);
}

float SplineEval(int n, const splinerow_t* rows, const float* x, const float* y, float t) {
    if (n <= 1) return n == 1 ? y[0] : 0;
    t = std::min(t, x[n - 1]);
    int i = 0;
    while (i < n - 2 && t > x[i + 1])
        ++i;

    const float h = rows[i].h;
    if (h == 0) return y[0];
    const float a = (t - x[i]) / h;
    const float b = 1 - a;
    const float bend = (a * a * a - a) * rows[i + 1].m + (b * b * b - b) * rows[i].m;
    return a * y[i + 1] + b * y[i] + h * h * bend / 6;
}
