/*
 * Checks spline evaluation, camera placement and the path files that join the two. The camera
 * tests set a view and transform points through it. The fixture builds a path file in memory,
 * writes it to a scratch folder and loads it into one shared path, which is then asked for a
 * camera or saved again.
 */
#include <numbers>

#include "qzlib/3d/qzpkf.h"
#include "tests/support/support.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Spline(const std::vector<float>& x, const std::vector<float>& y, float t) {
    // One row per key: the setup fills them and the evaluation reads them, so both calls must get
    // the same keys.
    std::vector<splinerow_t> rows(x.size());
    SplineSetup(std::ssize(x), rows.data(), x.data(), y.data());
    return SplineEval(std::ssize(x), rows.data(), x.data(), y.data(), t);
}

TEST(Spline, GivesTheNaturalCubicThroughItsKeys) {
    const struct {
        std::vector<float> x, y;
        float t, value;
    } cases[] = {
        {{0}, {7}, 3, 7},
        {{0, 4}, {2, 10}, 1, 4},
        {{0, 4}, {2, 10}, 9, 10},              // held after the end
        {{0, 4}, {2, 10}, -1, 0},              // extended before the start
        {{0, 1, 2}, {0, 1, 0}, 0.5f, 0.6875f}, // second derivative -3
        // Second derivatives 0, -2.25, 2.25, 0.
        {{0, 1, 3, 4}, {0, 1, 0, 1}, 1.5f, 0.890625f},
        {{0, 1, 3, 4}, {0, 1, 0, 1}, 3, 0},
        {{0, 1, 3, 4}, {0, 1, 0, 1}, 3.5f, 0.359375f},
        // Keys at one time are a jump.
        {{0, 0, 2}, {5, 9, 1}, 0, 5},
        {{0, 1, 1, 1, 2}, {0, 1, 3, 5, 6}, 1, 1},
        {{0, 1, 1, 1, 2}, {0, 1, 3, 5, 6}, 2, 6},
    };
    // For keys 0, 1, 0 at 0.5, the line gives 0.5 and the curvature of -3 adds (0.125 - 0.5) * -3
    // / 6 = 0.1875.
    for (const auto& [x, y, t, value] : cases)
        EXPECT_NEAR(Spline(x, y, t), value, 1e-5) << testing::PrintToString(y) << " at " << t;
    EXPECT_EQ(SplineEval(0, nullptr, nullptr, nullptr, 1), 0);
}

TEST(Placement, ACameraHasItsTargetStraightAhead) {
    const vec3_t eye{10, 20, 30};
    // Each way is 13 long, so the target must land on (0, 0, 13). Straight up and down have no
    // heading of their own.
    for (const vec3_t way : {vec3_t{3, 4, 12},
                             {-3, -4, 12},
                             {3, 4, -12},
                             {-3, 4, -12},
                             {0, 0, 13},
                             {0, 0, -13},
                             {13, 0, 0},
                             {0, 13, 0},
                             {0, -13, 0}}) {
        SetCamera(LookAt(eye, eye + way));
        EXPECT_LT(Length(Transformed(eye + way) - vec3_t{0, 0, 13}), 1e-3)
            << way.x << ' ' << way.y << ' ' << way.z;
    }
    EXPECT_EQ(LookAt(eye, eye).angles, vec3_t{});
    EXPECT_NEAR(HeadingAngle(-1, -1), 1.25f * kPi, 1e-5);
}

TEST(Placement, RotatePointTurnsAboutYThenBackAboutZAndX) {
    vec3_t point{1, 2, 3};
    // The turns take (1, 2, 3) to (2, -1, 3); the offset (10, 20, 30) is added afterwards.
    RotatePoint(&point, 10, 20, 30, kPi / 2, kPi / 2, kPi / 2);
    EXPECT_LT(Length(point - vec3_t{12, 19, 33}), 1e-4);
}

class Path : public InScratchFolder {
protected:
    // The type, then each of the two paths as its count and its floats.
    using Stored = std::pair<int, std::vector<float>>;
    static Blob PathFile(std::string_view type, const Stored& eye, const Stored& target) {
        Blob file(type);
        for (const auto& [count, values] : {eye, target}) {
            file.U32(count);
            for (const float value : values)
                file.F32(value);
        }
        return file;
    }

    bool Load(const Blob& file) {
        WriteBlob("in.pkf", file);
        return LoadPkf(&path, "in.pkf");
    }

    // Two keys, coordinate by coordinate: x 0 and 8, y 1 and 1, z 2 and 2, then times. The first
    // time, 99, has no effect. This must be declared before rolling, which is built from it.
    const Stored eye{2, {0, 8, 1, 1, 2, 2, 99, 40}};
    const Blob rolling = PathFile("QZK2", eye, {2, {2, 2, 11, 11, 12, 12, 0, 1.1f, 99, 55}});
    pkf_t path{};
};

TEST_F(Path, BothLayoutsLoadAndTheNewerIsWritten) {
    ASSERT_TRUE(Load(rolling));
    EXPECT_EQ(path.end_time, 55);
    const placement_t camera = CameraAt(&path, 10);
    // A quarter of the way to 40, x is 2, and the camera holds the eye negated. The target is then
    // (0, 10, 10) away, a pitch of pi / 4, and the roll is 1.1 * 10 / 55 = 0.2.
    EXPECT_EQ(camera.position, (vec3_t{-2, -1, -2}));
    EXPECT_LT(Length(camera.angles - vec3_t{kPi / 4, 0, 0.2f}), 1e-5);
    ASSERT_TRUE(SavePkf(&path, "out.pkf"));
    EXPECT_EQ(ReadBlob("out.pkf"), rolling);

    ASSERT_TRUE(Load(PathFile("QZKF", eye, {2, {2, 2, 11, 11, 12, 12, 99, 30}})));
    EXPECT_EQ(path.end_time, 40);
    EXPECT_EQ(CameraAt(&path, 10).angles.z, 0);
}

TEST_F(Path, DamagedFilesAreRefused) {
    const auto keys = [](int count) { return Stored{count, std::vector<float>(4 * count, 1)}; };
    EXPECT_TRUE(Load(PathFile("QZKF", keys(100), keys(1))));
    // These files are complete, so the count alone must refuse them; 1 to 100 is the range.
    for (const Stored& bad : {keys(0), keys(101), Stored{-1, {}}}) {
        EXPECT_FALSE(Load(PathFile("QZKF", bad, keys(1)))) << bad.first;
        EXPECT_FALSE(Load(PathFile("QZKF", keys(1), bad))) << bad.first;
    }
    for (size_t size = 4; size < rolling.size(); ++size)
        EXPECT_FALSE(Load({rolling.begin(), rolling.begin() + size})) << size;

    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadPkf(&path, "missing.pkf"));
    EXPECT_FALSE(Load({}));
    EXPECT_FALSE(Load(PathFile("qzkf", eye, eye)));
    // The missing file prints nothing, and the empty one is reported as type TEST.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "bad type! [TEST]\nbad type! [qzkf]\n");
}

} // namespace
