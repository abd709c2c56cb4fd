/*
 * Loads, saves and samples camera paths. A file holds only key values and durations, from which
 * ReadPath has the spline's times and tables set up, and CameraAt samples both paths at one time
 * and lets LookAt make the placement. A path therefore has to be loaded before it is sampled.
 */
#include "qzlib/3d/qzpkf.h"

#include "qzlib/base/writer.h"

namespace {

constexpr std::string_view kWithoutRoll = "QZKF";
constexpr std::string_view kWithRoll = "QZK2";

// The count, then each channel's values, then the durations. Channels not stored are 0.
template <size_t kChannels>
bool ReadPath(Reader& in, path_t<kChannels>& path, size_t stored_channels) {
    const int n = in.I32();
    // Has to come before the reads below, as n decides how much goes into arrays of kMaxPathKeys
    // entries.
    if (n < 1 || n > kMaxPathKeys) return false;
    path.key_count = n;
    path.values = {};
    for (size_t c = 0; c < stored_channels; ++c)
        in.Floats(std::span(path.values[c]).first(n));
    in.Floats(std::span(path.durations).first(n));

    SetupSplineTrack(n, path);
    // Checked only after everything was read, so a file cut short gives false but has already
    // overwritten the path.
    return in.ok();
}

void WritePath(Writer& out, const auto& path) {
    out.U32(path.key_count);
    for (const auto& values : path.values)
        out.Floats(std::span(values).first(path.key_count));
    out.Floats(std::span(path.durations).first(path.key_count));
}

vec3_t PointAt(const auto& path, float t) {
    const auto channel = [&](int c) { return SplineTrackAt(path.key_count, path, c, t); };
    return {channel(0), channel(1), channel(2)};
}

float LastTime(const auto& path) { return path.times[path.key_count - 1]; }

} // namespace

bool LoadPkf(pkf_t* path, const char* name) {
    File file(name);
    if (!file) return false;
    Reader in(file.Contents());
    // A file of fewer than four bytes replaces only the start of this text, so it matches neither
    // type: "QZ" becomes "QZST".
    Text<5> type("TEST");
    std::ranges::copy(in.Take(std::min<size_t>(in.left(), 4)), type.chars.begin());
    if (type.view() != kWithoutRoll && type.view() != kWithRoll) {
        std::printf("bad type! [%s]\n", type.c_str());
        return false;
    }
    if (!ReadPath(in, path->eye, 3) ||
        !ReadPath(in, path->target, type.view() == kWithRoll ? 4 : 3))
        return false;
    path->end_time = std::max(LastTime(path->target), LastTime(path->eye));
    return true;
}

bool SavePkf(const pkf_t* path, const char* name) {
    File file(name, "w+b");
    if (!file) return false;
    Writer out(file);
    // The target's four channels are written each time, so a path loaded without roll is saved
    // with a roll of 0.
    out.Chars(kWithRoll, 4);
    WritePath(out, path->eye);
    WritePath(out, path->target);
    return out.ok() && file.Close();
}

void InitPkf(pkf_t* path) {
    path->eye.key_count = 0;
    path->eye.times[0] = 0;
    path->target.key_count = 1;
}

placement_t CameraAt(const pkf_t* path, float t) {
    const float roll = SplineTrackAt(path->target.key_count, path->target, 3, t);
    return LookAt(PointAt(path->eye, t), PointAt(path->target, t), roll);
}
