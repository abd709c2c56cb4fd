// Keyframe camera paths: one spline path for the eye and one for what it looks at.
#pragma once

#include <array>

#include "qzlib/3d/placement.h"
#include "qzlib/3d/spline.h"

constexpr int kMaxPathKeys = 100;

// Channels: x, y, z, and for the target the camera's roll.
template <size_t kChannels>
struct path_t {
    using Floats = std::array<float, kMaxPathKeys>;

    int key_count;
    std::array<Floats, kChannels> values;
    Floats durations;

    // Worked out by LoadPkf.
    Floats times;
    std::array<std::array<splinerow_t, kMaxPathKeys>, kChannels> tables;
};

struct pkf_t {
    path_t<3> eye;
    path_t<4> target;
    float end_time; // the later of the two last keys
};

// Reads a "QZKF" file, which has no roll, or a "QZK2" file. False when it is missing, of another
// type or cut short, or when a path has no keys or too many.
bool LoadPkf(pkf_t* path, const char* name);

// Writes a "QZK2" file.
bool SavePkf(const pkf_t* path, const char* name);

// No eye keys and one target key.
void InitPkf(pkf_t* path);

placement_t CameraAt(const pkf_t* path, float t);
