// Natural cubic splines: through every key, with no curvature at the two ends.
#pragma once

#include <cstddef>

// One for each key.
struct splinerow_t {
    float diag; // work value of the set-up
    float h;    // time to the next key
    float rhs;  // work value of the set-up
    float m;    // second derivative
};

// times[i] = the sum of durations[1..i]. A key's duration leads up to it, so the first is not used.
void SumDurations(int n, float* times, const float* durations);

// Fills n >= 1 rows for the values y at the ascending times x. Keys may share a time.
void SplineSetup(int n, splinerow_t* rows, const float* x, const float* y);

// The value at time t. It stays at the last key's afterwards, and is 0 without keys.
float SplineEval(int n, const splinerow_t* rows, const float* x, const float* y, float t);

// A track holds, for n keys, the durations and each channel's values, and gets its times and one
// table a channel from the set-up.
template <class Track>
void SetupSplineTrack(int n, Track& track) {
    SumDurations(n, track.times.data(), track.durations.data());
    for (size_t c = 0; c < track.values.size(); ++c)
        SplineSetup(n, track.tables[c].data(), track.times.data(), track.values[c].data());
}

// Channel c of such a track at time t.
template <class Track>
float SplineTrackAt(int n, const Track& track, int c, float t) {
    return SplineEval(n, track.tables[c].data(), track.times.data(), track.values[c].data(), t);
}
